/*
 * Lays out and runs the program's modal message box, or hands the message to an installed answerer
 * instead. ShowMessageDialog settles the caption first, then asks the process-wide answerer if one
 * is set; otherwise it builds a TMessageForm for the primary screen and returns the result of
 * exec(). The form measures its text before placing anything, because label, button row and window
 * size follow from that measurement. Button, Escape and frame close all end in done() with a
 * TModalResult, while Help leaves the box running.
 */
#include "mainwin/dialogs/MessageDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <array>
#include <utility>

#include "mainwin/HelpViewer.h"

namespace {

// The single slot that ScopedMessageAnswerer swaps and ShowMessageDialog reads, hence the returned
// reference. An empty function means that the real box is shown.
MessageAnswerer& CurrentAnswerer() {
    static MessageAnswerer answerer;
    return answerer;
}

// Name becomes the button's object name, by which TMessageForm::Button finds it again, so it must
// be unique in the table. The "&" in Caption sets the Alt shortcut.
struct ButtonKind {
    TMsgDlgBtn Bit;
    const char* Name;
    const char* Caption;
    TModalResult Result;
};

// The buttons in the order in which they appear.
constexpr std::array<ButtonKind, 9> kButtonKinds{{
    {mbYes, "Yes", "&Ja", mrYes},
    {mbNo, "No", "&Nein", mrNo},
    {mbOK, "OK", "&OK", mrOk},
    {mbCancel, "Cancel", "&Abbruch", mrCancel},
    {mbAbort, "Abort", "Abbruch", mrAbort},
    {mbRetry, "Retry", "&Wiederholen", mrRetry},
    {mbIgnore, "Ignore", "&Ignorieren", mrIgnore},
    {mbAll, "All", "&Alles", mrAll},
    {mbHelp, "Help", "&Hilfe", mrNone},
}};

// Sizes in pixels at 96 pixels per inch.
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 24;
constexpr int kButtonSpacing = 6;
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconSpacing = 12;
constexpr int kTextToButtons = 14;
constexpr int kFontPixels = 11; // 8 point

constexpr int kTextFlags = Qt::AlignLeft | Qt::TextWordWrap;
constexpr QChar kZeroWidthSpace(0x200B);

// The text with a zero-width space, where a line may break, after every character of each word
// wider than width.
QString BreakableWords(const QString& text, const QFontMetrics& metrics, int width) {
    QString result;
    qsizetype start = 0;
    // The bound includes text.size(), so an empty text or one ending in white space gets a last
    // pass with an empty word, which adds nothing. White space is copied unchanged, which
    // preserves line feeds.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QString word = text.mid(start, end - start);
        if (metrics.horizontalAdvance(word) <= width) {
            result += word;
        } else {
            for (qsizetype i = 0; i < word.size(); ++i) {
                result += word[i];
                // No break goes between the two halves of a surrogate pair, which would destroy
                // the character, nor after the last character of the word.
                if (!word[i].isHighSurrogate() && i + 1 < word.size()) result += kZeroWidthSpace;
            }
        }
        if (end < text.size()) result += text[end];
        start = end + 1;
    }
    return result;
}

struct TMessageLayout {
    QString Text; // as the label shows it
    QSize Size;   // of the label
};

// The text wraps at wrapWidth. A word longer than that (a long path) widens the text up to
// widest; a word longer still may break anywhere, so that no part of the text is cut off.
TMessageLayout LayOutMessage(const QString& text, const QFontMetrics& metrics, int wrapWidth,
                             int widest) {
    TMessageLayout layout{text, {}};
    layout.Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The measured width exceeds wrapWidth only when a single word does not fit. For an 800 pixel
    // wide screen at 96 pixels per inch, wrapWidth is 400 and widest 720: a path of 520 pixels has
    // the text measured again at 520, while one of 900 is made breakable and measured at 720.
    QRect bounds = metrics.boundingRect(QRect(0, 0, wrapWidth, 0), kTextFlags, layout.Text);
    int width = wrapWidth;
    if (bounds.width() > wrapWidth) {
        width = std::max(widest, wrapWidth);
        if (bounds.width() > width) layout.Text = BreakableWords(layout.Text, metrics, width);
        bounds = metrics.boundingRect(QRect(0, 0, std::min(bounds.width(), width), 0), kTextFlags,
                                      layout.Text);
    }
    // One pixel of slack keeps the label from wrapping a line that fits exactly.
    layout.Size = QSize(std::min(bounds.width() + 1, width), bounds.height());
    return layout;
}

