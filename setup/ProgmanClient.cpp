/*
 * Holds the DDE conversation with Program Manager that creates a group and its items.
 * InitiateProgman obtains the server, SendGroupCommands posts one command string and enters
 * Executing, and OnAcknowledge returns to Idle, so at most one block is outstanding. A null
 * m_server means there is no conversation; TerminateProgman sets it so, from the destructor or as
 * the callback handed to Initiate.
 */
#include "setup/ProgmanClient.h"

#include <QWidget>

#include "platform/vcl/MessageBox.h"
#include "platform/vcl/ProgramManager.h"
#include "setup/ResolvePath.h"
#include "setup/SetupState.h"

using platform::QuotedDdeArgument;

std::string GroupCommandBlock(const SetupState& state, const std::string& groupName) {
    std::string block = "[CreateGroup (" + QuotedDdeArgument(groupName) + ")]";
    const int count = state.ConfigCount(kConfigItemCount);
    for (int k = 0; k < count; ++k) {
        const std::string item =
            ResolvePath(state.Config(kConfigFirstItem + static_cast<unsigned>(k)), state.TargetDir);
        // With target "C:\APP", the entry "INSTDIR\A.EXE|Demo" gives command "C:\APP\A.EXE" and
        // title "Demo". Without a bar the whole entry is the command and the title is empty.
        const std::size_t bar = item.find('|');
        const std::string command = item.substr(0, bar);
        const std::string title = bar == std::string::npos ? std::string() : item.substr(bar + 1);
        block += "[AddItem (" + QuotedDdeArgument(command) + "," + QuotedDdeArgument(title) + ")]";
    }
    return block;
}

ProgmanClient::ProgmanClient(QWidget* window, const SetupState& state)
    : m_window(window), m_setup(state) {}

bool ProgmanClient::InitiateProgman() {
    m_state = DdeState::Initiating;
    const std::vector<platform::ProgramManager*> answered = platform::ProgramManager::Initiate(
        "PROGMAN", "PROGMAN", m_window, [this] { TerminateProgman(); });
    // The first answer is the server; every further one is ended at once.
    for (platform::ProgramManager* peer : answered) {
        // A server kept from an earlier call also stays, and then every new answer is ended.
        if (!m_server)
            m_server = peer;
        else
            peer->PostTerminate(m_window);
    }
    m_state = DdeState::Idle;
    if (m_server) return true;
    platform::MessageBox(m_window, m_setup.Message(kMsgNoProgramManager),
                         m_setup.Message(kMsgError),
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

bool ProgmanClient::SendGroupCommands(const std::string& groupName) {
    // m_server is a plain pointer, so IsRunning is asked before it is used.
    if (!m_server || m_state != DdeState::Idle || !platform::ProgramManager::IsRunning(m_server))
        return false;
    const bool posted = m_server->PostExecute(
        m_window, GroupCommandBlock(m_setup, groupName),
        [this, groupName](bool accepted) { OnAcknowledge(groupName, accepted); });
    // OnAcknowledge ignores an answer that arrives in any other state, so this has to be set
    // before the acknowledgement comes in.
    if (posted) m_state = DdeState::Executing;
    return posted;
}

void ProgmanClient::OnAcknowledge(const std::string& groupName, bool accepted) {
    if (m_state != DdeState::Executing) return;
    m_state = DdeState::Idle;
    if (m_window) m_window->setFocus();
    if (!accepted) {
        platform::MessageBox(m_window,
                             m_setup.Message(kMsgGroupError1) + QString::fromStdString(groupName) +
                                 m_setup.Message(kMsgGroupError2),
                             m_setup.Message(kMsgError),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

void ProgmanClient::TerminateProgman() {
    // Cleared before the message is posted, so a second call, such as the destructor's after an
    // explicit one, does nothing.
    platform::ProgramManager* server = std::exchange(m_server, nullptr);
    if (server && platform::ProgramManager::IsRunning(server)) server->PostTerminate(m_window);
}
