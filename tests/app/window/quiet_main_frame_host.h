#pragma once
// The application side of a main frame made by a window test that needs nothing from it: every
// close succeeds, start-up counts as complete, and the rest does nothing.

#include "app/frame/main_frame_host.h"

namespace penvale::test {

class QuietMainFrameHost : public MainFrameHost {
public:
    void CloseFromFrame() override {}
    bool CloseApplication() override { return true; }
    void ShowMainFrame() override {}
    bool RunPostStartWork() override { return true; }
    bool IsStartupComplete() override { return true; }
    HandOverOutcome RunHandedOverCommandLine(const wxString&) override { return {}; }
    void ReportHandOverFailure(const wxString&) override {}
};

}  // namespace penvale::test
