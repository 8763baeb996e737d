// The canvas drop target and what a drop does to the document.
#include "app/document/canvas_drop_target.h"

#include "app/document/document_window.h"
#include "app/transfer/dropped_file_dispatch.h"

#include "brenwick/client.h"
#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "libs/dorvik/pdf_file.h"
#include "platform/desktop/message_box.h"
#include "ui/commands/core/external_command.h"
#include "ui/framework/docking/palette.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace tarvo::ui::document {
namespace {

using tarvo::ui::commands::ExternalCommand;

void ShowPermissionMessage() {
    platform::ShowMessageBox(TarvoGetTranslation(L"Secur.Unsufficient.Permissions"), wxString(),
                             wxOK | wxICON_EXCLAMATION);
}

// The name is compared without regard to case, the type exactly. The type test is what allows the
// callers to static_cast the parameter to its concrete class.
bool Matches(const CTarvoParameterBase* p, const char* name, uint32_t type) {
    return p && p->getType() == type && wxString(p->getName()).IsSameAs(name, false);
}

// Null when no command has the name and also when the command found is of another kind.
ExternalCommand* FindExternal(const wxString& name) {
    return dynamic_cast<ExternalCommand*>(tarvo::ui::commands::FindCommandByName(name));
}

}  // namespace

PdfCanvas::DropTarget::DropTarget(PdfCanvas* canvas) : canvas_(canvas) {
    RegisterDragDrop(canvas);
}

PdfCanvas::DropTarget::~DropTarget() = default;

void PdfCanvas::DropTarget::OnDragOver(DWORD keyState, int x, int y, DWORD* effect) {
    // The base class goes first because the effect it leaves is the input that CanvasDropEffect
    // then judges.
    shared::dnd::DropTarget::OnDragOver(keyState, x, y, effect);
    const wxDataObject* data = GetDraggedData();
    const bool hasFiles = data && shared::dnd::HasDataFormat(data, wxDataFormat(wxDF_FILENAME));
    const bool hasDirective = data && shared::dnd::HasDataFormat(data, shared::dnd::DropDirectiveFormat());
    // The directive's text is known only when the data came with it; an offered directive whose
    // text has not arrived is judged at the drop.
    wxString directive = hasDirective ? shared::dnd::ReadDropDirective(data) : wxString();
    const bool textKnown = !directive.empty();
    *effect = CanvasDropEffect(*effect, hasFiles, hasDirective && textKnown, directive);
}

// Reports a copy whatever became of the drop, so a source that would remove its data after a move
// leaves it in place.
HRESULT PdfCanvas::DropTarget::OnDrop(DWORD, int x, int y, DWORD* effect) {
    if (canvas_ && GetDraggedData())
        canvas_->OnDropData(GetDraggedData(), x, y);
    *effect = shared::dnd::DROPEFFECT_COPY;
    return S_OK;
}

// Takes screen coordinates; ComputeDropPlacement converts them to the canvas's own. The directive
// chooses between inserting pages, opening or converting, adding a watermark, and the general file
// dispatch.
void PdfCanvas::OnDropData(wxDataObject* data, int x, int y) {
    // Done first so that the document under the pointer is the engine's active one before a
    // command is asked whether it is enabled or is run.
    ActivateDocumentById(GetDocumentId());
    const std::vector<wxString> files = shared::dnd::GetDroppedFileNames(data);
    const wxString directive = shared::dnd::ReadDropDirective(data);
    if (directive == kInsertAsPages) {
        // Computed before the first insertion, because inserted pages would change the layout that
        // the hit test and the distances are read from.
        const InsertionRecord record = ComputeDropPlacement(x, y);
        ExternalCommand* command = FindExternal("InsertPages.command");
        if (!command)
            return;
        if (!command->IsEnabled()) {
            ShowPermissionMessage();
            return;
        }
        TarvoParameterList parameters;
        if (command->GetParameters(parameters) == S_OK) {
            for (CTarvoParameterBase* p : parameters) {
                if (Matches(p, "location", tarvo::engine::param::kDword))
                    static_cast<CTarvoDwordParameter*>(p)->setValue(static_cast<uint32_t>(record.location));
                else if (Matches(p, "CreateHistoryStep", tarvo::engine::param::kBoolean))
                    static_cast<CTarvoBooleanParameter*>(p)->setValue(record.createHistoryStep);
                else if (Matches(p, "UpdateView", tarvo::engine::param::kBoolean))
                    static_cast<CTarvoBooleanParameter*>(p)->setValue(record.updateView);
                else if (Matches(p, "Page", tarvo::engine::param::kEnum))
                    static_cast<CTarvoEnumParameter*>(p)->setValue(record.page);
            }
            // The placement values stay in the list from file to file; only FileName is replaced
            // before each run.
            for (const wxString& file : files) {
                for (CTarvoParameterBase* p : parameters)
                    if (Matches(p, "FileName", tarvo::engine::param::kString))
                        static_cast<CTarvoStringParameter*>(p)->setValue(file);
                command->ExecuteWithParameters(parameters);
            }
        }
        if (documentWindow_)
            tarvo::ui::layout::ActivateOrFloatPalette(documentWindow_);
    } else if (directive == kInsertAsImages) {
        ExternalCommand* open = tarvo::ui::commands::FindFileOpenCommand();
        ExternalCommand* convert = tarvo::ui::commands::FindCreatePdfFromFileCommand();
        for (const wxString& file : files) {
            // Chosen anew for each file, and a missing or disabled command skips just that file.
            // If a.pdf and b.png are dropped while converting is disabled, a.pdf still opens and
            // b.png brings up the message.
            ExternalCommand* command = PDFFileIsPdf(file.wc_str()) ? open : convert;
            if (!command)
                continue;
            if (!command->IsEnabled()) {
                ShowPermissionMessage();
                continue;
            }
            TarvoParameterList parameters;
            command->GetParameters(parameters);
            for (CTarvoParameterBase* p : parameters) {
                if (Matches(p, "FileName", tarvo::engine::param::kString))
                    static_cast<CTarvoStringParameter*>(p)->setValue(file);
                // The file name may also sit one level down, inside an array parameter, so the
                // elements of each array are searched as well.
                if (p && p->getType() == tarvo::engine::param::kArray)
                    for (CTarvoParameterBase* e : static_cast<CTarvoArrayParameter*>(p)->getElements())
                        if (Matches(e, "FileName", tarvo::engine::param::kString))
                            static_cast<CTarvoStringParameter*>(e)->setValue(file);
            }
            command->ExecuteWithParameters(parameters);
        }
    } else if (directive == kInsertAsWatermark) {
        // The files only decide whether the command runs at all; it is given no arguments and so
        // learns none of their names.
        ExternalCommand* command = files.empty() ? nullptr : FindExternal("AddWatermarkOnAllPages.command");
        if (!command)
            return;
        if (command->IsEnabled())
            command->ExecuteWithArguments(nullptr, 0);
        else
            ShowPermissionMessage();
    } else {
        shared::dnd::DispatchDroppedFiles(data, x, y);
    }
}

