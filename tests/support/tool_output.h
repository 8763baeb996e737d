#pragma once
// Runs an outside tool (qpdf, pdfinfo, pdftotext...) on files a test made and keeps its answer,
// so tests read what they wrote as other programs read it.

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace penvale::test {

struct ToolOutput {
    int status = -1;   // the exit code; -1 when it did not run or end normally
    std::string text;  // standard output and error
};

// Runs a command line of the test's own making (its paths lie in the test's folder).
inline ToolOutput RunTool(const std::string& command) {
    ToolOutput out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.text.append(buffer, n);
    const int status = pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// A path quoted for the shell; test paths hold no single quote.
inline std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

}  // namespace penvale::test
