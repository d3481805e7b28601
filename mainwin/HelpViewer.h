#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <set>
#include <string>

class QTextBrowser;
class QLineEdit;
class QPushButton;

// Commands of WinHelp.
inline constexpr unsigned HELP_CONTEXT = 0x0001;  // data: the context number
inline constexpr unsigned HELP_QUIT = 0x0002;     // the help is no longer needed
inline constexpr unsigned HELP_CONTENTS = 0x0003; // the help file's contents

// The help window of the program: a non-modal window (a child window of its parent, the main
// window) showing the help file, an HTML file with one anchor "t<context>" per help context
// (<a name="t110">). The file is loaded by the first command that needs it and again after
// HELP_QUIT. A missing or unreadable file is reported with the catalog error report's
// "cannot be opened" message. A context without an anchor shows the contents.
class THelpViewer : public QWidget {
    Q_OBJECT

public:
    // helpFile is the DOS path of the help file (program directory + "VOLUTRAK.HLP").
    THelpViewer(QWidget* parent, std::string helpFile);
    ~THelpViewer() override;

    const std::string& HelpFile() const { return m_helpFile; }
    void SetHelpFile(std::string helpFile) { m_helpFile = std::move(helpFile); }
    // The catalog directory in use, shown where the help file speaks of it (from the next load).
    void SetCatalogDirectory(const QString& text);

    // HELP_CONTENTS, HELP_CONTEXT (argument = context) or HELP_QUIT (hides the window and drops
    // the document). False when the file cannot be read or the command is unknown.
    bool WinHelp(unsigned command, std::uint32_t argument = 0);

    // The context shown last (0 for the contents).
    std::uint32_t CurrentContext() const { return m_context; }
    // The contexts the loaded file has anchors for.
    const std::set<std::uint32_t>& Contexts() const { return m_contexts; }
    QTextBrowser* Browser() const { return m_browser; }

private:
    bool Load();
    void Show(std::uint32_t context);
    void Find();

    std::string m_helpFile;
    QString m_hostFile; // the loaded file, empty while none is loaded
    std::uint32_t m_context = 0;
    std::set<std::uint32_t> m_contexts;
    QTextBrowser* m_browser;
    QLineEdit* m_findText;
    QPushButton* m_back;
    QPushButton* m_forward;
};

// The application's help (the help file of the application object): the viewer that the
// message box's Help button, the dialogs' Help buttons and F1 use. Not owned; nullptr removes it.
void SetApplicationHelp(THelpViewer* viewer);
THelpViewer* ApplicationHelp();
// Opens the application's help at a context (the contents for 0); false without a viewer or
// when the help file cannot be read.
bool ApplicationHelpContext(std::uint32_t context);
