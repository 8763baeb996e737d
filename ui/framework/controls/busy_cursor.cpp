// The nesting wait-cursor guard.
#include "ui/framework/controls/framework_utils.h"

#include "ui/framework/model/caught_log.h"

#include <wx/utils.h>

namespace tarvo::ui {

namespace {

// The cursor the guards last set, so an inner guard can remember what it replaces.
struct CursorState {
    wxCursor cursor;  // invalid: the default cursor
    bool wait = false;
};

// Built on first use, so no wxCursor is made during static initialisation.
CursorState& Current() {
    static CursorState state;
    return state;
}

// Records the cursor as well as setting it, since a later guard reads the record to learn what it
// replaces.
void SetProcessCursor(const wxCursor& cursor, bool wait) {
    Current() = {cursor, wait};
    wxSetCursor(cursor.IsOk() ? cursor : wxNullCursor);
}

}  // namespace

BusyCursor::BusyCursor() {
    try {
        Begin();
    } catch (...) {
        LogCaught("BusyCursor - the wait cursor was not set");
    }
}

// An exception leaving a destructor would end the program, so it is logged instead.
BusyCursor::~BusyCursor() {
    try {
        End();
    } catch (...) {
        LogCaught("BusyCursor - the cursor was not put back");
    }
}

void BusyCursor::Begin() {
    ++depth_;
    if (depth_ <= 0) {
        depth_ = 0;
        SetProcessCursor(remembered_, rememberedWait_);
        return;
    }
    // Only the outermost level remembers the cursor. Begin, Begin, End, End takes the depth
    // through 1, 2, 1, 0: the first call saves, the last restores, and the inner End keeps the
    // wait cursor.
    if (depth_ == 1) {
        remembered_ = Current().cursor;
        rememberedWait_ = Current().wait;
    }
    SetProcessCursor(wxCursor(wxCURSOR_WAIT), true);
}

void BusyCursor::End() {
    --depth_;
    if (depth_ > 0) {
        SetProcessCursor(wxCursor(wxCURSOR_WAIT), true);
        return;
    }
    depth_ = 0;
    SetProcessCursor(remembered_, rememberedWait_);
}

bool BusyCursor::Tests_IsWaitCursorSet() {
    return Current().wait;
}

}  // namespace tarvo::ui
