/*
 * Drives the download phase against a local HTTP server and checks what it leaves behind: the
 * return value, the files on disk, the requests the server saw, the log and the retry questions. A
 * typical test serves a body, adds a component whose expected checksum is looked up by its URL,
 * then builds a phase over the shared options and runs it, so serving has to come before adding.
 * The fake page and the replaced retry question play the user: their hooks run in the middle of
 * the phase, where they cancel it, remove files or mend the server. The last tests check the byte
 * size texts alone.
 */
#include "installer/wizard/download_page.h"
#include "installer/setup/download_phase.h"
#include "installer/setup/downloader.h"
#include "installer/core/options.h"
#include "installer/quenby_app.h"

#include "tests/installer/window/installer_test_support.h"
#include "tests/support/http_test_server.h"

#include "tests/support/scoped_language.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::HttpTestServer;
using Route = HttpTestServer::Route;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

using test::Sha256Text;

// The step i / 11 shifts the pattern every 11 bytes, so a lost or misplaced block changes the
// content. With seed 'a' the text starts a, f, k, p, a, and byte 11 is 'q' ((55 + 1) % 20 = 16)
// where a plain cycle would give 'p'.
std::string Body(std::size_t size, char seed) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>(seed + (i * 5 + i / 11) % 20);
    return body;
}

// The install page's controls as records; the test runs the phase on its own thread, where the
// page's calls are made at once.
class FakePage : public DownloadPage {
public:
    // An image of -1 marks a row that got a text through SetRowText but was never given an image.
    struct Row {
        std::string text;
        int image = -1;
    };

    // The hook runs before the flag is read, so a test can change the page or the disk at the very
    // moment the phase asks whether its window is still there.
    bool IsWindowAlive() override {
        if (onWindowQuery)
            onWindowQuery();
        return alive;
    }
    wxWindow* GetPageWindow() override { return nullptr; }
    // The page knows a single row, number 1, and answers for no other key. With hasDownloadRow off
    // it answers for none, which is how a test takes the row away from the phase.
    std::optional<int> FindRow(const std::string& key) override {
        if (key == kDownloadRowKey && hasDownloadRow)
            return 1;
        return std::nullopt;
    }
    // The map keeps just the latest state of a row, while images keeps the whole sequence, so a
    // test can tell one change to "running" from several.
    void SetRow(int row, const std::string& text, int image) override {
        rows[row] = {text, image};
        images.push_back(image);
    }
    void SetRowText(int row, const std::string& text) override { rows[row].text = text; }
    // The text is stored before the hook runs. The hook may also look at rows, and then sees the
    // row text as it stood when the status was set.
    void SetStatusText(const std::string& text) override {
        status = text;
        if (onStatus)
            onStatus(text);
    }
    void SetProgressRange(int maximum) override { range = maximum; }
    // Positions are kept in order of arrival and the last one is the current one, so a hook that
    // asks GetProgressPosition gets the value just set.
    void SetProgressPosition(int position) override {
        positions.push_back(position);
        if (onPosition)
            onPosition(position);
    }
    int GetProgressPosition() override { return positions.empty() ? 0 : positions.back(); }

    bool alive = true;
    bool hasDownloadRow = true;
    std::map<int, Row> rows;
    std::vector<int> images;
    std::string status;
    // Starts at -1 so that a range that was never set differs from a range of 0.
    int range = -1;
    std::vector<int> positions;
    std::function<void(int)> onPosition;
    std::function<void(const std::string&)> onStatus;
    std::function<void()> onWindowQuery;
};

