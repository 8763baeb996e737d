// The render threads' job queue (a view's new request drops its waiting jobs, not others') and
// the byte-bounded cache of renderings.
#include "layout/job_queue.h"
#include "layout/render_cache.h"
#include "tests/support/thread_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using brenwick::JobQueue;

JobQueue::Job Note(uint64_t owner, int priority, std::vector<std::string>& done, std::string name) {
    return {owner, priority, [&done, name] { done.push_back(name); }};
}

// A render thread: takes and runs jobs until the queue stops.
void Serve(JobQueue& queue) {
    JobQueue::Job job;
    while (queue.Take(job)) {
        job.run();
        queue.Finished(job);
    }
}

// Takes and runs what waits, in the order a render thread would.
void Drain(JobQueue& queue) {
    JobQueue::Job job;
    while (queue.Waiting() > 0 && queue.Take(job)) {
        job.run();
        queue.Finished(job);
    }
}

TEST(JobQueue, ANewRequestDropsTheOwnersWaitingJobsOnly) {
    JobQueue queue;
    std::vector<std::string> done;
    // A view scrolls through pages 1-3, then asks for page 9 alone; another view waits for page 5.
    queue.Replace(1, {Note(1, 0, done, "a1"), Note(1, 0, done, "a2"), Note(1, 1, done, "a3")});
    queue.Replace(2, {Note(2, 0, done, "b5")});
    EXPECT_EQ(queue.Replace(1, {Note(1, 0, done, "a9")}), 3u);
    EXPECT_EQ(queue.Waiting(), 2u);
    Drain(queue);
    EXPECT_EQ(done, (std::vector<std::string>{"b5", "a9"}));
    EXPECT_EQ(queue.Drop(1), 0u);
}

TEST(JobQueue, VisiblePagesGoBeforePagesAheadWhateverTheOrder) {
    JobQueue queue;
    std::vector<std::string> done;
    queue.Replace(1, {Note(1, 1, done, "ahead"), Note(1, 10, done, "sizes"), Note(1, 0, done, "shown"),
                      Note(1, 0, done, "shown too")});
    Drain(queue);
    EXPECT_EQ(done, (std::vector<std::string>{"shown", "shown too", "ahead", "sizes"}));
}

TEST(JobQueue, ABackgroundReadLeavesTheOtherThreadsToPages) {
    JobQueue queue;
    std::vector<std::string> done;
    JobQueue::Job sizes = Note(1, 10, done, "sizes"), outline = Note(2, 20, done, "outline");
    sizes.background = outline.background = true;
    queue.Replace(1, {sizes});
    JobQueue::Job running;
    ASSERT_TRUE(queue.Take(running));
    EXPECT_TRUE(running.background);

    // While the page sizes are read, a free thread waits for pages instead of taking the outline.
    JobQueue::Job taken;
    std::thread free([&] { queue.Take(taken); });
    queue.Replace(2, {outline});
    queue.Replace(3, {Note(3, 0, done, "page")});
    free.join();
    taken.run();
    queue.Finished(taken);
    EXPECT_EQ(done, (std::vector<std::string>{"page"}));
    EXPECT_EQ(queue.Waiting(), 1u);

    // Once that read is done the next one starts.
    running.run();
    queue.Finished(running);
    Drain(queue);
    EXPECT_EQ(done, (std::vector<std::string>{"page", "sizes", "outline"}));
}

