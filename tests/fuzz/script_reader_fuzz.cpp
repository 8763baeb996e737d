// libFuzzer target for the PDF object reader that command scripts go through. Built only with
// clang (-fsanitize=fuzzer); run e.g. `script_reader_fuzz -max_total_time=60`.
#include "libs/dorvik/pdf_reader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    PdfReadLimits limits;
    limits.maxStringLength = 4096;
    CPdfScaner scanner(in, limits);
    CPdfReader reader(scanner);
    while (reader.ReadItem()) {
    }
    return 0;
}
