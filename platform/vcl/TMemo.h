#pragma once

#include <QPlainTextEdit>

#include <cstddef>
#include <string>
#include <string_view>

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

namespace vcl {

// The multi-line edit. Its text is handed over in the form remarks are stored in: UTF-8 with
// CR LF between lines, while the control shows lines. The text never grows beyond MaxLength
// bytes in that form through typing, pasting or dropping: a key that would pass it beeps, a
// pasted text is cut to fit. Modified is set by every change the user makes and cleared when
// the program sets the text. Tab moves the focus on, Return breaks the line.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    // The whole text: UTF-8, CR LF between lines, no break after the last line.
    std::string Text() const;
    // Replaces the text; CR LF, a lone CR and a lone LF each break a line. Clears Modified and
    // the undo history.
    void SetText(std::string_view text);
    // The first line as shown (empty for an empty text).
    QString FirstLine() const;

    bool Modified() const;
    void SetModified(bool modified);
    bool CanUndo() const;
    // Whether some text is selected.
    bool HasSelection() const;
    // Removes the selected text without putting it on the clipboard.
    void ClearSelection();
    // Selects length bytes from byte start of Text() (positions inside a character or beyond
    // the end are taken to the next character boundary or the end) and shows the selection.
    void SelectBytes(std::size_t start, std::size_t length);

    std::size_t MaxLength() const { return m_maxLength; }
    void SetMaxLength(std::size_t bytes) { m_maxLength = bytes; }

    // The text rectangle: the client area with its left edge moved in by left pixels and its
    // right edge by right pixels.
    void SetMargins(int left, int right);
    QMargins Margins() const { return viewportMargins(); }

Q_SIGNALS:
    // The control received the focus from another control (not by activating its window or
    // by closing a menu).
    void Entered();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The bytes Text() would lose if the selection were replaced.
    std::size_t SelectedBytes() const;
    // The room left for new text when the selection is replaced.
    std::size_t Room() const;

    std::size_t m_maxLength;
};

} // namespace vcl
