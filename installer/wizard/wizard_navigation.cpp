/*
 * Holds the wizard's page order as a table of ids and moves through it, leaving the actual showing
 * and hiding to the caller. The table goes to the navigator's constructor, and Start must set a
 * current page before a move can succeed. Navigate then asks the page, changes the current id and
 * returns a step to apply. Cancel ends in Navigate too, unless the user declines. Choices persist
 * in the shared Options, which must outlive the navigator.
 */
#include "installer/wizard/wizard_navigation.h"

#include "installer/core/options.h"
#include "installer/core/translation.h"

#include <utility>

namespace quenby {

// With featureScreen 1 the path is 0, 1, 2, 5, 3; with 0 it is 0, 2, 5, 3. No row leads to the
// restart page, because Navigate swaps it in.
std::vector<PageEntry> BuildPageTable(int featureScreen) {
    const bool features = featureScreen == 1 || featureScreen == 2;
    std::vector<PageEntry> table;
    table.push_back({kPageWelcome, features ? kPageFeatures : kPageFolder, kBackFirstPage});
    if (features)
        table.push_back({kPageFeatures, kPageFolder, kPageWelcome});
    table.push_back({kPageFolder, kPageInstall, features ? kPageFeatures : kPageWelcome});
    table.push_back({kPageInstall, kPageFinish, kBackHidden});
    table.push_back({kPageFinish, kPageEnd, kBackHidden});
    table.push_back({kPageFinishReboot, kPageEnd, kBackHidden});
    return table;
}

int StartPage(const Options& o) {
    // startFromFirstPage, which Cancel sets on the welcome page, outranks a continued
    // installation.
    const bool welcome = !o.continuedFromFolder || o.installType == kUndefinedInstall ||
                         o.startFromFirstPage ||
                         (o.installType == kCustomInstall && o.continuedFromFolder && !o.afterReboot);
    return welcome ? kPageWelcome : kPageInstall;
}

std::string FormatHeader(const Options& options, const std::string& title) {
    // The positions follow the original's search, where a missing dot reads as -1.
    const std::string& version = options.productVersion;
    auto find = [&](long from) -> long {
        const std::size_t at = version.find('.', from < 0 ? 0 : static_cast<std::size_t>(from));
        return at == std::string::npos ? -1 : static_cast<long>(at);
    };
    const long first = find(0);
    const long second = find(first + 1);
    const long third = find(second + 1);
    const std::string shortVersion = second > 0 ? version.substr(0, static_cast<std::size_t>(second)) : "";
    std::string build;
    const long start = second + 1;
    const long count = third - second - 1;
    // With only two dots, as in "3.1.4", third is -1, so count is negative and the build stays
    // empty.
    if (count > 0 && start < static_cast<long>(version.size()))
        build = version.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
    return options.LabelProductName() + " " + Translation::LoadString(141) + " " + shortVersion + " (" +
           Translation::LoadString(142) + " " + build + ") " + title;
}

WizardNavigator::WizardNavigator(Options& options, std::vector<PageEntry> table)
    : options_(options), table_(std::move(table)) {}

// Ids are not positions in the table, hence the search.
const PageEntry* WizardNavigator::Entry(int id) const {
    for (const PageEntry& entry : table_) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

NavigationStep WizardNavigator::Navigate(int code, const std::function<bool(int id, int code)>& mayLeave) {
    NavigationStep step;
    // Rewritten before mayLeave runs, so the page is asked about kNavInstall.
    if (current_ == kPageWelcome && code == kNavNext && options_.installType == kTypicalInstall)
        code = kNavInstall;
    const PageEntry* entry = Entry(current_);
    if (!entry || !mayLeave(current_, code))
        return step;
    step.moved = true;
    step.hide = current_;
    switch (code) {
        case kNavBack:
            current_ = entry->back;
            break;
        case kNavCancel:
            options_.installResult = kResultFailed;
            current_ = kPageFinish;
            break;
        case kNavNext:
            current_ = entry->next;
            break;
        case kNavInstall:
            current_ = kPageInstall;
            break;
        // An unknown code keeps the page, yet the step still counts as moved.
        default:
            break;
    }
    if (current_ == kPageEnd) {
        step.ended = true;
        return step;
    }
    // Placed after the switch so that a cancelled installation gets the restart page too.
    if (current_ == kPageFinish && options_.rebootAtEnd)
        current_ = kPageFinishReboot;
    step.enableNext = current_ == kPageFinish || current_ == kPageFinishReboot;
    step.show = current_;
    const PageEntry* shown = Entry(current_);
    step.hideBack = shown && shown->back == kBackHidden;
    return step;
}

NavigationStep WizardNavigator::Cancel(const std::function<bool(int id)>& confirmCancel,
                                       const std::function<bool()>& ask,
                                       const std::function<bool(int id, int code)>& mayLeave) {
    // A page that wants no question treats Cancel as Next.
    if (!confirmCancel(current_)) {
        NavigationStep step = Navigate(kNavNext, mayLeave);
        if (step.ended) {
            options_.rebootAtEnd = false;
            options_.keepInstallationFiles = true;
        }
        return step;
    }
    if (!ask())
        return {};
    // Must precede Navigate, which changes current_.
    if (current_ == kPageWelcome)
        options_.startFromFirstPage = true;
    return Navigate(kNavCancel, mayLeave);
}

}  // namespace quenby
