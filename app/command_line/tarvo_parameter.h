#pragma once
// Typed parameter records that the program makes for commands it runs on its own (remote
// commands, the help topic, toolbar fields). The record is the engine's TarvoParameter; these
// fill it so that its byte size always tells what the value holds or points at, and a pointer
// value keeps its full width. A record never owns what it points at: the caller keeps that
// alive until the command has run.

#include "brenwick/parameters.h"

#include <cstdint>
#include <memory>

namespace tarvo::objects {

std::unique_ptr<TarvoParameter> MakeIntegerParameter(int32_t value);
std::unique_ptr<TarvoParameter> MakeBooleanParameter(bool value);
// Points at NUL-terminated UTF-16 text; the size counts its units and the terminator in bytes.
// A null text is taken as the empty text.
std::unique_ptr<TarvoParameter> MakeTextParameter(const char16_t* text);
// Points at `size` bytes, and keeps that length.
std::unique_ptr<TarvoParameter> MakeBytesParameter(const void* bytes, uint32_t size);
// An array record: the engine takes arrays from its own parameter objects, so it holds nothing.
std::unique_ptr<TarvoParameter> MakeArrayParameter();

}  // namespace tarvo::objects
