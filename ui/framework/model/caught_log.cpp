/*
 * Turns the exception now being handled into one warning, so it works only inside an active
 * handler.
 */
#include "ui/framework/model/caught_log.h"

#include "platform/base/exception_text.h"

#include <wx/log.h>

namespace tarvo::ui {

void LogCaught(std::string_view context) {
    wxLogWarning("%s: %s", wxString::FromUTF8(context.data(), context.size()),
                 wxString::FromUTF8(platform::ExceptionText(std::current_exception())));
}

}  // namespace tarvo::ui