QStyle::StandardPixmap IconOf(TMsgDlgType kind) {
    switch (kind) {
    case TMsgDlgType::Warning:
        return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::Error:
        return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::Information:
        return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::Confirmation:
        return QStyle::SP_MessageBoxQuestion;
    }
    // Reached only by a value outside the enumerators; MessageKindCaption gives an empty caption
    // for such a value.
    return QStyle::SP_MessageBoxWarning;
}

} // namespace

QString MessageKindCaption(TMsgDlgType kind) {
    switch (kind) {
    case TMsgDlgType::Warning:
        return QStringLiteral("Warnung");
    case TMsgDlgType::Error:
        return QStringLiteral("Fehler");
    case TMsgDlgType::Information:
        return QStringLiteral("Information");
    case TMsgDlgType::Confirmation:
        return QStringLiteral("Bestätigen");
    }
    return {};
}

// Installs the new answerer and keeps the old one in one step. Scopes must end in reverse order of
// their creation, as nested blocks do, or an outdated answerer would be put back.
ScopedMessageAnswerer::ScopedMessageAnswerer(MessageAnswerer answerer)
    : m_previous(std::exchange(CurrentAnswerer(), std::move(answerer))) {}

ScopedMessageAnswerer::~ScopedMessageAnswerer() {
    CurrentAnswerer() = std::move(m_previous);
}

