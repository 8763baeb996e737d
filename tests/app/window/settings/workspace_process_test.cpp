// The window arrangement across runs of the program itself: a stored layout with a split
// document area and a placement of its own comes back at the next start and is saved again to
// the same bytes; a truncated workspace.xml starts in the built-in layout and stays aside.
#include "tests/app/window/program_run.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A normal (not maximised) main window with the document area split side by side.
constexpr const char* kStored = R"(<?xml version="1.0" encoding="UTF-8"?>
<workspace version="4">
 <mainframe left="60" top="70" width="900" height="640" maxLeft="-1" maxTop="-1" restoredLeft="60" restoredTop="70" restoredRight="960" restoredBottom="710" maximized="0">
  <mainclientwindow left="5" top="5" width="890" height="630" visible="true" formState="1">
   <panesPlaceHolder left="0" top="0" width="890" height="630" visible="true">
    <sizerpane vertical="true">
     <docPanesPlaceHolder left="0" top="0" width="890" height="630" visible="true" sizeRatio="100">
      <tabbeddocspane left="0" top="0" width="890" height="630" visible="true" splitting="1">
       <tabbeddocspalette left="0" top="0" width="590" height="628" visible="true" selectedPane="" Size="66">
        <palettes/>
       </tabbeddocspalette>
       <tabbeddocspalette left="0" top="0" width="290" height="628" visible="true" selectedPane="" Size="33">
        <palettes/>
       </tabbeddocspalette>
      </tabbeddocspane>
     </docPanesPlaceHolder>
    </sizerpane>
   </panesPlaceHolder>
  </mainclientwindow>
 </mainframe>
 <toolwindows/>
 <docbars>
  <docbar orientation="0"/>
  <docbar orientation="1"/>
  <docbar orientation="2"/>
  <docbar orientation="3"/>
 </docbars>
</workspace>
)";

class WorkspaceProcess : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        penvale::test::MakeProgramFolders(scope_);
        fs::create_directories(Folder());
    }
    fs::path Folder() const { return scope_.Config() / "Velbrook" / "Penvale"; }
    fs::path File() const { return Folder() / "workspace.xml"; }
    void Write(const std::string& text) const {
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
    }
    // One start and close of the program; the workspace file it left.
    std::string Run() const {
        EXPECT_EQ(penvale::test::RunProgramAndCloseIt(), 0u);
        return penvale::test::ReadFile(File());
    }
};

TEST_F(WorkspaceProcess, AStoredLayoutComesBackAndIsSavedAgainToTheSameBytes) {
    Write(kStored);
    const std::string first = Run();
    // Written by the program, not the file given to it.
    EXPECT_NE(first, kStored);
    EXPECT_NE(first.find("<mainframe left=\"60\" top=\"70\" width=\"900\" height=\"640\""), std::string::npos)
        << first;
    EXPECT_NE(first.find("maximized=\"0\""), std::string::npos) << first;
    EXPECT_NE(first.find("splitting=\"1\""), std::string::npos) << first;
    EXPECT_NE(first.find("Size=\"33\""), std::string::npos) << first;
    const std::string second = Run();
    EXPECT_EQ(second, first);
    EXPECT_FALSE(fs::exists(Folder() / "workspace.xml.bad"));
}

TEST_F(WorkspaceProcess, ATruncatedFileStartsInTheBuiltInLayoutAndIsKeptAside) {
    // What a first start on a new profile saves: the built-in layout.
    const std::string builtIn = Run();
    ASSERT_NE(builtIn.find("<workspace version=\"4\">"), std::string::npos) << builtIn;
    ASSERT_NE(builtIn.find("maximized=\"true\""), std::string::npos) << builtIn;

    const std::string truncated = std::string(kStored).substr(0, 700);
    Write(truncated);
    EXPECT_EQ(Run(), builtIn);
    EXPECT_EQ(penvale::test::ReadFile(Folder() / "workspace.xml.bad"), truncated);
}

}  // namespace
