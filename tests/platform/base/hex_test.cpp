/*
 * Checks that hex digits of either case give 0 to 15, and that the characters bordering each range
 * and negative codes give -1.
 */
#include "platform/base/hex.h"

#include <gtest/gtest.h>

namespace {

TEST(HexDigitValue, TakesBothCasesAndRefusesTheNeighboursOfTheRanges) {
    const struct {
        int c;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'/', -1},
                 {':', -1}, {'`', -1}, {'g', -1}, {'@', -1}, {'G', -1}, {-1, -1},  {'\xC3', -1}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::HexDigitValue(c.c), c.value) << c.c;
}

}  // namespace