// Holds the server, the options and the fake page for one test, and replaces the retry question
// with a list of prepared answers. The phase keeps writing to the same options, so a test with
// several rounds has to clear the components, the log and the questions itself.
class DownloadPhaseTest : public test::InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        ASSERT_TRUE(server.Running());
        // The value is copied into a string because the setenv below may overwrite the memory
        // getenv points to. An unset variable leaves savedLocale empty, and TearDown then unsets
        // it again.
        if (const char* all = std::getenv("LC_ALL"))
            savedLocale = all;
        // The expected texts are English with a decimal point, such as "48.8 KB", whatever
        // language the machine running the tests uses.
        setenv("LC_ALL", "C", 1);
        // Stands in for the dialog. The texts are recorded first, then onQuestion runs, and the
        // answer is taken last, so the hook can change what the server sends before the phase acts
        // on a Retry. Each answer is used once, which keeps an unexpected further question from
        // repeating a Retry without end.
        SetRetryQuestion([this](const RetryDialogTexts& texts, wxWindow*) {
            questions.push_back(texts);
            if (onQuestion)
                onQuestion();
            if (retryAnswers.empty())
                return false;
            const bool retry = retryAnswers.front();
            retryAnswers.erase(retryAnswers.begin());
            return retry;
        });
        options.productName = "Penvale";
        options.workingFolder = (scope_.Root() / "work").string();
        fs::create_directories(options.workingFolder);
    }
    void TearDown() override {
        // The replaced question captures this fixture, so it has to be taken out before the
        // fixture is destroyed.
        SetRetryQuestion(nullptr);
        if (savedLocale)
            setenv("LC_ALL", savedLocale->c_str(), 1);
        else
            unsetenv("LC_ALL");
        InstallerTest::TearDown();
    }

    // Serves a file and notes its SHA-256 for the component that names it.
    void Serve(const std::string& path, Route route) {
        // The digest is taken before the route is moved into the server on the next line. It
        // covers the whole body, even when the route drops or stalls part-way, and its key is the
        // full URL, the same text AddComponent builds from folder and name.
        sums_[server.Url(path)] = Sha256Text(route.body);
        server.Serve(path, std::move(route));
    }

    // The folder and name are joined as they are, so webFolder must end in a slash. A component
    // whose URL was not served through Serve gets no checksum here. The reference points into the
    // options' vector and may dangle after the next call, so use it at once.
    ComponentInfo& AddComponent(const std::string& name, const std::string& webFolder, std::int32_t size,
                                const std::string& localFolder = "components\\") {
        ComponentInfo component;
        if (const auto sum = sums_.find(webFolder + name); sum != sums_.end())
            component.sha256 = sum->second;
        component.testDll = name + ".dll";
        component.installableName = name;
        component.friendlyName = name;
        component.webFolder = webFolder;
        component.localFolder = localFolder;
        component.approximateSize = size;
        // The total grows with each call and is not reset when a test clears the components. Two
        // calls with 200000 and 50000 give 250000, the range the page is expected to show.
        options.totalApproximateSize += size;
        options.components.push_back(component);
        return options.components.back();
    }
    fs::path Target(const std::string& name, const std::string& folder = "components") const {
        return fs::path(options.workingFolder) / folder / name;
    }
    // With the error code a folder that does not exist gives an empty list instead of an
    // exception, so "no entries" also holds when the folder was not created. The names are sorted
    // because directory order is not defined.
    std::vector<std::string> Entries(const std::string& folder = "components") const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(options.workingFolder) / folder, ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Searches for a part of the whole log, so a line left from an earlier round would match too;
    // tests that loop clear the log first.
    bool Logged(const std::string& line) const { return options.pendingLog.find(line) != std::string::npos; }

    HttpTestServer server;
    std::map<std::string, std::string> sums_;
    Options options;
    FakePage page;
    std::vector<RetryDialogTexts> questions;
    std::vector<bool> retryAnswers;  // the answers in turn; when none are left: Cancel
    std::function<void()> onQuestion;
    std::optional<std::string> savedLocale;
};

