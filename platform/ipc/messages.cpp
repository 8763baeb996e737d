/*
 * Carries window-style messages between processes of one user over Unix sockets, one record per
 * connection. SendRecord writes a header, an optional registered name and the data; at the other
 * end the listener uses RecordMissing to tell when the record is whole and hands it to
 * Endpoint::State::Answer. That offers it to the quick callback on the listener's thread, then
 * queues it for the GUI thread. A Reply carries the connection along, and its answer goes back as
 * a 64-bit number with an optional note. Numeric ids of registered messages hold only within one
 * process, so their names travel with them.
 */
#include "platform/ipc/messages.h"

#include "platform/ipc/runtime_socket.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <span>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform::messages {

namespace {

using Clock = std::chrono::steady_clock;

// A sender that does not deliver its whole record within this time (and as much again for every
// 256 KiB that arrives) is dropped, so a stalled peer cannot hold the endpoint; the same bound
// covers sending the answer back.
constexpr auto kRecordTimeout = std::chrono::milliseconds(2000);
constexpr char kMagic[4] = {'V', 'B', 'W', 'M'};
constexpr std::uint32_t kVersion = 1;
constexpr const char* kSuffix = ".msg";

// One message on the wire, followed by the registered name's bytes and the data.
struct RecordHeader {
    char magic[4];
    std::uint32_t version;
    std::uint32_t message;
    std::uint32_t nameLength;
    std::uint64_t wParam;
    std::int64_t lParam;
    std::uint64_t dataLength;
};
// The header is copied to and from the socket as raw memory, so both ends must agree on its
// layout: four 4-byte fields, then three 8-byte ones, 16 + 24 = 40 with no padding.
static_assert(sizeof(RecordHeader) == 40);
static_assert(offsetof(RecordHeader, wParam) == 16 && offsetof(RecordHeader, dataLength) == 32);

// Guards both maps, which are filled together so that each id has a name and the reverse.
std::mutex g_tableMutex;
std::map<std::string, UINT> g_idsByName;  // names folded to lower case
std::map<UINT, std::string> g_namesById;

std::string Folded(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

// The kind becomes the first part of a socket's file name. A dot in it would break ProcessInName,
// which takes the first dot as the kind's end, and a slash would leave the folder.
bool PlainKind(std::string_view kind) {
    return !kind.empty() && kind.size() <= 64 && std::all_of(kind.begin(), kind.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

std::atomic<unsigned> g_endpointSequence{0};

// The process in an endpoint's file name "<kind>.<process>.<sequence>.msg" (the kind has no dot);
// 0 when the name is not one.
long ProcessInName(std::string_view name) {
    const std::string_view suffix = kSuffix;
    // For "chat.4321.0.msg" the dot is at 4, the rest is "4321.0.msg", and strtol stops at the
    // next dot with 4321. "chat.msg" is too short, 8 characters against a limit of 9, and gives 0.
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || name.size() <= dot + 1 + suffix.size() ||
        name.substr(name.size() - suffix.size()) != suffix)
        return 0;
    const std::string rest(name.substr(dot + 1));
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    // strtol would also take leading blanks or a sign, so the first character must be a digit.
    return pid > 0 && end && *end == '.' && std::isdigit(static_cast<unsigned char>(rest[0])) ? pid : 0;
}

}  // namespace

UINT RegisterWindowMessage(std::string_view name) {
    if (name.empty() || name.size() > kMaxMessageName)
        return 0;
    std::lock_guard lock(g_tableMutex);
    const std::string key = Folded(name);
    if (auto found = g_idsByName.find(key); found != g_idsByName.end())
        return found->second;
    // Entries are never removed, so the map's size is the next free offset: the third new name
    // gets the first id plus 2. Names that differ only in case share an id, and the first spelling
    // is the one kept.
    const UINT id = kFirstRegisteredMessage + static_cast<UINT>(g_idsByName.size());
    g_idsByName.emplace(key, id);
    g_namesById.emplace(id, std::string(name));
    return id;
}

std::string RegisteredMessageName(UINT id) {
    std::lock_guard lock(g_tableMutex);
    auto found = g_namesById.find(id);
    return found == g_namesById.end() ? std::string() : found->second;
}

// Held by shared_ptr from the Endpoint, the listener's callback and jobs queued for the GUI
// thread, so a late job still finds valid memory after the Endpoint is gone. Such a job reads
// `open` under the mutex to learn whether it may still run.
struct Endpoint::State {
    std::mutex mutex;
    bool open = false;
    Handler handler;  // run on the GUI thread only
    GuiRunner runOnGui;
    QuickAnswer answerAtOnce;  // run on the listener's thread
    std::string path;
    runtime::SocketListener listener;

    void Answer(const std::shared_ptr<State>& self, int peer, std::span<const std::uint8_t> record);
};

namespace {

// How many bytes the record that starts with `received` still lacks; -1 when its header is
// malformed or announces more than the bounds allow.
std::ptrdiff_t RecordMissing(std::span<const std::uint8_t> received) {
    // Until the header is complete, only its remainder is asked for: 10 bytes received give 30.
    if (received.size() < sizeof(RecordHeader))
        return static_cast<std::ptrdiff_t>(sizeof(RecordHeader) - received.size());
    RecordHeader header{};
    std::memcpy(&header, received.data(), sizeof header);
    // Both lengths are checked before they are added up, so an arbitrary 64-bit length from the
    // peer never enters the sum or decides how much is read.
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kVersion ||
        header.nameLength > kMaxMessageName || header.dataLength > kMaxMessageData)
        return -1;
    const std::size_t whole = sizeof header + header.nameLength + header.dataLength;
    // With a 5-byte name and 100 bytes of data the whole is 145, so a bare header still lacks 105.
    // Bytes past the whole make the record malformed, as a connection carries just one.
    return received.size() > whole ? -1 : static_cast<std::ptrdiff_t>(whole - received.size());
}

// The message of a whole record (as RecordMissing counts it); false when its name does not fit
// its id.
bool ParseRecord(std::span<const std::uint8_t> record, Message& message) {
    // Reads the lengths without checking them again, so it must only be given a record for which
    // RecordMissing returned 0.
    RecordHeader header{};
    std::memcpy(&header, record.data(), sizeof header);
    const std::string name(reinterpret_cast<const char*>(record.data()) + sizeof header, header.nameLength);
    const auto data = record.subspan(sizeof header + header.nameLength);
    message.data.assign(data.begin(), data.end());
    message.message = header.message;
    message.wParam = static_cast<WPARAM>(header.wParam);
    message.lParam = static_cast<LPARAM>(header.lParam);
    // Registered ids are per process: the name decides what the message is here.
    if (header.message >= kFirstRegisteredMessage) {
        // The sender's number is replaced by this process's id for the name, which is registered
        // here if new. An empty name gives 0 and the record is refused.
        message.message = RegisterWindowMessage(name);
        if (message.message == 0)
            return false;
    } else if (!name.empty()) {
        // An id below the registered range means the same in each process, so a name beside it is
        // a contradiction.
        return false;
    }
    return true;
}

// The longest note an answer carries; a longer one is cut.
constexpr std::size_t kMaxNote = 64 * 1024;

// Writes the 8-byte answer, then for a note its 4-byte length and its bytes, all under one
// deadline. Without a note nothing follows, not even a zero length. A note of 70000 bytes is cut
// to 65536.
bool WriteAnswer(int peer, std::int64_t answer, std::string_view note) {
    const auto deadline = Clock::now() + kRecordTimeout;
    if (!runtime::WriteExactly(peer, &answer, sizeof answer, deadline))
        return false;
    if (note.empty())
        return true;
    const auto length = static_cast<std::uint32_t>(std::min(note.size(), kMaxNote));
    return runtime::WriteExactly(peer, &length, sizeof length, deadline) &&
           runtime::WriteExactly(peer, note.data(), length, deadline);
}

void SendAnswer(int peer, std::int64_t answer, std::string_view note) {
    WriteAnswer(peer, answer, note);
    close(peer);
}

}  // namespace

// Shared by the copies of a Reply. If the last copy goes without an answer, the destructor closes
// the connection and the sender sees the stream end instead of waiting on. An fd of -1 means it
// was answered.
struct Reply::Peer {
    std::mutex mutex;
    int fd = -1;
    ~Peer() {
        if (fd >= 0)
            close(fd);
    }
};

Reply::Reply(int peer) : peer_(std::make_shared<Peer>()) {
    peer_->fd = peer;
}

void Reply::Send(LRESULT answer, std::string_view note) const {
    if (!peer_)
        return;
    // Held while writing, so of two threads answering at once the first wins and the second finds
    // -1.
    std::lock_guard lock(peer_->mutex);
    if (peer_->fd < 0)
        return;
    SendAnswer(peer_->fd, answer, note);
    // SendAnswer has closed the descriptor; keeping its number would let the destructor close an
    // unrelated file that reused it.
    peer_->fd = -1;
}

void Reply::SendInterim(LRESULT answer) const {
    if (!peer_)
        return;
    std::lock_guard lock(peer_->mutex);
    // The connection stays open for the final Send. An interim answer carries no note, since the
    // other side reads the next 8 bytes as another answer.
    if (peer_->fd >= 0)
        WriteAnswer(peer_->fd, answer, {});
}

bool Reply::IsAnswered() const {
    if (!peer_)
        return true;
    std::lock_guard lock(peer_->mutex);
    return peer_->fd < 0;
}

void Endpoint::State::Answer(const std::shared_ptr<State>& self, int peer,
                             std::span<const std::uint8_t> record) {
    Message message;
    if (!ParseRecord(record, message)) {
        // Until the Reply below takes over the descriptor, each early return has to close it.
        close(peer);
        return;
    }
    GuiRunner runner;
    QuickAnswer quick;
    {
        // The callbacks are copied out and called without the mutex: one that called IsOpen or
        // Close while it was held would deadlock.
        std::lock_guard lock(mutex);
        if (open) {
            runner = runOnGui;
            quick = answerAtOnce;
        }
    }
    if (!runner) {
        close(peer);
        return;
    }
    const Reply reply(peer);
    // True means the message is dealt with here; the callback may keep a copy of the reply and
    // answer later. False passes the message on to the GUI thread.
    if (quick && quick(message, reply))
        return;
    // The GUI thread answers and closes the connection itself, so this thread never waits for
    // it: a message handled in a modal loop does not hold up the messages behind it.
    runner([self, reply, message = std::move(message)] {
        Handler run;
        {
            // The endpoint may have closed while the job was queued, so this is checked again. If
            // it has, the reply is dropped unanswered, which closes the connection.
            std::lock_guard lock(self->mutex);
            if (self->open)
                run = self->handler;
        }
        if (run)
            reply.Send(run(message));
    });
}

Endpoint::Endpoint() : state_(std::make_shared<State>()) {}

Endpoint::~Endpoint() {
    Close();
}

bool Endpoint::Open(std::string_view kind, Handler handler, GuiRunner runOnGui, QuickAnswer answerAtOnce) {
    if (IsOpen() || !PlainKind(kind) || !handler || !runOnGui) {
        errno = EINVAL;
        return false;
    }
    std::string folder;
    if (!runtime::PrivateFolder(folder))
        return false;
    // The sequence number keeps several endpoints of one process apart, as in chat.4321.0.msg and
    // chat.4321.1.msg.
    const std::string path = folder + "/" + std::string(kind) + "." + std::to_string(getpid()) + "." +
                             std::to_string(g_endpointSequence++) + kSuffix;
    State& s = *state_;
    // Held until `open` is set: a message that arrives as soon as the listener starts waits in
    // Answer for this mutex instead of finding the endpoint closed.
    std::lock_guard lock(s.mutex);
    // A socket left at this name belongs to an ended process that had this pid.
    auto self = state_;
    runtime::ListenerLimits limits;
    limits.requestTimeout = kRecordTimeout;
    if (!s.listener.Start(
            path, RecordMissing,
            [self](int peer, std::vector<std::uint8_t> record) { self->Answer(self, peer, record); }, limits))
        return false;
    s.path = path;
    s.handler = std::move(handler);
    s.runOnGui = std::move(runOnGui);
    s.answerAtOnce = std::move(answerAtOnce);
    s.open = true;
    return true;
}

void Endpoint::Close() {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        // Makes a second Close harmless, such as the destructor's after an explicit one.
        if (!s.open)
            return;
        s.open = false;
        s.handler = nullptr;
        s.answerAtOnce = nullptr;
    }
    // Called without the mutex, because a callback still in Answer needs it; a Stop that waited
    // for that callback would otherwise never return.
    s.listener.Stop();
    unlink(s.path.c_str());
    // Jobs still queued on the GUI thread hold the state and find it closed.
    s.runOnGui = nullptr;
}

