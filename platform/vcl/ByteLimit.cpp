#include "platform/vcl/ByteLimit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include <string>

namespace vcl {

namespace {

// The stored bytes of text: UTF-8, line breaks as CR LF when crLf.
std::string StoredBytes(const QString& text, bool crLf) {
    std::string bytes = text.toStdString();
    if (!crLf) return bytes;
    std::string stored;
    stored.reserve(bytes.size());
    for (const char c : bytes) {
        if (c == '\n') stored += '\r';
        stored += c;
    }
    return stored;
}

// The longest prefix of text (in characters) whose stored form fits into maxBytes, or -1 when
// the whole text fits.
qsizetype FittingLength(const QString& text, std::size_t maxBytes, bool crLf) {
    if (StoredBytes(text, crLf).size() <= maxBytes) return -1;
    std::size_t bytes = 0;
    qsizetype length = 0;
    while (length < text.size()) {
        const qsizetype width = text[length].isHighSurrogate() && length + 1 < text.size() ? 2 : 1;
        const std::size_t more = StoredBytes(text.mid(length, width), crLf).size();
        if (bytes + more > maxBytes) break;
        bytes += more;
        length += width;
    }
    return length;
}

// Text cut so that it fits, keeping what stands behind the input: the characters just typed or
// pasted end at cursor, and those are the ones given up.
QString CutInput(const QString& text, qsizetype cursor, std::size_t maxBytes, bool crLf,
                 qsizetype& newCursor) {
    const QString before = text.left(cursor);
    const QString after = text.mid(cursor);
    const std::size_t afterBytes = StoredBytes(after, crLf).size();
    const std::size_t room = afterBytes < maxBytes ? maxBytes - afterBytes : 0;
    const qsizetype keep = FittingLength(before, room, crLf);
    const QString kept = keep < 0 ? before : before.left(keep);
    newCursor = kept.size();
    QString result = kept + after;
    const qsizetype total = FittingLength(result, maxBytes, crLf);
    if (total >= 0) result.truncate(total);
    if (newCursor > result.size()) newCursor = result.size();
    return result;
}

} // namespace

void LimitBytes(QLineEdit& edit, std::size_t maxBytes) {
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, [&edit, maxBytes](const QString& text) {
        if (FittingLength(text, maxBytes, false) < 0) return;
        qsizetype cursor = 0;
        const QString cut = CutInput(text, edit.cursorPosition(), maxBytes, false, cursor);
        edit.setText(cut);
        edit.setCursorPosition(static_cast<int>(cursor));
    });
}

void LimitBytes(QPlainTextEdit& edit, std::size_t maxBytes) {
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit, [&edit, maxBytes] {
        const QString text = edit.toPlainText();
        if (FittingLength(text, maxBytes, true) < 0) return;
        qsizetype cursor = 0;
        const QString cut = CutInput(text, edit.textCursor().position(), maxBytes, true, cursor);
        const QSignalBlocker quiet(edit);
        QTextCursor all(edit.document());
        all.select(QTextCursor::Document);
        all.insertText(cut);
        QTextCursor at(edit.document());
        at.setPosition(static_cast<int>(cursor));
        edit.setTextCursor(at);
    });
}

} // namespace vcl
