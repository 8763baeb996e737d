// Extracts a 50 MB MSZIP cabinet made by gcab with the program's cabinet layer and with cabextract,
// in pairs, and prints the times and their ratio. Needs gcab and cabextract (scripts/setup).
#include "platform/archives/cabinet.h"
#include "platform/process/process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class ExtractAll : public platform::cabinet::CopyNotify {
public:
    // Accepts every entry, so the whole cabinet is unpacked, as cabextract does on its side.
    platform::cabinet::CopyAction CopyFile(const platform::cabinet::FileInfo& file) override {
        return platform::cabinet::CopyAction::ExtractTo(platform::cabinet::NativeName(file.name));
    }
};

// Half text, half random bytes: what an installer's payload looks like to the compressor.
void WritePayload(const fs::path& folder, std::vector<std::string>& names) {
    // The fixed seed yields the same bytes on every run, which keeps results comparable.
    std::mt19937 generator(50);
    constexpr std::size_t kFiles = 20;
    // 52,428,800 / 20 = 2,621,440 bytes a file, exactly 1,280 of the 2,048-byte blocks written
    // below: 1,024 random bytes, then 1,024 of repeating text.
    constexpr std::size_t kFileSize = 50u * 1024 * 1024 / kFiles;
    for (std::size_t i = 0; i < kFiles; ++i) {
        const std::string name =
            (i % 4 == 0 ? "lib/" : "") + std::string("file") + std::to_string(i) + ".bin";
        fs::create_directories((folder / name).parent_path());
        std::string data(kFileSize, '\0');
        for (std::size_t j = 0; j < kFileSize; ++j)
            data[j] = j % 2048 < 1024 ? static_cast<char>(generator()) : "penvale installer payload "[j % 26];
        std::ofstream(folder / name, std::ios::binary) << data;
        names.push_back(name);
    }
}

// Sorts its own copy, so the caller keeps the run order. Needs at least one value; five give index
// 2, and an even number gives the upper of the middle two.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0 in atoi and is raised to 1, so Median never gets an
    // empty list.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string scratch = (fs::temp_directory_path() / "cabinet_bench.XXXXXX").string();
    // mkdtemp writes the final name over the X's in this buffer, so root may be built only
    // afterwards.
    if (!mkdtemp(scratch.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = scratch;
    std::vector<std::string> names;
    WritePayload(root / "payload", names);
    const fs::path cabinet = root / "payload.cab";
    std::vector<std::string> args = {"-cz", cabinet.string()};
    args.insert(args.end(), names.begin(), names.end());
    platform::Process::Options inPayload;
    // The names passed to gcab are relative to the payload folder, so it has to run there to find
    // them.
    inPayload.workingDir = root / "payload";
    DWORD code = 1;
    if (platform::RunAndWait("gcab", args, 600000, code, inPayload) != platform::WAIT_OBJECT_0 || code != 0) {
        std::fprintf(stderr, "gcab failed\n");
        return 1;
    }
    std::printf("cabinet: %.1f MB compressed, 50.0 MB in %zu files, %d paired runs\n",
                fs::file_size(cabinet) / 1048576.0, names.size(), runs);

    std::vector<double> ours, theirs;
    for (int run = 0; run < runs; ++run) {
        // Fresh folders for each run, created before the clock starts, so neither side overwrites
        // earlier output.
        const fs::path mine = root / ("ours" + std::to_string(run));
        const fs::path reference = root / ("cabextract" + std::to_string(run));
        fs::create_directories(mine);
        fs::create_directories(reference);

        auto start = Clock::now();
        // Setting up the decompressor falls inside the timed span, just as starting the process
        // does for cabextract.
        platform::cabinet::Decompressor fdi;
        ExtractAll notify;
        if (!fdi.Copy(cabinet, mine, notify)) {
            std::fprintf(stderr, "extraction failed: %s\n",
                         platform::cabinet::ErrorName(fdi.LastError().oper));
            return 1;
        }
        ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        start = Clock::now();
        if (platform::RunAndWait("cabextract", {"-q", "-d", reference.string(), cabinet.string()}, 600000,
                                 code) != platform::WAIT_OBJECT_0 ||
            code != 0) {
            std::fprintf(stderr, "cabextract failed\n");
            return 1;
        }
        theirs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Removal happens after both times are taken, and limits the scratch space to one
        // extracted pair.
        fs::remove_all(mine);
        fs::remove_all(reference);
    }
    const double a = Median(ours);
    const double b = Median(theirs);
    // The ratio divides the two medians rather than pairing runs; 100 ms against 200 ms prints
    // 0.50, and below 1 means that the program's own layer is faster.
    std::printf("median extraction: ours %.1f ms, cabextract %.1f ms, ratio %.2f\n", a, b, a / b);
    fs::remove_all(root);
    return 0;
}
