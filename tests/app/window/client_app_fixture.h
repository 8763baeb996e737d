/*
 * Gives tests a working client application in two layers. The base fixture points the program at
 * the engine folder, creates the application and undoes both afterwards; the derived one also
 * starts the engine, holds its session and runs commands by name. A derived SetUp calls the base
 * first, and a derived TearDown calls it last, so the session is let go before the application
 * disconnects.
 */
#pragma once
// A client application created against the real engine library of the build, for each test.

#include "app/client/client_app.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session_info.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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
        // Null when SetUp stopped at an assertion before creating the application, since
        // GoogleTest still runs TearDown then.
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

// A client application whose engine has started, with its session and a way to run commands.
class EngineCommandTest : public ClientAppTest {
protected:
    void SetUp() override {
        ClientAppTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before the engine is used.
        if (HasFatalFailure())
            return;
        CSessionInfo::getServerApp()->startEngine();
        session_ = CSessionInfo::getSession();
        ASSERT_TRUE(session_);
    }
    void TearDown() override {
        session_ = nullptr;
        ClientAppTest::TearDown();
    }

    // Runs an engine command with the parameters, which it deletes afterwards.
    HRESULT Run(const wchar_t* command, std::vector<CTarvoParameterBase*> parameters = {}) {
        ITarvoComPtr<ITarvoCommand> c = CSessionInfo::findCommand(command);
        // The vector is copied because execute takes an array of TarvoParameter pointers, and the
        // conversion from the derived type has to be made element by element.
        std::vector<TarvoParameter*> list(parameters.begin(), parameters.end());
        const HRESULT hr =
            c ? session_->execute(c.get(), list.data(), static_cast<uint32_t>(list.size()), nullptr, 0)
              : E_NOINTERFACE;
        // Reached for an unknown command too, which yields E_NOINTERFACE, so the caller never
        // frees the parameters.
        for (CTarvoParameterBase* p : parameters)
            delete p;
        return hr;
    }
    // Returns a new object that the caller owns until it is passed to Run.
    static CTarvoParameterBase* Text(const char* name, const wxString& value) {
        auto* p = new CTarvoStringParameter(name);
        p->setValue(value);
        return p;
    }

    ITarvoComPtr<ITarvoSessionExt> session_;
};

}  // namespace penvale::test
