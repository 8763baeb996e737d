#pragma once
// What the main frame asks of the application object that made it: the orderly close and the
// work of the start-up message. The application outlives its frame.

#include <wx/string.h>

class MainFrameHost {
public:
    // The user closes the frame (its close box): the close the client application runs.
    virtual void CloseFromFrame() = 0;
    // True when closed (now or before), false when a document refused.
    virtual bool CloseApplication() = 0;
    // The start-up message arrived: show the frame, then do what the command line asked (true
    // when all of it was done: every file opened, every script ran).
    virtual void ShowMainFrame() = 0;
    virtual bool RunPostStartWork() = 0;
    // Start-up has finished: only then does the frame answer a second instance's probe.
    virtual bool IsStartupComplete() = 0;
    // A second instance's command line: its switches join the run's and are applied.
    virtual void TakeHandedOverCommandLine(const wxString& commandLine) = 0;

protected:
    ~MainFrameHost() = default;
};
