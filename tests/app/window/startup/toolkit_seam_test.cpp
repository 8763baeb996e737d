// The program's seams found by name: every entry of the toolkit seam is a function of the
// toolkit's libraries in the running program, under its own name, and the program's exported
// panel loader has the type the engine looks it up as.
#include "brenwick/client.h"
#include "platform/toolkit/toolkit.h"
#include "ui/framework/xrc/xrc_loader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <set>
#include <string>
#include <type_traits>

namespace {

static_assert(std::is_same_v<decltype(&loadPanelHelper), TarvoLoadPanelHelper>,
              "the engine looks the program's panel loader up with another type");

// The libraries the program maps with the toolkit.
bool IsToolkitLibrary(const std::string& file) {
    for (const char* library : {"/libgtk-3.so", "/libgdk-3.so", "/libglib-2.0.so", "/libgobject-2.0.so",
                                "/libgio-2.0.so", "/libpangocairo-1.0.so"})
        if (file.find(library) != std::string::npos)
            return true;
    return false;
}

TEST(ToolkitSeamTest, EveryEntryIsTheToolkitsFunctionOfItsName) {
    const auto entries = platform::toolkit::Tests_Entries();
    // Each member of the table is looked up, once.
    EXPECT_EQ(entries.size(), sizeof(platform::toolkit::Functions) / sizeof(void (*)()));
    std::set<std::string> names;
    for (const platform::toolkit::Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(names.insert(entry.name).second) << "looked up twice";
        ASSERT_NE(entry.address, nullptr) << "not found in the running program";
        Dl_info info{};
        ASSERT_NE(dladdr(entry.address, &info), 0);
        ASSERT_NE(info.dli_sname, nullptr);
        EXPECT_STREQ(info.dli_sname, entry.name);
        ASSERT_NE(info.dli_fname, nullptr);
        EXPECT_TRUE(IsToolkitLibrary(info.dli_fname)) << info.dli_fname;
    }
}

TEST(ToolkitSeamTest, TheEnginesNameFindsTheProgramsPanelLoader) {
    EXPECT_STREQ(kTarvoLoadPanelHelper, "loadPanelHelper");
    EXPECT_EQ(dlsym(RTLD_DEFAULT, kTarvoLoadPanelHelper), reinterpret_cast<void*>(&loadPanelHelper));
}

}  // namespace
