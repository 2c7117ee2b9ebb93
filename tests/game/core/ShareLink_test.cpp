#include "game/core/ShareLink.h"

#include <cstdlib>
#include <string>

#include "game/core/GameLog.h"
#include "game/core/IHttpClient.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "tests/support/GameTest.h"

namespace
{

//! A client that keeps the request for the test to answer.
struct FakeClient : IHttpClient
{
    bool start(const char* url, double timeoutSeconds, IDelegate* delegate) override
    {
        requests.push_back(url);
        timeout = timeoutSeconds;
        pending = delegate;
        return connects;
    }
    bool post(const char*, const char*, size_t, double, IDelegate*) override { return false; }
    void answer(const std::string& body)
    {
        pending->didReceiveResponse();
        pending->didReceiveData(body.data(), body.size() / 2);
        pending->didReceiveData(body.data() + body.size() / 2, body.size() - body.size() / 2);
        pending->didFinishLoading();
    }

    bool connects = true;
    std::vector<std::string> requests;
    double timeout = 0;
    IDelegate* pending = nullptr;
};

class ShareLinkTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? value : "");
            unsetenv(name);
        }
        setenv("LANG", "de_DE.UTF-8", 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        resetShareLink();
        resetShellState();
        GameTest::TearDown();
    }

    std::vector<std::pair<std::string, std::string>> saved;
    FakeClient client;
};

} // namespace

TEST_F(ShareLinkTest, RequestIsOffUntilThePlayerTurnsItOn)
{
    setHttpClient(&client);
    twitterButton(2);
    EXPECT_TRUE(client.requests.empty());
    EXPECT_TRUE(logged("share link is off"));
}

TEST_F(ShareLinkTest, OfflineRequestShowsTheCannotConnectAlertOfTheLanguage)
{
    setShareLinkEnabled(true);
    twitterButton(3);
    EXPECT_TRUE(logged("Impossible de se connecter au serveur."));
    EXPECT_TRUE(windowUserInteraction);
    EXPECT_FALSE(showIndicator);
}

TEST_F(ShareLinkTest, RequestNamesTheGameAndSendsNoDeviceIdentifier)
{
    setShareLinkEnabled(true);
    setHttpClient(&client);
    setDeviceModel("Desk Top&x=1");
    setSystemVersion("3.1");
    twitterButton(2);
    ASSERT_EQ(client.requests.size(), 1u);
    const std::string& url = client.requests[0];
    EXPECT_EQ(url.substr(url.find("/redir/")),
              "/redir/?from=TAZB&op=IPHO&pp=1&t=twitter&game=TAZB&ver=" +
                  std::string(VERSION_NUMBER) + "&lg=DE&country=DE&d=Desk_Top%26x%3D1&f=3.1&udid=");
    EXPECT_EQ(url.rfind("https://", 0), 0u);
    EXPECT_DOUBLE_EQ(client.timeout, 13.0);
    EXPECT_FALSE(windowUserInteraction);
    EXPECT_TRUE(showIndicator);
    EXPECT_EQ(languageSelectedNumber, 2);
}

TEST_F(ShareLinkTest, AnswerBecomesTheAddressToOpen)
{
    setGameLogLevel(GameLogLevel::Debug);
    setShareLinkEnabled(true);
    setHttpClient(&client);
    twitterButton(0);
    client.answer("https://example.com/tweet?x=1\r\n");
    EXPECT_EQ(urlToOpen, "https://example.com/tweet?x=1");
    EXPECT_TRUE(logged("Succeeded! Received 31 bytes of data"));
    EXPECT_TRUE(windowUserInteraction);
    EXPECT_FALSE(showIndicator);
}

TEST_F(ShareLinkTest, OversizedAnswerIsDropped)
{
    setShareLinkEnabled(true);
    setHttpClient(&client);
    twitterButton(0);
    client.answer("https://example.com/" + std::string(MaxShareAnswer, 'a'));
    EXPECT_TRUE(urlToOpen.empty());
}

TEST_F(ShareLinkTest, FailedRequestGivesInteractionBackWithTheAlert)
{
    setShareLinkEnabled(true);
    setHttpClient(&client);
    twitterButton(5);
    client.pending->didFailWithError("timed out", "https://x");
    EXPECT_TRUE(logged("Connection failed! Error - timed out https://x"));
    EXPECT_TRUE(logged("No se puede conectar con el servidor."));
    EXPECT_TRUE(logged("[Acep.]"));
    EXPECT_TRUE(windowUserInteraction);
    EXPECT_TRUE(urlToOpen.empty());
}

TEST_F(ShareLinkTest, LanguageOutOfRangeAsksInEnglish)
{
    EXPECT_NE(shareLinkURL(-1).find("&lg=EN&"), std::string::npos);
    EXPECT_NE(shareLinkURL(6).find("&lg=EN&"), std::string::npos);
    setShareLinkEnabled(true);
    twitterButton(-1);
    EXPECT_TRUE(logged("Cannot connect to server."));
}
