#include "platform/base/exception_text.h"

namespace platform {

std::string ExceptionText(const std::exception_ptr& error) {
    if (!error)
        return "unknown exception";
    // Rethrown to learn its type: the only portable way to look inside an exception_ptr.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace platform
