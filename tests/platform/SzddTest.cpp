/*
 * Checks SZDD compression and expansion against libmspack as an independent reference. Generated
 * data goes through CompressSzdd into a file on a temporary drive, and both ExpandOurs and
 * ExpandReference read that file back, so an error shared by our compressor and expander would
 * still show. Further tests cut or alter the packed bytes to pin down where reading must fail,
 * where it must stop, and when a file counts as not compressed at all. GetExpandedName is tested
 * on such files too, since it depends on their headers.
 */
#include <gtest/gtest.h>

#include <mspack.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/DosFile.h"
#include "platform/LzExpand.h"
#include "platform/Szdd.h"
#include "tests/support/TempDrive.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::HFILE;

// The same size, kind and seed give the same bytes on every run, because the standard fixes the
// sequence of mt19937. A failing case can therefore be repeated from its trace.
Bytes Generated(std::size_t size, int kind, unsigned seed) {
    std::mt19937 random(seed);
    Bytes data(size);
    const std::string words = "Volutrak katalogisiert Datenträger; ";
    for (std::size_t i = 0; i < size; ++i) {
        switch (kind) {
        case 0: // incompressible
            data[i] = static_cast<std::uint8_t>(random());
            break;
        case 1: // text
            // The random part works out as (random() % 3) / 2, which is 0, 0 or 1. About one byte
            // in three is thus taken from the next position, which breaks up the otherwise perfect
            // repetition of the phrase.
            data[i] = static_cast<std::uint8_t>(words[(i + random() % 3 / 2) % words.size()]);
            break;
        case 2: // blanks, as the ring starts
            data[i] = ' ';
            break;
        default: // short runs of few values
            data[i] = static_cast<std::uint8_t>((i / (1 + random() % 20)) % 4);
            break;
        }
    }
    return data;
}

// Built from a range, so zero bytes are kept and the length is that of the data.
std::string AsText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class SzddTest : public ::testing::Test {
protected:
    // The self-test tells whether the library was built with the same off_t size as this program.
    // With a mismatch the header's length could not be relied on, so the assertion keeps the test
    // body from running.
    void SetUp() override {
        int selftest = 0;
        MSPACK_SYS_SELFTEST(selftest);
        ASSERT_EQ(selftest, MSPACK_ERR_OK);
    }

    // Our expander reading the file in blocks of the setup program's size; nothing on failure.
    std::optional<Bytes> ExpandOurs(const std::string& name) {
        const HFILE file = platform::_lopen(m_drive.Dos(name), platform::OF_READ);
        EXPECT_NE(file, platform::HFILE_ERROR);
        std::optional<Bytes> out = Bytes{};
        // The reader's scope ends with the if and else, so it is destroyed before the handle it
        // reads from is closed.
        if (std::unique_ptr<platform::LzReader> reader = platform::LzReader::Init(file)) {
            std::vector<std::uint8_t> block(32767);
            for (long n; (n = reader->Read(block.data(), block.size())) != 0;) {
                // Zero ends the loop as a proper end of data, a negative count as an error. The
                // blocks gathered so far are then thrown away, so that a partly expanded file
                // cannot pass for a short but complete one.
                if (n < 0) {
                    out.reset();
                    break;
                }
                out->insert(out->end(), block.begin(), block.begin() + n);
            }
        } else {
            out.reset();
        }
        platform::_lclose(file);
        return out;
    }

    // libmspack's expansion of the same file, with the header it read.
    Bytes ExpandReference(const std::string& name, msszddd_header& header) {
        msszdd_decompressor* decompressor = mspack_create_szdd_decompressor(nullptr);
        const std::string in = m_drive.Host(name), out = m_drive.Host(name + ".ref");
        msszddd_header* opened = decompressor->open(decompressor, const_cast<char*>(in.c_str()));
        EXPECT_NE(opened, nullptr) << name;
        Bytes result;
        if (opened) {
            // Copied now because close frees the header. If open fails, the caller's header stays
            // as it was and the result is empty.
            header = *opened;
            EXPECT_EQ(decompressor->extract(decompressor, opened, const_cast<char*>(out.c_str())),
                      MSPACK_ERR_OK);
            decompressor->close(decompressor, opened);
            const std::string text = m_drive.ReadFile(name + ".ref");
            result.assign(text.begin(), text.end());
        }
        mspack_destroy_szdd_decompressor(decompressor);
        return result;
    }

    // Googletest makes a new fixture for each test, so tests may reuse file names without meeting
    // each other's files.
    testsupport::TempDrive m_drive{'S'};
};