TEST_F(DownloadPhaseTest, TheSilentRunFetchesWhatTheCabinetDidNotDeliver) {
    const std::string msi = Body(120000, 'a');
    Serve("/builds/penvale/penvale.msi", Route().Body(msi));
    // The server has other content for the file that is already extracted, so a needless fetch
    // would show both in the request list and in the file.
    Serve("/builds/components/InstMsiW.Exe", Route().Body(Body(4000, 'k')));
    AddComponent("InstMsiW.Exe", server.Url("/builds/components/"), 1821008).state = 1;  // from the cabinet
    WriteFile(Target("InstMsiW.Exe"), "extracted");
    // With an empty web folder there is no usable URL. The component is logged and skipped, and
    // the step as a whole still succeeds.
    AddComponent("msxml3sp1.exe", "", 669312);
    // An empty local folder puts the file directly in the working folder. The size is an estimate:
    // 8995328 is announced, 120000 bytes arrive, and the step succeeds all the same.
    AddComponent("penvale.msi", server.Url("/builds/penvale/"), 8995328, "");
    options.silentMode = true;

    // The worker's download step as a silent run takes it: no page.
    DownloadPhase phase(options, nullptr);
    EXPECT_TRUE(RunDownloadStep(options, phase));
    const Options& done = options;
    EXPECT_EQ(ReadFile(Target("penvale.msi", "")), msi);
    EXPECT_EQ(ReadFile(Target("InstMsiW.Exe")), "extracted");
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/builds/penvale/penvale.msi"});
    for (const char* line : {"The URL msxml3sp1.exe is invalid. See the INI file. The component was skipped.",
                             "Download from: " /* the product's address follows */,
                             "The downloading was finished successfully.", "Downloader finished at: "})
        EXPECT_NE(done.pendingLog.find(line), std::string::npos) << line;
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DownloadPhaseTest, TheRowStatusAndProgressFollowTheDownloads) {
    Serve("/c/first.exe", Route().Body(Body(200000, 'a')).Paced(16384, 1));
    Serve("/c/second.exe", Route().Body(Body(50000, 'b')).Paced(8192, 1));
    AddComponent("first.exe", server.Url("/c/"), 200000);
    AddComponent("second.exe", server.Url("/c/"), 50000);
    std::vector<std::string> statuses;
    // Joins the row text and the status into one string, which pins both as the user would see
    // them together. It holds only if the phase sets the row text before the status.
    page.onStatus = [&](const std::string& text) { statuses.push_back(page.rows[1].text + " | " + text); };

    DownloadPhase phase(options, &page);
    ASSERT_TRUE(RunDownloadStep(options, phase));

    EXPECT_EQ(page.range, 250000);
    ASSERT_GE(page.positions.size(), 4u);
    EXPECT_EQ(page.positions.front(), 0);
    EXPECT_TRUE(std::is_sorted(page.positions.begin(), page.positions.end()));
    EXPECT_EQ(page.positions.back(), 250000);
    // One pair of images for two files: the row stands for the whole phase and does not go back to
    // "running" for the second file.
    EXPECT_EQ(page.images, (std::vector<int>{kRowRunning, kRowDone}));
    EXPECT_EQ(page.rows[1].text, "Downloading  complete");
    ASSERT_FALSE(statuses.empty());
    // rfind with position 0 is a "starts with" test; the total that follows the last word is left
    // open.
    EXPECT_EQ(
        statuses.front().rfind("Downloading component first.exe from Web | Download Total: 0 bytes of ", 0),
        0u)
        << statuses.front();
    // The amount is that of the current file and the total that of all files: 50000 / 1024 is 48.8
    // and 250000 / 1024 is 244. The progress bar, in contrast, counts both files and ends at
    // 250000.
    EXPECT_EQ(statuses.back(),
              "Downloading component second.exe from Web | Download Total: 48.8 KB of 244 KB");
    EXPECT_EQ(phase.GetDownloader().completedBytes, 250000);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"first.exe", "second.exe"}));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(Logged("*********Downloading Dll - second.exe finished"));
}

