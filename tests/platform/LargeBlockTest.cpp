/*
 * Asks LargeBlock for sizes around its unit and checks rounding, alignment and contents, then
 * hands the memory on by move construction and move assignment.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/LargeBlock.h"

using platform::LargeBlock;

namespace {

// Whole units, aligned, zeroed and writable from the first byte to the last; a moved block
// leaves nothing behind in its source.
TEST(LargeBlockTest, GivesWholeAlignedUnitsOfZeroedMemory) {
    for (const std::size_t asked : {std::size_t{0}, std::size_t{1}, LargeBlock::kUnit,
                                    LargeBlock::kUnit + 1, 3 * LargeBlock::kUnit - 5}) {
        SCOPED_TRACE(asked);
        LargeBlock block(asked);
        // Rounds up to whole units: kUnit + 1 gives 2 and 3 * kUnit - 5 gives 3. A request for
        // zero bytes still gets one unit.
        const std::size_t units =
            asked == 0 ? 1 : (asked + LargeBlock::kUnit - 1) / LargeBlock::kUnit;
        ASSERT_EQ(block.Size(), units * LargeBlock::kUnit);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Data()) % LargeBlock::kUnit, 0u);
        for (std::size_t at : {std::size_t{0}, block.Size() / 2, block.Size() - 1}) {
            EXPECT_EQ(block.Data()[at], 0);
            block.Data()[at] = 'x';
        }
        LargeBlock moved(std::move(block));
        EXPECT_EQ(block.Data(), nullptr);
        EXPECT_EQ(block.Size(), 0u);
        // The 'x' written through the first owner shows that the contents came along with the
        // move.
        EXPECT_EQ(moved.Data()[moved.Size() - 1], 'x');
        LargeBlock assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.Data()[0], 'x');
    }
}

} // namespace
