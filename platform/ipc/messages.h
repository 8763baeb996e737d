#pragma once
// Window messages between processes of one user: registered message names, endpoints that a
// receiving window opens, and a bounded, timed send to the endpoints of other processes.
//
// An endpoint is a Unix socket in $XDG_RUNTIME_DIR/velbrook/ (folder mode 0700). It takes a
// connection only from a process of the same user (SO_PEERCRED), reads one bounded record within
// a deadline (many peers at once, a bounded number per process), hands the message to the
// receiver's GUI thread and sends back the answer it gives there. A sender talks only to an
// endpoint that a process of its own user serves. Registered
// messages travel by name, so both sides agree on them whatever ids their own tables gave.
// Reports failure through results and errno; logs nothing.

#include "platform/base/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::messages {

// Registered message ids start here; the table is the process's own.
constexpr UINT kFirstRegisteredMessage = 0xC000;
// The largest data a message may carry, and the longest registered name.
constexpr std::size_t kMaxMessageData = 4u << 20;
constexpr std::size_t kMaxMessageName = 255;

// The id of the registered message `name` (the same id for the same name, case ignored); 0 for
// an empty or too long name.
UINT RegisterWindowMessage(std::string_view name);
// The name of a registered id; empty when the id is not one.
std::string RegisteredMessageName(UINT id);

struct Message {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::vector<std::uint8_t> data;  // WM_COPYDATA's data; empty for other messages
};

// Answers a message on the receiver's GUI thread.
using Handler = std::function<LRESULT(const Message&)>;
// Runs a job on the receiver's GUI thread (later, from the event loop).
using GuiRunner = std::function<void(std::function<void()>)>;

// The way back to the sender of one message: the first Send answers it, from any thread, now or
// later; copies share it. When the last copy goes unanswered the connection closes, and the
// sender learns that no answer came.
class Reply {
public:
    Reply() = default;
    explicit Reply(int peer);  // takes the connected socket
    // The final answer; a note (a few lines of text for the sender to show) may follow it, which
    // only SendMessageAndFollow reads.
    void Send(LRESULT answer, std::string_view note = {}) const;
    // An answer that is not the last: the connection stays open for the final one. Only a sender
    // that follows the answers (SendMessageAndFollow) waits for more.
    void SendInterim(LRESULT answer) const;
    bool IsAnswered() const;

private:
    struct Peer;
    std::shared_ptr<Peer> peer_;
};

// Takes a message on the endpoint's own thread, whatever the GUI thread is doing (a modal loop,
// say): true when it answers it through `reply` (at once, or later from any thread); false passes
// the message on to the GUI thread.
using QuickAnswer = std::function<bool(const Message&, const Reply& reply)>;

// The receiving end of one window.
class Endpoint {
public:
    Endpoint();
    ~Endpoint();  // closes
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    // Opens an endpoint of kind `kind` (a plain name such as the program's) for this process.
    // Each message is answered by `answerAtOnce` when it gives an answer, else by `handler`, run
    // through `runOnGui`. False (errno set) when the folder or the socket cannot be made.
    bool Open(std::string_view kind, Handler handler, GuiRunner runOnGui, QuickAnswer answerAtOnce = {});
    // Stops taking messages; a message still waiting for the GUI thread gets no answer.
    void Close();
    bool IsOpen() const;
    // The endpoint's address, for SendMessageTimeout.
    std::string Address() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Whether the private folder that endpoints live in can be had. False (errno set) when it cannot,
// with the folder refused and why in a few words: messages and single instance are off then.
bool CheckEndpointFolder(std::string& folder, std::string& reason);

// The endpoints of kind `kind` that other processes of this user have open, in no set order
// (the toplevel windows of EnumWindows). Leftovers of ended processes are removed.
std::vector<std::string> EnumerateEndpoints(std::string_view kind);
// The process that serves the endpoint at `address` (an address EnumerateEndpoints gave); 0 when
// the address names none.
long EndpointProcess(const std::string& address);

// Sends a message to an endpoint and waits at most `timeoutMs` for its answer (the whole message
// must be sent within `sendTimeoutMs`, when given, which is less). False (errno set)
// when the endpoint is gone, refuses the message or does not answer in time; the data must fit
// kMaxMessageData and a registered message must have been registered here.
bool SendMessageTimeout(const std::string& address, const Message& message, unsigned timeoutMs,
                        LRESULT* result, unsigned sendTimeoutMs = 0);

// Sends a message (within `sendTimeoutMs`) and waits for its answers as long as the receiver keeps
// the connection open, with no time limit: each answer for which `interim` answers true is handed
// to it and the wait goes on; the first other one is the result, with the note that came with it.
// False (errno set) when the message could not be sent or the connection closed before a final
// answer; `result` then holds the last interim answer (0 when none came).
bool SendMessageAndFollow(const std::string& address, const Message& message, unsigned sendTimeoutMs,
                          const std::function<bool(LRESULT)>& interim, LRESULT* result, std::string* note);

}  // namespace platform::messages
