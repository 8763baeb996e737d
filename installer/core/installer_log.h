#pragma once
// The set-up program's log: one line of text per step, appended to "<product>_Log.txt" in the
// working folder. Until the working folder is ready the lines wait in Options::pendingLog.

#include <functional>
#include <string>
#include <string_view>

namespace quenby {

struct Options;

// productName without blanks, followed by "_Log.txt".
std::string GetLogFileName(const Options& options);

// Stores one line; false only when it was lost. The file is opened and closed for every line, so
// what was logged is on disk even when the process ends abruptly.
bool WriteLog(Options& options, std::string_view message);
// The same for the running set-up program's options (see SetLogOptions).
bool WriteLog(std::string_view message);
// Formats like printf, then logs.
bool WriteLogF(Options& options, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The options the one-argument WriteLog uses; set by the application object.
void SetLogOptions(Options* options);

// At the end of a run: lines still held (a silent run, or a run that ended before the working
// folder was prepared) go to the working folder's log, or to standard error when that cannot be
// written.
void FlushPendingLog(Options& options);

// Asks for another folder when the log cannot be written (the working-folder prompt); returns it
// with the data folder appended and created, or empty when the user gives up.
using FolderChooser = std::function<std::string(Options& options)>;
FolderChooser SetLogFolderChooser(FolderChooser chooser);

// Tells the user that the log cannot be written (the wizard shows a box), before the folder
// prompt; without one the text goes to standard error after the caption.
using LogWarning = std::function<void(const std::string& text, const std::string& caption)>;
LogWarning SetLogWarning(LogWarning warning);

// The set-up program's log in reporting failed checks (platform::ReportFailedChecksAndGoOn): on
// the thread that called SetLogOptions (the main one) the line joins the running program's log; it
// always goes to standard error as well, so the answer is false.
bool LogFailedCheck(const std::string& line);

// Forgets a remembered fall-back (a new run in the same process, tests).
void ResetLogFallback();

}  // namespace quenby
