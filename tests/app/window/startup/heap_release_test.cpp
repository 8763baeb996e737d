// Start-up's freed memory goes back to the system once the main window has been painted.
#include "app/frame/first_paint.h"
#include "app/startup/heap_release.h"

#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using penvale::test::PumpEvents;
using penvale::test::WaitFor;
using penvale::test::WaitForPaint;

// Resident kilobytes of the main heap, as the system counts them.
long HeapResidentKiB() {
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inHeap = false;
    while (std::getline(maps, line)) {
        if (line.find("[heap]") != std::string::npos)
            inHeap = true;
        else if (inHeap && line.rfind("Rss:", 0) == 0)
            return std::strtol(line.c_str() + 4, nullptr, 10);
    }
    return -1;
}

TEST(HeapRelease, RunsOnceAfterTheFirstPaint) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "heap release");
    int runs = 0;
    CallAfterFirstPaint(*frame, [&runs] { ++runs; });
    PumpEvents();
    EXPECT_EQ(runs, 0) << "before the window was painted";
    frame->Show();
    ASSERT_TRUE(WaitFor([&] { return runs > 0; }));
    ASSERT_TRUE(WaitForPaint(frame));
    PumpEvents();
    EXPECT_EQ(runs, 1);
    frame->Destroy();
    PumpEvents();
}

// What a start leaves at the top of the heap stays resident: a block big enough to be mapped on
// its own (as the window icons' conversion for the window manager is), once freed, raises the
// size the heap's top must reach before the library trims it by itself.
TEST(HeapRelease, GivesBackWhatTheHeapKeptUnused) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator takes the place of the C library's heap";
#else
    std::free(std::malloc(2 << 20));
    std::vector<void*> blocks;
    for (int i = 0; i < 3000; ++i)
        blocks.push_back(std::malloc(512));
    for (auto* p : blocks)
        static_cast<volatile char*>(p)[0] = 1;
    const long used = HeapResidentKiB();
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    ASSERT_GT(used, 0);
    EXPECT_GT(HeapResidentKiB(), used - 512) << "the library trimmed the heap by itself";

    auto* frame = new wxFrame(nullptr, wxID_ANY, "heap release");
    CallAfterFirstPaint(*frame, ReleaseUnusedHeap);
    frame->Show();
    ASSERT_TRUE(WaitFor([&] { return HeapResidentKiB() < used - 1024; }))
        << HeapResidentKiB() << " KiB resident, " << used << " before";
    frame->Destroy();
    PumpEvents();
#endif
}

}  // namespace
