#include "installer/core/text_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenby {
namespace {

// One unit per character, as a fixed-width font would measure.
int Characters(std::string_view line) {
    int count = 0;
    for (const char c : line)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Pins the folder's path that ran past the finish page's edge: the toolkit breaks at spaces only.
TEST(WrapText, BreaksAtSpacesAndALongPathAfterItsSlashes) {
    const struct {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"The set-up log stays in /var/opt/Velbrook/Installer/Penvale/alice/TarvoSFX_Data. Delete it.",
         24,
         {"The set-up log stays in", "/var/opt/Velbrook/", "Installer/Penvale/alice/",
          "TarvoSFX_Data. Delete", "it."}},
        // A word without a slash is cut between characters, whole UTF-8 ones.
        {"в папке Установочныефайлы остаётся", 10, {"в папке", "Установочн", "ыефайлы", "остаётся"}},
        // The text's own line breaks stay; a space that a line breaks at is left out, others stay.
        {"one two\nthree  four", 9, {"one two", "three ", "four"}},
        {"fits on one line", 16, {"fits on one line"}},
        {"", 10, {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapText(c.text, c.width, Characters), c.lines) << c.text;
}

}  // namespace
}  // namespace quenby
