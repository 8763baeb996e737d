#pragma once
// Fixture of the set-up program's tests: a private user scope, recorded message boxes, and the
// process-wide hooks put back after every test.

#include "installer/installer_log.h"
#include "installer/messages.h"
#include "installer/system_queries.h"
#include "tests/support/temp_scope.h"

#include <string>
#include <vector>

namespace quenby::test {

struct ShownBox {
    std::string text;
    std::string caption;
    unsigned style;
};

class InstallerTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        ResetLogFallback();
        ResetSystemQueries();
        SetLogFolderChooser(nullptr);
        SetMessageBoxHandler([this](const std::string& text, const std::string& caption, unsigned style) {
            boxes.push_back({text, caption, style});
            return answer;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(nullptr);
        SetLogFolderChooser(nullptr);
        ResetSystemQueries();
        ResetLogFallback();
    }

    std::vector<ShownBox> boxes;
    int answer = kIdOk;
};

}  // namespace quenby::test
