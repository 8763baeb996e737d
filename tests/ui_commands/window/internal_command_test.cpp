// The base of the program's own commands: texts from translation keys and icons by kind.
#include "ui/commands/core/internal_command.h"

#include "ui/framework/controls/translation.h"

#include <gtest/gtest.h>

using namespace tarvo::ui::commands;

namespace {

// Checks that a command built from translation keys gives translated texts and, when its icon
// resource is missing, empty icons. The probe adds only an empty Execute(), so the results come
// from the base class.
class Probe : public InternalCommand {
public:
    Probe()
        : InternalCommand("Customize.command", "Customize.command.hint", "Customize.menuItem",
                          kToolsCategory) {}
    void Execute() override {}
};

TEST(InternalCommand, TextsAreTheTranslationsOfTheirIds) {
    // The angle brackets mark what went through translation; the category is expected without
    // them, as the bare key.
    tarvo::ui::res::SetTranslationFunction(
        [](const wchar_t* key) -> wxString { return "<" + wxString(key) + ">"; });
    Probe probe;
    EXPECT_EQ(probe.GetMenuText(), "<Customize.menuItem>");
    EXPECT_EQ(probe.GetHint(), "<Customize.command.hint>");
    EXPECT_EQ(probe.GetTranslatedName(), "<Customize.command>");
    EXPECT_EQ(probe.GetCategory(), "Tools.command.category");
    EXPECT_TRUE(probe.IsEnabled());
    EXPECT_FALSE(probe.IsChecked());
    // The function is shared state and would otherwise still bracket texts in later tests.
    tarvo::ui::res::SetTranslationFunction(nullptr);
}

TEST(InternalCommand, MissingIconsStayEmpty) {
    Probe probe;
    probe.LoadIcons("IDI_NOT_THERE");
    // Starts at -1 so that a negative kind must also give an empty icon.
    for (int kind = -1; kind <= 4; ++kind)
        EXPECT_FALSE(probe.GetIcon(kind).IsOk()) << kind;
}

}  // namespace
