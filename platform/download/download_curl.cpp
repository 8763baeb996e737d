/*
 * Fetches an http or https address with libcurl into a temporary file beside the destination,
 * hashes the bytes with libsodium as they pass, and renames the file once the requested checks and
 * the flush succeed. DownloadToFile shares one Transfer with two callbacks that curl runs on the
 * calling thread: OnData limits, writes and hashes, OnProgress handles cancelling, silence and
 * reports. They can stop curl only through their return values, so Transfer holds flags that help
 * the code after curl_easy_perform pick the right failure. GlobalInit has to succeed before either
 * library is used.
 */
#include "platform/download/download.h"

#include "platform/base/hex.h"

#include <curl/curl.h>
#include <sodium.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::download {

namespace fs = std::filesystem;

namespace {

// Starts both libraries once, whichever thread comes first; later callers wait for that run and
// get its answer, so a failed start is not tried again. sodium_init gives 1 when it was already
// started, hence the test for not negative.
bool GlobalInit() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once,
                   [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK && sodium_init() >= 0; });
    return ready;
}

// Changes A to Z only, independent of the locale that tolower would follow.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The scheme of a URL that curl can parse, lower case; empty when it cannot.
std::string SchemeOf(const std::string& url) {
    // Flags of 0 make curl demand a scheme in the text instead of guessing one, so "example.com/a"
    // yields an empty result.
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return {};
    char* scheme = nullptr;
    char* host = nullptr;
    std::string result;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host)
        result = LowerAscii(scheme);
    // curl_url_get allocates both strings. They are still null when a call failed or was not
    // reached, which curl_free accepts.
    curl_free(scheme);
    curl_free(host);
    return result;
}

// One transfer's state, shared with curl's callbacks.
struct Transfer {
    const Request* request = nullptr;
    int fd = -1;
    // Bytes stored in the file and fed to the hash; OnData raises it only after a whole block is
    // through.
    std::uint64_t written = 0;
    // The value of written at the last data report, so the callback is not called again without
    // new data.
    std::uint64_t reported = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    bool cancelled = false;
    // curl's own low-speed check averages over several seconds, so a burst of data just before
    // a silence would hold off its time-out well past the limit: the silence is timed here.
    CURL* curl = nullptr;
    // The value of written when the silence timer last restarted. It is separate from reported,
    // since the timer also restarts while there is no connection.
    std::uint64_t seen = 0;
    std::chrono::steady_clock::time_point lastData = std::chrono::steady_clock::now();
    bool stalled = false;
    crypto_hash_sha256_state sha;

    // The flag belongs to the caller and has to outlive the transfer; it is read afresh on each
    // call.
    bool AbortRequested() const { return request->abort && request->abort->load(); }

    // False means stop, either because the callback refused or because the abort flag is set.
    // cancelled stays set once the callback has refused.
    bool Report(std::uint64_t total, std::int32_t status) {
        if (request->progress && !request->progress(written, total, status))
            cancelled = true;
        return !cancelled && !AbortRequested();
    }
};

// Takes one block from curl. Returning anything but the block's size makes curl end with
// CURLE_WRITE_ERROR; FromCurl then reads tooLarge to tell an exceeded limit from a failed write.
std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Tested before writing, so the file does not grow past the limit even when the server named
    // no size. With a limit of 100 and 90 bytes written, a block of 10 passes and one of 11 is
    // refused.
    if (t.written + bytes > t.request->maxBytes) {
        t.tooLarge = true;
        return 0;
    }
    for (std::size_t done = 0; done < bytes;) {
        // write may take only part of the block, so the loop goes on from done; an interruption by
        // a signal is simply retried.
        const ssize_t n = ::write(t.fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            t.writeFailed = true;
            return 0;
        }
        done += static_cast<std::size_t>(n);
    }
    // Hashing in step with the writes spares reading the file again for the digest check.
    crypto_hash_sha256_update(&t.sha, reinterpret_cast<const unsigned char*>(data), bytes);
    t.written += bytes;
    return bytes;
}

// Runs regularly during the transfer, also when no data comes, which is what makes cancelling and
// the silence limit work with a mute server. Returning 1 ends the transfer with
// CURLE_ABORTED_BY_CALLBACK.
int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *static_cast<Transfer*>(user);
    if (t.AbortRequested())
        return 1;
    // The silence counts from the connection on (the connect has a limit of its own).
    const auto now = std::chrono::steady_clock::now();
    curl_off_t connected = 0;
    // New data, or no connection yet, restarts the timer. With a limit of 30 s and the last data
    // noticed at second 12, the first call from second 42 on gives up.
    if (t.written != t.seen || curl_easy_getinfo(t.curl, CURLINFO_CONNECT_TIME_T, &connected) != CURLE_OK ||
        connected == 0) {
        t.seen = t.written;
        t.lastData = now;
    } else if (now - t.lastData >= std::chrono::seconds(t.request->stallSeconds)) {
        t.stalled = true;
        return 1;
    }
    // total is 0 while curl does not know the size, and the callback gets the same 0.
    if (t.written > t.reported) {
        t.reported = t.written;
        if (!t.Report(total > 0 ? static_cast<std::uint64_t>(total) : 0, kStatusDownloadingData))
            return 1;
    }
    return 0;
}