// A missing file and a connection that drops part-way both end with the retry question; Cancel
// ends the phase, Retry fetches the file again.
TEST_F(DownloadPhaseTest, AFileThatDidNotArriveWholeOffersARetry) {
    const std::string body = Body(30000, 'c');
    Serve("/c/dropped.exe", Route().Body(body).DropAfter(7000));
    for (const char* name : {"missing.exe", "dropped.exe"}) {
        for (const bool retry : {false, true}) {
            SCOPED_TRACE(std::string(name) + (retry ? " retry" : " cancel"));
            // Each round needs empty lists and an empty log, or the checks below would be met by
            // what the round before left.
            options.components.clear();
            options.pendingLog.clear();
            questions.clear();
            page = FakePage();
            // The checksum is set by hand because the lookup would give the wrong one: after the
            // first round, the digest noted for missing.exe is that of the 404 body "gone".
            AddComponent(name, server.Url("/c/"), 30000).sha256 = Sha256Text(body);
            retryAnswers = {retry};
            // The server is mended while the question is open, so the request that follows Retry
            // finds the whole file. In the cancel rounds the hook is taken out again.
            onQuestion = [&] { Serve(std::string("/c/") + name, Route().Body(body)); };
            if (!retry)
                onQuestion = nullptr;
            DownloadPhase phase(options, &page);

            EXPECT_EQ(phase.DownloadComponents(), retry);
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0].caption, "Penvale - Connection Failed.");
            EXPECT_EQ(questions[0].text.rfind("Penvale could not save the following required file:\n\n" +
                                                  server.Url("/c/") + name + "\n\nThis may be due to",
                                              0),
                      0u);
            EXPECT_EQ(questions[0].retryLabel, "Retry");
            EXPECT_EQ(questions[0].cancelLabel, "&Cancel");
            EXPECT_TRUE(Logged("The downloading finished incorrectry. Maybe the connection has been lost."));
            if (retry) {
                EXPECT_EQ(phase.GetDownloader().state, kDownloadFetchedAgain);
                EXPECT_TRUE(Logged(std::string("The downloading started again. Downloading the ") + name));
                EXPECT_EQ(ReadFile(Target(name)), body);
                EXPECT_EQ(page.images.back(), kRowDone);
            } else {
                EXPECT_EQ(phase.GetDownloader().state, kDownloadAbortedByUser);
                EXPECT_TRUE(Logged("The user aborted the downloading"));
                EXPECT_TRUE(Logged("User aborted"));
                // The 7000 bytes that did arrive of dropped.exe must not stay behind under any
                // name.
                EXPECT_TRUE(Entries().empty());
                EXPECT_EQ(page.images.back(), kRowFailed);
            }
            // Puts the disk and both routes back for the next round. The retry round replaced a
            // failing route with a good one, and without this the next round would have nothing to
            // fail on.
            fs::remove_all(fs::path(options.workingFolder) / "components");
            Serve("/c/dropped.exe", Route().Body(body).DropAfter(7000));
            Serve("/c/missing.exe", Route().Status(404).Body("gone"));
        }
    }
}

