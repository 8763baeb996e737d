// The engine's command pictures as the command layer shows them: small and large, normal and grey.
#include "app/client/client_app.h"

#include "ui/commands/core/external_command.h"

#include "brenwick/server.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdlib>

using namespace tarvo::ui::commands;

namespace {

TEST(EngineCommandIcons, ComeInTheirKindsAndSizes) {
    penvale::test::TempScope scope;
    // The engine's folder comes from the environment and is set before the engine starts. Without
    // the variable the test stops here.
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    tarvo::objects::CTarvoClientApp::Tests_SetEngineFolder(bin);
    CSessionInfo::getServerApp()->startEngine();
    ITarvoClientApp* client = nullptr;
    ASSERT_EQ(tarvo::objects::CreateTarvoClientApp(&client), S_OK);
    {
        // The inner block ends these two references before the teardown below; client stays a raw
        // pointer and is released by hand.
        ITarvoComPtr<ITarvoSessionExt> session;
        session.attach(tarvo::objects::GetClientAppObject()->getSessionExt());
        auto embedder = ITarvoComPtr<ITarvoClientApp>(client).query<ITarvoAppCommandEmbedder>();
        ASSERT_TRUE(session && embedder);
        // Setting the embedder is what brings in the engine's commands, so the search for
        // Exit.command has to come after it.
        session->setEmbedder(embedder.get());
    }

    auto* exit = FindCommandByName("Exit.command");
    ASSERT_NE(exit, nullptr);
    // The index picks the kind: 0 is small, 1 small and grey, 2 and 3 are large, and 4 has no
    // picture.
    const wxBitmap small = exit->GetIcon(0).GetBitmap(wxDefaultSize);
    const wxBitmap grey = exit->GetIcon(1).GetBitmap(wxDefaultSize);
    const wxBitmap large = exit->GetIcon(2).GetBitmap(wxDefaultSize);
    ASSERT_TRUE(small.IsOk() && grey.IsOk() && large.IsOk());
    EXPECT_EQ(small.GetSize(), wxSize(18, 18));
    EXPECT_EQ(grey.GetSize(), wxSize(18, 18));
    EXPECT_EQ(large.GetSize(), wxSize(26, 26));
    EXPECT_EQ(exit->GetIcon(3).GetBitmap(wxDefaultSize).GetSize(), wxSize(26, 26));
    EXPECT_FALSE(exit->GetIcon(4).IsOk());
    // The grey kind is the disabled look of the same picture.
    const wxImage normalImage = small.ConvertToImage(), greyImage = grey.ConvertToImage();
    bool differs = false;
    // One pixel with a different red or blue value is enough, and both loops stop there. Identical
    // pictures run through all 18 x 18 pixels and fail.
    for (int y = 0; y < 18 && !differs; ++y)
        for (int x = 0; x < 18 && !differs; ++x)
            differs = normalImage.GetRed(x, y) != greyImage.GetRed(x, y) ||
                      normalImage.GetBlue(x, y) != greyImage.GetBlue(x, y);
    EXPECT_TRUE(differs);

    // The commands are destroyed first, while the client is still connected and not yet released.
    DestroyAllCommands();
    client->disconnectFromServer();
    client->release();
    tarvo::objects::CTarvoClientApp::Tests_SetEngineFolder("");
}

}  // namespace
