// Widths of lists and choice boxes for the texts they show.
#include "ui/framework/controls/list_columns.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace tarvo::ui {

namespace {

void WidenColumns(wxListCtrl* list, bool cells) {
    if (!list)
        return;
    // The widths in the resources are the English headers'; a longer translation needs more.
    int total = 0;
    for (int i = 0; i < list->GetColumnCount(); ++i) {
        const int given = list->GetColumnWidth(i);
        list->SetColumnWidth(i, wxLIST_AUTOSIZE_USEHEADER);
        int width = std::max(given, list->GetColumnWidth(i));
        if (cells && list->GetItemCount() > 0) {
            list->SetColumnWidth(i, wxLIST_AUTOSIZE);
            width = std::max(width, list->GetColumnWidth(i));
        }
        list->SetColumnWidth(i, width);
        total += width;
    }
    // The list grows with its columns, room kept for a vertical scroll bar, so that no
    // horizontal one appears.
    const int frame = list->GetSize().x - list->GetClientSize().x;
    const int needed = total + std::max(frame, 0) + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
    wxSize min = list->GetMinSize();
    if (min.x < needed) {
        min.x = needed;
        list->SetMinSize(min);
    }
}

}  // namespace

void WidenColumnsToHeaders(wxListCtrl* list) {
    WidenColumns(list, false);
}

void WidenColumnsToTexts(wxListCtrl* list) {
    WidenColumns(list, true);
}

void WidenFieldToText(wxTextCtrl* field, const wxString& widest) {
    if (!field)
        return;
    // A character more: the field's padding is known exactly only once it is shown.
    const int needed = field->GetSizeFromTextSize(field->GetTextExtent(widest).x).x + field->GetCharWidth();
    wxSize min = field->GetMinSize();
    if (min.x < needed) {
        min.x = needed;
        field->SetMinSize(min);
        field->InvalidateBestSize();
    }
}

void WidenChoicesToItems(wxWindow* window) {
    if (!window)
        return;
    auto* combo = dynamic_cast<wxComboBox*>(window);
    auto* choice = dynamic_cast<wxChoice*>(window);
    wxItemContainer* items = combo && combo->HasFlag(wxCB_READONLY) ? static_cast<wxItemContainer*>(combo)
                                                                    : static_cast<wxItemContainer*>(choice);
    if (items && items->GetCount() > 0) {
        int widest = 0;
        for (unsigned i = 0; i < items->GetCount(); ++i)
            widest = std::max(widest, window->GetTextExtent(items->GetString(i)).x);
        // Two characters more: the box's padding is known exactly only once it is shown.
        const int needed =
            (combo ? combo->GetSizeFromTextSize(widest).x : choice->GetSizeFromTextSize(widest).x) +
            2 * window->GetCharWidth();
        wxSize min = window->GetMinSize();
        if (min.x < needed && window->GetSize().x < needed) {
            min.x = needed;
            window->SetMinSize(min);
            window->InvalidateBestSize();
        }
    }
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            WidenChoicesToItems(child);
}

}  // namespace tarvo::ui
