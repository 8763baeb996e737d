// Commands on documents: inserting pages, zooming, page layout and moving between pages.
#include "brenwick_internal.h"
#include "engine_text.h"
#include "file_names.h"
#include "commands/command_table.h"
#include "document_model.h"
#include "panes/engine_panes.h"
#include "panes/option_pages.h"
#include "view/page_view.h"
#include "creation_options.h"
#include "pdf/pdf_create.h"
#include "pdf/pdf_edit.h"
#include "ui_hook.h"

#include "brenwick/parameters.h"
#include "brenwick/session_info.h"

#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filefn.h>

#include <cmath>

namespace brenwick {
namespace {

// Windows virtual-key codes of the plus and minus keys on the main block of the keyboard;
// AddDocumentCommands joins them with kCtrl by | into one shortcut value, as it does with 'C' for
// Copy.
constexpr uint32_t kVkOemPlus = 0xBB, kVkOemMinus = 0xBD;

// Reads by position, and the cast is not checked: index i must be a string parameter in the order
// the command's declare function pushes them. Both callers copy the result into a wxString of
// their own before they change it.
const wxString& StringParameter(const Parameters& p, size_t i) {
    return static_cast<CTarvoStringParameter*>(p[i])->getValue();
}

// Decides whether the edit commands are offered. It leaves out the document's permissions: a
// restricted document still offers them, and MayChange asks the user when one runs.
bool ActiveWritable() {
    Model* model = ActiveModel();
    return model && model->Source() && !model->IsReadOnly();
}

// Whether the edit may show its failure in a message box: a script leaves ShowWarnings out, which
// makes it false, so an unattended run never waits on a box.
bool ShowsWarnings(const Parameters& p) {
    // Found by name and not by index, because its place differs: it is the seventh parameter of
    // InsertPages and the third of AddWatermark.
    for (const CTarvoParameterBase* parameter : p)
        if (wxString(parameter->getName()).IsSameAs("ShowWarnings", false) &&
            parameter->getType() == tarvo::engine::param::kBoolean)
            return static_cast<const CTarvoBooleanParameter*>(parameter)->getValue();
    // Reached only when the list holds no boolean of that name; a declared parameter that is false
    // has already returned false above.
    return true;
}

// A document whose permissions forbid changes (its owner's password guards them) is changed only
// when the user says so, once for the document; a run without warnings (a script's ShowWarnings)
// asked for the change itself.
bool MayChange(Model& model, bool show) {
    // Any one of the three is enough. A run without warnings passes here without SetChangesAgreed,
    // so it does not count as the user's consent: a later edit with warnings still asks.
    if (model.ChangesAgreed() || model.Source()->Info().mayChange || !show)
        return true;
    if (!UserAgrees(EngineText("Engine.Edit.Restricted", {model.Path()}), "no: the document stays as it is"))
        return false;
    // Only a yes is kept. After a no the next edit of the same document asks again.
    model.SetChangesAgreed();
    return true;
}

// Keeps what an edit wrote in `written` as the document's pages; on failure says why (naming
// the file at fault) and keeps the pages as they were.
HRESULT FinishEdit(Model& model, const wxString& written, bool ok, wxString& error, bool show) {
    // Both halves can fail: `ok` is the result of writing the file, TakeEditedPages that of making
    // it the document's pages. Either failure goes on to the clean-up below with its reason in
    // `error`; on success the file is left in place.
    if (ok && TakeEditedPages(model, written, error))
        return S_OK;
    // The name is empty when the edit failed before it had a working file, for instance on a
    // refused input or an empty watermark text.
    if (!written.empty())
        wxRemoveFile(written);
    // Traced whether or not a box is shown, so an unattended run leaves its reason too.
    Trace(2, error);
    wxString answer;
    if (show)
        ShowEngineMessage(error, answer);
    return E_FAIL;
}

// The 1-based pages a SourcePages list names; empty for all (no page listed, or a 0 among them).
std::vector<int> ListedPages(const CTarvoParameterBase* list) {
    // Handed back empty for a missing or wrongly typed list as well, so such a parameter means all
    // pages and not an error.
    std::vector<int> pages;
    if (!list ||
        (list->getType() != tarvo::engine::param::kList && list->getType() != tarvo::engine::param::kArray))
        return pages;
    for (const CTarvoParameterBase* e : static_cast<const CTarvoArrayParameter*>(list)->getElements()) {
        if (e->getType() != tarvo::engine::param::kInteger)
            continue;  // the model the list starts with, for one
        const int32_t page = static_cast<const CTarvoIntegerParameter*>(e)->getValue();
        // A 0 anywhere discards the numbers already collected: 3, 0, 5 gives an empty result,
        // which stands for every page.
        if (page == 0)
            return {};
        // Order and repeats stay as listed: 4, 2, 2 comes back as 4, 2, 2.
        pages.push_back(page);
    }
    return pages;
}

// The indexes into p follow the declaration in AddDocumentCommands: 0 FileName, 1 location, 4
// Page, 5 SourcePages. Parameters 2 and 3, CreateHistoryStep and UpdateView, are not read here. A
// new parameter put in front of these shifts them, and the casts would then read the wrong type.
HRESULT InsertPages(Session& s, const Parameters& p) {
    Model* model = ActiveModel();
    if (!model || !model->Source())
        return E_FAIL;
    // Asked before the file dialog, so nobody picks a file for a document that may not be changed.
    // A no is S_FALSE, the user's choice and not a failure; a cancelled file dialog below ends the
    // same way.
    if (!MayChange(*model, ShowsWarnings(p)))
        return S_FALSE;
    wxString path = StringParameter(p, 0);
    // From the menu or a toolbar (no file named) the user chooses the file, as Open does.
    if (path.empty()) {
        const wxArrayString chosen =
            AskForFiles(s, false, L"InsertPages.command", "Insert Pages from File", Offer::PdfFirst);
        if (chosen.empty())
            return S_FALSE;
        path = chosen[0];
    }
    // 0 puts the pages before the target page, any other value after it; the declaration makes 1
    // the default.
    const uint32_t location = static_cast<CTarvoDwordParameter*>(p[1])->getValue();
    const int32_t pageValue = static_cast<CTarvoEnumParameter*>(p[4])->getValue();
    const std::vector<int> pages = ListedPages(p[5]);
    const size_t count = model->Source()->PageCount();
    // May be null, for a document without an active view; the current page then counts as page 1.
    PageView* view = model->ActiveView();
    // 0 the current page, -1 the last one, otherwise a page number (kept inside the document).
    size_t target = pageValue == 0  ? (view ? view->CurrentPage() : 1)
                    : pageValue < 0 ? count
                                    : static_cast<size_t>(pageValue);
    // In a document of 10 pages, 99 becomes 10 and any negative value has already become 10. A
    // current page of 0 is raised to 1, so that `target - 1` below cannot wrap round.
    target = std::clamp<size_t>(target, 1, count);
    wxString error;
    PdfInput inserted{path, {}};
    // An empty text means the file is accepted. The check comes before any drawing or working
    // file, so FinishEdit is given no file to remove.
    error = InputRefusal(path);
    if (!error.empty())
        return FinishEdit(*model, wxString(), false, error, ShowsWarnings(p));
    // Pictures and text become pages first, as they would in a new document.
    if (!LooksLikePdf(path)) {
        // The drawn form goes into inserted.drawn beside the path; for a PDF that member stays as
        // it was initialised.
        if (!DrawPdfOfFile(path, ReadCreationOptions(), inserted.drawn, error))
            return FinishEdit(*model, wxString(), false, error, ShowsWarnings(p));
    }
    // Made only once the input is known to be usable. From here on the one way out is FinishEdit,
    // which either takes the file over or removes it; an early return added below would leave it
    // behind.
    const wxString written = NewWorkingFile();
    // The position is the number of the document's pages that stay in front of the inserted ones:
    // with page 3 as target, "before" passes 2 and "after" passes 3.
    const bool ok = InsertPdfPages(model->Content(), inserted, location == 0 ? target - 1 : target, pages,
                                   written, error);
    return FinishEdit(*model, written, ok, error, ShowsWarnings(p));
}

// Whether the text was given decides the course: a given text is stamped without a question about
// it, a missing one leads to the dialog. The order matters too: an unusable text is refused before
// the user is asked about a restricted document.
HRESULT AddWatermark(Session& s, const Parameters& p) {
    Model* model = ActiveModel();
    if (!model || !model->Source())
        return E_FAIL;
    // A copy, since the default and the dialog may replace it. The strip in the test below works
    // on yet another copy, so a text given with spaces round it is stamped with them.
    wxString text = StringParameter(p, 0);
    // A text given empty (a script's `/Text ()`) is refused, as the dialog refuses one; only a
    // run without a text gets the usual one.
    if (p[0]->isSet() && wxString(text).Strip(wxString::both).empty()) {
        wxString error = EngineText("Engine.Watermark.NoText");
        return FinishEdit(*model, wxString(), false, error, ShowsWarnings(p));
    }
    if (!MayChange(*model, ShowsWarnings(p)))
        return S_FALSE;
    // Only a run without a text gets here with an empty one, so this fills in what AskWatermark is
    // handed to begin with, together with the declared opacity.
    if (text.empty())
        text = TranslateOr(L"Watermark.Default", "DRAFT");
    double opacity = static_cast<CTarvoDoubleParameter*>(p[1])->getValue();
    // Run without a text (the menu, a toolbar, a watermark drop) the user chooses it, as a file
    // command without a name asks for the file.
    if (!p[0]->isSet() && !AskWatermark(s.Client(), text, opacity))
        return S_FALSE;
    wxString error;
    const wxString written = NewWorkingFile();
    // Reads the document's present content and writes to a separate file, so a failure halfway
    // leaves the document's pages alone.
    const bool ok = StampPdf(model->Content(), written, text, opacity, error);
    return FinishEdit(*model, written, ok, error, ShowsWarnings(p));
}

// A command that acts on the active view.
CommandSpec ViewCommand(const tarvo::engine::CommandRow& row, const char* text, const char* hint,
                        std::function<void(PageView&)> act, std::function<bool(PageView&)> enabled) {
    // The null after the hint is `declare`: these commands take no parameters. The lambdas capture
    // `act` and `enabled` by value because the table keeps them long after this call has returned.
    return CommandSpec{row,
                       text,
                       hint,
                       nullptr,
                       [act](Session&, const Parameters&) {
                           // Looked up at each run and not captured, since the active view changes
                           // while the table is built only once.
                           PageView* view = ActiveView();
                           if (!view)
                               return E_FAIL;
                           act(*view);
                           return S_OK;
                       },
                       [enabled]() {
                           PageView* view = ActiveView();
                           // A null `enabled` means that having a view is enough, which is what
                           // the zoom mode and layout commands pass.
                           return view && (!enabled || enabled(*view));
                       }};
}

CommandSpec ZoomModeCommand(const tarvo::engine::CommandRow& row, const char* text, const char* hint,
                            ZoomMode mode) {
    CommandSpec spec = ViewCommand(
        row, text, hint, [mode](PageView& v) { v.SetZoomMode(mode); }, nullptr);
    // The mark is read from the view each time, not remembered by the command, so it also follows
    // a mode set by ZoomTo or a script.
    spec.checked = [mode] {
        PageView* view = ActiveView();
        return view && view->GetZoomMode() == mode;
    };
    return spec;
}

CommandSpec LayoutCommand(const tarvo::engine::CommandRow& row, const char* text, const char* hint,
                          PageArrangement arrangement) {
    CommandSpec spec = ViewCommand(
        row, text, hint, [arrangement](PageView& v) { v.SetArrangement(arrangement); }, nullptr);
    spec.checked = [arrangement] {
        PageView* view = ActiveView();
        return view && view->GetArrangement() == arrangement;
    };
    return spec;
}

// One target function serves both the move and the enabled state, so the two cannot disagree. On
// page 1, First and Previous both yield 1, the current page, and are disabled; on page 10 of 10,
// Next and Last both yield 10 and are disabled likewise.
CommandSpec PageCommand(const tarvo::engine::CommandRow& row, const char* text, const char* hint,
                        std::function<size_t(const PageView&)> target) {
    return ViewCommand(
        row, text, hint, [target](PageView& v) { v.GoToPage(target(v)); },
        [target](PageView& v) { return v.PageCount() > 0 && target(v) != v.CurrentPage(); });
}

// The view of the document a toolbar shows (the navigation bar's), else the active view.
PageView* ViewOf(ITarvoUnknown* context) {
    // Only a null context falls back to the active view. A context that is no known document gives
    // null, so a toolbar never shows another document's zoom or page as its own.
    if (!context)
        return ActiveView();
    ITarvoComPtr<ITarvoModelInfo> info;
    if (FAILED(context->queryInterface(ITarvoModelInfo::iid, info.putVoid())) || !info)
        return nullptr;
    Model* model = FindModel(info.get());
    return model ? model->ActiveView() : nullptr;
}

// Negative, so they cannot be taken for a percentage. They serve as option values, as the current
// option and as ZoomTo's Factor, and kFitPage is also the lower bound of that parameter: a further
// mode with a smaller number needs the bound lowered.
constexpr int32_t kFitWidth = -1, kFitPage = -2;

wxString PercentText(double factor) {
    // Rounded and not cut off: 0.29 * 100 is 28.999... in floating point and would otherwise show
    // as 28%.
    return wxString::Format("%d%%", static_cast<int>(std::lround(factor * 100)));
}

std::pair<wxString, int32_t> CurrentZoomOption(ITarvoUnknown* context) {
    PageView* view = ViewOf(context);
    // 0 is none of the offered values, so without a view no option matches.
    if (!view)
        return {wxString(), 0};
    if (view->GetZoomMode() == ZoomMode::Width)
        return {TranslateOr(L"Zoom.FitWidth", "Fit Width"), kFitWidth};
    if (view->GetZoomMode() == ZoomMode::Page)
        return {TranslateOr(L"Zoom.FitPage", "Fit Page"), kFitPage};
    // The other modes, actual size and fit height, show as the percentage they come to. A factor
    // of 1.333 gives "133%" and 133, which need not be among the offered options.
    return {PercentText(view->ZoomFactor()), static_cast<int32_t>(std::lround(view->ZoomFactor() * 100))};
}

HRESULT ZoomTo(Session&, const Parameters& p) {
    PageView* view = ActiveView();
    if (!view)
        return E_FAIL;
    // A percentage, or one of the two negative fit values: 150 sets the factor 1.5. The values
    // from 0 to 9 lie within the declared range but are refused below; 0 is also the parameter's
    // default.
    const int32_t factor = static_cast<CTarvoIntegerParameter*>(p[0])->getValue();
    if (factor == kFitWidth)
        view->SetZoomMode(ZoomMode::Width);
    else if (factor == kFitPage)
        view->SetZoomMode(ZoomMode::Page);
    else if (factor >= 10)
        view->SetZoomFactor(factor / 100.0);
    else
        return E_INVALIDARG;
    return S_OK;
}

// Here the fit modes have numbers of their own, 1 to 4, unlike ZoomTo with its negative factors.
HRESULT ZoomByScript(Session&, const Parameters& p) {
    PageView* view = ActiveView();
    if (!view)
        return E_FAIL;
    auto* factor = static_cast<CTarvoDoubleParameter*>(p[0]);
    auto* mode = static_cast<CTarvoEnumParameter*>(p[1]);
    // The mode wins over the factor.
    if (mode->isSet()) {
        // The order must match the numbers of the Mode parameter declared for Zoom.command: 2,
        // Width, reads modes[1]. The range check comes first because the value is used as an
        // index.
        static const ZoomMode modes[] = {ZoomMode::Actual, ZoomMode::Width, ZoomMode::Height, ZoomMode::Page};
        const int32_t value = mode->getValue();
        if (value < 1 || value > 4)
            return E_INVALIDARG;
        view->SetZoomMode(modes[value - 1]);
        return S_OK;
    }
    // With neither given the call is refused; the declared defaults do not stand in for a choice.
    if (!factor->isSet())
        return E_INVALIDARG;
    view->SetZoomFactor(factor->getValue() / 100.0);
    return S_OK;
}

HRESULT GoToPageNumber(Session&, const Parameters& p) {
    PageView* view = ActiveView();
    if (!view)
        return E_FAIL;
    const int32_t page = static_cast<CTarvoIntegerParameter*>(p[0])->getValue();
    // A number outside the document is refused and not moved to the nearest page, unlike the
    // target of InsertPages: in a document of 10 pages, 11 is E_INVALIDARG.
    if (page < 1 || static_cast<size_t>(page) > view->PageCount())
        return E_INVALIDARG;
    view->GoToPage(static_cast<size_t>(page));
    return S_OK;
}

// What Copy would copy: the focused pane's selection, else the active view's.
bool CanCopy() {
    // A true result means the focused pane answers for the copy, even when it has nothing
    // selected; the view is then not asked, so Copy is disabled rather than copying from somewhere
    // else.
    wxString text;
    if (FocusedPaneSelection(text))
        return !text.empty();
    PageView* view = ActiveView();
    // Compared with S_OK because S_FALSE also counts as a success code and would pass a SUCCEEDED
    // test.
    return view && view->canCopy() == S_OK;
}

// Asks the same sources in the same order as CanCopy; changing one without the other would enable
// Copy for something it does not copy.
HRESULT CopyToClipboard(Session&, const Parameters&) {
    // Owned by this function until SetData takes it, so every return before that has to delete it.
    wxDataObject* data = nullptr;
    wxString text;
    if (FocusedPaneSelection(text)) {
        if (text.empty())
            return E_FAIL;
        data = new wxTextDataObject(text);
    } else if (PageView* view = ActiveView(); !view || view->copy(&data) != S_OK || !data) {
        // Covers a copy that failed yet left an object; with no view the pointer is still null,
        // and deleting null does nothing.
        delete data;
        return E_FAIL;
    }
    // Opens the clipboard and closes it again when the function returns; it tests false when the
    // clipboard could not be opened.
    wxClipboardLocker lock;
    if (!lock) {
        delete data;
        return E_FAIL;
    }
    return wxTheClipboard->SetData(data) ? S_OK : E_FAIL;  // the clipboard owns it either way
}

HRESULT ShowProperties(Session& s, const Parameters&) {
    ITarvoClientApp* client = s.Client();
    ITarvoComPtr<ITarvoDocOptionPanesManager> manager;
    // The dialog belongs to the client, which is asked for it through its interface; without a
    // client, or with one that lacks the interface, the command fails.
    if (!client || FAILED(client->queryInterface(ITarvoDocOptionPanesManager::iid, manager.putVoid())) ||
        !manager)
        return E_FAIL;
    return manager->showDocumentProperties(L"DocProps.Title", L"DocProps.General");
}

}  // namespace

// Each entry ties a parameter declaration to the function that reads it. Most of those functions
// read by index, so the order of the push_back calls is part of the contract between the two.
void AddDocumentCommands() {
    AddCommand(CommandSpec{{"DocumentProperties.command", "DocumentProperties.menuItem", category::kView, 0,
                            nullptr, MenuGroup::DocumentProperties},
                           "Document P&roperties...",
                           "Shows the properties of the document",
                           nullptr,
                           ShowProperties,
                           [] { return ActiveModel() != nullptr; }});
    AddCommand(CommandSpec{{"Copy.command", "Copy.menuItem", category::kEdit, kCtrl | 'C', wxART_COPY,
                            MenuGroup::Edit, ToolbarGroup::StandardEdit},
                           "&Copy",
                           "Copies the selection",
                           nullptr,
                           CopyToClipboard,
                           CanCopy});
    AddCommand(
        CommandSpec{{"InsertPages.command", "InsertPages.menuItem", category::kInsert, 0,
                     "insert-object-symbolic", MenuGroup::Insert, ToolbarGroup::Editing},
                    "&Pages from File...",
                    "Inserts the pages of a file",
                    [](Parameters& p) {
                        // Without a file name the user is asked; without a page, after the current one.
                        p.push_back(new CTarvoStringParameter("FileName"));
                        // 0 is before the page and 1, the default, after it.
                        p.push_back(new CTarvoDwordParameter("location", 1, 0, 1));
                        p.push_back(new CTarvoBooleanParameter("CreateHistoryStep", false));
                        p.push_back(new CTarvoBooleanParameter("UpdateView", true));
                        // The two names stand for values InsertPages treats specially; a positive
                        // number is taken as the page itself.
                        p.push_back(new CTarvoEnumParameter("Page", {{"Current", 0}, {"Last", -1}}, 0, true));
                        // A list's first element is the model a script's values are read into; 0
                        // (its default) stands for every page.
                        auto* pages = new CTarvoListParameter("SourcePages");
                        pages->append(new CTarvoIntegerParameter("SourcePages", 0, 0, INT32_MAX));
                        p.push_back(pages);
                        p.push_back(new CTarvoBooleanParameter("ShowWarnings", true));
                    },
                    InsertPages,
                    ActiveWritable});
    AddCommand(CommandSpec{{"AddWatermarkOnAllPages.command", "AddWatermarkOnAllPages.menuItem",
                            category::kInsert, 0, nullptr, MenuGroup::Insert},
                           "&Watermark...",
                           "Puts a text across every page",
                           [](Parameters& p) {
                               // Whether this one was set is what AddWatermark goes by, so an
                               // empty text given and no text at all are different cases.
                               p.push_back(new CTarvoStringParameter("Text"));
                               p.push_back(new CTarvoDoubleParameter("Opacity", 0.25, 0, 1));
                               p.push_back(new CTarvoBooleanParameter("ShowWarnings", true));
                           },
                           AddWatermark,
                           ActiveWritable});
    // The same direction goes to Zoom and CanZoom, true for larger and false for smaller, so the
    // command is disabled when the view can go no further that way.
    AddCommand(ViewCommand(
        {"ZoomIn.command", "ZoomIn.menuItem", category::kDocument, kCtrl | kVkOemPlus, wxART_PLUS,
         MenuGroup::Zoom, ToolbarGroup::Zoom},
        "Zoom &In", "Shows the pages larger", [](PageView& v) { v.Zoom(true); },
        [](PageView& v) { return v.CanZoom(true); }));
    AddCommand(ViewCommand(
        {"ZoomOut.command", "ZoomOut.menuItem", category::kDocument, kCtrl | kVkOemMinus, wxART_MINUS,
         MenuGroup::Zoom, ToolbarGroup::Zoom},
        "Zoom O&ut", "Shows the pages smaller", [](PageView& v) { v.Zoom(false); },
        [](PageView& v) { return v.CanZoom(false); }));
    AddCommand(ZoomModeCommand({"ZoomActual.command", "ZoomActual.menuItem", category::kDocument, 0,
                                "zoom-original", MenuGroup::Zoom, ToolbarGroup::Zoom},
                               "&Actual Size", "Shows the pages at their size", ZoomMode::Actual));
    AddCommand(ZoomModeCommand({"ZoomWidth.command", "ZoomWidth.menuItem", category::kDocument, 0,
                                "object-flip-horizontal", MenuGroup::Zoom, ToolbarGroup::Zoom},
                               "Fit &Width", "Fits the pages to the window's width", ZoomMode::Width));
    AddCommand(ZoomModeCommand({"ZoomHeight.command", "ZoomHeight.menuItem", category::kDocument, 0,
                                "object-flip-vertical", MenuGroup::Zoom, ToolbarGroup::Zoom},
                               "Fit &Height", "Fits the pages to the window's height", ZoomMode::Height));
    AddCommand(ZoomModeCommand({"ZoomPage.command", "ZoomPage.menuItem", category::kDocument, 0,
                                "zoom-fit-best", MenuGroup::Zoom, ToolbarGroup::Zoom},
                               "Fit &Page", "Fits a whole page into the window", ZoomMode::Page));
    // Built in a variable because its text, options and current option are set after the row. It
    // is in no menu, only in the zoom toolbar.
    CommandSpec zoomTo{
        {"ZoomTo.command", "ZoomTo.menuItem", category::kDocument, 0, "edit-find", MenuGroup::None,
         ToolbarGroup::Zoom},
        "&Zoom",
        "Shows the pages at the chosen zoom",
        [](Parameters& p) { p.push_back(new CTarvoIntegerParameter("Factor", 0, kFitPage, 800, true)); },
        ZoomTo,
        [] { return ActiveView() != nullptr; }};
    // Takes the text from the same pair as the current option, so the two always agree.
    zoomTo.text = [](ITarvoUnknown* context) { return CurrentZoomOption(context).first; };
    zoomTo.currentOption = CurrentZoomOption;
    // The value is the percentage that ZoomTo takes as its Factor, the text its display form: 75
    // goes through 0.75 to "75%".
    for (int32_t percent : {50, 75, 100, 125, 150, 200, 300, 400})
        zoomTo.options.emplace_back(PercentText(percent / 100.0), percent);
    // Key and value repeat those in CurrentZoomOption and must stay the same there. The text is
    // looked up here once, when the table is built, while CurrentZoomOption looks it up at each
    // call.
    zoomTo.options.emplace_back(TranslateOr(L"Zoom.FitWidth", "Fit Width"), kFitWidth);
    zoomTo.options.emplace_back(TranslateOr(L"Zoom.FitPage", "Fit Page"), kFitPage);
    AddCommand(std::move(zoomTo));
    AddCommand(
        CommandSpec{{"Zoom.command", "Zoom.menuItem", category::kDocument, 0, nullptr},
                    "Zoom",
                    "Sets the zoom or a fit mode",
                    [](Parameters& p) {
                        p.push_back(new CTarvoDoubleParameter("Factor", 100, 10, 800));
                        // These numbers index the modes array in ZoomByScript, less one; add or
                        // reorder them in both places.
                        p.push_back(new CTarvoEnumParameter(
                            "Mode", {{"Actual", 1}, {"Width", 2}, {"Height", 3}, {"Page", 4}}, 1, false));
                    },
                    ZoomByScript,
                    [] { return ActiveView() != nullptr; }});
    AddCommand(LayoutCommand({"LayoutOnePage.command", "LayoutOnePage.menuItem", category::kDocument, 0,
                              "view-paged-symbolic", MenuGroup::Layout, ToolbarGroup::ZoomLayout},
                             "&One Page", "Shows the pages one below the other", PageArrangement::OnePage));
    AddCommand(LayoutCommand({"LayoutTwoPages.command", "LayoutTwoPages.menuItem", category::kDocument, 0,
                              "view-dual-symbolic", MenuGroup::Layout, ToolbarGroup::ZoomLayout},
                             "&Two Pages", "Shows the pages side by side in pairs",
                             PageArrangement::TwoPages));
    AddCommand(LayoutCommand(
        {"LayoutTwoPagesOddRight.command", "LayoutTwoPagesOddRight.menuItem", category::kDocument, 0,
         "view-grid-symbolic", MenuGroup::Layout, ToolbarGroup::ZoomLayout},
        "Two Pages, &Cover Alone", "Shows the first page alone, then the pages in pairs",
        PageArrangement::TwoPagesOddRight));
    AddCommand(PageCommand({"NavigateFirstPage.command", "NavigateFirstPage.menuItem", category::kDocument, 0,
                            wxART_GOTO_FIRST, MenuGroup::Pages},
                           "&First Page", "Goes to the first page",
                           [](const PageView&) { return size_t{1}; }));
    AddCommand(PageCommand({"NavigatePreviousPage.command", "NavigatePreviousPage.menuItem",
                            category::kDocument, 0, wxART_GO_BACK, MenuGroup::Pages},
                           "Pre&vious Page", "Goes to the previous page",
                           [](const PageView& v) { return v.CurrentPage() > 1 ? v.CurrentPage() - 1 : 1; }));
    // The smaller of the two keeps the target inside the document: on page 10 of 10 it is min(11,
    // 10), so 10.
    AddCommand(PageCommand({"NavigateNextPage.command", "NavigateNextPage.menuItem", category::kDocument, 0,
                            wxART_GO_FORWARD, MenuGroup::Pages},
                           "&Next Page", "Goes to the next page",
                           [](const PageView& v) { return std::min(v.CurrentPage() + 1, v.PageCount()); }));
    AddCommand(PageCommand({"NavigateLastPage.command", "NavigateLastPage.menuItem", category::kDocument, 0,
                            wxART_GOTO_LAST, MenuGroup::Pages},
                           "&Last Page", "Goes to the last page",
                           [](const PageView& v) { return v.PageCount(); }));
    // The upper bound is INT32_MAX because the declaration knows no document; GoToPageNumber
    // compares with the actual page count.
    CommandSpec pageNumber{
        {"NavigatePageNumber.command", "NavigatePageNumber.menuItem", category::kDocument, 0,
         "go-jump-symbolic", MenuGroup::None, ToolbarGroup::ZoomPageNumber},
        "&Go to Page",
        "Goes to the page of the number",
        [](Parameters& p) { p.push_back(new CTarvoIntegerParameter("Page", 1, 1, INT32_MAX, true)); },
        GoToPageNumber,
        [] { return ActiveView() != nullptr; }};
    pageNumber.text = [](ITarvoUnknown* context) {
        PageView* view = ViewOf(context);
        // Empty when there is no view or no current page yet, so the field never shows a 0.
        return view && view->CurrentPage() > 0 ? wxString::Format("%zu", view->CurrentPage()) : wxString();
    };
    AddCommand(std::move(pageNumber));
}

}  // namespace brenwick