// Pins the download that was taken with the wrong content and the server that was waited for
// without end: both end in the retry question, and nothing stays under the file's name.
TEST_F(DownloadPhaseTest, AWrongFileOrASilentServerEndsInTheRetryQuestion) {
    // A server that takes the connection and never sends a byte.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left at 0, so the system picks a free one at bind and getsockname reads it back
    // for the URL.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The socket listens but accept is never called. The system completes the connection from the
    // backlog, so the client gets through and then waits for an answer that does not come.
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string silentFolder = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/c/";
    // The limit is set outside the phase and outlives this test, so it is put back to 0 at the
    // end.
    SetDownloadTimeoutSeconds(1);

    const std::string body = Body(9000, 'w');
    // Served directly on the server, so no checksum is noted. The expected digest is that of the
    // body with one more byte, which means the transfer itself is whole and only the comparison
    // can fail.
    server.Serve("/c/wrong.exe", Route().Body(body));
    const std::string expected = Sha256Text(body + "x");
    // A damaged file is not blamed on the connection.
    const struct {
        const char* name;
        std::string folder;
        const char* logged;
        const char* caption;
        std::string text;
    } kRows[] = {
        {"wrong.exe", server.Url("/c/"), "the file's SHA-256 is ", "Penvale",
         "The downloaded file " + server.Url("/c/wrong.exe") +
             " is damaged: its contents are not the ones Penvale expects. Click Retry to download it again."},
        {"slow.exe", silentFolder, "The download ended with 0x", "Penvale - Connection Failed.",
         "Penvale could not save the following required file:\n\n" + silentFolder +
             "slow.exe\n\nThis may be due to a connection failure. To solve this problem, you can:\n\n1. "
             "Check the connection, than click Retry below.\n2. Check your firewall settings to ensure that "
             "they do not block the connection, then click Retry.\n\nIf the problem persists, please "
             "contact your system administrator."},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        options.components.clear();
        options.pendingLog.clear();
        questions.clear();
        page = FakePage();
        AddComponent(row.name, row.folder, 9000).sha256 = expected;
        // An old file under the same name must be gone after the failure, even for slow.exe, where
        // no byte arrives to replace it. Otherwise a later step could take it for the download.
        WriteFile(Target(row.name), "left by an earlier run");
        retryAnswers = {false};
        DownloadPhase phase(options, &page);
        EXPECT_FALSE(phase.DownloadComponents());
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].caption, row.caption);
        EXPECT_EQ(questions[0].text, row.text);
        EXPECT_TRUE(Logged(row.logged)) << options.pendingLog;
        EXPECT_FALSE(fs::exists(Target(row.name)));
        // The name is a plain char pointer, so one side is made a std::string to compare the text
        // and not the addresses.
        if (row.name == std::string("wrong.exe")) {
            EXPECT_TRUE(
                Logged("the file's SHA-256 is " + Sha256Text(body) + ", not the expected " + expected));
        }
    }
    SetDownloadTimeoutSeconds(0);
    ::close(silent);
}

// A server that stops sending part-way through the file: at a limit of one second the set-up
// gives up while the server still waits (five of its seconds) and says the connection failed.
// A set-up that waited out its limit several times over would still be connected when the rest
// came, and would have the whole file.
TEST_F(DownloadPhaseTest, AStalledServerIsLeftAtTheLimitWithTheLimitsMessage) {
    SetDownloadTimeoutSeconds(1);
    const std::string body = Body(9000, 's');
    Serve("/c/stalled.exe", Route().Body(body).StallAfter(3000, 5000));
    AddComponent("stalled.exe", server.Url("/c/"), 9000);
    retryAnswers = {false};
    DownloadPhase phase(options, &page);
    EXPECT_FALSE(phase.DownloadComponents());
    // The limit is put back before the checks, because a failed ASSERT leaves the test at once and
    // the next test would run with one second.
    SetDownloadTimeoutSeconds(0);

    EXPECT_EQ(server.StallsTheClientLeft(1), std::vector<bool>{true}) << "the set-up waited the stall out";
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].caption, "Penvale - Connection Failed.");
    EXPECT_TRUE(Logged("no data arrived within the limit of 1 s")) << options.pendingLog;
    EXPECT_FALSE(fs::exists(Target("stalled.exe")));
}

// A component without a checksum is never fetched.
TEST_F(DownloadPhaseTest, AComponentWithoutAChecksumIsNotFetched) {
    // Served past the fixture's Serve, so AddComponent finds no digest. Unlike a component with an
    // invalid URL, which is skipped, this one fails the phase before a request is made.
    server.Serve("/c/plain.exe", Route().Body("program"));
    AddComponent("plain.exe", server.Url("/c/"), 10);
    DownloadPhase phase(options, &page);
    EXPECT_FALSE(phase.DownloadComponents());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(
        Logged("The component plain.exe has no valid SHA256 value in the INI file; it is not downloaded."));
}

