#include "platform/vcl/TMemo.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include <algorithm>
#include <limits>

#include "platform/Messages.h"

namespace vcl {

namespace {

const QString kStoredBreak = QStringLiteral("\r\n");

// A text with its line breaks as the control holds them (paragraph and line separators) or as
// a pasted text brings them (CR LF, CR, LF), in the stored form.
QString WithStoredBreaks(QString text) {
    text.replace(kStoredBreak, QStringLiteral("\n"));
    for (const QChar breakChar :
         {QChar(u'\r'), QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        text.replace(breakChar, QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), kStoredBreak);
}

// The bytes of a text in the stored form (a line break takes two).
std::size_t StoredBytesOf(const QString& text) {
    return static_cast<std::size_t>(WithStoredBreaks(text).toUtf8().size());
}

// The longest start of text (LF between lines) whose stored form fits into room bytes, never
// ending inside a surrogate pair.
QString CutToRoom(const QString& text, std::size_t room) {
    std::size_t used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype length = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const std::size_t bytes = StoredBytesOf(text.mid(end, length));
        if (used + bytes > room) break;
        used += bytes;
        end += length;
    }
    return text.left(end);
}

} // namespace

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent), m_maxLength(std::numeric_limits<std::size_t>::max()) {
    setTabChangesFocus(true);
    // The text rectangle is the client area unless SetMargins moves its edges.
    document()->setDocumentMargin(0);
}

std::string TMemo::Text() const {
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) text += kStoredBreak;
        text += block.text();
    }
    return WithStoredBreaks(text).toStdString();
}

void TMemo::SetText(std::string_view text) {
    QString lines = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    lines.replace(kStoredBreak, QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(lines);
}

QString TMemo::FirstLine() const {
    return document()->begin().text().section(QChar::LineSeparator, 0, 0);
}

bool TMemo::Modified() const {
    return document()->isModified();
}

void TMemo::SetModified(bool modified) {
    document()->setModified(modified);
}

bool TMemo::CanUndo() const {
    return document()->isUndoAvailable();
}

bool TMemo::HasSelection() const {
    return textCursor().hasSelection();
}

void TMemo::ClearSelection() {
    QTextCursor cursor = textCursor();
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void TMemo::SelectBytes(std::size_t start, std::size_t length) {
    const std::string text = Text();
    // A byte position as a position of the document, where a line break is one position.
    auto position = [&text](std::size_t byte) {
        byte = std::min(byte, text.size());
        while (byte < text.size() && ((static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80 ||
                                      (text[byte] == '\n' && byte > 0 && text[byte - 1] == '\r')))
            ++byte;
        QString prefix = QString::fromUtf8(text.data(), static_cast<qsizetype>(byte));
        return static_cast<int>(prefix.replace(kStoredBreak, QStringLiteral("\n")).size());
    };
    const std::size_t end = start + std::min(length, text.size() - std::min(start, text.size()));
    QTextCursor cursor(document());
    cursor.setPosition(position(start));
    cursor.setPosition(position(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TMemo::SetMargins(int left, int right) {
    setViewportMargins(left, 0, right, 0);
}

void TMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        Q_EMIT Entered();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    std::size_t inserted = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        inserted = kStoredBreak.size();
    } else if (!event->text().isEmpty() &&
               !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
               (event->text().at(0).isPrint() || event->text().at(0) == QLatin1Char('\t'))) {
        inserted = StoredBytesOf(event->text());
    }
    if (inserted > Room() && !isReadOnly()) {
        platform::MessageBeep(0);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    const std::size_t room = Room();
    if (StoredBytesOf(event->commitString()) <= room) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    platform::MessageBeep(0);
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(CutToRoom(event->commitString(), room), event->replacementStart(),
                        event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    // One line break per CR LF: pasted as it comes, each CR and LF would break the line.
    QString text = source->text();
    text.replace(kStoredBreak, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString fitting = CutToRoom(text, Room());
    if (fitting.size() < text.size()) platform::MessageBeep(0);
    if (!fitting.isEmpty()) insertPlainText(fitting);
}

std::size_t TMemo::SelectedBytes() const {
    return StoredBytesOf(textCursor().selectedText());
}

std::size_t TMemo::Room() const {
    const std::size_t kept = Text().size() - SelectedBytes();
    return kept < m_maxLength ? m_maxLength - kept : 0;
}

} // namespace vcl
