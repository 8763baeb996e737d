// A copy of the set-up program that is cut short or damaged where it carries its cabinet: the
// program says so and ends as failed, never with a crash, with a display or without. Where the
// cabinet lies in the file comes from readelf; the cuts and copies are made with outside tools, as
// a broken download or strip makes them.
#include "installer/core/options.h"
#include "platform/process/process.h"
#include "tests/installer/window/program_run.h"
#include "tests/support/private_cupsd.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using quenby::test::BuildFolder;

struct Section {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The file's sections by name, as readelf lists them.
std::map<std::string, Section> Sections(const fs::path& file) {
    std::map<std::string, Section> sections;
    std::istringstream in(penvale::test::RunProgram({"readelf", "-S", "-W", file.string()}).text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t close = line.find("] ");
        if (line.find('[') == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream fields(line.substr(close + 2));
        std::string name, type, address, offset, size;
        if (fields >> name >> type >> address >> offset >> size && name.front() == '.')
            sections[name] = Section{std::stoull(offset, nullptr, 16), std::stoull(size, nullptr, 16)};
    }
    return sections;
}

// Where the file's last loaded segment ends, as readelf lists the segments.
std::uint64_t LoadedEnd(const fs::path& file) {
    std::uint64_t end = 0;
    std::istringstream in(penvale::test::RunProgram({"readelf", "-l", "-W", file.string()}).text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string type, offset, address, physical, size;
        if (fields >> type >> offset >> address >> physical >> size && type == "LOAD")
            end = std::max<std::uint64_t>(end,
                                          std::stoull(offset, nullptr, 16) + std::stoull(size, nullptr, 16));
    }
    return end;
}

// How many times `part` stands in `text`.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string DamagedMessage(const fs::path& file) {
    return "The set-up program's file " + file.string() +
           " is damaged: what it carries cannot be read. Download the set-up program of Penvale again.";
}

class QuenbyDamagedCopyTest : public penvale::test::ScopedTest {
protected:
    // Runs the program without a display and with a temporary folder of its own, where a run that
    // ends before it has a working folder keeps its log: its exit code and standard error.
    static penvale::test::Output RunWithoutDisplay(const fs::path& program, const fs::path& temp) {
        fs::create_directories(temp);
        return penvale::test::RunProgram({"sh", "-c",
                                          "env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR=\"$1\" LANG=en_US.UTF-8 "
                                          "LC_ALL= \"$0\" 2>&1 >/dev/null",
                                          program.string(), temp.string()});
    }
    // A copy of the program `name` beside its runner, with these bytes.
    fs::path Copy(const std::string& folderName, const std::string& name, const std::string& bytes) const {
        const fs::path folder = scope_.Root() / folderName;
        fs::create_directories(folder);
        penvale::test::WriteFile(folder / name, bytes);
        fs::permissions(folder / name, fs::perms::owner_all);
        fs::create_symlink(BuildFolder() / "msiexec", folder / "msiexec");
        return folder / name;
    }
};

// Cut before, inside and after the cabinet, and the cabinet's bytes zeroed: each copy of the
// silent program and of the wizard's program, run without a display, says once on standard error
// and once in its log that it is damaged, and ends with 3. Pins the crash (signal 11) of a copy cut
// inside the cabinet while it lay in the loaded image, the wizard's "needs a display" that never
// said the copy was damaged, and the damage line logged twice.
TEST_F(QuenbyDamagedCopyTest, ACutOrDamagedCopySaysItIsDamagedAndEndsAsFailed) {
    int n = 0;
    for (const char* name : {"quenby_silent", "quenby"}) {
        const fs::path program = BuildFolder() / name;
        const std::string whole = penvale::test::ReadFile(program);
        const std::map<std::string, Section> sections = Sections(program);
        ASSERT_EQ(sections.count(".penvale.sfx"), 1u) << name << " carries no cabinet section";
        ASSERT_EQ(sections.count(".penvale.sfx.sha256"), 1u);
        const Section cabinet = sections.at(".penvale.sfx");
        const Section sum = sections.at(".penvale.sfx.sha256");
        ASSERT_GT(cabinet.size, 4096u);

        // The end of what is loaded: no cut of these copies reaches into the loaded image.
        const std::uint64_t loadedEnd = LoadedEnd(program);
        ASSERT_LT(loadedEnd, std::min(cabinet.offset, sum.offset));

        std::string zeroed = whole;
        zeroed.replace(cabinet.offset + cabinet.size / 2, 4096, std::string(4096, '\0'));
        const struct {
            const char* what;
            std::string bytes;
        } kCopies[] = {
            {"cut after the loaded image, before the cabinet", whole.substr(0, loadedEnd + 1)},
            {"cut at the cabinet's start", whole.substr(0, cabinet.offset)},
            {"cut inside the cabinet", whole.substr(0, cabinet.offset + cabinet.size / 2)},
            {"cut inside its sum", whole.substr(0, sum.offset + sum.size / 2)},
            {"cut in the table of sections", whole.substr(0, whole.size() - 10)},
            {"the cabinet's bytes zeroed", zeroed},
        };
        for (const auto& copy : kCopies) {
            SCOPED_TRACE(std::string(name) + ", " + copy.what);
            const std::string folder = "copy" + std::to_string(++n);
            const fs::path file = Copy(folder, name, copy.bytes);
            const fs::path temp = scope_.Root() / folder / "temp";
            const penvale::test::Output out = RunWithoutDisplay(file, temp);
            EXPECT_EQ(out.code, quenby::kResultFailed) << out.text;
            EXPECT_EQ(Count(out.text, DamagedMessage(file)), 1u) << out.text;
            const std::string log = penvale::test::ReadFile(temp / "Penvale_Log.txt");
            EXPECT_EQ(Count(log, DamagedMessage(file) + "\n"), 1u) << log;
        }
    }
}

// The wizard's program cut inside its cabinet shows the damaged-program box, says it once on
// standard error and once in its log, and ends with 3 once the box is closed.
TEST_F(QuenbyDamagedCopyTest, TheWizardsProgramCutInsideItsCabinetShowsTheDamagedBox) {
    if (!quenby::test::WindowManagerRuns())
        GTEST_SKIP() << "needs a window manager (run_in_xvfb.sh --wm)";
    const fs::path program = BuildFolder() / "quenby";
    const std::map<std::string, Section> sections = Sections(program);
    ASSERT_EQ(sections.count(".penvale.sfx"), 1u);
    const Section cabinet = sections.at(".penvale.sfx");
    const fs::path cut =
        Copy("cut", "quenby", penvale::test::ReadFile(program).substr(0, cabinet.offset + cabinet.size / 2));
    const fs::path errors = scope_.Root() / "errors";

    platform::Process quenby;
    platform::Process::Options env;
    env.setEnv = {{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}};
    ASSERT_EQ(quenby.Start("sh", {"-c", "exec \"$0\" 2>\"$1\"", cut.string(), errors.string()}, env),
              ERROR_SUCCESS);
    ASSERT_TRUE(quenby::test::PointAt("^Penvale - Corrupted data\\.$")) << "the damaged-program box did not appear";
    ASSERT_TRUE(quenby::test::Xdotool({"key", "Return"}));
    ASSERT_EQ(quenby.Wait(60000), platform::WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(quenby.ExitCode(code));
    EXPECT_EQ(code, static_cast<DWORD>(quenby::kResultFailed));
    const std::string said = penvale::test::ReadFile(errors);
    EXPECT_EQ(Count(said, DamagedMessage(cut)), 1u) << said;
    const std::string log = penvale::test::ReadFile(quenby::test::FindFile(scope_.Root(), "Penvale_Log.txt"));
    EXPECT_EQ(Count(log, DamagedMessage(cut) + "\n"), 1u) << log;
}

// strip and a copy keep the cabinet: the stripped copy carries the same bytes, as objcopy reads them.
TEST_F(QuenbyDamagedCopyTest, StripKeepsTheCabinet) {
    const fs::path program = BuildFolder() / "quenby_silent";
    const fs::path stripped = scope_.Root() / "stripped";
    ASSERT_EQ(penvale::test::RunProgram({"strip", "-o", stripped.string(), program.string()}).code, 0);
    const auto dump = [&](const fs::path& file, const std::string& name) {
        const fs::path out = scope_.Root() / (file.filename().string() + name);
        penvale::test::RunProgram({"objcopy", "--dump-section", ".penvale.sfx=" + out.string(), file.string(),
                                   (scope_.Root() / "scratch").string()});
        return penvale::test::ReadFile(out);
    };
    const std::string carried = dump(program, ".original");
    ASSERT_GT(carried.size(), 4096u);
    EXPECT_EQ(carried.substr(0, 4), "MSCF") << "a cabinet";
    EXPECT_EQ(dump(stripped, ".stripped"), carried);
}

}  // namespace