TEST_F(DownloadPhaseTest, ACancelDuringATransferLeavesNoFileAndAsksNothing) {
    Serve("/c/big.exe", Route().Body(Body(600000, 'd')).Paced(8192, 3));
    Serve("/c/next.exe", Route().Body(Body(100, 'e')));
    AddComponent("big.exe", server.Url("/c/"), 600000);
    AddComponent("next.exe", server.Url("/c/"), 100);
    DownloadPhase phase(options, &page);
    // The hook runs inside the phase's own call to the page, so the cancel arrives while the
    // transfer is under way: past 30000 of 600000 bytes.
    page.onPosition = [&](int position) {
        if (position > 30000)
            phase.AbortByUser();  // what the wizard's confirmed cancel does
    };

    EXPECT_FALSE(phase.DownloadComponents());
    EXPECT_TRUE(questions.empty());
    // The partial big.exe is removed, and the request list shows that next.exe was not started.
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/c/big.exe"});
    EXPECT_TRUE(Logged("The user aborted the downloading"));
    EXPECT_EQ(page.images.back(), kRowFailed);
}

// Regression: a cancel confirmed between two files once let the next file start with the abort
// event still signalled and its state reset, so its stop notice was read as a progress record.
TEST_F(DownloadPhaseTest, ACancelBetweenTwoFilesStartsNoFurtherFile) {
    Serve("/c/one.exe", Route().Body(Body(5000, 'f')));
    Serve("/c/two.exe", Route().Body(Body(5000, 'g')));
    AddComponent("one.exe", server.Url("/c/"), 5000);
    AddComponent("two.exe", server.Url("/c/"), 5000);
    DownloadPhase phase(options, &page);
    // Fires at the first window query after one.exe is on disk, which falls between the two files.
    // The finished file stays, while a partial one would be removed.
    page.onWindowQuery = [&] {
        if (fs::exists(Target("one.exe")))
            phase.AbortByUser();
    };

    EXPECT_FALSE(phase.DownloadComponents());
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/c/one.exe"});
    EXPECT_EQ(phase.GetDownloader().state, kDownloadAbortedByUser);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Entries(), std::vector<std::string>{"one.exe"});
}

// A file that is gone once fetched shows error 12; a later file that arrives does not turn the
// phase into a success.
TEST_F(DownloadPhaseTest, AFetchedFileThatIsGoneFailsThePhase) {
    Serve("/c/one.exe", Route().Body(Body(5000, 'f')));
    Serve("/c/two.exe", Route().Body(Body(5000, 'g')));
    AddComponent("one.exe", server.Url("/c/"), 5000);
    AddComponent("two.exe", server.Url("/c/"), 5000);
    // Each window query removes one.exe if it is there; the error code keeps a missing file from
    // throwing. The phase goes on to two.exe after the failure but has to remember it for the
    // result.
    page.onWindowQuery = [&] {
        std::error_code ec;
        fs::remove(Target("one.exe"), ec);  // taken away by someone else
    };
    DownloadPhase phase(options, &page);

    EXPECT_FALSE(phase.DownloadComponents());
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/c/one.exe", "/c/two.exe"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "You have not access to download the components. Run the application as administrator.");
    EXPECT_EQ(Entries(), std::vector<std::string>{"two.exe"});
}

TEST_F(DownloadPhaseTest, AContinuedRunKeepsFilesItHasAndAPageWithoutRowFails) {
    AddComponent("kept.exe", server.Url("/c/"), 10).sha256 = Sha256Text("from before");
    // The content matches the checksum above, which is the condition for keeping it. No route is
    // served, so a fetch would show up as a request.
    WriteFile(Target("kept.exe"), "from before");
    options.continuedFromFolder = true;
    DownloadPhase silent(options, nullptr);
    EXPECT_TRUE(silent.DownloadComponents());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Logged("The dll - kept.exe.dll already exists on the machine."));

    // The file is still there and nothing needs fetching, yet a page without the download row is
    // enough to fail the phase.
    page.hasDownloadRow = false;
    DownloadPhase withPage(options, &page);
    EXPECT_FALSE(withPage.DownloadComponents());
    EXPECT_TRUE(Logged("Could not get the download index."));
}

