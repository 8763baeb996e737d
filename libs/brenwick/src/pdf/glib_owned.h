#pragma once
// Owners of the GLib-style objects poppler's GLib interface hands out, each freed by its
// library's own function.

#include <memory>

namespace brenwick {

template <auto free>
struct FreeWith {
    template <typename T>
    void operator()(T* object) const {
        free(object);
    }
};
template <typename T, auto free>
using GlibOwned = std::unique_ptr<T, FreeWith<free>>;

}  // namespace brenwick
