#pragma once
// The wizard's page table and the moves between its pages, without windows: the frame applies
// what the navigator decides. User-interface thread only.

#include <functional>
#include <string>
#include <vector>

namespace quenby {

struct Options;

// Page ids.
constexpr int kPageWelcome = 0;
constexpr int kPageFeatures = 1;
constexpr int kPageFolder = 2;
constexpr int kPageFinish = 3;
constexpr int kPageFinishReboot = 4;
constexpr int kPageInstall = 5;
constexpr int kPageEnd = 6;  // no page: the wizard ends
constexpr int kNoPage = -1;

// Back ids beside page ids.
constexpr int kBackFirstPage = -1;  // the first page: Back is not used
constexpr int kBackHidden = -2;     // Back is hidden on this page

// Navigation codes.
constexpr int kNavNext = 1125;
constexpr int kNavBack = 1126;
constexpr int kNavInstall = 1127;
constexpr int kNavCancel = 2;

struct PageEntry {
    int id;
    int next;
    int back;
};

// The table in page order: welcome, the feature page when featureScreen is 1 or 2, folder,
// installation, finish, finish with restart.
std::vector<PageEntry> BuildPageTable(int featureScreen);

// The welcome page, or the installation page for a continued typical installation or a continued
// custom one after a restart.
int StartPage(const Options& options);

// "<label> Version <short version> (Build <build>) <title>" from productVersion.
std::string FormatHeader(const Options& options, const std::string& title);

// What the frame does after a move.
struct NavigationStep {
    bool moved = false;       // the page agreed and the current id changed (or stayed by code)
    int hide = kNoPage;       // the page to hide
    int show = kNoPage;       // the page to show
    bool ended = false;       // the wizard ends (id 6)
    bool hideBack = false;    // the shown page hides Back
    bool enableNext = false;  // a finish page: Next enabled
};

class WizardNavigator {
public:
    WizardNavigator(Options& options, std::vector<PageEntry> table);

    int Current() const { return current_; }
    const std::vector<PageEntry>& Table() const { return table_; }
    const PageEntry* Entry(int id) const;
    // Makes `id` the current page (the frame shows it).
    void Start(int id) { current_ = id; }

    // Moves by a code; `mayLeave(id, code)` asks the current page (its OnAction). A typical
    // installation goes from the welcome page straight to the installation page.
    NavigationStep Navigate(int code, const std::function<bool(int id, int code)>& mayLeave);

    // Cancel on a page other than the installation page. `confirmCancel(id)` tells whether the
    // page wants the question asked; `ask()` asks it (true: Yes).
    NavigationStep Cancel(const std::function<bool(int id)>& confirmCancel, const std::function<bool()>& ask,
                          const std::function<bool(int id, int code)>& mayLeave);

private:
    Options& options_;
    std::vector<PageEntry> table_;
    int current_ = kNoPage;
};

}  // namespace quenby