bool Endpoint::IsOpen() const {
    std::lock_guard lock(state_->mutex);
    return state_->open;
}

std::string Endpoint::Address() const {
    std::lock_guard lock(state_->mutex);
    return state_->path;
}

bool CheckEndpointFolder(std::string& folder, std::string& reason) {
    return runtime::PrivateFolder(folder, &reason);
}

std::vector<std::string> EnumerateEndpoints(std::string_view kind) {
    std::vector<std::string> found;
    std::string folder;
    if (!PlainKind(kind) || !runtime::PrivateFolder(folder))
        return found;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return found;
    // The dot keeps "chat" from matching "chatlog.12.0.msg".
    const std::string prefix = std::string(kind) + ".";
    const std::string suffix = kSuffix;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const long pid = ProcessInName(name);
        if (pid <= 0)
            continue;
        if (pid == getpid())
            continue;
        const std::string path = folder + "/" + name;
        // Signal 0 delivers nothing and only tests for the process. Just ESRCH proves it gone, and
        // then its leftover socket is removed; an error such as EPERM means it exists, so it stays
        // listed.
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            unlink(path.c_str());
            continue;
        }
        found.push_back(path);
    }
    closedir(dir);
    return found;
}

long EndpointProcess(const std::string& address) {
    // Only the last path component is parsed, so dots in folder names do no harm.
    const std::size_t slash = address.rfind('/');
    return ProcessInName(slash == std::string::npos ? std::string_view(address)
                                                    : std::string_view(address).substr(slash + 1));
}

