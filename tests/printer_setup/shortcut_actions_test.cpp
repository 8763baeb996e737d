#include "platform/shortcut.h"
#include "printer_setup/hollin_internal.h"
#include "tests/printer_setup/hollin_test_support.h"

namespace hollin::test {
namespace {

constexpr char kProduct[] = "{11111111-2222-3333-4444-555555555555}";
constexpr char kComponent[] = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

struct SplitCase {
    const char* text;
    std::vector<std::string> elements;
};

TEST(SplitCustomActionData, TakesEachParenthesisedElement) {
    const SplitCase cases[] = {
        {"(1)(prod)(comp)", {"1", "prod", "comp"}},
        {"no parentheses", {}},
        {")(a)", {"a"}},            // a ")" before the first "(" is ignored
        {"x(a)y(b)z", {"a", "b"}},  // text outside is ignored
        {"()(b)", {"", "b"}},       // an element may be empty
        {"((a)(b)", {"(a", "b"}},   // and may hold a "("
        {"(a)(b", {"a"}},           // an element without its ")" ends the list
        {"(a))(b)", {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCustomActionData(c.text), c.elements) << c.text;
    }
}

class ShortcutActionTest : public HollinTest {
protected:
    void SetUp() override {
        HollinTest::SetUp();
        programFolder_ = scope_.Root() / "Program Files" / "Penvale";
        WriteFile(programFolder_ / "PVPDFCreatorV4.dll", "creator");
        ASSERT_EQ(platform::msi::RegisterComponentPath(kProduct, kComponent,
                                                       (programFolder_ / "PVPDFCreatorV4.dll").string()),
                  ERROR_SUCCESS);
        fs::create_directories(platform::folders::Get(platform::folders::SpecialFolder::Desktop));
        fs::create_directories(platform::folders::Get(platform::folders::SpecialFolder::CommonDesktop));
    }

    UINT InstallShortcut(const std::string& data) {
        session_.SetProperty("CustomActionData", data);
        return Lib().InstallDesctopShortcut(&session_);
    }
    UINT UninstallShortcut(const std::string& data) {
        session_.SetProperty("CustomActionData", data);
        return Lib().UninstallDesctopShortcut(&session_);
    }

    fs::path programFolder_;
};

TEST_F(ShortcutActionTest, MakesAndDeletesTheShortcutOnTheChosenDesktop) {
    using platform::folders::SpecialFolder;
    const std::pair<const char*, SpecialFolder> cases[] = {
        {"1", SpecialFolder::CommonDesktop}, {"0", SpecialFolder::Desktop}, {"yes", SpecialFolder::Desktop}};
    for (const auto& [flag, folder] : cases) {
        const std::string data = std::string("(") + flag + ")(" + kProduct + ")(" + kComponent + ")";
        const fs::path file = platform::folders::Get(folder) / "Penvale.desktop";
        EXPECT_EQ(InstallShortcut(data), ERROR_SUCCESS);
        platform::shortcut::ShellLink link;
        ASSERT_EQ(link.Load(file), S_OK) << flag;
        // The program the product installs, started plainly (its "/h" would only show the help).
        EXPECT_EQ(link.Path(), programFolder_ / "penvale");
        EXPECT_EQ(link.Arguments(), "");
        EXPECT_EQ(link.IconPath(), programFolder_ / "PVPDFCreatorV4.dll");
        EXPECT_EQ(link.IconIndex(), 5);

        EXPECT_EQ(UninstallShortcut(data), ERROR_SUCCESS);
        EXPECT_FALSE(fs::exists(file)) << flag;
        EXPECT_EQ(UninstallShortcut(data), ERROR_SUCCESS) << "a shortcut already gone is no error";
    }
    EXPECT_EQ(Log(), "") << "the shortcut actions write no log";
}

TEST_F(ShortcutActionTest, DoesNothingWithoutUsableData) {
    const fs::path file =
        platform::folders::Get(platform::folders::SpecialFolder::Desktop) / "Penvale.desktop";
    const std::string unknownComponent =
        std::string("(0)(") + kProduct + ")({AAAAAAAA-BBBB-CCCC-DDDD-000000000000})";
    for (const std::string data : {"", "no parentheses", "(0)(only two)", unknownComponent.c_str()}) {
        EXPECT_EQ(InstallShortcut(data), ERROR_SUCCESS) << data;
        EXPECT_FALSE(fs::exists(file)) << data;
    }
    EXPECT_EQ(Lib().InstallDesctopShortcut(nullptr), ERROR_SUCCESS);
    EXPECT_EQ(Lib().UninstallDesctopShortcut(nullptr), ERROR_SUCCESS);

    WriteFile(file, "kept");
    EXPECT_EQ(UninstallShortcut("no parentheses"), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(UninstallShortcut("(0)"), ERROR_SUCCESS) << "the flag alone names the file";
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace hollin::test
