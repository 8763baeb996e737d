// Registration of the program's XRC handlers.
#include "ui/framework/xrc_handlers.h"

#include "ui/framework/xrc_combo_box_handler.h"

#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xh_bmpbt.h>
#include <wx/xrc/xh_cald.h>
#include <wx/xrc/xh_chckl.h>
#include <wx/xrc/xh_choic.h>
#include <wx/xrc/xh_choicbk.h>
#include <wx/xrc/xh_datectrl.h>
#include <wx/xrc/xh_frame.h>
#include <wx/xrc/xh_gauge.h>
#include <wx/xrc/xh_gdctl.h>
#include <wx/xrc/xh_html.h>
#include <wx/xrc/xh_listb.h>
#include <wx/xrc/xh_listbk.h>
#include <wx/xrc/xh_listc.h>
#include <wx/xrc/xh_mdi.h>
#include <wx/xrc/xh_menu.h>
#include <wx/xrc/xh_panel.h>
#include <wx/xrc/xh_radbx.h>
#include <wx/xrc/xh_scrol.h>
#include <wx/xrc/xh_scwin.h>
#include <wx/xrc/xh_slidr.h>
#include <wx/xrc/xh_spin.h>
#include <wx/xrc/xh_split.h>
#include <wx/xrc/xh_statbar.h>
#include <wx/xrc/xh_stbmp.h>
#include <wx/xrc/xh_stlin.h>
#include <wx/xrc/xh_text.h>
#include <wx/xrc/xh_tglbtn.h>
#include <wx/xrc/xh_toolb.h>
#include <wx/xrc/xh_tree.h>
#include <wx/xrc/xh_unkwn.h>
#include <wx/xrc/xh_wizrd.h>

namespace tarvo::ui::res {

wxIMPLEMENT_DYNAMIC_CLASS(DialogHandler, wxDialogXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(SizerHandler, wxSizerXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(ButtonHandler, wxButtonXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(StaticTextHandler, wxStaticTextXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(StaticBoxHandler, wxStaticBoxXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(CheckBoxHandler, wxCheckBoxXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(RadioButtonHandler, wxRadioButtonXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(NotebookHandler, wxNotebookXmlHandler);

namespace {
std::vector<wxString>& Added() {
    static std::vector<wxString> added;
    return added;
}
}  // namespace

void InitAllHandlers() {
    wxXmlResource* resource = wxXmlResource::Get();
    auto& added = Added();
    added.clear();
    auto add = [&](wxXmlResourceHandler* handler) {
        added.push_back(handler->GetClassInfo()->GetClassName());
        resource->AddHandler(handler);
    };
    // The menu handler belongs to the command layer above this library.
    if (wxObject* object = wxCreateDynamicObject("MenuResHandler")) {
        if (auto* menuHandler = dynamic_cast<wxXmlResourceHandler*>(object))
            add(menuHandler);
        else
            delete object;
    }
    add(new wxBitmapXmlHandler);
    add(new wxIconXmlHandler);
    add(new wxMenuXmlHandler);
    add(new wxMenuBarXmlHandler);
    add(new DialogHandler);
    add(new wxPanelXmlHandler);
    add(new SizerHandler);
    add(new wxStdDialogButtonSizerXmlHandler);
    add(new ButtonHandler);
    add(new wxBitmapButtonXmlHandler);
    add(new StaticTextHandler);
    add(new StaticBoxHandler);
    add(new wxStaticBitmapXmlHandler);
    add(new wxTreeCtrlXmlHandler);
    add(new wxCalendarCtrlXmlHandler);
    add(new wxListCtrlXmlHandler);
    add(new wxCheckListBoxXmlHandler);
    add(new wxChoiceXmlHandler);
    add(new wxSliderXmlHandler);
    add(new wxGaugeXmlHandler);
    add(new CheckBoxHandler);
    add(new wxToggleButtonXmlHandler);
    add(new wxHtmlWindowXmlHandler);
    add(new wxSpinButtonXmlHandler);
    add(new wxSpinCtrlXmlHandler);
    add(new wxScrollBarXmlHandler);
    add(new wxRadioBoxXmlHandler);
    add(new RadioButtonHandler);
    add(new ComboBoxHandler);
    add(new NotebookHandler);
    add(new wxListbookXmlHandler);
    add(new wxChoicebookXmlHandler);
    add(new wxTextCtrlXmlHandler);
    add(new wxListBoxXmlHandler);
    add(new wxToolBarXmlHandler);
    add(new wxStaticLineXmlHandler);
    add(new wxUnknownWidgetXmlHandler);
    add(new wxGenericDirCtrlXmlHandler);
    add(new wxFrameXmlHandler);
    add(new wxScrolledWindowXmlHandler);
    add(new wxSplitterWindowXmlHandler);
    add(new wxWizardXmlHandler);
    add(new wxStatusBarXmlHandler);
    add(new wxDateCtrlXmlHandler);
    add(new wxMdiXmlHandler);
}

std::vector<wxString> Tests_AddedHandlerClasses() {
    return Added();
}

}  // namespace tarvo::ui::res
