#pragma once
// Cabinets for tests, made with gcab (Debian package gcab) from real files.

#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace penvale::test {

// Packs the files `names` (relative to `folder`, with '/') into `cabinet`, MSZIP-compressed when
// asked. Fails the test when gcab does not end with 0.
inline void MakeCabinet(const std::filesystem::path& cabinet, const std::filesystem::path& folder,
                        const std::vector<std::string>& names, bool compress) {
    std::vector<std::string> args = {compress ? "-cz" : "-c", std::filesystem::absolute(cabinet).string()};
    args.insert(args.end(), names.begin(), names.end());
    platform::Process::Options options;
    options.workingDir = folder;
    DWORD code = 1;
    ASSERT_EQ(platform::RunAndWait("gcab", args, 60000, code, options), platform::WAIT_OBJECT_0)
        << "gcab missing?";
    ASSERT_EQ(code, 0u) << "gcab failed for " << cabinet;
}

// Replaces bytes of a file in place (same length), e.g. to give a cabinet entry a hostile name
// that gcab itself would not write. Fails the test when `from` is not found once.
inline void PatchFile(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    std::string data;
    {
        std::ifstream in(file, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t at = data.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    ASSERT_EQ(data.find(from, at + 1), std::string::npos) << from << " found twice";
    data.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << data;
}

}  // namespace penvale::test
