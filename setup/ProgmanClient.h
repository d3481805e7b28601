#pragma once

#include <QObject>
#include <QPointer>

#include <string>

class QWidget;
struct SetupState;
namespace platform {
class ProgramManager;
}

// The install dialog's conversation with Program Manager: opened when the dialog opens, one
// command block handed over after a successful copy, closed with the dialog.
class ProgmanClient {
public:
    enum class DdeState { Idle, Initiating, Executing };

    // window: the install dialog, the client of the conversation and owner of its messages.
    ProgmanClient(QWidget* window, const SetupState& state);
    ~ProgmanClient() { TerminateProgman(); }
    ProgmanClient(const ProgmanClient&) = delete;
    ProgmanClient& operator=(const ProgmanClient&) = delete;

    // InitiateProgman: true when Program Manager answered; otherwise message 1018.
    bool InitiateProgman();
    // SendGroupCommands: hands over [CreateGroup][AddItem]... for the group; false without a
    // conversation, while an execute is unanswered, or when posting fails. A refusal that the
    // acknowledgement reports gets message 1015 + group name + 1016.
    bool SendGroupCommands(const std::string& groupName);
    // TerminateProgman: ends the conversation (when Program Manager still runs).
    void TerminateProgman();

    DdeState State() const { return m_state; }
    bool HasServer() const { return m_server != nullptr; }

private:
    void OnAcknowledge(const std::string& groupName, bool accepted);

    QPointer<QWidget> m_window;
    const SetupState& m_setup;
    DdeState m_state = DdeState::Idle;
    platform::ProgramManager* m_server = nullptr;
};

// The command block for a group: CreateGroup and one AddItem per configured program item, each
// argument quoted.
std::string GroupCommandBlock(const SetupState& state, const std::string& groupName);
