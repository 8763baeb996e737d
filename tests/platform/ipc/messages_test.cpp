#include "platform/ipc/messages.h"
#include "platform/ipc/runtime_socket.h"

#include "tests/support/temp_scope.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using penvale::test::WaitUntil;

namespace msg = platform::messages;

class MessagesTest : public penvale::test::ScopedTest {
protected:
    void TearDown() override { platform::runtime::Tests_SetPeerUidSource(nullptr); }

    // Runs the receiver's jobs at once, on the endpoint's own thread.
    static void RunNow(std::function<void()> job) { job(); }
};

TEST_F(MessagesTest, RegisteredNamesKeepOneIdWhateverTheirCase) {
    const UINT id = msg::RegisterWindowMessage("penvale_v4");
    EXPECT_GE(id, msg::kFirstRegisteredMessage);
    EXPECT_EQ(msg::RegisterWindowMessage("PENVALE_V4"), id);
    EXPECT_NE(msg::RegisterWindowMessage("other"), id);
    EXPECT_EQ(msg::RegisteredMessageName(id), "penvale_v4");
    EXPECT_EQ(msg::RegisterWindowMessage(""), 0u);
    EXPECT_EQ(msg::RegisterWindowMessage(std::string(300, 'x')), 0u);
}

TEST_F(MessagesTest, TheReceiverAnswersWhatItsHandlerReturns) {
    std::atomic<int> calls{0};
    msg::Message seen;
    msg::Endpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "test",
        [&](const msg::Message& m) -> LRESULT {
            ++calls;
            seen = m;
            return static_cast<LRESULT>(m.data.size()) + 1000;
        },
        RunNow));
    const UINT probe = msg::RegisterWindowMessage("penvale_v4");
    msg::Message sent{WM_COPYDATA, 1139, -7, std::vector<std::uint8_t>(100000, 0xAB)};
    LRESULT answer = 0;
    ASSERT_TRUE(msg::SendMessageTimeout(endpoint.Address(), sent, 2000, &answer));
    EXPECT_EQ(answer, 101000);
    EXPECT_EQ(seen.message, WM_COPYDATA);
    EXPECT_EQ(seen.wParam, 1139u);
    EXPECT_EQ(seen.lParam, -7);
    EXPECT_EQ(seen.data, sent.data);
    ASSERT_TRUE(msg::SendMessageTimeout(endpoint.Address(), {probe, 0, 0, {}}, 2000, &answer));
    EXPECT_EQ(seen.message, probe);
    EXPECT_EQ(calls, 2);

    struct stat info {};
    ASSERT_EQ(stat((scope_.Runtime() / "velbrook").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(MessagesTest, APeerOfAnotherUserIsRefused) {
    std::atomic<int> calls{0};
    msg::Endpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "test", [&](const msg::Message&) -> LRESULT { return ++calls; }, RunNow));
    platform::runtime::Tests_SetPeerUidSource([](int, uid_t& uid) {
        uid = geteuid() + 1;
        return true;
    });
    LRESULT answer = 5;
    EXPECT_FALSE(msg::SendMessageTimeout(endpoint.Address(), {WM_APP + 0x47, 0, 1, {}}, 2000, &answer));
    EXPECT_EQ(answer, 0);
    // A peer whose credentials cannot be read is refused too.
    platform::runtime::Tests_SetPeerUidSource([](int, uid_t&) { return false; });
    EXPECT_FALSE(msg::SendMessageTimeout(endpoint.Address(), {WM_APP + 0x47, 0, 1, {}}, 2000, &answer));
    platform::runtime::Tests_SetPeerUidSource(nullptr);
    EXPECT_TRUE(msg::SendMessageTimeout(endpoint.Address(), {WM_APP + 0x47, 0, 1, {}}, 2000, &answer));
    EXPECT_EQ(calls, 1);
}

