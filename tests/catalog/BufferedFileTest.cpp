/*
 * Checks TBufferedFile against real files on a temporary drive: written bytes arrive complete and
 * in order, write errors are not lost, existing files are kept, and reading in chunks carries over
 * what was not consumed. Pattern supplies the data and WriteFailureAfter makes writes fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/BufferedFile.h"
#include "platform/DosFile.h"
#include "tests/support/TempDrive.h"
#include "tests/support/WriteFailure.h"

namespace {

using testsupport::TempDrive;

// i * 7 alone would repeat every 256 bytes. The term i / 251 shifts later rounds, so byte 0 is 0
// but byte 256 is 1, and a block written to the wrong place shows up.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Pieces smaller than the buffer, as large as it and larger (written directly, behind what the
// buffer holds) arrive in order.
TEST(BufferedFile, WritesPiecesAcrossBufferBoundaries) {
    constexpr std::size_t kBuffer = TBufferedFile::kCatalogBufferSize;
    const std::vector<std::vector<std::size_t>> pieceCycles = {
        {777}, {100, kBuffer, 5, 3 * kBuffer + 7}, {kBuffer - 1, kBuffer + 1, 1}};
    TempDrive drive('K');
    const std::string data = Pattern(300000);
    for (const std::vector<std::size_t>& pieces : pieceCycles) {
        SCOPED_TRACE(pieces.size());
        TBufferedFile file;
        ASSERT_TRUE(file.Create(drive.Dos("OUT.BIN")));
        std::size_t pos = 0;
        for (std::size_t i = 0; pos < data.size(); ++i) {
            const std::size_t piece = pieces[i % pieces.size()];
            // substr cuts the last piece to what is left, and pos may then pass the end, which
            // stops the loop.
            ASSERT_TRUE(file.Write(std::string_view(data).substr(pos, piece)));
            pos += piece;
        }
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(drive.ReadFile("OUT.BIN"), data);
    }
}

TEST(BufferedFile, AFailedWriteIsStickyAndReportedByClose) {
    TempDrive drive('K');
    TBufferedFile file;
    ASSERT_TRUE(file.CreateNew(drive.Dos("FULL.BIN")));
    const std::string data = Pattern(1000);
    bool allWritten = true;
    {
        testsupport::WriteFailureAfter diskFull(50000);
        // 100 writes of 1000 bytes go well past the 50,000 allowed. Write stands to the left of &&
        // so that it is still called after a failure.
        for (int i = 0; i < 100; ++i)
            allWritten = file.Write(data) && allWritten;
    }
    EXPECT_FALSE(allWritten);
    EXPECT_TRUE(file.Failed());
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Close());
}

TEST(BufferedFile, CloseReportsAFailingLastFlush) {
    TempDrive drive('K');
    TBufferedFile file;
    ASSERT_TRUE(file.CreateNew(drive.Dos("TAIL.BIN")));
    ASSERT_TRUE(file.Write(Pattern(100)));
    // The 100 bytes were accepted by Write, so the error can only come out when Close writes them.
    testsupport::WriteFailureAfter diskFull(10);
    EXPECT_FALSE(file.Close());
}

TEST(BufferedFile, CreateNewRefusesAnExistingFileAndLeavesItAlone) {
    TempDrive drive('K');
    drive.WriteFile("OLD.DAT", "keep me");
    TBufferedFile file;
    EXPECT_FALSE(file.CreateNew(drive.Dos("OLD.DAT")));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(drive.ReadFile("OLD.DAT"), "keep me");
}

TEST(BufferedFile, FillKeepsTheUnconsumedBytesInFront) {
    TempDrive drive('K');
    const std::string data = Pattern(70000);
    drive.WriteFile("IN.BIN", data);
    TBufferedFile file;
    ASSERT_TRUE(file.OpenRead(drive.Dos("IN.BIN")));

    // Fill takes the number of consumed bytes and returns how many new ones were read, while Size
    // counts kept and new bytes together.
    ASSERT_EQ(file.Fill(0), 32000);
    EXPECT_EQ(std::string(file.Data(), file.Size()), data.substr(0, 32000));
    // 10 bytes were not consumed: they start the next chunk.
    ASSERT_EQ(file.Fill(31990), 31990);
    EXPECT_EQ(file.Size(), 32000u);
    EXPECT_EQ(std::string(file.Data(), file.Size()), data.substr(31990, 32000));
    // 32000 + 31990 = 63990 bytes have been read so far, which leaves 6010 of the 70000.
    ASSERT_EQ(file.Fill(32000), 6010);
    EXPECT_EQ(std::string(file.Data(), file.Size()), data.substr(63990));
    // At the end of the file nothing new comes in, but the 6010 - 6000 = 10 unconsumed bytes
    // remain available.
    EXPECT_EQ(file.Fill(6000), 0);
    EXPECT_EQ(std::string(file.Data(), file.Size()), data.substr(69990));
    EXPECT_TRUE(file.Close());
}

} // namespace
