#pragma once
// What a starting instance and the running instance's main frame agree on: the endpoint kind of
// the main frame, the probe message and its answer, and the hand-over marker.

#include "platform/base/wintypes.h"

// The main frame's message endpoint.
constexpr const char* kMainFrameEndpointKind = "penvale";
// The registered probe message; the running instance answers it only once its start-up ended.
constexpr const char* kInstanceProbeMessageName = "penvale_v4";
constexpr LRESULT kInstanceProbeAnswer = 0x50564534;
// The probe's answer once the instance has begun to close (its close question is up, say): a start
// waits until it takes work again or has ended. It gives no work meanwhile.
constexpr LRESULT kInstanceProbeClosing = 0x50564543;
// wParam of the probe: the answering instance brings its window forward itself (no process may
// raise another's window here).
constexpr WPARAM kProbeBringForward = 1;
// wParam of the WM_COPYDATA that carries a second instance's command line (UTF-8 bytes).
constexpr WPARAM kCommandLineHandOver = 1139;
// The answers to a hand-over, given once its work is done: taken and done (every file it named
// opened, every script ran; a note says what the start prints, where converted files went, say),
// taken but some of it failed (the note that comes with the answer says
// what, as the running instance tells its user). Anything else, or none, means it was not taken:
// nothing of it was done.
constexpr LRESULT kHandOverTaken = 1;
constexpr LRESULT kHandOverFailed = 2;
// An answer before the final one: the work was taken and now waits for the running instance's
// user (a box it raised is open); the final answer follows when it is done.
constexpr LRESULT kHandOverWaiting = 3;
// An answer before the final one: the work is queued behind a box or dialog open there and starts
// once its user closes it; until then nothing of it is done.
constexpr LRESULT kHandOverHeld = 4;
