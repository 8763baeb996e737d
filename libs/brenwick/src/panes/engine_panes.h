#pragma once
// The palette and the document pane type the engine offers, and what they follow.

#include <wx/string.h>

#include <cstdint>

class ITarvoClientApp;
class ITarvoPaletteDescription;
class ITarvoAuxPaneType;

namespace brenwick {

constexpr const wchar_t* kCreatePaletteName = L"Tarvo.Palette.Create";
constexpr const wchar_t* kPagesPaneName = L"Tarvo.DocPane.Pages";
constexpr const wchar_t* kBookmarksPaletteName = L"Tarvo.Palette.Bookmarks";

// The translation of the key, or the built-in English when the catalogs have none.
wxString TranslateOr(const wchar_t* key, const char* english);

// Static descriptions; never deleted.
ITarvoPaletteDescription* CreatePaletteDescription();
ITarvoPaletteDescription* BookmarksPaletteDescription();
ITarvoAuxPaneType* PagesPaneType();
// Registers the palette and the pane type with the client's managers.
void RegisterPanes(ITarvoClientApp* client);
// Brings the Bookmarks palette forward (made or floated when it has no place yet).
void ShowBookmarksPalette(ITarvoClientApp* client);

// A PDF this run created: the create palette lists it.
void NoteCreatedPdf(const wxString& path);
// A created PDF dropped unsaved: the palette no longer lists it.
void ForgetCreatedPdf(const wxString& path);
// Whether the focus is in one of the engine's pane windows; then the text of its selection.
bool FocusedPaneSelection(wxString& text);
bool FocusedPagesPaneSelection(wxString& text);
// Engine-side handling of events for the panes (current page, layout, destroyed pane windows).
void HandlePaneEvent(uint32_t event, void* sender);
// The bookmarks palettes follow the active document (its change and the document list's).
void HandleBookmarksEvent(uint32_t event);

}  // namespace brenwick
