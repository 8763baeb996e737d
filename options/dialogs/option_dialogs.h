#pragma once
// The four option dialogs: the application's Options, the create-PDF options, a dialog of the
// caller's pages, and a document's properties. They differ in where their pages come from, how a
// page is made, what Apply does and how the pages are stored on OK.

#include "options/dialogs/tree_panes_dialog.h"

class CTarvoPrintOptions;
class ITarvoPropertyBag;
class ITarvoClientWindow;

namespace tarvo::ui::dialogs::options {

// The key of the application Options dialog's page set (spelled as the stored pages expect it).
inline constexpr const wchar_t* kOptionsPageSet = L"$Opions";

// Pages of the registry set "$Opions"; Apply is "Reset Defaults". OK stores pages that keep
// settings through `bag` (their save), the others through apply.
class OptionsDialog : public TreePanesDialog {
public:
    explicit OptionsDialog(ITarvoPropertyBag* bag);

protected:
    void OnApplyButton() override;
    ITarvoOptionsPane* CreatePane(ITarvoUnknown* creator, wxWindow* parent) override;
    bool SaveAll() override;

private:
    ITarvoPropertyBag* bag_;
};

// The PDF pages of a new document; with "Security" only for plain PDF output.
class CCreatePdfOptionsDlg : public TreePanesDialog {
public:
    explicit CCreatePdfOptionsDlg(CTarvoPrintOptions* options);
    // The fixed page sets, made on first use.
    static const PageSet& PageSetWithSecurity();
    static const PageSet& PageSetWithoutSecurity();
    static bool WantsSecurity(CTarvoPrintOptions* options);

protected:
    void OnApplyButton() override;
    ITarvoOptionsPane* CreatePane(ITarvoUnknown* creator, wxWindow* parent) override;
    bool SaveAll() override;

private:
    CTarvoPrintOptions* options_;
};

// The caller's pages; no Apply button.
class CustomOptionsDialog : public TreePanesDialog {
public:
    CustomOptionsDialog(const wchar_t* titleKey, const PageSet& pages);
    // A page set from (path, creator) pairs, skipping pairs without a path or creator.
    static PageSet MakePageSet(
        const std::vector<std::pair<const wchar_t*, ITarvoOptionsPaneCreator*>>& pairs);

protected:
    void OnApplyButton() override;
    ITarvoOptionsPane* CreatePane(ITarvoUnknown* creator, wxWindow* parent) override;
    bool SaveAll() override;
};

// The engine's pages of a document: the registry set named by the untranslated title key; each
// page is given the active document window.
class DocPropsDialog : public TreePanesDialog {
public:
    explicit DocPropsDialog(const wchar_t* titleKey);

protected:
    void OnApplyButton() override;
    ITarvoOptionsPane* CreatePane(ITarvoUnknown* creator, wxWindow* parent) override;
    bool SaveAll() override;
};

}  // namespace tarvo::ui::dialogs::options