// An earlier run's file that is not the one expected is fetched again, and the log says why.
TEST_F(DownloadPhaseTest, AContinuedRunFetchesAgainAnEarlierFileThatDiffers) {
    server.Serve("/c/kept.exe", Route().Body("the file the server has"));
    // sha256sum of "the file the server has", which the tests' own digests agree with.
    const std::string sum = "ce2e61502d836110346b4d704b01c0d3cc8900d05a0206ba352fbca95f1732b6";
    EXPECT_EQ(Sha256Text("the file the server has"), sum);
    AddComponent("kept.exe", server.Url("/c/"), 10).sha256 = sum;
    WriteFile(Target("kept.exe"), "the file a broken run left");
    options.continuedFromFolder = true;
    DownloadPhase silent(options, nullptr);
    // Existence alone does not keep a file in a continued run: the digest differs, one request is
    // made and the new content replaces the old.
    EXPECT_TRUE(silent.DownloadComponents());
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/c/kept.exe"});
    EXPECT_EQ(ReadFile(Target("kept.exe")), "the file the server has");
    EXPECT_TRUE(Logged("The earlier download " + Target("kept.exe").string() +
                       " is not the file expected; it is fetched again."))
        << options.pendingLog;
    EXPECT_FALSE(Logged("already exists on the machine"));
}

// Without a page nothing is reported, but the abort event still counts.
TEST_F(DownloadPhaseTest, ASilentRunHonoursTheAbortEvent) {
    Serve("/c/one.exe", Route().Body(Body(5000, 'f')));
    AddComponent("one.exe", server.Url("/c/"), 5000);
    DownloadPhase phase(options, nullptr);
    // Set before the run starts, so the phase has to look at the event before its first request
    // and not just during a transfer.
    phase.GetAbortEvent().Set();
    EXPECT_FALSE(RunDownloadStep(options, phase));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Logged("DownloadComponents: failed"));

    // The same phase object runs again and succeeds, so a failed run must leave nothing behind
    // that blocks the next one.
    phase.GetAbortEvent().Reset();
    EXPECT_TRUE(RunDownloadStep(options, phase));
    EXPECT_TRUE(fs::exists(Target("one.exe")));
    EXPECT_TRUE(questions.empty());
}

TEST(ByteSizeTextTest, ShowsThreeDigitsCutNotRounded) {
    // Digits are cut: 1340 / 1024 is 1.308 and gives 1.30, and 23506 / 1024 is 22.955 and gives
    // 22.9 where rounding would give 23.0. The unit changes at 1024 and not at 1000, so 1024000
    // bytes are "1000 KB" with four digits.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1340, "1.30 KB"},
        {23506, "22.9 KB"},
        {1024000, "1000 KB"},
        {2400016, "2.28 MB"},
        {10 * 1024 * 1024, "10.0 MB"},
        {2400000000LL, "2.23 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ByteSizeText(bytes), text) << bytes;
}

// Pins the finish page's "8.57 MB" in a Russian text.
TEST(ByteSizeTextTest, SpeaksTheUsersLanguage) {
    penvale::test::ScopedLanguage russian("ru_RU.UTF-8");
    // Both the unit and the decimal comma follow the language, and the digits are still cut:
    // 8995328 / 1048576 is 8.578 and shows as 8,57.
    const std::pair<std::int64_t, const char*> cases[] = {
        {1023, "1023 байт"}, {2400016, "2,28 МБ"},      {8995328, "8,57 МБ"},
        {23506, "22,9 КБ"},  {2400000000LL, "2,23 ГБ"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ByteSizeText(bytes), text) << bytes;
}

}  // namespace
}  // namespace quenby