TEST_F(SzddTest, CompressedFilesExpandAsTheReferenceDoes) {
    // 32766 to 32768 lie around the 32767-byte block of ExpandOurs, and 65534 is exactly two
    // blocks, so the end must be reported by a further read that returns 0. Size 0 is a header
    // with nothing to expand.
    const std::size_t sizes[] = {0,    1,    2,    15,    16,    17,    18,    19,   100,
                                 4078, 4096, 4097, 32766, 32767, 32768, 65534, 70001};
    unsigned seed = 1;
    for (const std::size_t size : sizes) {
        for (int kind = 0; kind < 4; ++kind, ++seed) {
            SCOPED_TRACE("size " + std::to_string(size) + " kind " + std::to_string(kind));
            const Bytes original = Generated(size, kind, seed);
            // Indexes the literal: kind 0 records L, kind 3 the underscore. The reference must
            // then report the same character.
            const char missing = "LXE_"[kind];
            const Bytes packed = platform::CompressSzdd(original, missing);
            const std::string name = "F" + std::to_string(seed) + ".DL_";
            m_drive.WriteFile(name, AsText(packed));

            EXPECT_EQ(ExpandOurs(name), original);
            msszddd_header header{};
            EXPECT_EQ(ExpandReference(name, header), original);
            EXPECT_EQ(header.length, static_cast<off_t>(size));
            EXPECT_EQ(header.missing_char, missing);
            // Blanks must shrink to less than a quarter: 4078 bytes to under 1019. Small sizes are
            // left out, as the fixed header weighs too much there.
            if (kind == 2 && size > 1000) {
                EXPECT_LT(packed.size(), size / 4);
            }
        }
    }
}

TEST_F(SzddTest, LargeFileExpandsAsTheReferenceDoes) {
    Bytes original = Generated(600000, 1, 7);
    const Bytes noise = Generated(200000, 0, 8);
    // Gives 300000 bytes of text, 200000 of noise and 300000 of text again, so the compressor has
    // to cope with matches drying up and returning within one file.
    original.insert(original.begin() + 300000, noise.begin(), noise.end());
    m_drive.WriteFile("BIG.EX_", AsText(platform::CompressSzdd(original, 'E')));
    EXPECT_EQ(ExpandOurs("BIG.EX_"), original);
    msszddd_header header{};
    EXPECT_EQ(ExpandReference("BIG.EX_", header), original);
}

