// Commands on documents: inserting pages, zooming, page layout and moving between pages.
#include "brenwick_internal.h"
#include "command_table.h"
#include "document_model.h"
#include "page_view.h"

#include "brenwick/parameters.h"
#include "brenwick/session_info.h"

namespace brenwick {
namespace {

// The modifier sits above the low 16 bits, so it can be or-ed with a key code without touching it:
// kCtrl | kVkOemPlus is 0x100BB.
constexpr uint32_t kCtrl = 1u << 16;
constexpr uint32_t kVkOemPlus = 0xBB, kVkOemMinus = 0xBD;

// The casts here and below are unchecked: index and type must match the order in which
// AddDocumentCommands pushes the parameters of the command.
const wxString& StringParameter(const Parameters& p, size_t i) {
    return static_cast<CTarvoStringParameter*>(p[i])->getValue();
}
bool BoolParameter(const Parameters& p, size_t i) {
    return static_cast<CTarvoBooleanParameter*>(p[i])->getValue();
}

bool ActiveWritable() {
    Model* model = ActiveModel();
    return model && model->Source() && !model->IsReadOnly();
}

// Reads its parameters by position: 0 the file name, 1 the location, 3 whether to refresh the
// views, 4 the page. The model is checked again here because the command can also be reached
// without its enabled test having run first.
HRESULT InsertPages(Session&, const Parameters& p) {
    Model* model = ActiveModel();
    if (!model || !model->Source())
        return E_FAIL;
    const wxString& path = StringParameter(p, 0);
    const uint32_t location = static_cast<CTarvoDwordParameter*>(p[1])->getValue();
    const bool updateView = BoolParameter(p, 3);
    const int32_t pageValue = static_cast<CTarvoEnumParameter*>(p[4])->getValue();
    wxString error;
    // The other file is opened before the document is touched, so one that cannot be opened leaves
    // the pages and the modified flag as they were.
    std::unique_ptr<PdfSource> inserted = PdfSource::Open(path, error);
    if (!inserted) {
        Trace(2, "cannot insert " + path + ": " + error);
        return E_FAIL;
    }
    PdfSource& source = *model->Source();
    // May be null: a document without an active view counts page 1 as its current page.
    PageView* view = model->ActiveView();
    // 0 the current page, -1 the last one, otherwise a page number (kept inside the document).
    size_t target = pageValue == 0  ? (view ? view->CurrentPage() : 1)
                    : pageValue < 0 ? source.PageCount()
                                    : static_cast<size_t>(pageValue);
    // Page numbers count from 1. In a document of 10 pages a request for page 25 becomes 10. The
    // lower bound also keeps the unsigned target - 1 below from wrapping.
    target = std::clamp<size_t>(target, 1, source.PageCount());
    // With target 3, location 0 passes 2 and any other location passes 3; with target 1, location
    // 0 passes 0.
    source.InsertPages(*inserted, location == 0 ? target - 1 : target);
    model->SetModified(true);
    if (updateView) {
        // A copy, because Views() refers to the model's own list and views register and unregister
        // themselves there; a change during the loop would invalidate its iterators.
        const std::vector<PageView*> views = model->Views();
        for (PageView* v : views) {
            v->Relayout();
            if (ITarvoViewport* viewport = v->Viewport())
                viewport->eraseBackground();
        }
    }
    // Fired even when the views were not refreshed. The cast matters: Model has two interface
    // bases and the sender travels as void*, so listeners must get the address of the
    // ITarvoModelInfo part. Delivery is synchronous, so the listeners have run before the command
    // returns.
    Events().fire(tarvo::engine::events::kZoomOrLayoutChanged, static_cast<ITarvoModelInfo*>(model));
    return S_OK;
}

// A command that acts on the active view.
CommandSpec ViewCommand(const char* name, const char* text, const char* hint, uint32_t shortcut,
                        std::function<void(PageView&)> act, std::function<bool(PageView&)> enabled) {
    // The initializers are positional and must follow the member order of CommandSpec; the nullptr
    // stands where InsertPages.command has its parameter builder. Both lambdas look up the active
    // view at each call instead of keeping one, since the command outlives the views it acts on.
    return CommandSpec{name,
                       text,
                       hint,
                       "Document.command.category",
                       shortcut,
                       nullptr,
                       [act](Session&, const Parameters&) {
                           PageView* view = ActiveView();
                           if (!view)
                               return E_FAIL;
                           act(*view);
                           return S_OK;
                       },
                       [enabled]() {
                           // Without an active view the command is disabled; an empty `enabled`
                           // adds no further condition.
                           PageView* view = ActiveView();
                           return view && (!enabled || enabled(*view));
                       }};
}

// No shortcut and no extra condition, so a zoom mode can be chosen whenever a view is active, even
// if that mode is already set.
CommandSpec ZoomModeCommand(const char* name, const char* text, const char* hint, ZoomMode mode) {
    return ViewCommand(
        name, text, hint, 0, [mode](PageView& v) { v.SetZoomMode(mode); }, nullptr);
}

// The same `target` function gives the page to go to and decides whether the command is enabled,
// so the two cannot disagree. The command is disabled when the target is the current page: on page
// 5 of 5 the next page is min(6, 5) = 5. The page count is tested first because a view without
// pages would still get target 1 from the first-page command.
CommandSpec PageCommand(const char* name, const char* text, const char* hint,
                        std::function<size_t(const PageView&)> target) {
    return ViewCommand(
        name, text, hint, 0, [target](PageView& v) { v.GoToPage(target(v)); },
        [target](PageView& v) { return v.PageCount() > 0 && target(v) != v.CurrentPage(); });
}

}  // namespace

// The names registered here are the ones PlaceDocumentCommands puts into menus and tool bars, so a
// renamed command must be changed in both places.
void AddDocumentCommands() {
    AddCommand(
        CommandSpec{"InsertPages.command", "&Pages from File...", "Inserts the pages of a file",
                    "Insert.command.category", 0,
                    [](Parameters& p) {
                        // The order of these pushes is the contract with InsertPages, which finds
                        // each value by its index; a new parameter belongs at the end.
                        p.push_back(new CTarvoStringParameter("FileName", wxString(), true));
                        p.push_back(new CTarvoDwordParameter("location", 1, 0, 1));
                        p.push_back(new CTarvoBooleanParameter("CreateHistoryStep", false));
                        p.push_back(new CTarvoBooleanParameter("UpdateView", true));
                        // The listed values are the special cases InsertPages tests for; a
                        // positive value is taken as a page number.
                        p.push_back(new CTarvoEnumParameter("Page", {{"Current", 0}, {"Last", -1}}, 0, true));
                    },
                    InsertPages, ActiveWritable});
    AddCommand(ViewCommand(
        "ZoomIn.command", "Zoom &In", "Shows the pages larger", kCtrl | kVkOemPlus,
        [](PageView& v) { v.Zoom(true); }, [](PageView& v) { return v.CanZoom(true); }));
    AddCommand(ViewCommand(
        "ZoomOut.command", "Zoom &Out", "Shows the pages smaller", kCtrl | kVkOemMinus,
        [](PageView& v) { v.Zoom(false); }, [](PageView& v) { return v.CanZoom(false); }));
    AddCommand(ZoomModeCommand("ZoomActual.command", "&Actual Size", "Shows the pages at their size",
                               ZoomMode::Actual));
    AddCommand(ZoomModeCommand("ZoomWidth.command", "Fit &Width", "Fits the pages to the window's width",
                               ZoomMode::Width));
    AddCommand(ZoomModeCommand("ZoomHeight.command", "Fit &Height", "Fits the pages to the window's height",
                               ZoomMode::Height));
    AddCommand(ZoomModeCommand("ZoomPage.command", "Fit &Page", "Fits a whole page into the window",
                               ZoomMode::Page));
    AddCommand(PageCommand("NavigateFirstPage.command", "&First Page", "Goes to the first page",
                           [](const PageView&) { return size_t{1}; }));
    // Stays at 1 on the first page, which both avoids page 0 and disables the command there.
    AddCommand(PageCommand("NavigatePreviousPage.command", "&Previous Page", "Goes to the previous page",
                           [](const PageView& v) { return v.CurrentPage() > 1 ? v.CurrentPage() - 1 : 1; }));
    AddCommand(PageCommand("NavigateNextPage.command", "&Next Page", "Goes to the next page",
                           [](const PageView& v) { return std::min(v.CurrentPage() + 1, v.PageCount()); }));
    AddCommand(PageCommand("NavigateLastPage.command", "&Last Page", "Goes to the last page",
                           [](const PageView& v) { return v.PageCount(); }));
}

void PlaceDocumentCommands(ITarvoAppCommandEmbedder* embedder) {
    embedder->insertMenuCommand(L"InsertPages.command", L"InsertPages.command", L"insert__menu", nullptr,
                                false);
    // Each row is padded with nullptr to the fixed width of four; the loop below skips the
    // padding.
    const wchar_t* groups[][4] = {
        {L"ZoomIn.command", L"ZoomOut.command", nullptr, nullptr},
        {L"ZoomActual.command", L"ZoomWidth.command", L"ZoomHeight.command", L"ZoomPage.command"},
        {L"NavigateFirstPage.command", L"NavigatePreviousPage.command", L"NavigateNextPage.command",
         L"NavigateLastPage.command"},
    };
    bool first = true;
    for (const auto& group : groups) {
        // A separator goes before every group but the first, so three groups get two and the menu
        // does not start with one.
        if (!first)
            embedder->insertMenuCommand(L"separator", nullptr, L"document_tool_or_MenuItem", nullptr, false);
        first = false;
        for (const wchar_t* name : group)
            if (name)
                embedder->insertMenuCommand(name, name, L"document_tool_or_MenuItem", nullptr, false);
    }
    // The tool bars are created before the buttons that refer to them by name.
    embedder->createToolBar(L"Standard.toolbar", L"");
    embedder->createToolBar(L"Zoom.toolbar", L"");
    embedder->insertToolBarButton(L"Standard.toolbar", nullptr, false, L"FileOpen.command");
    for (const wchar_t* name : {L"ZoomIn.command", L"ZoomOut.command", L"ZoomActual.command",
                                L"ZoomWidth.command", L"ZoomHeight.command", L"ZoomPage.command"})
        embedder->insertToolBarButton(L"Zoom.toolbar", nullptr, false, name);
}

}  // namespace brenwick