// Only the receiving process takes its first peer for another user, so the sender's own check of
// the server passes and the refusal can come from the receiver alone.
TEST_F(MessagesTest, TheReceiverItselfRefusesAPeerOfAnotherUser) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> asked{0};
        platform::runtime::Tests_SetPeerUidSource([&asked](int fd, uid_t& uid) {
            if (asked++ == 0) {
                uid = geteuid() + 1;
                return true;
            }
            return platform::runtime::PeerUid(fd, uid);
        });
        std::atomic<int> calls{0};
        msg::Endpoint endpoint;
        const bool opened = endpoint.Open(
            "refusing", [&](const msg::Message&) -> LRESULT { return ++calls; },
            [](std::function<void()> job) { job(); });
        const std::string address = opened ? endpoint.Address() : std::string();
        const auto size = static_cast<std::uint32_t>(address.size());
        [[maybe_unused]] auto w1 = write(ready[1], &size, sizeof size);
        [[maybe_unused]] auto w2 = write(ready[1], address.data(), address.size());
        pause();
        _exit(0);
    }
    std::uint32_t size = 0;
    ASSERT_EQ(read(ready[0], &size, sizeof size), static_cast<ssize_t>(sizeof size));
    std::string address(size, '\0');
    ASSERT_EQ(read(ready[0], address.data(), size), static_cast<ssize_t>(size));
    LRESULT refused = 5;
    const bool firstAnswered =
        !address.empty() && msg::SendMessageTimeout(address, {WM_APP + 0x47, 0, 1, {}}, 2000, &refused);
    // The next peer is this user: its answer counts the calls, so it shows whether the first got through.
    LRESULT answer = 0;
    const bool secondAnswered =
        !address.empty() && msg::SendMessageTimeout(address, {WM_APP + 0x47, 0, 2, {}}, 2000, &answer);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_FALSE(address.empty());
    EXPECT_FALSE(firstAnswered) << "the receiver answered a peer of another user";
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(secondAnswered);
    EXPECT_EQ(answer, 1) << "the receiver's handler ran for a peer of another user";
}

// Writes raw bytes to an endpoint and tells whether an answer came back.
bool RawExchange(const std::string& address, const std::string& bytes) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    platform::runtime::SocketAddress(address, a);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + penvale::test::kWaitLimit;
    platform::runtime::WriteExactly(fd, bytes.data(), bytes.size(), deadline);
    shutdown(fd, SHUT_WR);
    std::int64_t answer = 0;
    const bool answered = platform::runtime::ReadExactly(fd, &answer, sizeof answer, deadline);
    close(fd);
    return answered;
}

std::string Header(const char* magic, std::uint32_t message, std::uint32_t nameLength,
                   std::uint64_t dataLength) {
    std::string h(40, '\0');
    std::memcpy(h.data(), magic, 4);
    const std::uint32_t version = 1;
    std::memcpy(h.data() + 4, &version, 4);
    std::memcpy(h.data() + 8, &message, 4);
    std::memcpy(h.data() + 12, &nameLength, 4);
    std::memcpy(h.data() + 32, &dataLength, 8);
    return h;
}

TEST_F(MessagesTest, MalformedRecordsAreDroppedUnanswered) {
    std::atomic<int> calls{0};
    msg::Endpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "test", [&](const msg::Message&) -> LRESULT { return ++calls; }, RunNow));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong magic", Header("XBWM", WM_COPYDATA, 0, 0)},
        {"truncated header", Header("VBWM", WM_COPYDATA, 0, 0).substr(0, 20)},
        {"data larger than the bound", Header("VBWM", WM_COPYDATA, 0, msg::kMaxMessageData + 1)},
        {"data shorter than announced", Header("VBWM", WM_COPYDATA, 0, 10) + "abc"},
        {"name too long", Header("VBWM", 0xC000, 300, 0) + std::string(300, 'n')},
        {"registered id without a name", Header("VBWM", 0xC000, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(RawExchange(endpoint.Address(), c.bytes)) << c.what;
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(RawExchange(endpoint.Address(), Header("VBWM", WM_COPYDATA, 0, 3) + "abc"));
    EXPECT_EQ(calls, 1);
}

TEST_F(MessagesTest, ASenderGivesUpWhenTheGuiThreadDoesNotAnswer) {
    std::vector<std::function<void()>> queued;
    std::mutex queueMutex;
    msg::Endpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "test", [](const msg::Message&) -> LRESULT { return 1; },
        [&](std::function<void()> job) {
            std::lock_guard lock(queueMutex);
            queued.push_back(std::move(job));
        }));
    LRESULT answer = 9;
    EXPECT_FALSE(msg::SendMessageTimeout(endpoint.Address(), {WM_APP, 0, 0, {}}, 300, &answer));
    EXPECT_EQ(answer, 0);
    // The sender gave up with its message still waiting for the GUI thread, which never ran it.
    // Closing does not wait for the GUI thread; a job run afterwards finds the endpoint closed.
    endpoint.Close();
    std::lock_guard lock(queueMutex);
    ASSERT_EQ(queued.size(), 1u);
    queued.front()();
    EXPECT_FALSE(msg::SendMessageTimeout(endpoint.Address(), {WM_APP, 0, 0, {}}, 300, &answer));
}