Result Failure(HRESULT hr, std::string detail, long httpStatus = 0) {
    return Result{hr, httpStatus, std::move(detail)};
}

// Chooses the HRESULT for a curl error. curl's own message is preferred, and the general text for
// the code steps in when the buffer stayed empty.
Result FromCurl(CURLcode code, const Transfer& t, long httpStatus, const char* message) {
    const std::string text = *message ? message : curl_easy_strerror(code);
    switch (code) {
        case CURLE_ABORTED_BY_CALLBACK:
            return Failure(E_ABORT, "cancelled", httpStatus);
        case CURLE_HTTP_RETURNED_ERROR:
            return Failure(
                httpStatus == 404 || httpStatus == 410 ? INET_E_RESOURCE_NOT_FOUND : INET_E_DOWNLOAD_FAILURE,
                text, httpStatus);
        // The first address passed the scheme check before the transfer, so a refused protocol is
        // put down to a redirect.
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_TOO_MANY_REDIRECTS:
            return Failure(INET_E_REDIRECT_FAILED, text, httpStatus);
        case CURLE_URL_MALFORMAT:
            return Failure(INET_E_INVALID_URL, text, httpStatus);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return Failure(INET_E_CANNOT_CONNECT, text, httpStatus);
        case CURLE_FILESIZE_EXCEEDED:
            return Failure(E_DOWNLOAD_TOO_LARGE, text, httpStatus);
        case CURLE_WRITE_ERROR:
            if (t.tooLarge)
                return Failure(E_DOWNLOAD_TOO_LARGE, "larger than allowed", httpStatus);
            return Failure(E_DOWNLOAD_WRITE, "cannot write the temporary file", httpStatus);
        default:
            return Failure(INET_E_DOWNLOAD_FAILURE, text, httpStatus);
    }
}

