#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "mainwin/dialogs/MessageDialog.h"
#include "platform/Messages.h"

// Header only: the helpers refer to the message box of the program's library, which only the
// test programs of the windows link.

namespace testsupport {

// The result Enter gives in a box with these buttons, else the one Escape gives (mrNone when
// neither presses anything).
inline std::uint16_t EnterOrEscapeResult(TMsgDlgButtons buttons) {
    if (buttons & mbYes) return mrYes;
    if (buttons & mbOK) return mrOk;
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    return mrNone;
}

// Answers every message box while it lives and records what was asked. Queued answers are
// used first; without one a message is answered as Enter would (Yes or OK), else as Escape
// would (Cancel, No).
class MessageRecorder {
public:
    MessageRecorder()
        : m_scope([this](const TMessageRequest& request) { return Answer(request); }) {}

    // The next message gets this result.
    void AnswerNext(std::uint16_t result) { m_answers.push_back(result); }
    const std::vector<TMessageRequest>& Messages() const { return m_messages; }
    // Runs while a message is being answered (to look at the cursor, the windows, ...).
    void OnMessage(std::function<void(const TMessageRequest&)> check) {
        m_check = std::move(check);
    }

private:
    std::uint16_t Answer(const TMessageRequest& request) {
        m_messages.push_back(request);
        if (m_check) m_check(request);
        if (m_answers.empty()) return EnterOrEscapeResult(request.Buttons);
        const std::uint16_t result = m_answers.front();
        m_answers.pop_front();
        return result;
    }

    std::deque<std::uint16_t> m_answers;
    std::vector<TMessageRequest> m_messages;
    std::function<void(const TMessageRequest&)> m_check;
    ScopedMessageAnswerer m_scope;
};

// Runs action on the first modal widget that appears (polled from the event loop) within
// timeoutMs; for driving real modal dialogs, whose exec() blocks the test.
inline void WhenModalAppears(std::function<void(QWidget*)> action, int timeoutMs = 5000) {
    auto* timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, started, timeoutMs, action = std::move(action)] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal && started->elapsed() <= timeoutMs) return;
                         timer->stop();
                         timer->deleteLater();
                         if (modal) action(modal);
                     });
    timer->start(10);
}

} // namespace testsupport
