#pragma once
// Message boxes of the set-up program. Every box and question goes through one replaceable
// function, so tests answer them and a run without a display still ends.

#include <cstddef>
#include <functional>
#include <string>

class wxMessageDialog;

namespace quenby {

struct Options;

// Box styles and answers, with the original's values.
constexpr unsigned kMbOk = 0x0;
constexpr unsigned kMbYesNo = 0x4;
constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconQuestion = 0x20;
constexpr unsigned kMbIconWarning = 0x30;
constexpr unsigned kMbIconInformation = 0x40;
constexpr int kIdOk = 1;
// A box closed without a button: Escape, its close box, or a close signal.
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

using MessageBoxHandler =
    std::function<int(const std::string& text, const std::string& caption, unsigned style)>;

// Shows a box and returns the answer. Without a handler set, the box shows when a display can be
// reached; otherwise the text goes to standard error and the answer is OK, or Yes for a question
// (which ends a prompt loop instead of repeating it).
int QuenbyMessageBox(const std::string& text, const std::string& caption, unsigned style);
// Whether a box shows as a window (a display can be reached, or a test answers boxes) rather than
// as a line on standard error.
bool CanShowBoxes();
// Labels a box's Yes, No and OK buttons with the toolkit catalogue's texts in the program's
// language: GTK would label its stock buttons in the process's locale instead.
void LabelBoxButtons(wxMessageDialog& box);
// For a close signal, on the toolkit's thread: every modal dialog open now but the main window
// (boxes, the licence window, the folder chooser) ends as its cancel answer would, and every box
// and dialog from now on answers cancel at once. `close` runs on the toolkit's thread once none is
// open any more and the code that asked has gone on.
void EndDialogsForClose(std::function<void()> close);
// The same from any thread, with nothing to run afterwards.
void EndDialogsForCloseFromAnyThread();
// Counts the modal dialogs that open, which EndDialogsForClose ends: before any can open.
void TrackDialogs();
// Tests: boxes and dialogs show again after EndDialogsForClose.
void Tests_ShowDialogsAgain();

// Replaces the function behind every box (an empty handler restores the default); returns the
// previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The text with the middle of every word longer than `maxChars` bytes cut out ("..." in its place,
// a path keeping its last name): a box wraps only between words, and one long path would widen it
// past the screen.
std::string FitWords(const std::string& text, std::size_t maxChars);

// Logs the text (after the system error number when asked) and shows it with the exclamation icon;
// the caption is the label product name, followed by " - " and the suffix when there is one.
void ShowMessage(Options& options, const std::string& text, const std::string& captionSuffix,
                 bool withSystemError);
// Shows a numbered error from the error table in the UI language.
void ReportError(Options& options, int error, bool withSystemError = false);
// The same with `extra` appended to the error's message.
void ReportErrorWithText(Options& options, int error, const std::string& extra, bool withSystemError = false);

// The string ids of an error's message and caption (caption 0: none).
struct ErrorTexts {
    unsigned message;
    unsigned caption;
};
ErrorTexts ErrorTableEntry(int error);

}  // namespace quenby
