#include "commands/command_icons.h"

#include <wx/artprov.h>
#include <wx/bitmap.h>

#include <cstring>

namespace brenwick {

namespace {

struct IconOfCommand {
    const char* command;
    const char* art;
};

// The desktop's icon theme stands in for the engine's own pictures: the toolkit's stock art and,
// where it has none, the theme's names, so every picture comes from one set.
constexpr IconOfCommand kIcons[] = {
    {"FileOpen.command", wxART_FILE_OPEN},
    {"CreatePDF.command", wxART_NEW},
    {"SaveFile.command", wxART_FILE_SAVE},
    {"SaveFileAs.command", wxART_FILE_SAVE_AS},
    {"Exit.command", wxART_QUIT},
    {"Help.command", wxART_HELP},
    {"About.command", wxART_INFORMATION},
    {"Copy.command", wxART_COPY},
    {"ZoomIn.command", wxART_PLUS},
    {"ZoomOut.command", wxART_MINUS},
    {"ZoomActual.command", "zoom-original"},
    {"ZoomWidth.command", "object-flip-horizontal"},
    {"ZoomHeight.command", "object-flip-vertical"},
    {"ZoomPage.command", "zoom-fit-best"},
    {"ZoomTo.command", "edit-find"},
    {"NavigatePageNumber.command", "go-jump-symbolic"},
    {"LayoutOnePage.command", "view-paged-symbolic"},
    {"LayoutTwoPages.command", "view-dual-symbolic"},
    {"LayoutTwoPagesOddRight.command", "view-grid-symbolic"},
    {"ConvertToWord.command", "x-office-document-symbolic"},
    {"NavigateFirstPage.command", wxART_GOTO_FIRST},
    {"NavigatePreviousPage.command", wxART_GO_BACK},
    {"NavigateNextPage.command", wxART_GO_FORWARD},
    {"NavigateLastPage.command", wxART_GOTO_LAST},
};

}  // namespace

wxBitmapBundle CommandIcon(const wxString& commandName, int kind) {
    if (kind < 0 || kind > 3)
        return wxBitmapBundle();
    // Compared as bytes: a wxString compared with a char string converts that string each time.
    const wxScopedCharBuffer name = commandName.utf8_str();
    for (const IconOfCommand& icon : kIcons) {
        if (std::strcmp(name.data(), icon.command) != 0)
            continue;
        const int pixels = kind < 2 ? 18 : 26;
        const wxBitmap bitmap = wxArtProvider::GetBitmap(icon.art, wxART_TOOLBAR, wxSize(pixels, pixels));
        if (!bitmap.IsOk())
            return wxBitmapBundle();
        const bool grey = kind == 1 || kind == 3;
        return wxBitmapBundle::FromBitmap(grey ? bitmap.ConvertToDisabled() : bitmap);
    }
    return wxBitmapBundle();
}

}  // namespace brenwick
