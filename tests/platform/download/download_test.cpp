/*
 * Runs DownloadToFile against a local HTTP server and checks the result code, the progress reports
 * and what is left in the download folder. Each test first registers the routes it needs, then
 * sends requests that all write to the same setup.msi. The fixture's callback appends to a shared
 * list of reports, so loops clear it before each download. The rule behind most checks is that a
 * download either delivers the whole file and one end report, or leaves the folder as it was.
 */
#include "platform/download/download.h"

#include "tests/support/http_test_server.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <vector>

namespace platform::download {
namespace {

namespace fs = std::filesystem;
using penvale::test::HttpTestServer;
using Route = HttpTestServer::Route;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

// One call of the progress callback. The total may be 0 in a data report, so the tests accept that
// as well as the true size.
struct Report {
    std::uint64_t received;
    std::uint64_t total;
    std::int32_t status;
};

// Makes a repeatable text of lower-case letters. The i / 13 term shifts the pattern: index 26
// gives 'c' where i * 7 alone would give 'a' again, so the text repeats after 338 bytes instead of
// 26 and lost or swapped pieces are easier to notice.
std::string Body(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return body;
}

// Hashes the text in memory, giving a value to compare with the digest of the file on disk.
Sha256 DigestOf(const std::string& text) {
    Sha256 digest;
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return digest;
}

class DownloadTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(server.Running());
        folder = scope_.Root() / "downloads";
        fs::create_directories(folder);
    }
    Request MakeRequest(const std::string& path) {
        Request request;
        request.url = server.Url(path);
        request.destination = folder / "setup.msi";
        // The callback holds a pointer to the fixture, so the request must not outlive it.
        // Returning true lets the download continue.
        request.progress = [this](std::uint64_t received, std::uint64_t total, std::int32_t status) {
            reports.push_back({received, total, status});
            return true;
        };
        return request;
    }
    // Names in the download folder, temporary files included.
    std::vector<std::string> FolderEntries() const {
        // The order of a directory listing is unspecified, so compare the result only with lists
        // of at most one name or sort it first.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    HttpTestServer server;
    fs::path folder;
    std::vector<Report> reports;
};

TEST_F(DownloadTest, AFileArrivesWithRisingProgressAndOneEndReport) {
    const std::string body = Body(300000);
    server.Serve("/files/setup.msi", Route().Body(body).Paced(16384, 2));
    const Result result = DownloadToFile(MakeRequest("/files/setup.msi"));
    ASSERT_EQ(result.hr, S_OK) << result.detail;
    EXPECT_EQ(result.httpStatus, 200);
    EXPECT_EQ(ReadFile(folder / "setup.msi"), body);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"setup.msi"});

    // Two data reports and the end report are the least that lets the loop compare one received
    // count with the one before.
    ASSERT_GE(reports.size(), 3u);
    // The last report is left out: it has the end status and repeats the full count, so it would
    // fail the strictly rising check.
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].status, kStatusDownloadingData);
        if (i > 0) {
            EXPECT_GT(reports[i].received, reports[i - 1].received);
        }
        EXPECT_TRUE(reports[i].total == 0 || reports[i].total == body.size());
    }
    EXPECT_EQ(reports[reports.size() - 2].received, body.size());
    EXPECT_EQ(reports.back().status, kStatusEndDownloadData);
    EXPECT_EQ(reports.back().received, body.size());
}

// Both ways of cancelling: the flag another thread sets, and the callback's answer.
TEST_F(DownloadTest, ACancelMidWayLeavesNoFileBehind) {
    server.Serve("/slow", Route().Body(Body(400000)).Paced(8192, 5));
    for (const bool byFlag : {true, false}) {
        SCOPED_TRACE(byFlag ? "abort flag" : "callback");
        reports.clear();
        std::atomic<bool> abort{false};
        Request request = MakeRequest("/slow");
        request.abort = &abort;
        request.progress = [&](std::uint64_t received, std::uint64_t total, std::int32_t status) {
            reports.push_back({received, total, status});
            // Lets some data through first, so that the cancel meets a download already under way.
            if (received < 20000)
                return true;
            // Only one way of cancelling acts in each pass. With byFlag true the flag is set and
            // the callback still answers true; with false the flag stays clear and the answer
            // alone stops the download.
            abort = byFlag;
            return byFlag;
        };
        const Result result = DownloadToFile(request);
        EXPECT_EQ(result.hr, E_ABORT);
        EXPECT_FALSE(reports.empty());
        for (const Report& report : reports)
            EXPECT_EQ(report.status, kStatusDownloadingData);
        EXPECT_TRUE(FolderEntries().empty());
    }
}

