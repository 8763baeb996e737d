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

// These macros give each subclass class information under its own unqualified name, with a factory
// that calls the default constructor. DeferredHandlers makes its handlers through that factory,
// and the recorded name is the subclass's: "DialogHandler", not "wxDialogXmlHandler".
wxIMPLEMENT_DYNAMIC_CLASS(DialogHandler, wxDialogXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(SizerHandler, wxSizerXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(ButtonHandler, wxButtonXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(StaticTextHandler, wxStaticTextXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(StaticBoxHandler, wxStaticBoxXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(CheckBoxHandler, wxCheckBoxXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(RadioButtonHandler, wxRadioButtonXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(NotebookHandler, wxNotebookXmlHandler);

// Abstract, so its class information has no factory: a set cannot be made without the list of
// classes it stands for.
wxIMPLEMENT_ABSTRACT_CLASS(DeferredHandlers, wxXmlResourceHandler);

namespace {
// Names recorded by InitAllHandlers and read by Tests_AddedHandlerClasses. The reference is to the
// one list, which is constructed on first use.
std::vector<wxString>& Added() {
    static std::vector<wxString> added;
    return added;
}

// The program's handlers after the menu handler, in their fixed order.
const wxClassInfo* const kProgramHandlers[] = {wxCLASSINFO(wxBitmapXmlHandler),
                                               wxCLASSINFO(wxIconXmlHandler),
                                               wxCLASSINFO(wxMenuXmlHandler),
                                               wxCLASSINFO(wxMenuBarXmlHandler),
                                               wxCLASSINFO(DialogHandler),
                                               wxCLASSINFO(wxPanelXmlHandler),
                                               wxCLASSINFO(SizerHandler),
                                               wxCLASSINFO(wxStdDialogButtonSizerXmlHandler),
                                               wxCLASSINFO(ButtonHandler),
                                               wxCLASSINFO(wxBitmapButtonXmlHandler),
                                               wxCLASSINFO(StaticTextHandler),
                                               wxCLASSINFO(StaticBoxHandler),
                                               wxCLASSINFO(wxStaticBitmapXmlHandler),
                                               wxCLASSINFO(wxTreeCtrlXmlHandler),
                                               wxCLASSINFO(wxCalendarCtrlXmlHandler),
                                               wxCLASSINFO(wxListCtrlXmlHandler),
                                               wxCLASSINFO(wxCheckListBoxXmlHandler),
                                               wxCLASSINFO(wxChoiceXmlHandler),
                                               wxCLASSINFO(wxSliderXmlHandler),
                                               wxCLASSINFO(wxGaugeXmlHandler),
                                               wxCLASSINFO(CheckBoxHandler),
                                               wxCLASSINFO(wxToggleButtonXmlHandler),
                                               wxCLASSINFO(wxHtmlWindowXmlHandler),
                                               wxCLASSINFO(wxSpinButtonXmlHandler),
                                               wxCLASSINFO(wxSpinCtrlXmlHandler),
                                               wxCLASSINFO(wxScrollBarXmlHandler),
                                               wxCLASSINFO(wxRadioBoxXmlHandler),
                                               wxCLASSINFO(RadioButtonHandler),
                                               wxCLASSINFO(ComboBoxHandler),
                                               wxCLASSINFO(NotebookHandler),
                                               wxCLASSINFO(wxListbookXmlHandler),
                                               wxCLASSINFO(wxChoicebookXmlHandler),
                                               wxCLASSINFO(wxTextCtrlXmlHandler),
                                               wxCLASSINFO(wxListBoxXmlHandler),
                                               wxCLASSINFO(wxToolBarXmlHandler),
                                               wxCLASSINFO(wxStaticLineXmlHandler),
                                               wxCLASSINFO(wxUnknownWidgetXmlHandler),
                                               wxCLASSINFO(wxGenericDirCtrlXmlHandler),
                                               wxCLASSINFO(wxFrameXmlHandler),
                                               wxCLASSINFO(wxScrolledWindowXmlHandler),
                                               wxCLASSINFO(wxSplitterWindowXmlHandler),
                                               wxCLASSINFO(wxWizardXmlHandler),
                                               wxCLASSINFO(wxStatusBarXmlHandler),
                                               wxCLASSINFO(wxDateCtrlXmlHandler),
                                               wxCLASSINFO(wxMdiXmlHandler)};

}  // namespace

// Stores the class list only; no handler is made here. The class information is borrowed, so it
// must outlive the set.
DeferredHandlers::DeferredHandlers(std::vector<const wxClassInfo*> classes) : classes_(std::move(classes)) {}

// The unique_ptrs in made_ delete the handlers made so far; classes that were never reached have
// nothing to free.
DeferredHandlers::~DeferredHandlers() = default;

// Asks the handlers in list order and stops at the first that accepts, making each one as the
// search reaches it. made_ is thus always a prefix of classes_, index for index. With the
// program's list, a first node of class wxPanel makes the handlers at 0 to 5 and chooses the one
// at 5; a wxBitmap node after it is taken by the one at 0 and makes nothing new. The set must
// already belong to a resource, because new handlers get theirs from GetResource().
bool DeferredHandlers::CanHandle(wxXmlNode* node) {
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        // The index is just past the made prefix, so this class has not been needed before. Once
        // made, an instance is kept for later nodes, since handlers such as ComboBoxHandler carry
        // state from one node to the next.
        if (i == made_.size()) {
            // What wxXmlResource::AddHandler does for a handler it takes.
            auto* handler = static_cast<wxXmlResourceHandler*>(classes_[i]->CreateObject());
            // The handler's node helpers forward to this object, so it has to be in place before
            // CanHandle is called below. The handler owns it and deletes it.
            handler->SetImpl(new wxXmlResourceHandlerImpl(handler));
            handler->SetParentResource(GetResource());
            made_.emplace_back(handler);
        }
        // The choice is remembered for DoCreateResource, which the resource reaches right after a
        // true answer.
        if (made_[i]->CanHandle(node)) {
            chosen_ = made_[i].get();
            return true;
        }
    }
    // A node that nobody takes has caused every handler in the list to be made. chosen_ keeps its
    // earlier value, so it means something only after a true answer.
    return false;
}

// Requires a preceding CanHandle that returned true; chosen_ is null before the first one.
wxObject* DeferredHandlers::DoCreateResource() {
    // Taken before the chosen handler builds the children, which ask this set again.
    wxXmlResourceHandler* handler = chosen_;
    // CreateResource, rather than DoCreateResource, because it first sets the chosen handler's own
    // node, parent and instance, which its DoCreateResource reads.
    return handler->CreateResource(m_node, m_parent, m_instance);
}

// AddHandler appends, so the order of the two calls here is the order in which nodes are offered:
// the menu handler first, then the set.
void InitAllHandlers() {
    wxXmlResource* resource = wxXmlResource::Get();
    auto& added = Added();
    // Only the names start afresh; handlers appended by an earlier call stay in the resource.
    added.clear();
    // The menu handler belongs to the command layer above this library. It is added as itself:
    // the main menu bar, built at start-up, needs no other handler of the program's.
    if (wxObject* object = wxCreateDynamicObject("MenuResHandler")) {
        // The class was found by name alone, so its type is checked before the resource takes
        // ownership. An object of another type is deleted and leaves no name behind.
        if (auto* menuHandler = dynamic_cast<wxXmlResourceHandler*>(object)) {
            added.push_back(menuHandler->GetClassInfo()->GetClassName());
            resource->AddHandler(menuHandler);
        } else {
            delete object;
        }
    }
    std::vector<const wxClassInfo*> classes(std::begin(kProgramHandlers), std::end(kProgramHandlers));
    // Names come from the class information, so they can be listed before any handler exists. This
    // has to precede the move below, which empties the vector. The list ends with 46 names, or 45
    // without the menu handler.
    for (const wxClassInfo* info : classes)
        added.push_back(info->GetClassName());
    resource->AddHandler(new DeferredHandlers(std::move(classes)));
}

// Returns a copy, empty until InitAllHandlers has run. It lists what was registered, whether or
// not each handler has been made yet.
std::vector<wxString> Tests_AddedHandlerClasses() {
    return Added();
}

}  // namespace tarvo::ui::res