TEST_F(SzddTest, DamagedDataNeverGoesBeyondTheHeadersLength) {
    const Bytes original = Generated(50000, 1, 3);
    const Bytes packed = platform::CompressSzdd(original, 'T');

    // Cut anywhere inside the data: an error, never a short file taken as complete.
    for (const std::size_t keep : {std::size_t{14}, std::size_t{15}, std::size_t{16},
                                   packed.size() / 3, packed.size() - 2, packed.size() - 1}) {
        SCOPED_TRACE("kept " + std::to_string(keep));
        m_drive.WriteFile("CUT.TX_", AsText(Bytes(packed.begin(), packed.begin() + keep)));
        EXPECT_EQ(ExpandOurs("CUT.TX_"), std::nullopt);
    }

    // Bytes behind the data, or a header that records less: exactly the recorded length.
    Bytes trailing = packed;
    // A reader that stopped only at the end of the file would find more to decode here and return
    // too much.
    trailing.insert(trailing.end(), {0xFF, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48});
    m_drive.WriteFile("TAIL.TX_", AsText(trailing));
    EXPECT_EQ(ExpandOurs("TAIL.TX_"), original);

    Bytes shorter = packed;
    // 0x27 * 256 + 0x10 = 9984 + 16 = 10000. The packed data still holds all 50000 bytes, so the
    // recorded length alone has to end the expansion.
    shorter[10] = 0x10; // 10000 bytes, little endian
    shorter[11] = 0x27;
    shorter[12] = shorter[13] = 0;
    m_drive.WriteFile("SHORT.TX_", AsText(shorter));
    EXPECT_EQ(ExpandOurs("SHORT.TX_"), Bytes(original.begin(), original.begin() + 10000));
}

TEST_F(SzddTest, HeadersThatCannotBeReadAreRefused) {
    const Bytes packed = platform::CompressSzdd(Generated(100, 1, 5), 'T');
    Bytes badMode = packed;
    // Byte 8, right behind the magic, is the compression mode.
    badMode[8] = 'B';
    struct Case {
        const char* name;
        Bytes bytes;
        bool refused;
    };
    // The limit lies between 7 and 8 bytes: with the whole magic present a file counts as
    // compressed and needs its full 14-byte header, while one byte less makes it a plain file.
    // HEAD.TX_ lacks only the last byte of the length.
    const Case cases[] = {
        {"MODE.TX_", badMode, true},
        {"HEAD.TX_", Bytes(packed.begin(), packed.begin() + 13), true},
        {"MAGIC.TX_", Bytes(packed.begin(), packed.begin() + 8), true},
        // Fewer bytes than the magic, or other bytes: a plain file, passed through.
        {"SZ.TXT", Bytes(packed.begin(), packed.begin() + 7), false},
        {"PLAIN.TX_", Bytes{'S', 'Z', 'D', 'X', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, false},
        {"EMPTY.TX_", Bytes{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_drive.WriteFile(c.name, AsText(c.bytes));
        std::string expanded;
        EXPECT_EQ(platform::GetExpandedName(m_drive.Dos(c.name), expanded), !c.refused);
        if (c.refused) {
            EXPECT_EQ(ExpandOurs(c.name), std::nullopt);
        } else {
            EXPECT_EQ(ExpandOurs(c.name), c.bytes);
        }
    }
}

TEST_F(SzddTest, ExpandedNameTakesTheRecordedLastCharacter) {
    m_drive.WriteFile("CTL3DV2.DL_", AsText(platform::CompressSzdd(Generated(40, 1, 1), 'L')));
    // A zero means that no character was recorded, so the name comes back with its underscore.
    m_drive.WriteFile("NOCHAR.DL_", AsText(platform::CompressSzdd(Generated(40, 1, 1), '\0')));
    m_drive.WriteFile("PLAIN.DL_", "nicht komprimiert");
    std::string expanded;
    ASSERT_TRUE(platform::GetExpandedName(m_drive.Dos("CTL3DV2.DL_"), expanded));
    EXPECT_EQ(expanded, m_drive.Dos("CTL3DV2.DLL"));
    ASSERT_TRUE(platform::GetExpandedName(m_drive.Dos("NOCHAR.DL_"), expanded));
    EXPECT_EQ(expanded, m_drive.Dos("NOCHAR.DL_"));
    ASSERT_TRUE(platform::GetExpandedName(m_drive.Dos("PLAIN.DL_"), expanded));
    EXPECT_EQ(expanded, m_drive.Dos("PLAIN.DL_"));
    // The name depends on the file's header, so a file that cannot be opened is a failure and not
    // an unchanged name.
    EXPECT_FALSE(platform::GetExpandedName(m_drive.Dos("MISSING.DL_"), expanded));
}

} // namespace