// A message still waiting for the GUI thread (say, one that opened a modal dialog) must not hold
// up the messages behind it: the probe of a second start would time out.
TEST_F(MessagesTest, AMessageWaitingForTheGuiThreadDoesNotHoldUpTheNext) {
    std::vector<std::function<void()>> queued;
    std::mutex queueMutex;
    msg::Endpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "test", [](const msg::Message& m) -> LRESULT { return m.lParam * 2; },
        [&](std::function<void()> job) {
            std::lock_guard lock(queueMutex);
            queued.push_back(std::move(job));
        }));
    auto queuedCount = [&] {
        std::lock_guard lock(queueMutex);
        return queued.size();
    };
    LRESULT first = 0, second = 0;
    std::atomic<int> ended = 0;  // a sender that gave up will never be queued
    const int limit = std::chrono::milliseconds(penvale::test::kWaitLimit).count();
    std::thread a([&] {
        msg::SendMessageTimeout(endpoint.Address(), {WM_APP, 0, 1, {}}, limit, &first);
        ++ended;
    });
    ASSERT_TRUE(WaitUntil([&] { return queuedCount() >= 1; }, [&] { return ended > 0; }))
        << queuedCount() << " queued, " << ended << " ended";
    std::thread b([&] {
        msg::SendMessageTimeout(endpoint.Address(), {WM_APP, 0, 2, {}}, limit, &second);
        ++ended;
    });
    ASSERT_TRUE(WaitUntil([&] { return queuedCount() >= 2; }, [&] { return ended > 0; }))
        << queuedCount() << " queued, " << ended << " ended";
    ASSERT_EQ(queuedCount(), 2u);
    // The GUI thread answers the later one first.
    queued[1]();
    b.join();
    EXPECT_EQ(second, 4);
    queued[0]();
    a.join();
    EXPECT_EQ(first, 2);
}

TEST_F(MessagesTest, EnumerationFindsOtherProcessesAndRemovesLeftovers) {
    msg::Endpoint own;
    ASSERT_TRUE(own.Open(
        "probe", [](const msg::Message&) -> LRESULT { return 0; }, RunNow));
    // A leftover of a process that has ended.
    std::string folder;
    ASSERT_TRUE(platform::runtime::PrivateFolder(folder));
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string leftover = folder + "/probe." + std::to_string(gone) + ".0.msg";
    std::ofstream(leftover).put('x');

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        msg::Endpoint endpoint;
        const bool opened = endpoint.Open(
            "probe", [](const msg::Message& m) -> LRESULT { return m.message == WM_APP ? 0x5EED : 0; },
            [](std::function<void()> job) { job(); });
        const char byte = opened ? 1 : 0;
        [[maybe_unused]] auto w = write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    // Only the child writes: a child that dies before it could say so ends the read.
    close(ready[1]);
    char byte = 0;
    pollfd said{ready[0], POLLIN, 0};
    const bool heard = poll(&said, 1, 60000) == 1 && read(ready[0], &byte, 1) == 1;
    if (!heard || byte != 1) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(ready[0]);
        FAIL() << "the second process could not open its endpoint";
    }
    const auto found = msg::EnumerateEndpoints("probe");
    LRESULT answer = 0;
    const bool answered =
        found.size() == 1 && msg::SendMessageTimeout(found.front(), {WM_APP, 0, 0, {}}, 2000, &answer);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found.front(), own.Address());
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, 0x5EED);
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

