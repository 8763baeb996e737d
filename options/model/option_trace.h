#pragma once
// The option model's diagnostic seam. The model traces every failure where it happens and carries
// on; this headless library cannot reach the program's event tracer, so the program connects one
// here at start-up. Until then traces go nowhere.

#include <string_view>

// Receives one diagnostic line. Called on the thread that hit the failure.
using OptionTraceSink = void (*)(std::string_view text);

// Replaces the sink (null: traces are dropped) and returns the previous one.
OptionTraceSink SetOptionTraceSink(OptionTraceSink sink);

// Hands one line to the current sink.
void TraceOption(std::string_view text);

// In a catch handler that goes on: hands "<context>: <what the handler caught>" to the sink
// (what() of a std::exception, else "unknown exception").
void TraceOptionCaught(std::string_view context);