TEST(JobQueue, WorkAheadWaitsWhileAPageInSightRenders) {
    JobQueue queue;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::atomic<int> started{0};
    std::atomic<pid_t> shownThread{0};
    bool release = false;
    auto note = [&](const std::string& event) {
        ++started;
        std::lock_guard lock(mutex);
        events.push_back(event);
        changed.notify_all();
    };
    JobQueue::Job shown{1, 0, [&] {
                            shownThread = penvale::test::ThisThreadId();
                            note("shown starts");
                            std::unique_lock lock(mutex);
                            changed.wait(lock, [&] { return release; });
                        }};
    JobQueue::Job ahead{1, 1, [&] { note("ahead starts"); }};
    JobQueue::Job sizes{1, 10, [&] { note("sizes start"); }};
    sizes.background = true;
    queue.Replace(1, {shown, ahead, sizes});
    std::vector<std::thread> threads;
    std::vector<std::atomic<pid_t>> ids(2);
    // The thread that rendered the page in sight then leaves: the free one alone takes the rest, so
    // the order they start in is the order the queue hands them out.
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            ids[i] = penvale::test::ThisThreadId();
            JobQueue::Job job;
            while (queue.Take(job)) {
                job.run();
                queue.Finished(job);
                if (job.priority == 0)
                    break;
            }
        });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !events.empty(); });
    }
    // The free thread must not start on the pages ahead meanwhile: once it sleeps in its wait
    // for work it has passed them by.
    while (ids[0] == 0 || ids[1] == 0)
        std::this_thread::yield();
    const pid_t free = ids[0] == shownThread ? ids[1] : ids[0];
    EXPECT_TRUE(penvale::test::WaitUntilAsleep(free, [&] { return started > 1; }));
    {
        std::unique_lock lock(mutex);
        EXPECT_EQ(events, std::vector<std::string>{"shown starts"});
        release = true;
        changed.notify_all();
        changed.wait(lock, [&] { return events.size() == 3; });
    }
    queue.Stop();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(events, (std::vector<std::string>{"shown starts", "ahead starts", "sizes start"}));
}

TEST(JobQueue, StopWakesWaitingThreadsAndDropsWork) {
    JobQueue queue;
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] { Serve(queue); });
    queue.Replace(1, {{1, 0, [&] { ++ran; }}});
    while (ran == 0)
        std::this_thread::yield();
    queue.Stop();
    for (auto& t : threads)
        t.join();
    queue.Replace(1, {{1, 0, [&] { ++ran; }}});  // nothing is queued while stopped
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_EQ(ran, 1);
    queue.Restart();
    queue.Replace(1, {{1, 0, [&] { ++ran; }}});
    EXPECT_EQ(queue.Waiting(), 1u);
}

TEST(RenderCache, KeepsWithinItsBytesDroppingTheLeastRecentlyUsed) {
    brenwick::ByteBoundedCache<int, std::string> cache(100);
    cache.Put(1, "one", 40);
    cache.Put(2, "two", 40);
    ASSERT_NE(cache.Find(1), nullptr);  // 1 is now more recent than 2
    cache.Put(3, "three", 40);
    EXPECT_EQ(cache.Bytes(), 80u);
    EXPECT_TRUE(cache.Contains(1));
    EXPECT_FALSE(cache.Contains(2));
    EXPECT_EQ(*cache.Find(3), "three");
    // A smaller bound evicts at once; the newest stays even when alone it is larger.
    cache.SetLimit(50);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_TRUE(cache.Contains(3));
    cache.Put(4, "four", 500);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Bytes(), 500u);
    // Putting a key again replaces its value and its size.
    cache.SetLimit(1000);
    cache.Put(4, "four again", 10);
    EXPECT_EQ(cache.Bytes(), 10u);
    EXPECT_EQ(*cache.Find(4), "four again");
    cache.Clear();
    EXPECT_EQ(cache.Bytes(), 0u);
    EXPECT_EQ(cache.Find(4), nullptr);
    // A value put as the least recently used (a rendering nobody waits for) is the first to go.
    cache.SetLimit(100);
    cache.Put(5, "five", 40);
    cache.Put(6, "six", 40, false);
    cache.Put(7, "seven", 40);
    EXPECT_TRUE(cache.Contains(5));
    EXPECT_FALSE(cache.Contains(6));
    EXPECT_TRUE(cache.Contains(7));
}

}  // namespace