// Connects to an endpoint and sends nothing, as a stalled or hostile program of the user would.
int IdleConnection(const std::string& address) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    platform::runtime::SocketAddress(address, a);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Idle peers, in this process and in others, cannot keep a sender waiting beyond its time-out:
// each connection is read on its own, with its own deadline, and a process gets only a few.
TEST_F(MessagesTest, IdlePeersDoNotHoldUpOthers) {
    msg::Endpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "test", [](const msg::Message& m) -> LRESULT { return m.lParam + 1; }, RunNow));
    // One other process with 200 idle connections, and forty with three each.
    std::vector<pid_t> children;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    for (int c = 0; c < 41; ++c) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int made = 0;
            for (int i = 0; i < (c == 0 ? 200 : 3); ++i)
                made += IdleConnection(endpoint.Address()) >= 0 ? 1 : 0;
            [[maybe_unused]] const ssize_t written =
                write(ready[1], made == (c == 0 ? 200 : 3) ? "y" : "n", 1);
            pause();
            _exit(0);
        }
        children.push_back(child);
    }
    char byte = 0;
    for (std::size_t c = 0; c < children.size(); ++c) {
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 'y');
    }
    // Each answer comes within the sender's own time-out, past every idle connection.
    for (int round = 0; round < 5; ++round) {
        LRESULT answer = 0;
        EXPECT_TRUE(msg::SendMessageTimeout(endpoint.Address(), {WM_APP, 0, round, {}}, 1000, &answer));
        EXPECT_EQ(answer, round + 1);
    }
    for (pid_t child : children) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(ready[0]);
    close(ready[1]);
}

// A sender that follows the answers hears each interim one, then the final one with its note,
// however long the receiver takes; a receiver that goes after an interim answer leaves it
// without a final one. A plain sender takes the first answer and ignores the rest.
TEST_F(MessagesTest, AFollowingSenderHearsInterimAnswersAndTheNote) {
    std::vector<msg::Reply> held;
    std::mutex heldMutex;
    msg::Endpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "test", [](const msg::Message&) -> LRESULT { return 0; }, [](std::function<void()>) {},
        [&](const msg::Message&, const msg::Reply& reply) {
            reply.SendInterim(3);
            std::lock_guard lock(heldMutex);
            held.push_back(reply);
            return true;
        }));
    struct Case {
        bool final;
        LRESULT answer;
        std::string note;
    };
    for (const Case& c : {Case{true, 2, "line 1 failed\nline 2"}, Case{true, 1, ""}, Case{false, 0, ""}}) {
        SCOPED_TRACE(c.answer);
        std::vector<LRESULT> interim;
        std::atomic<pid_t> sender = 0;
        std::atomic<bool> heard = false;
        constexpr auto kLimit = std::chrono::milliseconds(2000);
        auto sent = std::async(std::launch::async, [&] {
            sender = penvale::test::ThisThreadId();
            LRESULT result = -1;
            std::string note = "left over";
            const bool got = msg::SendMessageAndFollow(
                endpoint.Address(), {WM_APP, 0, 0, {}}, kLimit.count(),
                [&](LRESULT a) {
                    interim.push_back(a);
                    heard = true;
                    return a == 3;
                },
                &result, &note);
            return std::make_tuple(got, result, note);
        });
        msg::Reply reply;
        ASSERT_TRUE(WaitUntil([&] {
            std::lock_guard lock(heldMutex);
            if (held.empty())
                return false;
            reply = held.back();
            held.clear();
            return true;
        })) << "the message did not reach the GUI thread";
        ASSERT_FALSE(reply.IsAnswered());
        // Answered only once the sender, having heard the interim answer, is back in its wait and
        // its time limit has run out there.
        auto gaveUp = [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
        ASSERT_TRUE(WaitUntil([&] { return heard.load(); }, gaveUp));
        const auto heardAt = std::chrono::steady_clock::now();
        ASSERT_TRUE(penvale::test::WaitUntilAsleep(sender, gaveUp));
        ASSERT_TRUE(WaitUntil([&] { return std::chrono::steady_clock::now() > heardAt + kLimit; }, gaveUp))
            << "the sender gave up at its time limit";
        if (c.final)
            reply.Send(c.answer, c.note);
        reply = msg::Reply();  // the last copy: an unanswered connection closes
        const auto [got, result, note] = sent.get();
        EXPECT_EQ(got, c.final);
        EXPECT_EQ(result, c.final ? c.answer : 3);
        EXPECT_EQ(note, c.note);
        EXPECT_EQ(interim.front(), 3);
    }
    LRESULT first = 0;
    EXPECT_TRUE(msg::SendMessageTimeout(endpoint.Address(), {WM_APP, 0, 0, {}}, 1000, &first));
    EXPECT_EQ(first, 3);
}

