#pragma once

#include <deque>
#include <vector>

#include "platform/vcl/MessageBox.h"

namespace testsupport {

// Answers every platform message box (the setup program's) while it lives and records what
// was asked: queued answers first, then Ja for a question and OK for anything else.
class MessageBoxRecorder {
public:
    MessageBoxRecorder()
        : m_scope([this](const platform::MessageBoxRequest& request) -> int {
              m_messages.push_back(request);
              if (!m_answers.empty()) {
                  const int answer = m_answers.front();
                  m_answers.pop_front();
                  return answer;
              }
              return (request.Flags & 0x0F) == platform::MB_YESNO ? platform::IDYES
                                                                  : platform::IDOK;
          }) {}

    void AnswerNext(int answer) { m_answers.push_back(answer); }
    const std::vector<platform::MessageBoxRequest>& Messages() const { return m_messages; }

private:
    std::deque<int> m_answers;
    std::vector<platform::MessageBoxRequest> m_messages;
    platform::ScopedMessageBoxAnswerer m_scope;
};

} // namespace testsupport
