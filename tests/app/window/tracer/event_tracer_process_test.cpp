// A second process changes what a running program traces, through the program's control block.
#include "app/tracer/event_tracer.h"

#include "app/tracer/event_tracer_internal.h"
#include "platform/process/eventlog.h"
#include "platform/storage/folders.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "platform/ipc/sharedmem.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using penvale::test::ReadFile;

constexpr const char* kChildLogVariable = "PENVALE_TRACER_CHILD_LOG";

bool WaitForText(const std::filesystem::path& file, std::string_view text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (ReadFile(file).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The traced program: started by the test below, never on its own. Its block was made before
// main() from the registry value the test set, so it writes level 3 but not level 4 lines.
TEST(EventTracerChild, TracesLevelFourOnceAnotherProcessAllowsIt) {
    const char* log = std::getenv(kChildLogVariable);
    if (!log)
        GTEST_SKIP() << "runs only as the second process of EventTracerProcess";
    platform::eventlog::Tests_SetSink([](std::string_view, int, std::string_view) {});
    EventTracer::Write("child ready", 3);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        EventTracer::Write("probe", 4);
        if (ReadFile(log).find("probe") != std::string::npos)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "the level was never raised";
}

class EventTracerProcess : public penvale::test::ScopedTest {};

TEST_F(EventTracerProcess, SecondProcessRaisesTheLevelOfARunningProgram) {
    const auto log = scope_.Temp() / "child.log";
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::Create(platform::RegHive::CurrentUser, "Software\\Velbrook", key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(EventTracer::ProgramName() + "_Log", log.string()), ERROR_SUCCESS);

    platform::Process child;
    platform::Process::Options options;
    options.setEnv = {{kChildLogVariable, log.string()}};
    options.quiet = true;
    ASSERT_EQ(
        child.Start(platform::folders::ModulePath().string(), {"--gtest_filter=EventTracerChild.*"}, options),
        ERROR_SUCCESS);
    ASSERT_TRUE(WaitForText(log, "child ready", std::chrono::seconds(30)));
    EXPECT_EQ(ReadFile(log).find("probe"), std::string::npos);

    // As a tool would: open the running program's block by its process id and raise the level.
    const std::string name = EventTracer::BlockName(static_cast<std::uint32_t>(child.Pid()));
    platform::SharedMemory tool;
    ASSERT_TRUE(tool.OpenExisting(name, sizeof(TracerControlBlock)));
    auto* block = static_cast<TracerControlBlock*>(tool.Data());
    EXPECT_EQ(block->level, 3);
    EXPECT_EQ(block->output, EventTracer::kOutputLogFile);
    EXPECT_EQ(block->noEventLog, 0u);
    EXPECT_EQ(tarvo::tracer::detail::Utf16ToUtf8(tarvo::tracer::detail::LogFileOf(*block)), log.string());
    __atomic_store_n(&block->level, 4, __ATOMIC_RELAXED);

    ASSERT_EQ(child.Wait(30000), platform::WAIT_OBJECT_0);
    DWORD code = 1;
    ASSERT_TRUE(child.ExitCode(code));
    EXPECT_EQ(code, 0u);
    EXPECT_NE(ReadFile(log).find("\nprobe"), std::string::npos);
    // The program took its block's name away when it ended.
    platform::SharedMemory gone;
    EXPECT_FALSE(gone.OpenExisting(name, sizeof(TracerControlBlock)));
}

}  // namespace
