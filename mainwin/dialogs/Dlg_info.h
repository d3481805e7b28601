#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QLabel;
class QPushButton;

// The program information dialog ("Programm-Info"): the application icon, product name,
// version and copyright read from the version values embedded in the program file, and the
// two texts the caller gives. A program file without version values leaves ProductName and
// Copyright empty and Version reading "Version" alone.
class TDlgInfo : public QDialog {
    Q_OBJECT

public:
    // programFile: DOS path of the program file whose version values are shown.
    TDlgInfo(QWidget* owner, const QString& comments, const QString& labelOS,
             const std::string& programFile);

    QLabel* ProductName() const { return m_productName; }
    QLabel* Version() const { return m_version; }
    QLabel* Copyright() const { return m_copyright; }
    QLabel* Comments() const { return m_comments; }
    QLabel* LabelOS() const { return m_labelOS; }

private:
    void ReadVersionInfo(const std::string& programFile);

    QLabel* m_productName;
    QLabel* m_version;
    QLabel* m_copyright;
    QLabel* m_comments;
    QLabel* m_labelOS;
};
