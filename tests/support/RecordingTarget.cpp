/*
 * Logs each incoming message in arrival order and answers it from a table of preset results, so a
 * test can filter the log by message number afterwards.
 */
#include "tests/support/RecordingTarget.h"

namespace testsupport {

platform::LRESULT RecordingTarget::Perform(unsigned message, platform::WPARAM wParam,
                                           platform::LPARAM lParam) {
    const Received received{message, wParam, lParam};
    m_messages.push_back(received);
    // The message is already logged here, and the answer is looked up only afterwards, so the
    // callback can still set the result for this very message.
    if (OnMessage) OnMessage(received);
    const auto answer = m_answers.find(message);
    return answer == m_answers.end() ? 0 : answer->second;
}

std::vector<platform::LPARAM> RecordingTarget::LParamsOf(unsigned message) const {
    std::vector<platform::LPARAM> values;
    for (const Received& m : m_messages)
        if (m.Message == message) values.push_back(m.LParam);
    return values;
}

int RecordingTarget::CountOf(unsigned message) const {
    int count = 0;
    for (const Received& m : m_messages)
        if (m.Message == message) ++count;
    return count;
}

} // namespace testsupport
