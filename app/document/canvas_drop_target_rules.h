#pragma once
// The canvas drop target's decisions, free of windows: the effect a drag gets from what it
// offers, and where an insert-pages drop lands.

#include "brenwick/view.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace tarvo::ui::document {

constexpr const wchar_t* kInsertAsPages = L"Tarvo.Insert.as.Pages";
constexpr const wchar_t* kInsertAsImages = L"Tarvo.Insert.as.Images";
constexpr const wchar_t* kInsertAsWatermark = L"Tarvo.Insert.as.Watermark";

// Whether the text is one of the three directives (compared exactly).
bool IsKnownDropDirective(const wxString& directive);

// Copy when the base chose copy, the drag offers files, and it carries no directive or a known one;
// otherwise none. (effect values: 0 none, 1 copy.)
uint32_t CanvasDropEffect(uint32_t baseChoice, bool hasFiles, bool hasDirective, const wxString& directive);

struct InsertionRecord {
    bool createHistoryStep = true;
    bool updateView = true;
    int32_t page = 0;  // from 1; 0 none
    int32_t location = 1;
};

// The record for a drop at a point in the view's client coordinates. hitPage is the view's hit
// test (0 off every page); pages the records of the view's pages near the point (any part of its
// page list, in page order). Off every page the nearest listed page wins, the earlier one on a
// tie. The new pages go before the target page when the point lies in its upper half, after it
// otherwise; when the target is not listed the location stays 1.
InsertionRecord ComputeInsertion(uint32_t hitPage, const std::vector<TarvoPageRecord>& pages, int x, int y);
// The distance in pixels from a point to a page's rectangle (0 inside it).
int DistanceToPage(const TarvoPageRecord& page, int x, int y);

}  // namespace tarvo::ui::document
