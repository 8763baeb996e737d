#pragma once
// Downloading a URL into a file, as the original's URL download does: progress reported to a
// callback on the calling thread, cancelled cooperatively. Backed by libcurl.
//
// Only http and https are fetched; a redirect may not leave the scheme it started with (an http
// address may still be sent on to https). The data goes to a temporary file in the destination's
// folder and takes the destination's name only once it is complete and checked, so a failed,
// refused or cancelled download never leaves a file under that name.

#include "platform/base/wintypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace platform::download {

// Progress status codes, with the original's numbers.
constexpr std::int32_t kStatusDownloadingData = 5;
constexpr std::int32_t kStatusEndDownloadData = 6;

// HRESULTs of a failed download, with the original's numbers where it has one.
constexpr HRESULT INET_E_INVALID_URL = static_cast<HRESULT>(0x800C0002u);
constexpr HRESULT INET_E_CANNOT_CONNECT = static_cast<HRESULT>(0x800C0004u);
constexpr HRESULT INET_E_RESOURCE_NOT_FOUND = static_cast<HRESULT>(0x800C0005u);
constexpr HRESULT INET_E_DOWNLOAD_FAILURE = static_cast<HRESULT>(0x800C0008u);
constexpr HRESULT INET_E_REDIRECT_FAILED = static_cast<HRESULT>(0x800C0014u);
constexpr HRESULT E_DOWNLOAD_TOO_LARGE = static_cast<HRESULT>(0x800700DFu);   // ERROR_FILE_TOO_LARGE
constexpr HRESULT E_DOWNLOAD_WRONG_SIZE = static_cast<HRESULT>(0x8007000Du);  // ERROR_INVALID_DATA
constexpr HRESULT E_DOWNLOAD_BAD_DIGEST = static_cast<HRESULT>(0x80096010u);  // TRUST_E_BAD_DIGEST
constexpr HRESULT E_DOWNLOAD_WRITE = static_cast<HRESULT>(0x8007001Du);       // ERROR_WRITE_FAULT

using Sha256 = std::array<std::uint8_t, 32>;

// One progress report: the bytes received so far, the expected total (0 while unknown) and the
// status code. Return false to cancel the download.
using ProgressCallback =
    std::function<bool(std::uint64_t received, std::uint64_t total, std::int32_t status)>;

struct Request {
    std::string url;
    std::filesystem::path destination;  // its folder must exist
    // Larger downloads are refused, also before their data arrives when the server names a size.
    std::uint64_t maxBytes = std::numeric_limits<std::int32_t>::max();
    std::optional<std::uint64_t> expectedSize;  // refused unless it has exactly this size
    std::optional<Sha256> expectedSha256;       // refused unless its SHA-256 matches
    // Called with kStatusDownloadingData whenever more data has arrived, and once with
    // kStatusEndDownloadData when the whole file is in and checked, before it takes its name.
    ProgressCallback progress;
    // Looked at about every second and whenever data arrives, also while the server is silent;
    // may be null. Set by another thread to cancel.
    const std::atomic<bool>* abort = nullptr;
    // A server that does not take the connection within connectSeconds, or a connection that
    // delivers nothing for stallSeconds, fails the download (INET_E_CANNOT_CONNECT,
    // INET_E_DOWNLOAD_FAILURE).
    long connectSeconds = 30;
    long stallSeconds = 30;
};

struct Result {
    HRESULT hr = E_FAIL;  // S_OK, E_ABORT when cancelled, else one of the failures above
    long httpStatus = 0;  // the last response's status, 0 when none came
    std::string detail;   // what went wrong, in words, for the log
};

// Downloads request.url into request.destination (replacing a file there only on success).
// Blocks the calling thread; the callback runs on it.
Result DownloadToFile(const Request& request);

// Whether the download library started and fetches both http and https.
bool Supported();

// Whether the text is an absolute http or https URL with a host.
bool IsValidUrl(const std::string& url);

// A digest as 64 lower-case hex digits, and back (either case); nullopt for any other text.
std::string Sha256Hex(const Sha256& digest);
std::optional<Sha256> ParseSha256(std::string_view hex);

// SHA-256 of a file; nullopt when it cannot be read.
std::optional<Sha256> FileSha256(const std::filesystem::path& file);
// SHA-256 of bytes in memory; nullopt when the hash cannot be started.
std::optional<Sha256> DataSha256(std::string_view bytes);

}  // namespace platform::download
