#pragma once
// The custom optimisation settings and the optimizer dialog's rules apart from its windows: the
// list items shown for stored values (rounded up to a listed value), the values stored for list
// items, the subset threshold, and the three font lists with the embed-all and embed-none
// switches.

#include "options/model/font_names.h"

#include <wx/string.h>

#include <cstdint>

class CPDFOptions;

namespace tarvo::ui::dialogs {

// The custom optimisation settings, each as its option value stores it.
struct OptimizerSettings {
    int32_t colorToGray = 0;
    int32_t grayToMono = 0;
    int32_t colorUseOriginalDpi = 0;
    int32_t colorDownsample = 0;
    int32_t colorQuality = 0;
    int32_t colorEncoder = 0;
    int32_t grayUseOriginalDpi = 0;
    int32_t grayDownsample = 0;
    int32_t grayQuality = 0;
    int32_t grayEncoder = 0;
    int32_t monoUseOriginalDpi = 0;
    int32_t monoDownsample = 0;
    int32_t monoEncoder = 0;
    int32_t subsetPercent = 0;
    int32_t embedAll = 0;
    int32_t embedNone = 0;
    int32_t subset = 0;
    int32_t embeddingError = 0;
    FontNameSet embedAllFonts;
    FontNameSet embedNoneFonts;
    bool operator==(const OptimizerSettings&) const = default;
};

OptimizerSettings ReadOptimizerSettings(const CPDFOptions& pdf);
void WriteOptimizerSettings(CPDFOptions& pdf, const OptimizerSettings& settings);

namespace optimizer {

// Encoder codes of the compression lists, by item.
inline constexpr int32_t kColorEncoders[] = {3, 9, 10, 11};
// The last item, "Automatic_Enc", stores 0: the one monochrome code no other item takes.
inline constexpr int32_t kMonoEncoders[] = {3, 5, 6, 7, 0};
// Resolutions by item; item 0 keeps the original resolution.
inline constexpr int32_t kResolutions[] = {0, 72, 96, 120, 150, 300, 360, 600, 1200};
// Qualities by item ("_High", "_Medium", "_Low", "The.Lowest").
inline constexpr int32_t kQualities[] = {100, 80, 50, 25};

int ColorEncoderItem(int32_t code);
int MonoEncoderItem(int32_t code);
// Item 0 when the original is kept, else the stored resolution rounded up to a listed one.
int ResolutionItem(int32_t keepOriginal, int32_t dpi);
// The stored quality rounded up to a listed one.
int QualityItem(int32_t quality);
// 100 for an item that is not listed.
int32_t QualityOfItem(int item);

// What the threshold field shows: the threshold when it is at most 100, else "0".
wxString SubsetText(int32_t threshold);
// The typed threshold: a decimal number clamped to 0 ... 100; 0 when it is not a number.
int32_t ParseSubsetPercent(const wxString& text);

enum class FontList { Available, Always, Never };

// The available, always and never lists. Names in the always and never lists that are not
// installed are dropped; installed names in either list leave the available list. "Embed all"
// parks the always list among the available fonts and "Embed none" the never list; clearing the
// switch brings back the parked names that are still available.
class FontLists {
public:
    FontLists(const FontNameSet& installed, const FontNameSet& always, const FontNameSet& never);

    const FontNameSet& Get(FontList list) const;
    // Moves the names (those in `from`) to `to`; answers the names moved.
    FontNameSet Move(FontList from, FontList to, const FontNameSet& names);
    // The switches as stored; nothing moves.
    void SetSwitches(bool embedAll, bool embedNone) {
        embedAll_ = embedAll;
        embedNone_ = embedNone;
    }
    void SetEmbedAll(bool on);
    void SetEmbedNone(bool on);
    bool embedAll() const { return embedAll_; }
    bool embedNone() const { return embedNone_; }

private:
    FontNameSet& Set(FontList list);
    void Park(FontList list, FontNameSet& backup);
    void Restore(FontList list, FontNameSet& backup);

    FontNameSet available_, always_, never_;
    FontNameSet alwaysBackup_, neverBackup_;
    bool embedAll_ = false, embedNone_ = false;
};

}  // namespace optimizer
}  // namespace tarvo::ui::dialogs
