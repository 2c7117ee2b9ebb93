/*
 * Presses the share button with twitterButton() and follows the request to its end. With a host
 * named in the environment, the press builds a URL, hands it to the HTTP client, blocks window
 * interaction and shows the indicator. The client's delegate then gets an answer, a status or an
 * error, which either fills urlToOpen or logs an alert in the chosen language, and in each case
 * gives interaction back. A fake client holds the delegate so that a test decides when and how the
 * request ends.
 */
#include "game/core/ShareLink.h"

#include <cstdlib>
#include <string>
#include <vector>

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
        // The delegate is kept and not called here, so the state between the press and the answer
        // can be checked.
        pending = delegate;
        return connects;
    }
    bool post(const char*, const char*, size_t, double, IDelegate*) override { return false; }
    // Sends the body in two halves, so the receiver has to join the pieces: 31 bytes arrive as 15
    // and then 16. An empty body arrives as two pieces of length zero. The delegate stays in
    // pending afterwards.
    void answer(const std::string& body)
    {
        if (!pending) {
            ADD_FAILURE() << "no request to answer";
            return;
        }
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
        // LC_ALL and LC_MESSAGES take precedence over LANG, so they are removed too; otherwise the
        // machine's own locale could change the country in the URL.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "COOKGAME_REDIRECT_HOST"}) {
            const char* value = std::getenv(name);
            // The value is copied into a string before unsetenv() can invalidate the pointer. A
            // variable that was unset is saved as an empty string, and TearDown unsets it again.
            saved.emplace_back(name, value ? value : "");
            unsetenv(name);
        }
        // Set after the loop, which has just removed LANG.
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

    //! The share link on, asking the host.
    static void turnOn(const char* host = "https://redir.cookgame.example")
    {
        setenv("COOKGAME_REDIRECT_HOST", host, 1);
    }

    std::vector<std::pair<std::string, std::string>> saved;
    FakeClient client;
};

} // namespace

TEST_F(ShareLinkTest, OffUntilAHostIsNamedAndSaysHowToTurnItOn)
{
    setHttpClient(&client);
    for (const char* host : std::vector<const char*>{nullptr, ""}) {
        // Null stands for a variable that is not set, as SetUp left it; setenv() itself needs a
        // string.
        if (host)
            setenv("COOKGAME_REDIRECT_HOST", host, 1);
        twitterButton(2);
        EXPECT_TRUE(client.requests.empty());
        EXPECT_TRUE(logged("share link is off"));
        EXPECT_TRUE(logged(shareLinkOffText(2)));
        EXPECT_TRUE(windowUserInteraction);
        EXPECT_FALSE(showIndicator);
    }
    // Every language says how, naming the setting.
    for (int language = -1; language <= 6; ++language)
        EXPECT_NE(std::string(shareLinkOffText(language)).find("COOKGAME_REDIRECT_HOST"),
                  std::string::npos)
            << language;
    EXPECT_STREQ(shareLinkOffText(-1), shareLinkOffText(0));
    turnOn("http://127.0.0.1:8000/");
    // The slash at the end is dropped, so the address below has a single slash before "redir".
    EXPECT_EQ(shareLinkHost(), "http://127.0.0.1:8000");
    twitterButton(2);
    ASSERT_EQ(client.requests.size(), 1u);
    // Finding the text at position 0, with the search limited to 0, means the URL starts with it.
    EXPECT_EQ(client.requests[0].rfind("http://127.0.0.1:8000/redir/?from=TAZB&", 0), 0u);
}

TEST_F(ShareLinkTest, OfflineRequestShowsTheCannotConnectAlertOfTheLanguage)
{
    // This test sets no client of its own, so the press ends in the alert at once, without an
    // answer.
    turnOn();
    twitterButton(3);
    EXPECT_TRUE(logged("Impossible de se connecter au serveur."));
    EXPECT_TRUE(windowUserInteraction);
    EXPECT_FALSE(showIndicator);
}

TEST_F(ShareLinkTest, RequestNamesTheGameAndSendsNoDeviceIdentifier)
{
    turnOn();
    setHttpClient(&client);
    // The space, the & and the = would break the query if sent as they are. They arrive as
    // "Desk_Top%26x%3D1", so "x" does not become a parameter of its own.
    setDeviceModel("Desk Top&x=1");
    setSystemVersion("3.1");
    twitterButton(2);
    ASSERT_EQ(client.requests.size(), 1u);
    const std::string& url = client.requests[0];
    // Compared from the path on, so the host plays no part. The udid parameter is present but has
    // no value.
    EXPECT_EQ(url.substr(url.find("/redir/")),
              "/redir/?from=TAZB&op=IPHO&pp=1&t=twitter&game=TAZB&ver=" +
                  std::string(VERSION_NUMBER) + "&lg=DE&country=DE&d=Desk_Top%26x%3D1&f=3.1&udid=");
    EXPECT_EQ(url.rfind("https://", 0), 0u);
    EXPECT_DOUBLE_EQ(client.timeout, 13.0);
    // No answer has come yet, so the window is still blocked and the indicator still shown.
    EXPECT_FALSE(windowUserInteraction);
    EXPECT_TRUE(showIndicator);
    EXPECT_EQ(languageSelectedNumber, 2);
}

