#include "game/menus/MenuInfo.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "game/core/IHttpClient.h"
#include "game/core/ShareLink.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuManager.h"
#include "tests/support/MenuCareerTest.h"

namespace
{

//! A client that starts or refuses, and keeps the request for the test to
//! answer or fail.
struct ShareClient : IHttpClient
{
    // The delegate is kept even when the start is refused; the return value alone tells the caller
    // that no answer will come.
    bool start(const char*, double, IDelegate* delegate) override
    {
        pending = delegate;
        return connects;
    }
    bool post(const char*, const char*, size_t, double, IDelegate*) override { return false; }

    bool connects = true;
    // Borrowed from the code that started the request, and set back to null before each case.
    IDelegate* pending = nullptr;
};

class ShareButton : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        // A host left in the environment would turn the link on and spoil the case that expects it
        // off.
        unsetenv("COOKGAME_REDIRECT_HOST");
        setHttpClient(&Client);
        Menus->switchMenu("Info");
        frame();
    }
    void TearDown() override
    {
        unsetenv("COOKGAME_REDIRECT_HOST");
        resetShareLink();
        SampleMenusTest::TearDown();
    }
    //! The Share button tapped (content/movies/Info.menu) and the frames its
    //! command takes.
    void share()
    {
        tap(240, 182);
        for (int i = 0; i < 4; ++i)
            frame();
    }
    //! The dialog's message, or "" while none shows.
    std::string dialog() const
    {
        const int index = Menus->find("PopupMenu");
        // Both checks come before the index is used, as a negative one would reach outside the
        // list.
        if (Menus->popups().empty() || index < 0)
            return "";
        return text("Prompt", Menus->menus()[size_t(index)].menu.get());
    }

    ShareClient Client;
};

} // namespace

TEST_F(ShareButton, APressAlwaysAnswersThePlayer)
{
    enum EEnd
    {
        NONE,
        ANSWER,
        FAIL
    };
    // An empty Dialog means that the address in Opens must be opened. Opens is also the body sent
    // as the answer, so "hello" is delivered but must end in a dialog.
    struct SCase
    {
        const char* Name;
        const char* Host;
        bool Connects;
        EEnd End;
        std::string Dialog;
        const char* Opens;
    };
    const std::vector<SCase> cases = {
        {"the link off", nullptr, true, NONE, shareLinkOffText(0), ""},
        {"no connection", "http://127.0.0.1:9", false, NONE, texts[6], ""},
        {"the request failed", "http://127.0.0.1:9", true, FAIL, texts[6], ""},
        {"answered", "http://127.0.0.1:9", true, ANSWER, "", "https://example.com/s"},
        {"answered no web address", "http://127.0.0.1:9", true, ANSWER, shareLinkBadAnswerText(0),
         "hello"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The variable is not cleared between cases, so the one without a host has to stay first.
        if (c.Host)
            setenv("COOKGAME_REDIRECT_HOST", c.Host, 1);
        Client.connects = c.Connects;
        // Without this, a press that starts no request would pass the null check with the previous
        // case's delegate.
        Client.pending = nullptr;
        share();
        if (c.End != NONE) {
            // The request runs under the indicator, the view taking no touches.
            ASSERT_NE(Client.pending, nullptr);
            EXPECT_TRUE(showIndicator);
            EXPECT_FALSE(windowUserInteraction);
            EXPECT_EQ(dialog(), "");
            if (c.End == FAIL) {
                Client.pending->didFailWithError("refused", "x");
            } else {
                Client.pending->didReceiveResponse();
                // The length leaves out the terminating zero.
                Client.pending->didReceiveData(c.Opens, std::string(c.Opens).size());
                Client.pending->didFinishLoading();
            }
            frame();
        }
        // Checked for all cases: a refused start, too, must not leave the indicator on or the
        // window deaf to touches.
        EXPECT_FALSE(showIndicator);
        EXPECT_TRUE(windowUserInteraction);
        EXPECT_EQ(dialog(), c.Dialog);
        EXPECT_EQ(urlToOpen, c.Dialog.empty() ? c.Opens : "");
        // Cleared so that the next case cannot pass on this one's address.
        urlToOpen.clear();
        // OK closes the dialog over the info menu.
        if (!c.Dialog.empty()) {
            tap(240, 222);
            for (int i = 0; i < 8; ++i)
                frame();
        }
        EXPECT_EQ(dialog(), "");
        EXPECT_TRUE(Menus->isCurrentMenu("Info"));
    }
}
