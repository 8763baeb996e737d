// The package runner's command line and its conditions and formatted texts.
#include "installer/package_runner/package_condition.h"
#include "installer/package_runner/runner_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenby::runner {
namespace {

struct CommandCase {
    std::vector<std::string> arguments;
    bool valid;
    RunnerCommand::Action action;
    std::string package;
    bool quiet;
    std::string log;
    std::vector<std::pair<std::string, std::string>> properties;
};

TEST(RunnerCommandLine, ReadsMsiexecCommandLines) {
    using P = std::vector<std::pair<std::string, std::string>>;
    const CommandCase cases[] = {
        // What the set-up program passes for the product package.
        {{"/i", "/tmp/a b/penvale.msi", "/qn", "REBOOT=ReallySuppress", "ALLUSERS=", "TARGETDIR=/opt/p"},
         true,
         RunnerCommand::kInstall,
         "/tmp/a b/penvale.msi",
         true,
         "",
         P{{"REBOOT", "ReallySuppress"}, {"ALLUSERS", ""}, {"TARGETDIR", "/opt/p"}}},
        // Its removal arguments, upper-cased by the configuration.
        {{"/X", "{6F274144-D431-4E67-BC32-360F1648E999}", "/QN", "DOWNLOADER=1"},
         true,
         RunnerCommand::kRemove,
         "{6F274144-D431-4E67-BC32-360F1648E999}",
         true,
         "",
         P{{"DOWNLOADER", "1"}}},
        // The uninstall entry's form, with the product code attached.
        {{"Quiet.Flag=1", "/x{6F274144-D431-4E67-BC32-360F1648E999}"},
         true,
         RunnerCommand::kRemove,
         "{6F274144-D431-4E67-BC32-360F1648E999}",
         false,
         "",
         P{{"Quiet.Flag", "1"}}},
        {{"-i", "p.msi", "/l*v", "run.log", "/passive", "/norestart"},
         true,
         RunnerCommand::kInstall,
         "p.msi",
         true,
         "run.log",
         P{}},
        {{"/i", "p.msi", "NAME=\"quoted\""},
         true,
         RunnerCommand::kInstall,
         "p.msi",
         false,
         "",
         P{{"NAME", "quoted"}}},
        // Refused: nothing to do, two packages, a missing value, an unknown switch, a stray word,
        // a property name that is none.
        {{"/qn"}, false, RunnerCommand::kNone, "", false, "", P{}},
        {{"/i", "a.msi", "/x", "b.msi"}, false, RunnerCommand::kNone, "", false, "", P{}},
        {{"/i"}, false, RunnerCommand::kNone, "", false, "", P{}},
        {{"/i", "a.msi", "/z"}, false, RunnerCommand::kNone, "", false, "", P{}},
        {{"/i", "a.msi", "stray"}, false, RunnerCommand::kNone, "", false, "", P{}},
        {{"/i", "a.msi", "A;rm=1"}, false, RunnerCommand::kNone, "", false, "", P{}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        RunnerCommand command;
        std::string error;
        ASSERT_EQ(ParseRunnerCommandLine(c.arguments, command, error), c.valid) << error;
        if (!c.valid) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.package, c.package);
        EXPECT_EQ(command.quiet, c.quiet);
        EXPECT_EQ(command.logFile, c.log);
        EXPECT_EQ(command.properties, c.properties);
    }
}

TEST(PackageCondition, EvaluatesSequenceConditions) {
    const PropertyMap properties = {
        {"Installed", "1"}, {"REMOVE", "ALL"}, {"ALLUSERS", ""}, {"VersionNT", "600"}, {"NAME", "Penvale"}};
    const struct {
        const char* condition;
        bool result;
        bool valid;
    } cases[] = {
        {"", true, true},
        {"   ", true, true},
        {"Installed", true, true},
        {"NOT Installed", false, true},
        {"not installed", true, true},  // property names keep their case; keywords do not
        {"ALLUSERS", false, true},
        {"NOT ALLUSERS", true, true},
        {"UNSET", false, true},
        {"REMOVE=\"ALL\"", true, true},
        {"REMOVE~=\"all\"", true, true},
        {"REMOVE=\"all\"", false, true},
        {"REMOVE<>\"ALL\"", false, true},
        {"Installed AND REMOVE=\"ALL\"", true, true},
        {"NOT Installed AND NOT PRINTER_DRIVER", false, true},
        {"NOT Installed OR REMOVE=\"ALL\"", true, true},
        {"Installed XOR REMOVE", false, true},
        {"(NOT Installed) OR (NAME=\"Penvale\" AND VersionNT>=500)", true, true},
        {"VersionNT < 1000", true, true},
        {"VersionNT > 1000", false, true},
        {"NAME < \"Q\"", true, true},
        {"REMOVE=\"ALL", false, false},
        {"(Installed", false, false},
        {"Installed AND", false, false},
        {"Installed REMOVE", false, false},
        {"Installed = $x", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        bool valid = false;
        EXPECT_EQ(EvaluateCondition(c.condition, properties, &valid), c.result);
        EXPECT_EQ(valid, c.valid);
    }
}

TEST(PackageCondition, FormatsPropertyReferences) {
    const PropertyMap properties = {{"TARGETDIR", "/opt/p/"}, {"ProductCode", "{X}"}};
    EXPECT_EQ(FormatText("[TARGETDIR]", properties), "/opt/p/");
    EXPECT_EQ(FormatText("(1)([ProductCode])({C})", properties), "(1)({X})({C})");
    EXPECT_EQ(FormatText("[UNSET]x[\\[]y[~]", properties), "x[y");
    EXPECT_EQ(FormatText("open [ only", properties), "open [ only");
}

}  // namespace
}  // namespace quenby::runner
