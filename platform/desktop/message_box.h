#pragma once
// Every message box and question of the program goes through ShowMessageBox: one caption rule (an
// empty caption is the product's name, storage_paths.h), one hook through which tests answer, and
// one answer for a box nobody can see. The platform links no GUI, so the window layer hands over
// what puts a box on the screen (SetMessageBoxShower). Until it has, or when it says that no box
// may show now (a close signal ended the modal dialogs), the text goes to the application log and
// standard error and the answer is the box's cancel one, else its default one.
// Styles and answers are wxWidgets' (wxOK, wxYES_NO, wxCANCEL, wxNO_DEFAULT, wxICON_...; wxOK,
// wxYES, wxNO, wxCANCEL). The one header of the platform that needs wxWidgets' base headers: only
// window code includes it.

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace platform {

// A question's buttons named in the words of the question instead of Yes, No and Cancel; an empty
// label keeps the toolkit's.
struct MessageBoxLabels {
    wxString yes, no, cancel;
};

// Shows the box over parent (the active window when null) and answers the button chosen.
int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent = nullptr,
                   const MessageBoxLabels& labels = {});

// The caption a box shows: the given one, the product's name for an empty one.
wxString MessageBoxCaption(const wxString& given);

// Puts a box on the screen, its caption chosen already, and answers the button; 0 when no box may
// show now. Null (the start) shows none.
using MessageBoxShower = int (*)(const wxString& text, const wxString& caption, long style, wxWindow* parent,
                                 const MessageBoxLabels& labels);
void SetMessageBoxShower(MessageBoxShower shower);

// Answers every box instead of showing it, given the caption the box would show; null shows them
// again.
using MessageBoxHook = std::function<int(const wxString& text, const wxString& caption, long style)>;
void Tests_SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
