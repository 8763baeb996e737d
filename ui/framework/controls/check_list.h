#pragma once
// A list box whose entries carry a check box at their left edge; the customise dialog's list
// of toolbars and windows. XRC creates it as a wxListBox object with the subclass
// "tarvo::ui::widgets::CheckList". The toolkit draws the check boxes natively.

#include <wx/checklst.h>

#include <memory>
#include <vector>

namespace tarvo::ui::widgets {

class CheckList : public wxCheckListBox {
public:
    // One entry's extra state: the caller's pointer.
    class Item {
    public:
        explicit Item(CheckList* owner) : owner(owner) {}

        // Sets the check mark and repaints the entry.
        void Check(bool value);
        // Sends wxEVT_CHECKLISTBOX with the entry's index to the list's handlers; nothing when
        // the item is no longer in its list.
        void NotifyToggled();

        void* client = nullptr;

    private:
        CheckList* owner;
    };

    CheckList() = default;
    CheckList(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxLB_SINGLE | wxSUNKEN_BORDER);
    ~CheckList() override;

    // Appends an entry; its index.
    int Append(const wxString& text, bool checked, void* client);
    virtual void DeleteItem(unsigned int n);
    void SetItemText(unsigned int n, const wxString& text);
    // The entry's text; empty for an index out of range.
    virtual wxString GetItemString(unsigned int n) const;
    bool IsChecked(unsigned int n) const override;
    void Check(unsigned int n, bool value = true) override;
    // The caller's pointer of the entry; null when there is none.
    void* GetItemData(unsigned int n) const;
    // The index of the item, -1 when it is not in the list.
    int FindItem(const Item* item) const;
    Item* GetItem(unsigned int n) const { return n < items.size() ? items[n].get() : nullptr; }

    // Width of the check-box margin at the entries' left edge: a click up to it toggles.
    int GetMarginWidth() const;

    using wxCheckListBox::Append;

protected:
    void DoDeleteOneItem(unsigned int n) override;
    void DoClear() override;
    int DoInsertItems(const wxArrayStringsAdapter& texts, unsigned int pos, void** clientData,
                      wxClientDataType type) override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnFocus(wxFocusEvent& event);
    // The entries a key acts on: every selected one, or the one selection.
    std::vector<unsigned int> TargetEntries() const;

    std::vector<std::unique_ptr<Item>> items;

    wxDECLARE_DYNAMIC_CLASS(CheckList);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace tarvo::ui::widgets
