#pragma once
// A client application created against the real engine library of the build, for each test.

#include "app/client/client_app.h"

#include "brenwick/session_info.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace penvale::test {

class ClientAppTest : public ScopedTest {
protected:
    void SetUp() override {
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        ASSERT_NE(bin, nullptr) << "PENVALE_BIN_DIR names the build's program folder";
        tarvo::objects::CTarvoClientApp::Tests_SetEngineFolder(bin);
        ASSERT_EQ(tarvo::objects::CreateTarvoClientApp(&client_), S_OK);
        ASSERT_NE(client_, nullptr);
        object_ = tarvo::objects::GetClientAppObject();
        ASSERT_NE(object_, nullptr);
    }
    void TearDown() override {
        if (client_) {
            client_->disconnectFromServer();
            client_->release();
        }
        Tests_BrenwickSetUiHook(nullptr);
        tarvo::objects::CTarvoClientApp::Tests_SetEngineFolder("");
    }

    ITarvoClientApp* client_ = nullptr;
    tarvo::objects::CTarvoClientApp* object_ = nullptr;
};

}  // namespace penvale::test
