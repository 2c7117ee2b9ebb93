// The sections and the network as cookgame and the soak player plug them.
#include "app/PlugSections.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/core/Application.h"
#include "game/core/IHttpClient.h"
#include "game/core/ShareLink.h"
#include "game/core/ShellServices.h"
#include "online/net/CorvixHttpClient.h"
#include "promo/KivNetwork.h"
#include "tests/support/PromoHost.h"
#include "tests/support/ReadFile.h"

namespace
{

// Gathers a request's outcome for the test to poll. The body may arrive in several pieces, so each
// is appended, and a non-empty Error marks a failure.
class Answer : public IHttpClient::IDelegate
{
public:
    void didReceiveResponse() override {}
    void didReceiveData(const void* bytes, size_t length) override
    {
        Body.append(static_cast<const char*>(bytes), length);
    }
    void didFinishLoading() override { Finished = true; }
    void didFailWithError(const char* description, const char*) override { Error = description; }

    std::string Body, Error;
    bool Finished = false;
};

class PlugSectionsTest : public ::testing::Test
{
protected:
    // The environment, the network and the section entries outlive a test, so they are put back
    // here. The tests' own clients are locals, already destroyed by now, so the global HTTP client
    // is cleared as well.
    void TearDown() override
    {
        unsetenv("COOKGAME_PROMO_HOST");
        resetKivNetwork();
        setHttpClient(nullptr);
        g_sectionEntries = SSectionEntries();
        Application::GetInstance()->reset();
    }
};

const std::string Tree = PROMO_HOST_TREE;

} // namespace

// While the promotion owns the frame the hub steps nothing: its own steps
// carry its request to the host's answer.
TEST_F(PlugSectionsTest, ThePromotionsRequestsAreSteppedToTheHostsAnswer)
{
    test::PromoHost host(Tree, {"good"});
    ASSERT_TRUE(host.running());
    // Has to be set before plugSections, after which the network is expected to hold this address.
    setenv("COOKGAME_PROMO_HOST", host.url().c_str(), 1);
    CorvixHttpClient share;
    plugSections(share);
    EXPECT_TRUE(g_sectionEntries.KivCreate);
    EXPECT_TRUE(g_sectionEntries.VantorCreate);
    EXPECT_EQ(kivNetwork().promotionHost, host.url());

    std::unique_ptr<IHttpClient> client = makeKivClient();
    ASSERT_TRUE(client);
    ASSERT_TRUE(kivNetwork().stepClient);
    Answer answer;
    ASSERT_TRUE(
        client->start((host.url() + "/getAdvertisedGames140.php?lang=en").c_str(), 20, &answer));
    // The deadline turns a request that never completes into a failed expectation instead of a
    // hang.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answer.Finished && answer.Error.empty() && std::chrono::steady_clock::now() < limit) {
        // Waiting on the socket keeps the loop from spinning; the cast relies on makeKivClient
        // giving a CorvixHttpClient.
        static_cast<CorvixHttpClient&>(*client).socket().Wait(20);
        kivNetwork().stepClient(*client);
    }
    EXPECT_TRUE(answer.Finished) << answer.Error;
    EXPECT_EQ(answer.Body, test::readFile(Tree + "/getAdvertisedGames140.php"));
}

TEST_F(PlugSectionsTest, WithoutAHostThePromotionStaysOffline)
{
    // The shell that runs the tests may have set the variable, so it is removed first.
    unsetenv("COOKGAME_PROMO_HOST");
    CorvixHttpClient share;
    plugSections(share);
    // The section is still plugged in without a host; only its client is absent.
    EXPECT_TRUE(g_sectionEntries.KivCreate);
    EXPECT_FALSE(makeKivClient());
}