TEST_F(DownloadTest, FailuresAndRefusalsLeaveNoFile) {
    const std::string body = Body(5000);
    server.Serve("/dropped", Route().Body(body).DropAfter(1000));
    server.Serve("/to-file", Route().Status(302).Header("Location", "file:///etc/passwd"));
    server.Serve("/to-ftp", Route().Status(301).Header("Location", "ftp://127.0.0.1/setup.msi"));
    server.Serve("/big", Route().Body(body));
    server.Serve("/big-unsized", Route().Body(body).WithoutLength());
    server.Serve("/file", Route().Body(body));
    server.Serve("/broken", Route().Status(500).Body("oops"));

    // An empty size means that none is demanded, and a status of 0 that it is not checked. The
    // body has 5000 bytes, so a limit of 4096 is exceeded and an expected 4999 is one short. The
    // unsized route sends no length, so there the excess shows only in the bytes received. A
    // dropped transfer still has status 200, because the headers came before the break.
    struct Case {
        const char* path;
        std::uint64_t maxBytes;
        std::optional<std::uint64_t> size;
        bool wrongDigest;
        HRESULT expected;
        long status;
    } const cases[] = {
        {"/missing", 1 << 30, {}, false, INET_E_RESOURCE_NOT_FOUND, 404},
        {"/broken", 1 << 30, {}, false, INET_E_DOWNLOAD_FAILURE, 500},
        {"/dropped", 1 << 30, {}, false, INET_E_DOWNLOAD_FAILURE, 200},
        {"/to-file", 1 << 30, {}, false, INET_E_REDIRECT_FAILED, 302},
        {"/to-ftp", 1 << 30, {}, false, INET_E_REDIRECT_FAILED, 301},
        {"/big", 4096, {}, false, E_DOWNLOAD_TOO_LARGE, 0},
        {"/big-unsized", 4096, {}, false, E_DOWNLOAD_TOO_LARGE, 200},
        {"/file", 1 << 30, 4999, false, E_DOWNLOAD_WRONG_SIZE, 200},
        {"/file", 1 << 30, {}, true, E_DOWNLOAD_BAD_DIGEST, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        reports.clear();
        Request request = MakeRequest(c.path);
        request.maxBytes = c.maxBytes;
        request.expectedSize = c.size;
        // The digest of a text one letter longer stands for a file whose content is not the
        // expected one.
        if (c.wrongDigest)
            request.expectedSha256 = DigestOf(body + "x");
        const Result result = DownloadToFile(request);
        EXPECT_EQ(result.hr, c.expected) << result.detail;
        if (c.status) {
            EXPECT_EQ(result.httpStatus, c.status);
        }
        EXPECT_FALSE(result.detail.empty());
        EXPECT_TRUE(FolderEntries().empty());
        // The end status is kept for success, so a caller may take it as a sign that the file is
        // complete.
        for (const Report& report : reports)
            EXPECT_NE(report.status, kStatusEndDownloadData);
    }
}

TEST_F(DownloadTest, AFileOfTheRightSizeAndDigestReplacesTheOldOneOnlyOnSuccess) {
    const std::string body = Body(70000);
    server.Serve("/file", Route().Body(body));
    server.Serve("/elsewhere", Route().Status(302).Header("Location", "/file"));
    // An older file at the destination shows that a failed download leaves it untouched and a good
    // one replaces it.
    WriteFile(folder / "setup.msi", "old");

    Request failing = MakeRequest("/missing");
    EXPECT_EQ(DownloadToFile(failing).hr, INET_E_RESOURCE_NOT_FOUND);
    EXPECT_EQ(ReadFile(folder / "setup.msi"), "old");

    Request request = MakeRequest("/elsewhere");
    request.expectedSize = body.size();
    request.expectedSha256 = DigestOf(body);
    const Result result = DownloadToFile(request);
    ASSERT_EQ(result.hr, S_OK) << result.detail;
    EXPECT_EQ(ReadFile(folder / "setup.msi"), body);
    EXPECT_EQ(FileSha256(folder / "setup.msi"), DigestOf(body));
    // The redirect costs a second request, and its Location without a host is resolved against the
    // same server.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/missing", "/elsewhere", "/file"}));
}

TEST_F(DownloadTest, OnlyHttpAndHttpsAddressesAreValid) {
    const std::pair<const char*, bool> cases[] = {
        {"http://downloads.example.com/builds/components/InstMsiW.Exe", true},
        {"HTTPS://downloads.example.com/x.msi", true},
        {"https://127.0.0.1:8443/x.msi", true},
        {"file:///etc/passwd", false},
        {"ftp://downloads.example.com/x.msi", false},
        {"components/InstMsiW.Exe", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& [url, valid] : cases)
        EXPECT_EQ(IsValidUrl(url), valid) << url;

    Request request = MakeRequest("/x");
    request.url = "file:///etc/passwd";
    EXPECT_EQ(DownloadToFile(request).hr, INET_E_INVALID_URL);
    EXPECT_TRUE(FolderEntries().empty());
    // The address is refused before anything is sent, so the server has seen no request.
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace platform::download