namespace {

// Connects to the endpoint and sends the whole message before `sent`; the connected socket, or
// -1 (errno set).
int SendRecord(const std::string& address, const Message& message, Clock::time_point sent) {
    std::string name;
    if (message.message >= kFirstRegisteredMessage) {
        // The id must have been registered in this process, or there is no name to send and the
        // receiver could not map it.
        name = RegisteredMessageName(message.message);
        if (name.empty()) {
            errno = EINVAL;
            return -1;
        }
    }
    // Refused before connecting, as the receiver's RecordMissing applies the same bound.
    if (message.data.size() > kMaxMessageData) {
        errno = E2BIG;
        return -1;
    }
    const int fd = runtime::ConnectToOwnServer(address, sent);
    if (fd < 0)
        return -1;
    RecordHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.message = message.message;
    header.nameLength = static_cast<std::uint32_t>(name.size());
    header.wParam = message.wParam;
    header.lParam = message.lParam;
    header.dataLength = message.data.size();
    const bool whole =
        runtime::WriteExactly(fd, &header, sizeof header, sent) &&
        (name.empty() || runtime::WriteExactly(fd, name.data(), name.size(), sent)) &&
        (message.data.empty() || runtime::WriteExactly(fd, message.data.data(), message.data.size(), sent));
    if (!whole) {
        const int error = errno;
        close(fd);
        // close may change errno, so it was saved; a failure that set none is reported as a reset
        // connection.
        errno = error ? error : ECONNRESET;
        return -1;
    }
    // The caller now owns the descriptor, reads the answer from it and closes it.
    return fd;
}

}  // namespace

