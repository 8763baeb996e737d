#pragma once

// Widths of lists and choice boxes for the texts they show. GUI thread only.

class wxListCtrl;
class wxString;
class wxTextCtrl;
class wxWindow;

namespace tarvo::ui {

// Widens each column of a report list to show its header's text whole, in the language shown;
// a column given more keeps its width. The list's least width grows to hold its columns.
void WidenColumnsToHeaders(wxListCtrl* list);

// Widens each column of a report list to show its header and every cell of its rows whole; a
// column given more keeps its width. The list's least width grows to hold its columns.
void WidenColumnsToTexts(wxListCtrl* list);

// Makes the text field at least wide enough to show `widest`, the longest text the program puts
// there, whole, in the field's font.
void WidenFieldToText(wxTextCtrl* field, const wxString& widest);

// Makes every read-only combo box and choice below the window at least wide enough to show its
// longest item whole, in the language shown.
void WidenChoicesToItems(wxWindow* window);

}  // namespace tarvo::ui
