#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/Messages.h"

namespace testsupport {

// A message target that records every message it receives and answers with a preset result
// per message number (0 unless set). OnMessage, when set, runs inside each Perform, so a test
// can act at exactly the moment a message arrives.
class RecordingTarget : public platform::IMessageTarget {
public:
    struct Received {
        unsigned Message = 0;
        platform::WPARAM WParam = 0;
        platform::LPARAM LParam = 0;
    };

    platform::LRESULT Perform(unsigned message, platform::WPARAM wParam,
                              platform::LPARAM lParam) override;

    void SetAnswer(unsigned message, platform::LRESULT result) { m_answers[message] = result; }
    std::function<void(const Received&)> OnMessage;

    const std::vector<Received>& Messages() const { return m_messages; }
    // The lParam values of one message number, in arrival order.
    std::vector<platform::LPARAM> LParamsOf(unsigned message) const;
    int CountOf(unsigned message) const;
    void Clear() { m_messages.clear(); }

private:
    std::vector<Received> m_messages;
    std::map<unsigned, platform::LRESULT> m_answers;
};

} // namespace testsupport