bool SendMessageTimeout(const std::string& address, const Message& message, unsigned timeoutMs,
                        LRESULT* result, unsigned sendTimeoutMs) {
    if (result)
        *result = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // With a timeoutMs of 5000 and a sendTimeoutMs of 1000, the record must be out within 1 second
    // and the answer in within 5. A send limit of 0, or one not below the total, leaves a single
    // deadline.
    const auto sent = sendTimeoutMs > 0 && sendTimeoutMs < timeoutMs
                          ? Clock::now() + std::chrono::milliseconds(sendTimeoutMs)
                          : deadline;
    const int fd = SendRecord(address, message, sent);
    if (fd < 0)
        return false;
    std::int64_t answer = 0;
    // The receiver takes only peers of its own user; it closes without an answer otherwise.
    const bool answered = runtime::ReadExactly(fd, &answer, sizeof answer, deadline);
    const int error = errno;
    close(fd);
    if (!answered) {
        errno = error ? error : ECONNRESET;
        return false;
    }
    if (result)
        *result = static_cast<LRESULT>(answer);
    return true;
}

bool SendMessageAndFollow(const std::string& address, const Message& message, unsigned sendTimeoutMs,
                          const std::function<bool(LRESULT)>& interim, LRESULT* result, std::string* note) {
    if (result)
        *result = 0;
    if (note)
        note->clear();
    // A sendTimeoutMs of 0 means 10 seconds for connecting and sending. The wait for answers that
    // follows has no limit.
    const int fd = SendRecord(
        address, message, Clock::now() + std::chrono::milliseconds(sendTimeoutMs ? sendTimeoutMs : 10000));
    if (fd < 0)
        return false;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    for (;;) {
        std::int64_t answer = 0;
        // Ends without an answer only when the read fails, for instance because the receiver
        // closed the connection or its process ended.
        if (!runtime::ReadExactly(fd, &answer, sizeof answer, runtime::Deadline::max())) {
            if (!errno)
                errno = ECONNRESET;
            return false;
        }
        // Updated for each answer, so after a failure it holds the last interim one, or 0 if none
        // came.
        if (result)
            *result = static_cast<LRESULT>(answer);
        // The callback returns true for an interim answer, which keeps the loop reading, and false
        // for the final one. Without a callback the first answer is final.
        if (interim && interim(static_cast<LRESULT>(answer)))
            continue;
        // A note follows when the receiver gave one; the end of the stream says there is none.
        std::uint32_t length = 0;
        const auto deadline = Clock::now() + kRecordTimeout;
        // The length is checked before memory is set aside for it. A missing or broken note does
        // not undo the answer already received: the call still returns true and leaves the note
        // empty.
        if (runtime::ReadExactly(fd, &length, sizeof length, deadline) && length <= kMaxNote) {
            std::string text(length, '\0');
            if (runtime::ReadExactly(fd, text.data(), length, deadline) && note)
                *note = std::move(text);
        }
        return true;
    }
}

}  // namespace platform::messages