TMessageForm::TMessageForm(const QString& text, const QString& caption, TMsgDlgType kind,
                           TMsgDlgButtons buttons, std::int32_t helpContext, int pixelsPerInch,
                           const QRect& screen, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_helpContext(helpContext), m_buttons(buttons) {
    const double scale = pixelsPerInch > 0 ? pixelsPerInch / 96.0 : 1.0;
    // Rounds to the nearest pixel: at 120 pixels per inch a button is 95 by 30 and the 11 pixel
    // font becomes 14. A pixelsPerInch of 0 or less counts as 96.
    const auto scaled = [scale](int pixels) { return static_cast<int>(pixels * scale + 0.5); };

    setWindowTitle(caption.isEmpty() ? MessageKindCaption(kind) : caption);
    QFont boxFont(QStringLiteral("MS Sans Serif"));
    boxFont.setPixelSize(scaled(kFontPixels));
    boxFont.setBold(true);
    setFont(boxFont);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image"));
    const int iconSize = scaled(kIconSize);
    image->setPixmap(style()->standardIcon(IconOf(kind)).pixmap(iconSize, iconSize));
    image->setGeometry(scaled(kMargin), scaled(kMargin), iconSize, iconSize);

    const int textLeft = scaled(kMargin) + iconSize + scaled(kIconSpacing);
    // The second width is what remains of the screen beside the icon and both margins. The lower
    // limit of 1 keeps both widths positive on a tiny or empty screen.
    const TMessageLayout layout =
        LayOutMessage(text, QFontMetrics(boxFont), std::max(screen.width() / 2, 1),
                      std::max(screen.width() - textLeft - 2 * scaled(kMargin), 1));
    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("Message"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setText(layout.Text);
    message->setGeometry(textLeft, scaled(kMargin), layout.Size.width(), layout.Size.height());

    std::vector<QPushButton*> row;
    QPushButton* defaultButton = nullptr;
    QPushButton* escapeButton = nullptr;
    // Walking the table rather than the bits fixes the button order and ignores unknown bits.
    // Since Yes precedes OK, Yes becomes the default when both are present.
    for (const ButtonKind& kindOfButton : kButtonKinds) {
        if (!(buttons & kindOfButton.Bit)) continue;
        auto* button = new QPushButton(QString::fromUtf8(kindOfButton.Caption), this);
        button->setObjectName(QString::fromLatin1(kindOfButton.Name));
        button->setFixedSize(scaled(kButtonWidth), scaled(kButtonHeight));
        if (kindOfButton.Bit == mbHelp) {
            connect(button, &QPushButton::clicked, this, &TMessageForm::HelpClicked);
        } else {
            const int result = kindOfButton.Result;
            connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        }
        if (!defaultButton && (kindOfButton.Bit == mbYes || kindOfButton.Bit == mbOK))
            defaultButton = button;
        row.push_back(button);
    }
    // Same order of preference as in reject(). Button() searches the child widgets, so this has to
    // follow their creation.
    for (TMsgDlgBtn bit : {mbCancel, mbNo, mbOK})
        if (!escapeButton) escapeButton = Button(bit);

    const int count = static_cast<int>(row.size());
    const int rowWidth =
        count * scaled(kButtonWidth) + std::max(count - 1, 0) * scaled(kButtonSpacing);
    // Icon, gap and text without the outer margins, which are added once for both rows. At 96
    // pixels per inch, a 100 pixel text with Yes and No gives 144 against a row of 158, so the box
    // is 182 wide and the buttons start at 12 and 94.
    const int contentWidth = textLeft + message->width() - scaled(kMargin);
    const int width = std::max(contentWidth, rowWidth) + 2 * scaled(kMargin);
    const int buttonTop =
        scaled(kMargin) + std::max(iconSize, message->height()) + scaled(kTextToButtons);
    int x = (width - rowWidth) / 2;
    for (QPushButton* button : row) {
        button->move(x, buttonTop);
        x += scaled(kButtonWidth) + scaled(kButtonSpacing);
    }
    setFixedSize(width, buttonTop + scaled(kButtonHeight) + scaled(kMargin));
    move(screen.center() - QPoint(width / 2, height() / 2));

    // The focused button is the one Enter presses; at first that is Yes or OK.
    if (defaultButton) defaultButton->setDefault(true);
    // Without Yes or OK the focus goes to Cancel or No, else to the leftmost button; a box with
    // Abort, Retry and Ignore starts on Abort.
    if (QPushButton* first = defaultButton  ? defaultButton
                             : escapeButton ? escapeButton
                             : row.empty()  ? nullptr
                                            : row.front())
        first->setFocus();
}

// Expects a single bit: a combination matches no table entry and gives nullptr.
QPushButton* TMessageForm::Button(TMsgDlgBtn button) const {
    if (!(m_buttons & button)) return nullptr;
    for (const ButtonKind& kind : kButtonKinds)
        if (kind.Bit == button)
            return findChild<QPushButton*>(QString::fromLatin1(kind.Name),
                                           Qt::FindDirectChildrenOnly);
    return nullptr;
}

// QDialog calls this for the Escape key. The base version is not called, as it would close the box
// with 0 (mrNone) whatever buttons it has.
void TMessageForm::reject() {
    // Escape presses Cancel, else No, else OK; without any of them it does nothing.
    if (m_buttons & mbCancel)
        done(mrCancel);
    else if (m_buttons & mbNo)
        done(mrNo);
    else if (m_buttons & mbOK)
        done(mrOk);
}

// Bypasses reject(), so closing a Yes/No box by its frame gives mrCancel, where Escape gives mrNo.
// The visibility test keeps the result of a box that done() has already hidden.
void TMessageForm::closeEvent(QCloseEvent* event) {
    if (isVisible()) done(mrCancel);
    event->accept();
}

void TMessageForm::HelpClicked() {
    ApplicationHelpContext(static_cast<std::uint32_t>(m_helpContext));
}

std::uint16_t ShowMessageDialog(const QString& text, const QString& caption, TMsgDlgType kind,
                                TMsgDlgButtons buttons, std::int32_t helpContext) {
    const QString shownCaption = caption.isEmpty() ? MessageKindCaption(kind) : caption;
    // The answerer gets the text before layout, with its CR LF breaks, and no screen or widget is
    // touched on this path.
    if (const MessageAnswerer& answerer = CurrentAnswerer())
        return answerer(TMessageRequest{text, shownCaption, kind, buttons, helpContext});

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the layout assumes 96 pixels per inch and 640 by 480 pixels.
    const int pixelsPerInch = screen ? static_cast<int>(screen->logicalDotsPerInch() + 0.5) : 96;
    const QRect geometry = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    TMessageForm form(text, shownCaption, kind, buttons, helpContext, pixelsPerInch, geometry,
                      QApplication::activeWindow());
    return static_cast<std::uint16_t>(form.exec());
}
