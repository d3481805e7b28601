/*
 * Stores result rows compactly and shows them in batches. Append puts the path's bytes into one
 * shared string and keeps only their place in the row; Publish then announces all new rows as one
 * insertion. The views see m_shown rows, while Hit, MediumName and MediumFile also reach rows not
 * yet published.
 */
#include "search/SearchResultsModel.h"

TSearchResultsModel::TSearchResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void TSearchResultsModel::Append(std::string_view mediumName, std::string_view mediumFile,
                                 std::string_view path, const TDirFileNo& hit) {
    // Only the last medium is compared, so one that comes back after another gets a second entry.
    if (m_media.empty() || m_media.back().File != mediumFile || m_media.back().Name != mediumName)
        m_media.push_back({std::string(mediumName), std::string(mediumFile)});
    // The path starts where m_paths ends before it is added: after paths of 5 and 7 bytes, the
    // third starts at 12.
    m_rows.push_back({static_cast<std::uint32_t>(m_media.size() - 1), m_paths.size(),
                      static_cast<std::uint32_t>(path.size()), hit});
    m_paths += path;
}

void TSearchResultsModel::Publish() {
    const int count = static_cast<int>(m_rows.size());
    if (count == m_shown) return;
    // Both ends are inclusive: with 3 rows shown and 5 stored, rows 3 to 4 are inserted. Without
    // new rows the range would be invalid, hence the return above.
    beginInsertRows({}, m_shown, count - 1);
    m_shown = count;
    endInsertRows();
}

void TSearchResultsModel::Clear() {
    beginResetModel();
    m_rows.clear();
    m_media.clear();
    m_paths.clear();
    m_shown = 0;
    endResetModel();
}

const TDirFileNo* TSearchResultsModel::Hit(std::int32_t k) const {
    return k >= 0 && k < Count() ? &m_rows[static_cast<std::size_t>(k)].Hit : nullptr;
}

std::string TSearchResultsModel::MediumName(std::int32_t k) const {
    return k >= 0 && k < Count() ? m_media[m_rows[static_cast<std::size_t>(k)].Medium].Name
                                 : std::string();
}

std::string TSearchResultsModel::MediumFile(std::int32_t k) const {
    return k >= 0 && k < Count() ? m_media[m_rows[static_cast<std::size_t>(k)].Medium].File
                                 : std::string();
}

int TSearchResultsModel::rowCount(const QModelIndex& parent) const {
    // In a table only the invalid root index has rows; cells have no children.
    return parent.isValid() ? 0 : m_shown;
}

int TSearchResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TSearchResultsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_shown) return {};
    const TRow& row = m_rows[static_cast<std::size_t>(index.row())];
    const std::string_view text =
        index.column() == 0 ? std::string_view(m_media[row.Medium].Name)
                            : std::string_view(m_paths).substr(row.PathStart, row.PathLength);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant TSearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section == 0) return QStringLiteral("Datenträger:");
    if (section == 1) return QStringLiteral("Verzeichnis-/Dateiname:");
    return {};
}
