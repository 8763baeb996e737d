#pragma once
// The restart prompt's seam: tests answer the prompt instead of a user.

#include <functional>

class wxRestartDlg;

// Called with the built prompt instead of showing it modally; answers the ending button's id.
using RestartPromptHook = std::function<int(wxRestartDlg& prompt)>;
void Tests_SetRestartPromptHook(RestartPromptHook hook);
