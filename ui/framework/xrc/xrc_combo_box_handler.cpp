/*
 * Builds a combo box from its XRC node, with one handler taking both the box and its items. While
 * the box is being made, its item nodes come back into DoCreateResource, which gathers their raw
 * texts in items_ and makes no object for them.
 */
#include "ui/framework/xrc/xrc_combo_box_handler.h"

#include <wx/combobox.h>
#include <wx/xml/xml.h>

namespace tarvo::ui::res {

wxIMPLEMENT_DYNAMIC_CLASS(ComboBoxHandler, wxXmlResourceHandler);

ComboBoxHandler::ComboBoxHandler() {
    XRC_ADD_STYLE(wxCB_SIMPLE);
    XRC_ADD_STYLE(wxCB_SORT);
    XRC_ADD_STYLE(wxCB_READONLY);
    XRC_ADD_STYLE(wxCB_DROPDOWN);
    AddWindowStyles();
}

bool ComboBoxHandler::CanHandle(wxXmlNode* node) {
    return IsOfClass(node, "wxComboBox") || (insideBox_ && node->GetName() == "item");
}

wxObject* ComboBoxHandler::DoCreateResource() {
    if (m_class != "wxComboBox") {
        // An item inside the box: collected as written, translated below.
        items_.Add(GetNodeContent(m_node));
        return nullptr;
    }
    const long selection = GetLong("selection", -1);
    insideBox_ = true;
    // Offers the children to this handler alone; insideBox_ has to be set by now for CanHandle to
    // take them.
    CreateChildrenPrivately(nullptr, GetParamNode("content"));

    wxArrayString items;
    for (const wxString& item : items_)
        items.Add(Translate(item));

    XRC_MAKE_INSTANCE(control, wxComboBox)
    control->Create(m_parentAsWindow, GetID(), Translate(GetText("value")), GetPosition(), GetSize(), items,
                    GetStyle(), wxDefaultValidator, GetName());
    if (selection != -1)
        control->SetSelection(static_cast<int>(selection));
    SetupWindow(control);
    // The handler outlives the box, so the next one must start with an empty list.
    items_.Clear();
    return control;
}

}  // namespace tarvo::ui::res
