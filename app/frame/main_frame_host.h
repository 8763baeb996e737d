#pragma once
// What the main frame asks of the application object that made it: the orderly close and the
// work of the start-up message. The application outlives its frame.

#include <wx/string.h>

// What became of a command line handed over by another start: all of its work done, or not, with
// why (in the user's language, naming the command, the file and the line).
struct HandOverOutcome {
    bool done = true;
    wxString reason;
    // What the handing start says when it was all done (where converted files went), one line each.
    wxString said;
};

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
    // A second instance's command line, a piece of work of its own: only its own switches and
    // files count, its scripts and conversions run once, and neither their success nor their
    // failure closes the program.
    virtual HandOverOutcome RunHandedOverCommandLine(const wxString& commandLine) = 0;
    // Tells the user why a handed-over command line's work failed.
    virtual void ReportHandOverFailure(const wxString& reason) = 0;

protected:
    ~MainFrameHost() = default;
};
