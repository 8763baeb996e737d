#pragma once
// What the test programs' entries and a few tests need of the run itself.

#include <filesystem>

namespace penvale::test {

// The exit code that tells ctest a run was skipped (SKIP_RETURN_CODE): every test that ran was
// skipped, so nothing passed.
constexpr int kAllSkipped = 77;
// `rc` of RUN_ALL_TESTS, or kAllSkipped when it passed with every test skipped.
int SkippedOr(int rc);

// The source tree the tests were built from.
std::filesystem::path SourceDir();

}  // namespace penvale::test
