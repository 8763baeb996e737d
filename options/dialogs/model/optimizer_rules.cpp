// The custom optimisation settings and the optimizer dialog's rules.
#include "options/dialogs/model/optimizer_rules.h"

#include "options/model/pdf_options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>

namespace tarvo::ui::dialogs {

// Copies the stored values without rounding them to list items. A new setting has to be added here
// and in WriteOptimizerSettings; if it is missing here, writing puts its default in place of the
// stored value.
OptimizerSettings ReadOptimizerSettings(const CPDFOptions& pdf) {
    OptimizerSettings s;
    s.colorToGray = pdf.GetColorToGrayscale();
    s.grayToMono = pdf.GetGrayscaleToMonochrome();
    s.colorUseOriginalDpi = pdf.GetColorUseOriginalDPI();
    s.colorDownsample = pdf.GetColorDownsample();
    s.colorQuality = pdf.GetColorQuality();
    s.colorEncoder = pdf.GetColorEncoder();
    s.grayUseOriginalDpi = pdf.GetGrayUseOriginalDPI();
    s.grayDownsample = pdf.GetGrayDownsample();
    s.grayQuality = pdf.GetGrayQuality();
    s.grayEncoder = pdf.GetGrayEncoder();
    s.monoUseOriginalDpi = pdf.GetMonoUseOriginalDPI();
    s.monoDownsample = pdf.GetMonoDownsample();
    s.monoEncoder = pdf.GetMonoEncoder();
    s.subsetPercent = pdf.GetSubsetPercent();
    s.embedAll = pdf.GetEmbedAll();
    s.embedNone = pdf.GetEmbedNone();
    s.subset = pdf.GetSubset();
    s.embeddingError = pdf.GetEmbeddingError();
    s.embedAllFonts = pdf.GetEmbedAllFonts();
    s.embedNoneFonts = pdf.GetEmbedNoneFonts();
    return s;
}

// Sets every field, changed or not, so `s` should start from ReadOptimizerSettings: a default-made
// one would store zeros and empty font lists.
void WriteOptimizerSettings(CPDFOptions& pdf, const OptimizerSettings& s) {
    pdf.SetColorToGrayscale(s.colorToGray);
    pdf.SetGrayscaleToMonochrome(s.grayToMono);
    pdf.SetColorUseOriginalDPI(s.colorUseOriginalDpi);
    pdf.SetColorDownsample(s.colorDownsample);
    pdf.SetColorQuality(s.colorQuality);
    pdf.SetColorEncoder(s.colorEncoder);
    pdf.SetGrayUseOriginalDPI(s.grayUseOriginalDpi);
    pdf.SetGrayDownsample(s.grayDownsample);
    pdf.SetGrayQuality(s.grayQuality);
    pdf.SetGrayEncoder(s.grayEncoder);
    pdf.SetMonoUseOriginalDPI(s.monoUseOriginalDpi);
    pdf.SetMonoDownsample(s.monoDownsample);
    pdf.SetMonoEncoder(s.monoEncoder);
    pdf.SetSubsetPercent(s.subsetPercent);
    pdf.SetEmbedAll(s.embedAll);
    pdf.SetEmbedNone(s.embedNone);
    pdf.SetSubset(s.subset);
    pdf.SetEmbeddingError(s.embeddingError);
    pdf.SetEmbedAllFonts(s.embedAllFonts);
    pdf.SetEmbedNoneFonts(s.embedNoneFonts);
}

namespace optimizer {

// The reverse of kColorEncoders. Code 11 and unknown codes both show the last item.
int ColorEncoderItem(int32_t code) {
    switch (code) {
        case 3:
            return 0;
        case 9:
            return 1;
        case 10:
            return 2;
        default:
            return 3;
    }
}

// The reverse of kMonoEncoders: 0 and unknown codes show the last item, which stores 0.
int MonoEncoderItem(int32_t code) {
    switch (code) {
        case 3:
            return 0;
        case 5:
            return 1;
        case 6:
            return 2;
        case 7:
            return 3;
        default:
            return 4;
    }
}

// Only exactly 1 keeps the original. 200 dpi passes 150 and stops at 300, item 5; 0 gives item 1,
// and whatever is above 600 gives item 8.
int ResolutionItem(int32_t keepOriginal, int32_t dpi) {
    if (keepOriginal == 1)
        return 0;
    // Compared as unsigned: a negative value counts as very large.
    const auto value = static_cast<uint32_t>(dpi);
    for (int item = 1; item < 8; ++item)
        if (value <= static_cast<uint32_t>(kResolutions[item]))
            return item;
    return 8;
}

// The items run from high to low quality, so the tests start with the last one. 60 gives item 1,
// which stores 80; a negative value turns very large as unsigned and gives item 0.
int QualityItem(int32_t quality) {
    const auto value = static_cast<uint32_t>(quality);
    if (value <= 25)
        return 3;
    if (value <= 50)
        return 2;
    if (value <= 80)
        return 1;
    return 0;
}

// The range test also covers wxNOT_FOUND (-1), which a list without a selection reports.
int32_t QualityOfItem(int item) {
    return item >= 0 && item < 4 ? kQualities[item] : 100;
}

// As unsigned, a negative threshold is above 100 too and shows "0".
wxString SubsetText(int32_t threshold) {
    return static_cast<uint32_t>(threshold) <= 100 ? wxString::Format("%d", threshold) : wxString("0");
}

// Reading stops at the first character that is not a digit, so "35%" gives 35. "-5" is clamped to
// 0, and a number too long for a long arrives as LONG_MAX and becomes 100.
int32_t ParseSubsetPercent(const wxString& text) {
    const std::wstring s = text.ToStdWstring();
    errno = 0;
    wchar_t* end = nullptr;
    const long value = std::wcstol(s.c_str(), &end, 10);
    if (end == s.c_str())
        return 0;
    return static_cast<int32_t>(std::clamp(value, 0L, 100L));
}

// A name moves only if it can still be erased from the available list. This keeps the three lists
// disjoint: a name given in both `always` and `never` ends up in `always_`, which is filled first.
FontLists::FontLists(const FontNameSet& installed, const FontNameSet& always, const FontNameSet& never)
    : available_(installed) {
    // Fonts that are not installed are dropped from their lists.
    for (const auto& name : always)
        if (available_.erase(name))
            always_.insert(name);
    for (const auto& name : never)
        if (available_.erase(name))
            never_.insert(name);
}

const FontNameSet& FontLists::Get(FontList list) const {
    // Set only picks a member and changes nothing, so one switch serves both forms.
    return const_cast<FontLists*>(this)->Set(list);
}

FontNameSet& FontLists::Set(FontList list) {
    switch (list) {
        case FontList::Always:
            return always_;
        case FontList::Never:
            return never_;
        default:
            return available_;
    }
}

// `names` must not be the source list itself, since erasing from it would break the loop. Names
// that are not in `from` are skipped and left out of the answer.
FontNameSet FontLists::Move(FontList from, FontList to, const FontNameSet& names) {
    FontNameSet moved;
    if (from == to)
        return moved;
    FontNameSet& source = Set(from);
    FontNameSet& target = Set(to);
    for (const auto& name : names)
        if (source.erase(name)) {
            target.insert(name);
            moved.insert(name);
        }
    return moved;
}

void FontLists::Park(FontList list, FontNameSet& backup) {
    // The copy has to come first: it is the record for Restore, and Move needs a set apart from
    // the list it empties.
    backup = Set(list);
    Move(list, FontList::Available, backup);
}

// Only names still available come back: one moved to the other list meanwhile stays there, so
// no font ends up both always and never embedded.
void FontLists::Restore(FontList list, FontNameSet& backup) {
    Move(FontList::Available, list, backup);
    backup.clear();
}

void FontLists::SetEmbedAll(bool on) {
    // Ends the mutual calls: turning one switch on turns the other off, and turning off never
    // calls back.
    if (on == embedAll_)
        return;
    embedAll_ = on;
    if (on) {
        // Parking comes before the other switch is cleared, so names from the always list are
        // available again when the never list is restored, and one that is also in its backup goes
        // there.
        Park(FontList::Always, alwaysBackup_);
        SetEmbedNone(false);
    } else {
        Restore(FontList::Always, alwaysBackup_);
    }
}

// The mirror of SetEmbedAll. After SetSwitches nothing has been parked, so clearing a switch set
// that way brings no names back.
void FontLists::SetEmbedNone(bool on) {
    if (on == embedNone_)
        return;
    embedNone_ = on;
    if (on) {
        Park(FontList::Never, neverBackup_);
        SetEmbedAll(false);
    } else {
        Restore(FontList::Never, neverBackup_);
    }
}

}  // namespace optimizer
}  // namespace tarvo::ui::dialogs
