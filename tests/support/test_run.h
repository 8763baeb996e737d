#pragma once
// What the test programs' entries and a few tests need of the run itself.

#include <filesystem>

namespace penvale::test {

// The exit code that tells ctest a run was skipped (SKIP_RETURN_CODE): a test that ran skipped, so
// not everything the run holds passed.
constexpr int kSkipped = 77;
// `rc` of RUN_ALL_TESTS, or kSkipped when it passed with one test or more skipped.
int SkippedOr(int rc);

// The source tree the tests were built from.
std::filesystem::path SourceDir();

}  // namespace penvale::test