// What the endpoint answers at once is answered whatever the GUI thread does; the rest waits.
TEST_F(MessagesTest, QuickAnswersDoNotWaitForTheGuiThread) {
    std::vector<std::function<void()>> queued;
    std::mutex queueMutex;
    msg::Endpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "test", [](const msg::Message&) -> LRESULT { return 2; },
        [&](std::function<void()> job) {
            std::lock_guard lock(queueMutex);
            queued.push_back(std::move(job));
        },
        [](const msg::Message& m, const msg::Reply& reply) {
            if (m.lParam != 1)
                return false;
            reply.Send(7);
            return true;
        }));
    LRESULT answer = 0;
    EXPECT_TRUE(msg::SendMessageTimeout(endpoint.Address(), {WM_APP, 0, 1, {}}, 1000, &answer));
    EXPECT_EQ(answer, 7);
    EXPECT_FALSE(msg::SendMessageTimeout(endpoint.Address(), {WM_APP, 0, 2, {}}, 200, &answer));
    std::lock_guard lock(queueMutex);
    EXPECT_EQ(queued.size(), 1u);
}

// A sender checks who serves the socket before it sends anything: a socket another user planted
// in the runtime folder learns nothing.
TEST_F(MessagesTest, ASenderTellsNothingToAServerOfAnotherUser) {
    std::string folder;
    ASSERT_TRUE(platform::runtime::PrivateFolder(folder));
    const std::string path = folder + "/penvale.1.0.msg";
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    ASSERT_TRUE(platform::runtime::SocketAddress(path, a));
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(server, 4), 0);
    platform::runtime::Tests_SetPeerUidSource([](int, uid_t& uid) {
        uid = geteuid() + 1;
        return true;
    });
    LRESULT answer = 0;
    errno = 0;
    EXPECT_FALSE(
        msg::SendMessageTimeout(path, {WM_COPYDATA, 1139, 0, {'/', 'h', 'o', 'm', 'e'}}, 500, &answer));
    EXPECT_EQ(errno, EPERM);
    const int peer = accept(server, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    char byte = 0;
    EXPECT_EQ(read(peer, &byte, 1), 0) << "the sender wrote to a stranger";
    close(peer);
    close(server);
    unlink(path.c_str());
}

}  // namespace

namespace {

// Connects to the endpoint at `address` and sends the first `sent` bytes of a record of `size`
// bytes of data; answers the connected socket, or -1.
int SendPart(const std::string& address, std::size_t size, std::size_t sent) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    if (fd < 0 || !platform::runtime::SocketAddress(address, a) ||
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    const std::string record = Header("VBWM", WM_COPYDATA, 0, size) + std::string(size, 'd');
    if (!platform::runtime::WriteExactly(fd, record.data(), std::min(sent, record.size()),
                                         std::chrono::steady_clock::now() + std::chrono::seconds(60))) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// The time a request has earns as much again for every step of bytes that arrives, so one that
// keeps coming is read to its end however long it takes in all.
TEST(RequestDeadlineTest, EveryStepOfBytesEarnsTheTimeOfTheFirst) {
    using std::chrono::milliseconds;
    namespace rt = platform::runtime;
    rt::ListenerLimits limits;
    limits.requestTimeout = milliseconds(2000);
    limits.growthStep = 256 * 1024;
    rt::ListenerLimits fixed = limits;
    fixed.growthStep = 0;
    const rt::Deadline admitted{};
    const struct {
        const rt::ListenerLimits& limits;
        std::size_t received;
        int ms;
    } rows[] = {
        {limits, 0, 2000},         {limits, 262143, 2000},    {limits, 262144, 4000},
        {limits, 1u << 20, 10000}, {limits, 4u << 20, 34000}, {fixed, 4u << 20, 2000},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rt::RequestDeadline(admitted, row.received, row.limits) - admitted, milliseconds(row.ms))
            << row.received << " bytes, step " << row.limits.growthStep;
}

// A whole record of 4 MiB, the most a message holds, is read to its end; one that stops coming is
// dropped: the receiver closes the connection unanswered.
TEST_F(MessagesTest, ARecordIsReadToItsEndAndOneThatStopsComingIsDropped) {
    msg::Endpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "test", [](const msg::Message& m) -> LRESULT { return static_cast<LRESULT>(m.data.size()); },
        RunNow));
    const auto deadline = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(60); };
    constexpr std::size_t kWhole = 4u << 20;
    const int whole = SendPart(endpoint.Address(), kWhole, 40 + kWhole);
    ASSERT_GE(whole, 0);
    std::int64_t answer = 0;
    EXPECT_TRUE(platform::runtime::ReadExactly(whole, &answer, sizeof answer, deadline()));
    EXPECT_EQ(answer, static_cast<std::int64_t>(kWhole));
    close(whole);

    const int stalled = SendPart(endpoint.Address(), 200, 140);
    ASSERT_GE(stalled, 0);
    EXPECT_FALSE(platform::runtime::ReadExactly(stalled, &answer, sizeof answer, deadline()));
    char byte = 0;
    EXPECT_EQ(recv(stalled, &byte, 1, MSG_DONTWAIT), 0) << "the connection was not closed";
    close(stalled);
}

