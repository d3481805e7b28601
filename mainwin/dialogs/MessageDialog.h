#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>

class QPushButton;

// The one message box of the catalog program: German buttons in a fixed order, a caption
// chosen by the caller, 76 by 24 pixel buttons, everything scaled to the screen's pixels per
// inch, the text wrapped at half the screen width, the box centred on the screen.

// The kind of a message: its icon and, when the caller gives no caption, its caption.
enum class TMsgDlgType : int { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

// Button set bits; the buttons appear in this order, left to right.
enum TMsgDlgBtn : std::uint16_t {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
    mbAll = 128,
    mbHelp = 256,
};
using TMsgDlgButtons = std::uint16_t;

// Results of the buttons (Help has none: it keeps the box open).
enum TModalResult : std::uint16_t {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
};

// Shows the box modally and returns the result of the pressed button. Text lines are
// separated by CR LF; an empty caption gives the kind's own ("Warnung", "Fehler",
// "Information", "Bestätigen"). Enter presses Yes or OK; Escape presses Cancel, else No, else
// OK; closing the box by its frame gives mrCancel. Help opens the application's help at
// helpContext (its contents for 0) and leaves the box open.
std::uint16_t ShowMessageDialog(const QString& text, const QString& caption, TMsgDlgType kind,
                                TMsgDlgButtons buttons, std::int32_t helpContext = 0);

// What a message answerer is shown instead of the box.
struct TMessageRequest {
    QString Text;    // as passed, CR LF line breaks included
    QString Caption; // the caption the box shows (the kind's own when none was given)
    TMsgDlgType Kind = TMsgDlgType::Warning;
    TMsgDlgButtons Buttons = 0;
    std::int32_t HelpContext = 0;
};
using MessageAnswerer = std::function<std::uint16_t(const TMessageRequest&)>;

// Test seam: while the object lives, ShowMessageDialog shows no box but hands every message to
// the answerer and returns its result. Scopes nest; the previous answerer comes back.
class ScopedMessageAnswerer {
public:
    explicit ScopedMessageAnswerer(MessageAnswerer answerer);
    ~ScopedMessageAnswerer();
    ScopedMessageAnswerer(const ScopedMessageAnswerer&) = delete;
    ScopedMessageAnswerer& operator=(const ScopedMessageAnswerer&) = delete;

private:
    MessageAnswerer m_previous;
};

// The caption a kind shows when the caller gives none.
QString MessageKindCaption(TMsgDlgType kind);

// The box itself, laid out for a screen of pixelsPerInch with the given geometry: the text
// wraps at half the screen's width and the box is centred on it. ShowMessageDialog builds it
// for the primary screen; tests build it for any screen. Button object names: "Yes", "No", "OK",
// "Cancel", "Abort", "Retry", "Ignore", "All", "Help"; the text label is "Message", the icon
// "Image".
class TMessageForm : public QDialog {
    Q_OBJECT

public:
    TMessageForm(const QString& text, const QString& caption, TMsgDlgType kind,
                 TMsgDlgButtons buttons, std::int32_t helpContext, int pixelsPerInch,
                 const QRect& screen, QWidget* parent = nullptr);

    std::int32_t HelpContext() const { return m_helpContext; }
    // The button of one bit of the set, nullptr when the set does not hold it.
    QPushButton* Button(TMsgDlgBtn button) const;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void HelpClicked();

    std::int32_t m_helpContext;
    TMsgDlgButtons m_buttons;
};