InsertionRecord PdfCanvas::ComputeDropPlacement(int x, int y) {
    const wxPoint point = ScreenToClient(wxPoint(x, y));
    ITarvoComPtr<ITarvoView> view = GetView();
    auto layout = view ? view.query<ITarvoPageLayout>() : nullptr;
    uint32_t count = 0;
    // Without a layout or any pages there is nothing to measure against, and the caller gets a
    // default record.
    if (!layout || FAILED(layout->getPageCount(&count)) || count == 0)
        return InsertionRecord{};
    uint32_t hit = 0;
    // Zero stands for no page under the pointer, so a failed hit test is handled like a drop
    // beside the pages.
    if (FAILED(view->hitTestPage(point, &hit)))
        hit = 0;
    // Every drag motion comes here: only the pages near the pointer are asked for, so a motion
    // costs the same on a document of fifty thousand pages as on one of five.
    std::vector<TarvoPageRecord> pages;
    if (hit != 0) {
        // A band one pixel high at the pointer's height is enough here, as the page that was hit
        // must cross it.
        if (FAILED(layout->getPagesInBand(point.y, point.y + 1, pages)))
            pages.clear();
        return ComputeInsertion(hit, pages, point.x, point.y);
    }
    // Off every page: a band around the pointer widens until it holds a page; then every page
    // that may lie nearer than that one is in the band as wide as its distance.
    int width = 0, height = 0;
    if (FAILED(layout->getDocumentSize(&width, &height)))
        height = 0;
    // Once reach is greater than this, the band covers the whole document and the search can end.
    // With a height of 1000 and y at -200 the limit is 1201: reach doubles from 16 to 2048, whose
    // band of -2248 to 1849 takes in 0 to 1000.
    const long long farthest = static_cast<long long>(height) + std::abs(point.y) + 1;
    for (long long reach = 16;; reach *= 2) {
        // The sums are made in 64 bits and then held to the int range, so a large reach cannot
        // overflow the band's edges.
        const int top = static_cast<int>(std::max<long long>(INT_MIN, point.y - reach));
        const int bottom = static_cast<int>(std::min<long long>(INT_MAX, point.y + reach + 1));
        if (FAILED(layout->getPagesInBand(top, bottom, pages)))
            pages.clear();
        if (!pages.empty() || reach > farthest)
            break;
    }
    if (pages.empty())
        return ComputeInsertion(hit, pages, point.x, point.y);
    // The first page found need not be the nearest, since the band measures height only. With y at
    // 500, a reach of 16 may find a page 300 to the side and miss one 100 above; the second band,
    // 200 to 801, holds both, and ComputeInsertion can choose.
    int nearest = INT_MAX;
    for (const TarvoPageRecord& page : pages)
        nearest = std::min(nearest, DistanceToPage(page, point.x, point.y));
    const int top = static_cast<int>(std::max<long long>(INT_MIN, static_cast<long long>(point.y) - nearest));
    const int bottom =
        static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(point.y) + nearest + 1));
    if (FAILED(layout->getPagesInBand(top, bottom, pages)))
        pages.clear();
    return ComputeInsertion(hit, pages, point.x, point.y);
}

// An id of 0 names no document and changes nothing. A model whose id cannot be read is passed
// over, but a model that cannot be fetched ends the search.
void PdfCanvas::ActivateDocumentById(int32_t documentId) {
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    uint32_t count = 0;
    if (documentId == 0 || !session || FAILED(session->getModelCount(&count)))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        ITarvoComPtr<ITarvoModelInfo> model;
        int32_t id = 0;
        if (FAILED(session->getModel(i, model.put())) || !model)
            return;
        if (FAILED(model->getId(&id)) || id != documentId)
            continue;
        ITarvoComPtr<ITarvoClientApp> client;
        ITarvoClientWindow* window = nullptr;
        // The steps run from left to right and stop at the first failure. The session's active
        // model is set first, so it may have changed even when no client window is found to
        // activate.
        if (FAILED(session->setActiveModel(model.get())) || FAILED(session->getClientApp(client.put())) ||
            !client || FAILED(client->findClientWindow(model.get(), &window)) || !window)
            return;
        client->activateClientWindow(window);
        return;
    }
}

}  // namespace tarvo::ui::document
