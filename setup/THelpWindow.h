#pragma once

#include <QAbstractScrollArea>
#include <QFont>

#include <optional>
#include <string>
#include <vector>

// The help window of the install dialog: the help text RCDATA_HELP line by line, headings
// ("~" in front) in bold, scrolled by lines and characters with the scroll bars and the
// arrow and page keys. Not modal; deletes itself when closed.
class THelpWindow : public QAbstractScrollArea {
public:
    THelpWindow(QWidget* parent, const QString& title);

    // The lines of the text (nothing for an empty line), the character width and line height.
    const std::vector<std::optional<std::string>>& Lines() const { return m_lines; }
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }
    std::size_t LongestLine() const { return m_longest; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollRange();

    QFont m_normal;
    QFont m_bold;
    std::vector<std::optional<std::string>> m_lines;
    std::size_t m_longest = 0;
    int m_charWidth = 8;
    int m_lineHeight = 15;
};
