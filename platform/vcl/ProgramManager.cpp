/*
 * Turns DDE command blocks into Program Manager groups and items. Initiate finds running peers
 * through a shared list and records a conversation in each; PostExecute accepts a block only from
 * a client with such a conversation and queues it for the event loop. Execute then parses the
 * whole block with ParseDdeCommands before carrying out its commands in order. The group last
 * created stays in m_active, across blocks too, so a CREATEGROUP has to come before the first
 * ADDITEM.
 */
#include "platform/vcl/ProgramManager.h"

#include <QTimer>

#include <algorithm>

#include "platform/Charset.h"

namespace platform {

namespace {

// The constructor appends and the destructor erases, so the list holds live objects in start
// order; it does not own them.
std::vector<ProgramManager*>& Running() {
    static std::vector<ProgramManager*> running;
    return running;
}

void SkipBlanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ')
        ++at;
}

// One argument at `at`, quoted or plain (up to the next comma or closing parenthesis).
std::optional<std::string> ParseArgument(std::string_view text, std::size_t& at) {
    SkipBlanks(text, at);
    std::string argument;
    if (at < text.size() && text[at] == '"') {
        // A doubled quote gives one quote and a single one ends the argument: "a ""b""" is read as
        // a "b". Commas and parentheses inside quotes are plain text. A quote never closed makes
        // the whole block malformed.
        for (++at; at < text.size(); ++at) {
            if (text[at] != '"') {
                argument += text[at];
            } else if (at + 1 < text.size() && text[at + 1] == '"') {
                argument += '"';
                ++at;
            } else {
                ++at;
                SkipBlanks(text, at);
                return argument;
            }
        }
        return std::nullopt;
    }
    // Stops on the comma or parenthesis without consuming it, since the caller decides by it
    // whether another argument follows. Blanks inside the argument stay, trailing ones go.
    while (at < text.size() && text[at] != ',' && text[at] != ')')
        argument += text[at++];
    while (argument.ends_with(' '))
        argument.pop_back();
    return argument;
}

} // namespace

// All or nothing: an error anywhere gives nullopt, even after well-formed commands. An empty or
// blank block gives an empty list, which Execute accepts.
std::optional<std::vector<DdeCommand>> ParseDdeCommands(std::string_view block) {
    std::vector<DdeCommand> commands;
    std::size_t at = 0;
    while (SkipBlanks(block, at), at < block.size()) {
        if (block[at++] != '[') return std::nullopt;
        DdeCommand command;
        while (at < block.size() && block[at] != '(' && block[at] != ']' && block[at] != ' ')
            command.Name += block[at++];
        SkipBlanks(block, at);
        if (at < block.size() && block[at] == '(') {
            ++at;
            // Empty parentheses give one empty argument, not none, which is why Execute also tests
            // the first argument of CREATEGROUP for being empty.
            for (;;) {
                std::optional<std::string> argument = ParseArgument(block, at);
                if (!argument || at >= block.size()) return std::nullopt;
                command.Arguments.push_back(std::move(*argument));
                if (block[at] == ')') break;
                if (block[at++] != ',') return std::nullopt;
            }
            ++at;
        }
        SkipBlanks(block, at);
        if (at >= block.size() || block[at++] != ']' || command.Name.empty()) return std::nullopt;
        commands.push_back(std::move(command));
    }
    return commands;
}

std::string QuotedDdeArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

ProgramManager::ProgramManager(DesktopMenuDirs dirs) : m_dirs(std::move(dirs)) {
    Running().push_back(this);
}

ProgramManager::~ProgramManager() {
    std::erase(Running(), this);
}

std::vector<ProgramManager*> ProgramManager::Initiate(std::string_view application,
                                                      std::string_view topic, QObject* client,
                                                      std::function<void()> onTerminate) {
    std::vector<ProgramManager*> answered;
    if (AnsiUpper(application) != "PROGMAN" || AnsiUpper(topic) != "PROGMAN") return answered;
    for (ProgramManager* peer : Running()) {
        // A peer whose menu folders cannot be prepared does not answer and records no
        // conversation.
        if (!PrepareDesktopMenu(peer->m_dirs)) continue;
        peer->m_conversations.push_back({client, onTerminate});
        answered.push_back(peer);
    }
    return answered;
}

bool ProgramManager::IsRunning(const ProgramManager* peer) {
    return std::find(Running().begin(), Running().end(), peer) != Running().end();
}

ProgramManager::Conversation* ProgramManager::Find(const QObject* client) {
    for (Conversation& conversation : m_conversations) {
        // Client turns null when the object is destroyed; the first test keeps such an entry from
        // matching a null client.
        if (conversation.Client && conversation.Client == client) return &conversation;
    }
    return nullptr;
}

bool ProgramManager::PostExecute(QObject* client, std::string commands,
                                 std::function<void(bool)> ack) {
    if (!Find(client)) return false;
    // With this as context the call is dropped if the manager is destroyed first. The block runs
    // even if the client is gone by then; only ack is skipped.
    QTimer::singleShot(0, this,
                       [this, client = QPointer<QObject>(client), commands = std::move(commands),
                        ack = std::move(ack)] {
                           const bool accepted = Execute(commands);
                           if (client && ack) ack(accepted);
                       });
    return true;
}

void ProgramManager::PostTerminate(QObject* client) {
    // Also sweeps out conversations whose client no longer exists.
    std::erase_if(m_conversations, [client](const Conversation& conversation) {
        return !conversation.Client || conversation.Client == client;
    });
}

void ProgramManager::TerminateConversations() {
    std::vector<Conversation> ended = std::move(m_conversations);
    m_conversations.clear();
    for (Conversation& conversation : ended) {
        if (!conversation.Client || !conversation.OnTerminate) continue;
        // The client as context means the handler runs from the event loop, and not at all if the
        // client is destroyed before.
        QTimer::singleShot(0, conversation.Client.data(), conversation.OnTerminate);
    }
}

// Stops at the first command that fails or is unknown; the effects of the commands before it
// remain.
bool ProgramManager::Execute(std::string_view block) {
    const std::optional<std::vector<DdeCommand>> commands = ParseDdeCommands(block);
    if (!commands) return false;
    for (const DdeCommand& command : *commands) {
        const std::string name = AnsiUpper(command.Name);
        if (name == "CREATEGROUP" && !command.Arguments.empty() && !command.Arguments[0].empty()) {
            m_active = CreateProgmanGroup(command.Arguments[0]);
            // When no group results, m_active is empty and ADDITEM is refused until a group is
            // created.
            if (!m_active || !MirrorGroup(m_dirs, *m_active)) return false;
        } else if (name == "ADDITEM" && m_active && !command.Arguments.empty()) {
            const std::string title = command.Arguments.size() > 1 ? command.Arguments[1] : "";
            m_active->Items.push_back({command.Arguments[0], title});
            if (!WriteProgmanGroup(*m_active) || !MirrorGroup(m_dirs, *m_active)) return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace platform
