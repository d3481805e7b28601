#pragma once

#include <vector>

#include "platform/Messages.h"

namespace testsupport {

// Records the beeps (their MessageBeep types) while it lives.
class BeepRecorder {
public:
    BeepRecorder() : m_scope([this](unsigned type) { m_beeps.push_back(type); }) {}
    const std::vector<unsigned>& Beeps() const { return m_beeps; }

private:
    std::vector<unsigned> m_beeps;
    platform::ScopedMessageBeepHook m_scope;
};

} // namespace testsupport
