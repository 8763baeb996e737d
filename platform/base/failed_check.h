#pragma once
// Failed toolkit and program checks (wxASSERT, wxCHECK, wxFAIL) in the builds users run: the
// check's line goes to the program's log and to standard error, and the program goes on. Never a
// dialog: a user can do nothing with one.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Takes a failed check's line into the program's log. Answers whether the log also wrote it to
// standard error; when it did not (or the log cannot take it now), the line goes there after it.
using FailedCheckLog = std::function<bool(const std::string& line)>;

// "assertion "<condition>" failed in <function>() at <file>:<line>", then ": <message>" if any.
std::string FailedCheckLine(std::string_view file, int line, std::string_view function,
                            std::string_view condition, std::string_view message);

// Reports one failed check through `log` (which may be empty) and standard error. A check that
// fails while its report is written is not reported again.
void ReportFailedCheck(const FailedCheckLog& log, std::string_view file, int line, std::string_view function,
                       std::string_view condition, std::string_view message);

// Makes ReportFailedCheck, with `log`, the handler of every failed check from now on.
void ReportFailedChecksAndGoOn(FailedCheckLog log);

}  // namespace platform