// The temporary file beside the destination; removed again unless released.
class TempFile {
public:
    // Creates the file in the destination's own folder because rename works only within one file
    // system. For "a.zip" the name is ".a.zip." and six characters that mkostemp fills in.
    explicit TempFile(const fs::path& destination) {
        std::string pattern =
            (destination.parent_path() / ("." + destination.filename().string() + ".XXXXXX")).string();
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        // mkostemp creates the file for its owner alone; the mode is widened here because the
        // rename carries it over to the finished file. path_ stays empty on failure, so the
        // destructor has nothing to remove.
        if (fd_ >= 0) {
            path_ = pattern;
            ::fchmod(fd_, 0644);
        }
    }
    ~TempFile() {
        Close();
        if (!path_.empty()) {
            std::error_code ec;
            fs::remove(path_, ec);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Fd() const { return fd_; }
    // Flushes to disk and closes; false when the data may not be whole.
    bool Finish() {
        // The sync result is kept first so that the descriptor is closed even when the sync
        // failed.
        const bool synced = ::fsync(fd_) == 0;
        return Close() && synced;
    }
    bool RenameTo(const fs::path& destination) {
        std::error_code ec;
        fs::rename(path_, destination, ec);
        if (ec)
            return false;
        // An empty path_ tells the destructor that the file is no longer its to remove. After a
        // failed rename the path stays and the file is deleted.
        path_.clear();
        return true;
    }

private:
    // May be called twice: fd_ becomes -1 after the first close, so the destructor does not close
    // a number that may already belong to another file.
    bool Close() {
        if (fd_ < 0)
            return true;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

    int fd_ = -1;
    fs::path path_;
};

}  // namespace

bool Supported() {
    if (!GlobalInit())
        return false;
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    bool http = false;
    bool https = false;
    // protocols is a list ended by a null pointer; a missing list leaves both answers false.
    for (const char* const* p = info && info->protocols ? info->protocols : nullptr; p && *p; ++p) {
        http = http || std::strcmp(*p, "http") == 0;
        https = https || std::strcmp(*p, "https") == 0;
    }
    return http && https;
}

bool IsValidUrl(const std::string& url) {
    if (!GlobalInit())
        return false;
    const std::string scheme = SchemeOf(url);
    return scheme == "http" || scheme == "https";
}

Result DownloadToFile(const Request& request) {
    if (!GlobalInit())
        return Failure(E_FAIL, "the download library cannot start");
    const std::string scheme = SchemeOf(request.url);
    if (scheme != "http" && scheme != "https")
        return Failure(INET_E_INVALID_URL, "not an http or https address");

    // From here on each early return removes the partial file through the destructor.
    TempFile temp(request.destination);
    if (temp.Fd() < 0)
        return Failure(E_DOWNLOAD_WRITE,
                       std::string("cannot create a file beside the destination: ") + std::strerror(errno));

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return Failure(E_FAIL, "the download library cannot start");

    Transfer t;
    t.request = &request;
    t.fd = temp.Fd();
    crypto_hash_sha256_init(&t.sha);
    char message[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    t.curl = c;
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Following a redirect from https to http would hand the file to anyone on the path.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Makes a status of 400 or above an error, so a server's error page is not saved as the file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals for its time-outs, which would be unsuitable in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.connectSeconds);
    // A second guard beside the timer in OnProgress: less than one byte per second over the whole
    // span ends as a curl time-out, which FromCurl reports as INET_E_DOWNLOAD_FAILURE.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, request.stallSeconds);
    // Refuses a file whose announced size is over the limit before its data arrives; OnData covers
    // sizes that were not announced.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);

    const CURLcode code = curl_easy_perform(c);
    long httpStatus = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &httpStatus);
    // Has to come before FromCurl, which would report the same curl code as a cancelled download.
    if (code == CURLE_ABORTED_BY_CALLBACK && t.stalled)
        return Failure(INET_E_DOWNLOAD_FAILURE,
                       "no data arrived within the limit of " + std::to_string(request.stallSeconds) + " s",
                       httpStatus);
    if (code != CURLE_OK)
        return FromCurl(code, t, httpStatus, message);

    // curl gives -1 for an unknown length, which is reported as 0 below.
    curl_off_t total = 0;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    // Data that came after the last OnProgress call has not been reported yet. A small file may
    // arrive entirely that way.
    if (t.written > t.reported) {
        t.reported = t.written;
        if (!t.Report(total > 0 ? static_cast<std::uint64_t>(total) : 0, kStatusDownloadingData))
            return Failure(E_ABORT, "cancelled", httpStatus);
    }
    if (request.expectedSize && t.written != *request.expectedSize)
        return Failure(E_DOWNLOAD_WRONG_SIZE,
                       "the file has " + std::to_string(t.written) + " bytes, not " +
                           std::to_string(*request.expectedSize),
                       httpStatus);
    if (request.expectedSha256) {
        Sha256 digest;
        crypto_hash_sha256_final(&t.sha, digest.data());
        if (sodium_memcmp(digest.data(), request.expectedSha256->data(), digest.size()) != 0)
            return Failure(E_DOWNLOAD_BAD_DIGEST,
                           "the file's SHA-256 is " + Sha256Hex(digest) + ", not the expected " +
                               Sha256Hex(*request.expectedSha256),
                           httpStatus);
    }
    // Flushed and closed before the rename, so the destination's name is not given to data that
    // could not be stored.
    if (!temp.Finish())
        return Failure(E_DOWNLOAD_WRITE, "cannot write the temporary file", httpStatus);
    // The last chance to cancel: a refusal here still removes the temporary file and leaves an
    // existing destination as it was.
    if (!t.Report(t.written, kStatusEndDownloadData))
        return Failure(E_ABORT, "cancelled", httpStatus);
    if (!temp.RenameTo(request.destination))
        return Failure(E_DOWNLOAD_WRITE, "cannot give the file its name", httpStatus);
    return Result{S_OK, httpStatus, {}};
}

std::string Sha256Hex(const Sha256& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        // The upper four bits come first: 0xa7 gives "a7".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

// The fixed length of 64 keeps the indices 2 * i and 2 * i + 1 in range, with 63 as the largest.
std::optional<Sha256> ParseSha256(std::string_view hex) {
    if (hex.size() != 64)
        return std::nullopt;
    Sha256 digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = HexDigitValue(hex[2 * i]);
        const int low = HexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "a7" gives 10 and 7, and 10 << 4 | 7 is 167, or 0xa7.
        digest[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return digest;
}

// Reads in blocks of 64 KiB, so memory use does not depend on the file's size. An empty file has a
// valid digest too.
std::optional<Sha256> FileSha256(const fs::path& file) {
    if (!GlobalInit())
        return std::nullopt;
    std::unique_ptr<std::FILE, decltype(&std::fclose)> in(std::fopen(file.c_str(), "rbe"), std::fclose);
    if (!in)
        return std::nullopt;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    unsigned char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        crypto_hash_sha256_update(&state, buffer, n);
    // fread returns 0 at the end of the file and on an error alike; without this test a partly
    // read file would yield a digest.
    if (std::ferror(in.get()))
        return std::nullopt;
    Sha256 digest;
    crypto_hash_sha256_final(&state, digest.data());
    return digest;
}

std::optional<Sha256> DataSha256(std::string_view bytes) {
    if (!GlobalInit())
        return std::nullopt;
    Sha256 digest;
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return digest;
}

}  // namespace platform::download
