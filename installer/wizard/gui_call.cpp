/*
 * Hands work to the toolkit's thread through its event queue and blocks on a future, which also
 * brings an exception thrown there back to the calling thread.
 */
#include "installer/wizard/gui_call.h"

#include "installer/wizard/gui.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <future>

namespace quenby {

void RunOnGuiThread(const std::function<void()>& work) {
    if (!IsGuiRunning() || wxIsMainThread() || !wxTheApp) {
        work();
        return;
    }
    std::promise<void> done;
    wxTheApp->CallAfter([&] {
        try {
            work();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    done.get_future().get();
}

}  // namespace quenby
