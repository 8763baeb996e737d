#pragma once
// The text of a caught exception, for the caller's log or trace: a catch-all handler that goes
// on still says what it caught. Writes nothing itself.

#include <exception>
#include <string>

namespace platform {

// what() of a std::exception; "unknown exception" for anything else thrown, and for a null pointer.
std::string ExceptionText(const std::exception_ptr& error);

}  // namespace platform