// An answer may be given later, from another thread, once the work is done; a reply that is
// dropped unanswered closes the connection at once rather than leaving the sender waiting.
TEST_F(MessagesTest, AnAnswerGivenLaterReachesTheSender) {
    std::mutex mutex;
    std::vector<msg::Reply> held;
    msg::Endpoint endpoint;
    ASSERT_TRUE(endpoint.Open(
        "test", [](const msg::Message&) -> LRESULT { return 2; }, RunNow,
        [&](const msg::Message&, const msg::Reply& reply) {
            std::lock_guard lock(mutex);
            held.push_back(reply);
            return true;
        }));
    auto send = [&] {
        return std::async(std::launch::async, [address = endpoint.Address()] {
            LRESULT answer = 0;
            const int limit = std::chrono::milliseconds(penvale::test::kWaitLimit).count();
            return msg::SendMessageTimeout(address, {WM_APP, 0, 0, {}}, limit, &answer) ? answer : -1;
        });
    };
    auto holds = [&](std::size_t count) {
        return WaitUntil([&] {
            std::lock_guard lock(mutex);
            return held.size() >= count;
        });
    };
    auto answered = send();
    ASSERT_TRUE(holds(1));
    EXPECT_EQ(answered.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    std::thread([reply = held[0]] { reply.Send(42); }).join();
    EXPECT_EQ(answered.get(), 42);
    EXPECT_TRUE(held[0].IsAnswered());

    auto dropped = send();
    ASSERT_TRUE(holds(2));
    {
        std::lock_guard lock(mutex);
        held.clear();
    }
    ASSERT_EQ(dropped.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(dropped.get(), -1);
}

// A runtime folder reached through a link of this user's to a private folder is used; a link to
// a folder others may open, or such a folder itself, is refused with the folder and the reason.
TEST_F(MessagesTest, ALinkToAPrivateFolderServesAsTheRuntimeFolder) {
    namespace fs = std::filesystem;
    const fs::path target = scope_.Home() / "elsewhere";
    const struct {
        const char* what;
        fs::perms mode;
        bool link;
        bool usable;
        const char* reason;
    } cases[] = {
        {"a link to a private folder", fs::perms::owner_all, true, true, ""},
        {"a link to a folder others may open",
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, true, false,
         "it is a link to a folder that is not this user's alone"},
        {"a folder others may open", fs::perms::all, false, false, "other users may open it"},
    };
    const fs::path velbrook = scope_.Runtime() / "velbrook";
    for (const auto& c : cases) {
        fs::remove_all(velbrook);
        fs::remove_all(target);
        fs::create_directories(target);
        fs::permissions(target, c.mode);
        if (c.link)
            fs::create_directory_symlink(target, velbrook);
        else
            fs::rename(target, velbrook);
        std::string folder;
        std::string reason;
        EXPECT_EQ(msg::CheckEndpointFolder(folder, reason), c.usable) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
        EXPECT_EQ(folder, c.usable ? fs::canonical(target).string() : velbrook.string()) << c.what;
        if (!c.usable)
            continue;
        // Both ends of a message find the endpoint through the link.
        msg::Endpoint endpoint;
        ASSERT_TRUE(endpoint.Open(
            "linked", [](const msg::Message&) -> LRESULT { return 5; }, RunNow));
        EXPECT_EQ(fs::path(endpoint.Address()).parent_path(), fs::canonical(target));
    }
    fs::remove_all(velbrook);
}
