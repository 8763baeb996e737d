// Typed parameter records made by the program.
#include "app/command_line/tarvo_parameter.h"

#include <string>

namespace tarvo::objects {
namespace {

std::unique_ptr<TarvoParameter> Make(uint32_t type, uint32_t size) {
    return std::make_unique<TarvoParameter>(type, size);
}

}  // namespace

std::unique_ptr<TarvoParameter> MakeIntegerParameter(int32_t value) {
    auto p = Make(tarvo::engine::param::kInteger, sizeof(int32_t));
    p->value.i = value;
    return p;
}

std::unique_ptr<TarvoParameter> MakeBooleanParameter(bool value) {
    // A boolean travels as a 32-bit 0 or 1 in the integer member, so its size is four bytes, not
    // sizeof(bool).
    auto p = Make(tarvo::engine::param::kBoolean, sizeof(int32_t));
    p->value.i = value ? 1 : 0;
    return p;
}

std::unique_ptr<TarvoParameter> MakeTextParameter(const char16_t* text) {
    if (!text)
        text = u"";
    // The size is in bytes and counts the terminator: u"ab" gives 3 units and 6 bytes, null or
    // empty text 2 bytes.
    const size_t units = std::char_traits<char16_t>::length(text) + 1;
    auto p = Make(tarvo::engine::param::kString, static_cast<uint32_t>(units * sizeof(char16_t)));
    // Only the pointer is stored, so the caller's text must outlive the record.
    p->value.p = text;
    return p;
}

std::unique_ptr<TarvoParameter> MakeBytesParameter(const void* bytes, uint32_t size) {
    // Null bytes force the size to 0, whatever the caller passed; otherwise the buffer is borrowed
    // like the text above.
    auto p = Make(tarvo::engine::param::kBlob, bytes ? size : 0);
    p->value.p = bytes;
    return p;
}

std::unique_ptr<TarvoParameter> MakeArrayParameter() {
    return Make(tarvo::engine::param::kArray, 0);
}

}  // namespace tarvo::objects
