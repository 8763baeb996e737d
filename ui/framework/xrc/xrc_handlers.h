#pragma once

// The XRC handlers: wxWidgets' standard set, registered at start-up (InitResourceLoader), and the
// program's, appended by the main frame after it, so the standard handler wins for every class
// both know and only the menu classes reach the program's own handler.

#include <wx/xrc/xh_bttn.h>
#include <wx/xrc/xh_chckb.h>
#include <wx/xrc/xh_dlg.h>
#include <wx/xrc/xh_notbk.h>
#include <wx/xrc/xh_radbt.h>
#include <wx/xrc/xh_sizer.h>
#include <wx/xrc/xh_stbox.h>
#include <wx/xrc/xh_sttxt.h>
#include <wx/xrc/xmlres.h>

#include <memory>
#include <utility>
#include <vector>

namespace tarvo::ui::res {

// Named subclasses of the stock handlers; they add and change nothing.
class DialogHandler : public wxDialogXmlHandler {
    wxDECLARE_DYNAMIC_CLASS(DialogHandler);
};
class SizerHandler : public wxSizerXmlHandler {
    wxDECLARE_DYNAMIC_CLASS(SizerHandler);
};
class ButtonHandler : public wxButtonXmlHandler {
    wxDECLARE_DYNAMIC_CLASS(ButtonHandler);
};
class StaticTextHandler : public wxStaticTextXmlHandler {
    wxDECLARE_DYNAMIC_CLASS(StaticTextHandler);
};
class StaticBoxHandler : public wxStaticBoxXmlHandler {
    wxDECLARE_DYNAMIC_CLASS(StaticBoxHandler);
};
class CheckBoxHandler : public wxCheckBoxXmlHandler {
    wxDECLARE_DYNAMIC_CLASS(CheckBoxHandler);
};
class RadioButtonHandler : public wxRadioButtonXmlHandler {
    wxDECLARE_DYNAMIC_CLASS(RadioButtonHandler);
};
class NotebookHandler : public wxNotebookXmlHandler {
    wxDECLARE_DYNAMIC_CLASS(NotebookHandler);
};

// Handlers that take their place in a resource's list as one, each made only when the resource
// first asks it about a node (every handler before it declined the node). Each handler costs
// its style tables; most resources never reach most handlers. They answer in their order,
// exactly as if added one by one.
class DeferredHandlers : public wxXmlResourceHandler {
public:
    // A node class that none of the handlers before `first` takes, whatever its state: a node of
    // that class is asked of `first` and the ones after it only, so the ones before need not be
    // made for it. `first` null: none of the handlers takes it.
    struct FirstTaker {
        const char* nodeClass;
        const wxClassInfo* first;
    };

    // Each class must be a wxXmlResourceHandler made through its class information.
    explicit DeferredHandlers(std::vector<const wxClassInfo*> classes,
                              const std::vector<FirstTaker>& known = {});
    ~DeferredHandlers() override;

    bool CanHandle(wxXmlNode* node) override;
    wxObject* DoCreateResource() override;

    // How many of the handlers have been made so far.
    std::size_t MadeCount() const;

private:
    std::vector<const wxClassInfo*> classes_;
    // Where asking about a node of each known class starts.
    std::vector<std::pair<wxString, std::size_t>> starts_;
    // By the index of the class; null until first asked.
    std::vector<std::unique_ptr<wxXmlResourceHandler>> made_;
    wxXmlResourceHandler* chosen_ = nullptr;
    wxDECLARE_ABSTRACT_CLASS(DeferredHandlers);
};

// wxWidgets' standard handlers, in the order wxXmlResource::InitAllHandlers adds them, and the
// node classes whose first taker among them is known (the classes the main menu bar asks about).
std::vector<const wxClassInfo*> StandardHandlerClasses();
std::vector<DeferredHandlers::FirstTaker> StandardFirstTakers();

// Appends wxWidgets' standard handlers to `resource` in their order, as one DeferredHandlers
// (what wxXmlResource::InitAllHandlers adds, made when first needed). Answers the set, which
// the resource owns.
DeferredHandlers* AddStandardHandlers(wxXmlResource& resource);

// Appends the program's 46 handlers, in their fixed order, to the global wxXmlResource, which
// owns them from then on. The first is the menu handler of the command layer, made through its
// class information "MenuResHandler" (left out while no such class is linked); the others are
// made when first needed (DeferredHandlers). Runs once, when the main frame is created; a
// second call would append a second set.
void InitAllHandlers();

// Class names of the handlers the last InitAllHandlers appended, in order.
std::vector<wxString> Tests_AddedHandlerClasses();

}  // namespace tarvo::ui::res
