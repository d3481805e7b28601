#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DesktopMenu.h"

namespace platform {

// Program Manager as a DDE peer: answers an initiate for "PROGMAN" while the desktop-menu
// folders are usable, carries out the command blocks posted to it after the poster's handler
// has returned ([CreateGroup (title)], [AddItem (command,title)]; arguments may be quoted, ""
// inside quotes being one quote), keeps its groups in PROGMAN.INI and group files and mirrors
// each group into the desktop menu.
class ProgramManager : public QObject {
public:
    explicit ProgramManager(DesktopMenuDirs dirs = CurrentDesktopMenuDirs());
    ~ProgramManager() override;

    // The broadcast of WM_DDE_INITIATE: the running peers that answer for application and
    // topic, in start order. Each remembers the client and onTerminate, which it posts when it
    // ends the conversation itself.
    static std::vector<ProgramManager*> Initiate(std::string_view application,
                                                 std::string_view topic, QObject* client,
                                                 std::function<void()> onTerminate);
    // IsWindow for a peer: true while it runs.
    static bool IsRunning(const ProgramManager* peer);

    // WM_DDE_EXECUTE: false when the client has no conversation with this peer. The commands
    // run once control is back in the event loop; ack(accepted) then reaches the client when it
    // still exists.
    bool PostExecute(QObject* client, std::string commands, std::function<void(bool)> ack);
    // WM_DDE_TERMINATE from a client: its conversation ends.
    void PostTerminate(QObject* client);
    // Ends every conversation from this side.
    void TerminateConversations();

    // Carries out a command block now; true when every command was carried out.
    bool Execute(std::string_view commands);

private:
    struct Conversation {
        QPointer<QObject> Client;
        std::function<void()> OnTerminate;
    };
    Conversation* Find(const QObject* client);

    DesktopMenuDirs m_dirs;
    std::vector<Conversation> m_conversations;
    std::optional<ProgmanGroup> m_active;
};

// One command of a block: its name and arguments; nothing when the block is malformed there.
struct DdeCommand {
    std::string Name;
    std::vector<std::string> Arguments;
};
std::optional<std::vector<DdeCommand>> ParseDdeCommands(std::string_view block);
// An argument quoted for a command block.
std::string QuotedDdeArgument(std::string_view argument);

} // namespace platform
