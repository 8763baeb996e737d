// Registration of the XRC handlers: wxWidgets' standard set and the program's.
#include "ui/framework/xrc/xrc_handlers.h"

#include "ui/framework/xrc/xrc_combo_box_handler.h"

#include <wx/xml/xml.h>
#include <wx/xrc/xh_all.h>

#include <algorithm>

namespace tarvo::ui::res {

// These macros give each class the run-time class info that wxCLASSINFO names in the tables below,
// together with a factory that calls the default constructor. DeferredHandlers makes its handlers
// through that factory, so a handler class listed there has to have both.
wxIMPLEMENT_DYNAMIC_CLASS(DialogHandler, wxDialogXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(SizerHandler, wxSizerXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(ButtonHandler, wxButtonXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(StaticTextHandler, wxStaticTextXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(StaticBoxHandler, wxStaticBoxXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(CheckBoxHandler, wxCheckBoxXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(RadioButtonHandler, wxRadioButtonXmlHandler);
wxIMPLEMENT_DYNAMIC_CLASS(NotebookHandler, wxNotebookXmlHandler);

// Abstract here means that the class info has no factory: a set is built with its list of classes,
// which a default constructor could not supply.
wxIMPLEMENT_ABSTRACT_CLASS(DeferredHandlers, wxXmlResourceHandler);

namespace {
// The class names registered by the last InitAllHandlers, in the order they are asked. Being a
// static inside a function, the list is built on first use and does not depend on the start-up
// order of other globals.
std::vector<wxString>& Added() {
    static std::vector<wxString> added;
    return added;
}

// wxWidgets 3.2's standard handlers, in the order and under the conditions of its
// wxXmlResource::InitAllHandlers: first those it always adds, then the others in the
// alphabetical order of their wxUSE_ conditions.
const wxClassInfo* const kStandardHandlers[] = {
    wxCLASSINFO(wxUnknownWidgetXmlHandler),
    wxCLASSINFO(wxBitmapXmlHandler),
    wxCLASSINFO(wxIconXmlHandler),
    wxCLASSINFO(wxDialogXmlHandler),
    wxCLASSINFO(wxPanelXmlHandler),
    wxCLASSINFO(wxSizerXmlHandler),
    wxCLASSINFO(wxFrameXmlHandler),
    wxCLASSINFO(wxScrolledWindowXmlHandler),
#if wxUSE_ACTIVITYINDICATOR
    wxCLASSINFO(wxActivityIndicatorXmlHandler),
#endif
#if wxUSE_ANIMATIONCTRL
    wxCLASSINFO(wxAnimationCtrlXmlHandler),
#endif
#if wxUSE_BANNERWINDOW
    wxCLASSINFO(wxBannerWindowXmlHandler),
#endif
#if wxUSE_BITMAPCOMBOBOX
    wxCLASSINFO(wxBitmapComboBoxXmlHandler),
#endif
#if wxUSE_BMPBUTTON
    wxCLASSINFO(wxBitmapButtonXmlHandler),
#endif
#if wxUSE_BOOKCTRL
    wxCLASSINFO(wxPropertySheetDialogXmlHandler),
#endif
#if wxUSE_BUTTON
    wxCLASSINFO(wxStdDialogButtonSizerXmlHandler),
    wxCLASSINFO(wxButtonXmlHandler),
#endif
#if wxUSE_CALENDARCTRL
    wxCLASSINFO(wxCalendarCtrlXmlHandler),
#endif
#if wxUSE_CHECKBOX
    wxCLASSINFO(wxCheckBoxXmlHandler),
#endif
#if wxUSE_CHECKLISTBOX
    wxCLASSINFO(wxCheckListBoxXmlHandler),
#endif
#if wxUSE_CHOICE
    wxCLASSINFO(wxChoiceXmlHandler),
#endif
#if wxUSE_CHOICEBOOK
    wxCLASSINFO(wxChoicebookXmlHandler),
#endif
#if wxUSE_COLLPANE
    wxCLASSINFO(wxCollapsiblePaneXmlHandler),
#endif
#if wxUSE_COLOURPICKERCTRL
    wxCLASSINFO(wxColourPickerCtrlXmlHandler),
#endif
#if wxUSE_COMBOBOX
    wxCLASSINFO(wxComboBoxXmlHandler),
#endif
#if wxUSE_COMBOCTRL
    wxCLASSINFO(wxComboCtrlXmlHandler),
#endif
#if wxUSE_COMMANDLINKBUTTON
    wxCLASSINFO(wxCommandLinkButtonXmlHandler),
#endif
#if wxUSE_DATAVIEWCTRL
    wxCLASSINFO(wxDataViewXmlHandler),
#endif
#if wxUSE_DATEPICKCTRL
    wxCLASSINFO(wxDateCtrlXmlHandler),
#endif
#if wxUSE_DIRDLG
    wxCLASSINFO(wxGenericDirCtrlXmlHandler),
#endif
#if wxUSE_DIRPICKERCTRL
    wxCLASSINFO(wxDirPickerCtrlXmlHandler),
#endif
#if wxUSE_EDITABLELISTBOX
    wxCLASSINFO(wxEditableListBoxXmlHandler),
#endif
#if wxUSE_FILECTRL
    wxCLASSINFO(wxFileCtrlXmlHandler),
#endif
#if wxUSE_FILEPICKERCTRL
    wxCLASSINFO(wxFilePickerCtrlXmlHandler),
#endif
#if wxUSE_FONTPICKERCTRL
    wxCLASSINFO(wxFontPickerCtrlXmlHandler),
#endif
#if wxUSE_GAUGE
    wxCLASSINFO(wxGaugeXmlHandler),
#endif
#if wxUSE_GRID
    wxCLASSINFO(wxGridXmlHandler),
#endif
#if wxUSE_HTML
    wxCLASSINFO(wxHtmlWindowXmlHandler),
    wxCLASSINFO(wxSimpleHtmlListBoxXmlHandler),
#endif
#if wxUSE_HYPERLINKCTRL
    wxCLASSINFO(wxHyperlinkCtrlXmlHandler),
#endif
#if wxUSE_INFOBAR
    wxCLASSINFO(wxInfoBarXmlHandler),
#endif
#if wxUSE_LISTBOOK
    wxCLASSINFO(wxListbookXmlHandler),
#endif
#if wxUSE_LISTBOX
    wxCLASSINFO(wxListBoxXmlHandler),
#endif
#if wxUSE_LISTCTRL
    wxCLASSINFO(wxListCtrlXmlHandler),
#endif
#if wxUSE_MDI
    wxCLASSINFO(wxMdiXmlHandler),
#endif
#if wxUSE_MENUS
    wxCLASSINFO(wxMenuXmlHandler),
#if wxUSE_MENUBAR
    wxCLASSINFO(wxMenuBarXmlHandler),
#endif
#endif
#if wxUSE_NOTEBOOK
    wxCLASSINFO(wxNotebookXmlHandler),
#endif
#if wxUSE_ODCOMBOBOX
    wxCLASSINFO(wxOwnerDrawnComboBoxXmlHandler),
#endif
#if wxUSE_RADIOBOX
    wxCLASSINFO(wxRadioBoxXmlHandler),
#endif
#if wxUSE_RADIOBTN
    wxCLASSINFO(wxRadioButtonXmlHandler),
#endif
#if wxUSE_SCROLLBAR
    wxCLASSINFO(wxScrollBarXmlHandler),
#endif
#if wxUSE_SEARCHCTRL
    wxCLASSINFO(wxSearchCtrlXmlHandler),
#endif
#if wxUSE_BOOKCTRL
    wxCLASSINFO(wxSimplebookXmlHandler),
#endif
#if wxUSE_SLIDER
    wxCLASSINFO(wxSliderXmlHandler),
#endif
#if wxUSE_SPINBTN
    wxCLASSINFO(wxSpinButtonXmlHandler),
#endif
#if wxUSE_SPINCTRL
    wxCLASSINFO(wxSpinCtrlXmlHandler),
    wxCLASSINFO(wxSpinCtrlDoubleXmlHandler),
#endif
#if wxUSE_SPLITTER
    wxCLASSINFO(wxSplitterWindowXmlHandler),
#endif
#if wxUSE_STATBMP
    wxCLASSINFO(wxStaticBitmapXmlHandler),
#endif
#if wxUSE_STATBOX
    wxCLASSINFO(wxStaticBoxXmlHandler),
#endif
#if wxUSE_STATLINE
    wxCLASSINFO(wxStaticLineXmlHandler),
#endif
#if wxUSE_STATTEXT
    wxCLASSINFO(wxStaticTextXmlHandler),
#endif
#if wxUSE_STATUSBAR
    wxCLASSINFO(wxStatusBarXmlHandler),
#endif
#if wxUSE_TEXTCTRL
    wxCLASSINFO(wxTextCtrlXmlHandler),
#endif
#if wxUSE_TOGGLEBTN
    wxCLASSINFO(wxToggleButtonXmlHandler),
#endif
#if wxUSE_TIMEPICKCTRL
    wxCLASSINFO(wxTimeCtrlXmlHandler),
#endif
#if wxUSE_TOOLBAR
    wxCLASSINFO(wxToolBarXmlHandler),
#endif
#if wxUSE_TOOLBOOK
    wxCLASSINFO(wxToolbookXmlHandler),
#endif
#if wxUSE_TREEBOOK
    wxCLASSINFO(wxTreebookXmlHandler),
#endif
#if wxUSE_TREECTRL
    wxCLASSINFO(wxTreeCtrlXmlHandler),
#endif
#if wxUSE_WIZARDDLG
    wxCLASSINFO(wxWizardXmlHandler),
#endif
};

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

// Stands for a whole ordered list of handlers while the resource sees a single one. made_ runs
// parallel to classes_: slot i holds the handler of class i, or null until a lookup gets that far.
// It takes its size from classes_ after the move, so classes_ has to be declared before it.
DeferredHandlers::DeferredHandlers(std::vector<const wxClassInfo*> classes,
                                   const std::vector<FirstTaker>& known)
    : classes_(std::move(classes)), made_(classes_.size()) {
    for (const FirstTaker& taker : known) {
        // A null taker is not found either, so first is the end of the list; the test below lets
        // that case through on purpose.
        const auto first = std::find(classes_.begin(), classes_.end(), taker.first);
        // A taker that is not in the set would skip nothing safely: it is left out.
        if (taker.first && first == classes_.end())
            continue;
        // Keeps the index at which the search for this node class begins. For a null taker it
        // equals the size of classes_, so CanHandle has nothing left to ask and refuses the node
        // without making a handler.
        starts_.emplace_back(wxString::FromUTF8(taker.nodeClass), first - classes_.begin());
    }
}

// The handlers made so far belong to made_ and go with the set; chosen_ only points at one of
// them.
DeferredHandlers::~DeferredHandlers() = default;

// Counts the slots that lookups have filled; a set that no node has reached yet answers 0.
std::size_t DeferredHandlers::MadeCount() const {
    return std::count_if(made_.begin(), made_.end(), [](const auto& handler) { return handler != nullptr; });
}

// Asks the handlers in list order, making each missing one on the way, and remembers the first
// that accepts in chosen_ for the DoCreateResource that follows. If the third handler takes the
// first node, three are made and the others wait. A node that is refused makes every handler from
// the starting index on and leaves chosen_ as it was.
bool DeferredHandlers::CanHandle(wxXmlNode* node) {
    std::size_t i = 0;
    if (!starts_.empty()) {
        // A node without the attribute gives an empty string and is normally searched for from
        // index 0.
        const wxString nodeClass = node->GetAttribute("class");
        for (const auto& [name, start] : starts_)
            if (nodeClass == name) {
                // Skips the handlers before the known taker, which then need not be made. This is
                // a starting point and not a decision: the taker is still asked, and if it
                // refuses, the search goes on behind it.
                i = start;
                break;
            }
    }
    for (; i < classes_.size(); ++i) {
        if (!made_[i]) {
            // What wxXmlResource::AddHandler does for a handler it takes.
            auto* handler = static_cast<wxXmlResourceHandler*>(classes_[i]->CreateObject());
            // A handler passes calls such as IsOfClass on to its impl, so this has to be in place
            // before the CanHandle below. The handler owns the impl and deletes it.
            handler->SetImpl(new wxXmlResourceHandlerImpl(handler));
            // The set learns its own resource when it is added to one, so AddHandler has to come
            // before the first lookup.
            handler->SetParentResource(GetResource());
            made_[i].reset(handler);
        }
        // Handlers are asked afresh for each node, and the same objects are kept, because an
        // answer can depend on state: ComboBoxHandler takes an "item" only once insideBox_ is set.
        // Remembering answers by class name would break that.
        if (made_[i]->CanHandle(node)) {
            chosen_ = made_[i].get();
            return true;
        }
    }
    return false;
}

wxObject* DeferredHandlers::DoCreateResource() {
    // Taken before the chosen handler builds the children, which ask this set again.
    wxXmlResourceHandler* handler = chosen_;
    // Goes through CreateResource and not straight to DoCreateResource, since it is CreateResource
    // that fills in the chosen handler's own node, class, parent and instance. m_instance hands on
    // an object that exists already, so that the handler sets it up instead of making a new one.
    return handler->CreateResource(m_node, m_parent, m_instance);
}

// Copies the table, whose order counts: where two handlers would accept a node, the earlier one
// gets it.
std::vector<const wxClassInfo*> StandardHandlerClasses() {
    return {std::begin(kStandardHandlers), std::end(kStandardHandlers)};
}

// The shortcuts for the standard list. They hold only while no handler placed before a named taker
// accepts that node class, and while none in the list accepts a class with a null taker; check
// both when the list changes.
std::vector<DeferredHandlers::FirstTaker> StandardFirstTakers() {
    // A standard handler takes a node by its class name alone (inside an object of its own, also
    // by its item names, such as "sizeritem"): before the menu bar's handler none takes a menu
    // bar, and none takes the program's menus, which the command layer's handler takes.
    return {{"wxMenuBar", wxCLASSINFO(wxMenuBarXmlHandler)}, {"tarvo::Menu", nullptr}};
}

// The resource owns the set once it is added, so the caller may use the returned pointer, for
// instance to read MadeCount, but must not delete it. The set must be on the heap for the same
// reason.
DeferredHandlers* AddStandardHandlers(wxXmlResource& resource) {
    auto* standard = new DeferredHandlers(StandardHandlerClasses(), StandardFirstTakers());
    resource.AddHandler(standard);
    return standard;
}

// Registers the program's handlers with the global resource: first the menu handler, if its class
// is linked in, then one set for all the others. The resource asks handlers in the order they were
// added, so a node that the menu handler takes never reaches the set and makes nothing in it.
void InitAllHandlers() {
    wxXmlResource* resource = wxXmlResource::Get();
    auto& added = Added();
    // Starts the list over, so that a repeated call does not list the names twice.
    added.clear();
    // The menu handler belongs to the command layer above this library. It is added as itself:
    // the main menu bar, built at start-up, needs no other handler of the program's.
    if (wxObject* object = wxCreateDynamicObject("MenuResHandler")) {
        // The object was made by looking up its class name at run time, which spares this library
        // a dependency on the layer above. With no class of that name the lookup gives null, and
        // the name is not listed.
        if (auto* menuHandler = dynamic_cast<wxXmlResourceHandler*>(object)) {
            added.push_back(menuHandler->GetClassInfo()->GetClassName());
            // The resource takes ownership here.
            resource->AddHandler(menuHandler);
        } else {
            // An object that is not a handler finds no owner, so it is released at once.
            delete object;
        }
    }
    std::vector<const wxClassInfo*> classes(std::begin(kProgramHandlers), std::end(kProgramHandlers));
    // Records the names of the whole set although none of its handlers exists yet: the list tells
    // what is registered, not what has been made. The loop has to run before classes is moved away
    // below.
    for (const wxClassInfo* info : classes)
        added.push_back(info->GetClassName());
    // No first takers are passed, so each search in this set begins at index 0.
    resource->AddHandler(new DeferredHandlers(std::move(classes)));
}

// Hands out a copy, so a test can keep it across another InitAllHandlers. The menu handler comes
// first when it was found, then the classes of kProgramHandlers in table order.
std::vector<wxString> Tests_AddedHandlerClasses() {
    return Added();
}

}  // namespace tarvo::ui::res
