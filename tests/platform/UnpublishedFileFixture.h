#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/UnpublishedFile.h"
#include "tests/support/TempDrive.h"

namespace testsupport {

// Runs every test with unnamed files and with the named stand-ins of file systems without them,
// in the drive P:.
class UnpublishedFileFixture : public testing::TestWithParam<bool> {
public:
    static std::string FormName(const testing::TestParamInfo<bool>& form) {
        return form.param ? "Unnamed" : "NamedStandIn";
    }

protected:
    UnpublishedFileFixture() { platform::AllowUnnamedFiles(GetParam()); }
    ~UnpublishedFileFixture() override { platform::AllowUnnamedFiles(true); }

    std::vector<std::string> Names() const { return m_drive.Names(); }

    TempDrive m_drive{'P'};
};

} // namespace testsupport
