#include "platform/storage/protect.h"
#include "platform/base/shared_library.h"
#include "platform/storage/storage_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Sealed bytes: a random nonce, then libsodium's secretbox of the plain bytes (tag and cipher
// text) under the user's key. The key is 32 random bytes in the key file (storage_paths.h), beside
// the registry that holds what it sealed.
// libsodium is opened on the first seal or open (shared_library.h): most runs never need it.

namespace platform::protect {

namespace {

constexpr std::size_t kKeySize = crypto_secretbox_KEYBYTES;
constexpr std::size_t kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kTagSize = crypto_secretbox_MACBYTES;

// The libsodium functions used here, by their names.
struct Sodium {
    decltype(&::sodium_init) sodium_init = nullptr;
    decltype(&::randombytes_buf) randombytes_buf = nullptr;
    decltype(&::crypto_secretbox_easy) crypto_secretbox_easy = nullptr;
    decltype(&::crypto_secretbox_open_easy) crypto_secretbox_open_easy = nullptr;
};

// Bound and initialised on the first call; null when libsodium cannot be used, as when its
// initialisation fails.
const Sodium* SodiumReady() {
    // The soname the program was built against.
    static const Sodium* const ready = [] {
        const Sodium* sodium = OpenLibrary<Sodium>("libsodium.so.23", [](void* module, Sodium& f) {
            return BindFunction(module, "sodium_init", f.sodium_init) &&
                   BindFunction(module, "randombytes_buf", f.randombytes_buf) &&
                   BindFunction(module, "crypto_secretbox_easy", f.crypto_secretbox_easy) &&
                   BindFunction(module, "crypto_secretbox_open_easy", f.crypto_secretbox_open_easy);
        });
        return sodium && sodium->sodium_init() >= 0 ? sodium : nullptr;
    }();
    return ready;
}

// Wiped when it goes out of scope (explicit_bzero: never left out as a dead store).
struct Key {
    unsigned char bytes[kKeySize];
    ~Key() { explicit_bzero(bytes, sizeof bytes); }
};

bool ReadAll(int fd, unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

enum class KeyState { Read, Missing, Untrusted };

// A key that anyone else could have written or read is no secret of this user's: refuse it
// rather than use or replace it (replacing would lose what it sealed).
KeyState ReadKey(const std::filesystem::path& path, Key& key) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? KeyState::Missing : KeyState::Untrusted;
    struct stat st {};
    const bool trusted = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                         (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(kKeySize) &&
                         ReadAll(fd, key.bytes, kKeySize);
    close(fd);
    return trusted ? KeyState::Read : KeyState::Untrusted;
}

// Writes a new key under a temporary name and links it into place, which fails when the file
// exists: of two processes making the key at once, one wins and the other reads its key.
bool CreateKey(const std::filesystem::path& path, Key& key) {
    std::error_code ec;
    const auto folder = path.parent_path();
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    std::string temp = (folder / ".protect.key.XXXXXX").string();
    const int fd = mkstemp(temp.data());  // mode 0600
    if (fd < 0)
        return false;
    SodiumReady()->randombytes_buf(key.bytes, kKeySize);
    const bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, key.bytes, kKeySize) && fsync(fd) == 0;
    close(fd);
    const bool linked = written && link(temp.c_str(), path.c_str()) == 0;
    const int linkError = errno;
    unlink(temp.c_str());
    if (linked)
        return true;
    return written && linkError == EEXIST && ReadKey(path, key) == KeyState::Read;
}

bool GetKey(bool create, Key& key) {
    if (!SodiumReady())
        return false;
    const auto path = storage_paths::KeyFile();
    switch (ReadKey(path, key)) {
        case KeyState::Read:
            return true;
        case KeyState::Missing:
            return create && CreateKey(path, key);
        case KeyState::Untrusted:
            break;
    }
    return false;
}

}  // namespace

bool Protect(const std::vector<std::uint8_t>& plain, std::vector<std::uint8_t>& sealed) {
    Key key;
    if (!GetKey(true, key))
        return false;
    const Sodium& sodium = *SodiumReady();
    std::vector<std::uint8_t> out(kNonceSize + kTagSize + plain.size());
    sodium.randombytes_buf(out.data(), kNonceSize);
    if (sodium.crypto_secretbox_easy(out.data() + kNonceSize, plain.data(), plain.size(), out.data(),
                                     key.bytes) != 0)
        return false;
    sealed = std::move(out);
    return true;
}

bool Unprotect(const std::vector<std::uint8_t>& sealed, std::vector<std::uint8_t>& plain) {
    if (sealed.size() < kNonceSize + kTagSize)
        return false;
    Key key;
    if (!GetKey(false, key))
        return false;
    std::vector<std::uint8_t> out(sealed.size() - kNonceSize - kTagSize);
    if (SodiumReady()->crypto_secretbox_open_easy(out.data(), sealed.data() + kNonceSize,
                                                  sealed.size() - kNonceSize, sealed.data(), key.bytes) != 0)
        return false;
    plain = std::move(out);
    return true;
}

}  // namespace platform::protect
