#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The hit record of a result row: where the hit lies on its medium.
struct TDirFileNo {
    // Negative file numbers and text positions are stored as -1.
    TDirFileNo(std::int32_t dirNo, std::int32_t fileNo, std::int32_t textPos)
        : DirNo(dirNo), FileNo(fileNo < 0 ? -1 : fileNo), TextPos(textPos < 0 ? -1 : textPos) {}

    std::int32_t DirNo;   // the directory's tree index (1 is the root)
    std::int32_t FileNo;  // the file's index in its directory's list, -1 for the directory
    std::int32_t TextPos; // byte position of the term in a remark, -1 for a name hit
};

// The rows of the results window: medium name and hit path in two columns, each row with its
// hit record. Rows are appended cheaply and announced to the views only by Publish, so that a
// search that adds many rows between two repaints costs one insertion per repaint.
class TSearchResultsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TSearchResultsModel(QObject* parent = nullptr);

    // Appends a row (not yet shown). The medium is known by its name and its data file;
    // consecutive rows of one medium share them.
    void Append(std::string_view mediumName, std::string_view mediumFile, std::string_view path,
                const TDirFileNo& hit);
    // Shows the rows appended since the last call.
    void Publish();
    // Removes every row.
    void Clear();

    // All rows appended, shown or not.
    std::int32_t Count() const { return static_cast<std::int32_t>(m_rows.size()); }
    // The hit record, medium name and data file of row k (0-based); nullptr / empty beyond
    // the rows.
    const TDirFileNo* Hit(std::int32_t k) const;
    std::string MediumName(std::int32_t k) const;
    std::string MediumFile(std::int32_t k) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct TMedium {
        std::string Name;
        std::string File;
    };
    struct TRow {
        std::uint32_t Medium;  // index into m_media
        std::size_t PathStart; // the path's bytes in m_paths
        std::uint32_t PathLength;
        TDirFileNo Hit;
    };

    std::vector<TMedium> m_media;
    std::string m_paths; // the paths of all rows, one after the other
    std::vector<TRow> m_rows;
    int m_shown = 0;
};