TEST_F(ShareLinkTest, AnswerBecomesTheAddressToOpen)
{
    setGameLogLevel(GameLogLevel::Debug);
    turnOn();
    setHttpClient(&client);
    twitterButton(0);
    client.answer("https://example.com/tweet?x=1\r\n");
    EXPECT_EQ(urlToOpen, "https://example.com/tweet?x=1");
    // The count covers the body as received: 29 characters of address and the two of the line end,
    // which is cut off before the address is kept.
    EXPECT_TRUE(logged("Succeeded! Received 31 bytes of data"));
    EXPECT_TRUE(windowUserInteraction);
    EXPECT_FALSE(showIndicator);
}

TEST_F(ShareLinkTest, AnAnswerThatIsNoWebAddressIsRefusedAndTheAlertSaysSo)
{
    turnOn();
    setHttpClient(&client);
    // A NUL or other control character inside: the browser would be given
    // less than the answer, or no address at all.
    for (const std::string& answer :
         {"https://example.com/" + std::string(MaxShareAnswer, 'a'),
          std::string("file:///etc/passwd"), std::string("hello"), std::string(""),
          std::string("<html>moved</html>"), std::string("https://share.example/a\0b", 24),
          std::string("https://share.example/a\0\n", 25),
          std::string("https://share.example/a\x1b"), std::string("https://share.example/a\x7f"),
          std::string("https://share.example/a\tb")}) {
        // Clears the previous pass, so that a text found below belongs to this answer. The first
        // answer is 20 characters longer than MaxShareAnswer and is refused for its length,
        // although it begins like a good address.
        Log.clear();
        twitterButton(4);
        client.answer(answer);
        EXPECT_TRUE(urlToOpen.empty()) << answer;
        // The host was reached: the alert does not blame the network.
        EXPECT_TRUE(logged(shareLinkBadAnswerText(4))) << answer;
        EXPECT_FALSE(logged("Impossibile connettersi al server.")) << answer;
        EXPECT_TRUE(logged("[OK]")) << answer;
        EXPECT_TRUE(windowUserInteraction);
        EXPECT_FALSE(showIndicator);
    }
    // Every language has its own text, none the cannot-connect one.
    for (int language = 0; language < 6; ++language) {
        // The first six entries of texts are the button labels by language, the next six the
        // cannot-connect messages.
        EXPECT_STRNE(shareLinkBadAnswerText(language), texts[6 + language]) << language;
        // Comparing with the lower languages takes each of the 15 pairs once.
        for (int other = 0; other < language; ++other)
            EXPECT_STRNE(shareLinkBadAnswerText(language), shareLinkBadAnswerText(other));
    }
    EXPECT_STREQ(shareLinkBadAnswerText(6), shareLinkBadAnswerText(0));
}

// An answer outside the 2xx statuses came from the host: in every language
// the alert says the service gave no web address, not that there is no
// network.
TEST_F(ShareLinkTest, AnErrorStatusSaysTheServiceGaveNoWebAddress)
{
    turnOn();
    setHttpClient(&client);
    for (int language = 0; language < 6; ++language) {
        Log.clear();
        // The fake keeps its delegate after a request, so without this the assertion below could
        // pass on the one from the previous language.
        client.pending = nullptr;
        twitterButton(language);
        ASSERT_NE(client.pending, nullptr);
        // A status is reported apart from didFailWithError(), and that is how the alert can tell a
        // host that answered from one that was not reached.
        client.pending->didFailWithStatus(404, "The server answered 404.", "https://x/redir/");
        EXPECT_TRUE(logged("share service answered 404")) << language;
        EXPECT_TRUE(logged(shareLinkBadAnswerText(language))) << language;
        EXPECT_FALSE(logged(texts[6 + language])) << language;
        EXPECT_TRUE(logged(std::string("[") + texts[language] + "]")) << language;
        EXPECT_TRUE(windowUserInteraction);
        EXPECT_FALSE(showIndicator);
        EXPECT_TRUE(urlToOpen.empty());
    }
}

TEST_F(ShareLinkTest, FailedRequestGivesInteractionBackWithTheAlert)
{
    turnOn();
    setHttpClient(&client);
    twitterButton(5);
    ASSERT_NE(client.pending, nullptr);
    // No answer came from the host here, so this ending shows the cannot-connect text, unlike an
    // error status.
    client.pending->didFailWithError("timed out", "https://x");
    EXPECT_TRUE(logged("Connection failed! Error - timed out https://x"));
    EXPECT_TRUE(logged("No se puede conectar con el servidor."));
    EXPECT_TRUE(logged("[Acep.]"));
    EXPECT_TRUE(windowUserInteraction);
    EXPECT_TRUE(urlToOpen.empty());
}

TEST_F(ShareLinkTest, LanguageOutOfRangeAsksInEnglish)
{
    // Languages run from 0 to 5, so -1 and 6 are the nearest values outside. The URL is built here
    // before a host is named.
    EXPECT_NE(shareLinkURL(-1).find("&lg=EN&"), std::string::npos);
    EXPECT_NE(shareLinkURL(6).find("&lg=EN&"), std::string::npos);
    turnOn();
    twitterButton(-1);
    EXPECT_TRUE(logged("Cannot connect to server."));
}
