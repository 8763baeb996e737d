#pragma once
// The framework's trace of a caught exception. A catch-all handler that goes on logs what it
// caught as a warning; the program's log target writes it to the application log.

#include <string_view>

namespace tarvo::ui {

// In a catch handler: logs "<context>: <what() of a std::exception, else "unknown exception">".
void LogCaught(std::string_view context);

}  // namespace tarvo::ui
