/*
 * Drives the review form by taps and key events, from editing and the game picker to sending and
 * leaving. Taps go to the page, keys to the focused edit box, and the page takes over the typed
 * text before it checks and posts the form. Most tests answer the post through a fake client; the
 * last one uses a real client against a host that stays silent. The string table and the network
 * settings are shared by the whole process, so the tests put them back when they end.
 */
#include "promo/KivReviewPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "game/core/ShellServices.h"
#include "promo/KIV.h"
#include "promo/KivFetch.h"
#include "promo/KivFont.h"
#include "promo/KivGame.h"
#include "promo/KivNetwork.h"
#include "promo/KivcStr.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/GUITest.h"
#include "tests/support/PromoFiles.h"
#include "tests/support/PromoHost.h"

namespace
{

//! The form over a string table whose string n reads "sn", the fake clients
//! and a review list of one game; its inputs are edit boxes of a GUI
//! environment, typed into with key events.
class KivReviewPageTest : public test::GUITest
{
protected:
    void SetUp() override
    {
        std::vector<std::u16string> strings;
        for (int i = 0; i < KivcStr::kStringCount; ++i) {
            const std::string text = "s" + std::to_string(i);
            strings.emplace_back(text.begin(), text.end());
        }
        Folders.bundle("strings.bar", test::stringsBarOf(strings));
        KivcStr::AllocStringBuffers();
        ASSERT_TRUE(KivcStr::LoadTexts(0));
        std::strcpy(KIV::s_kivDataGame, "COOK");
        Game.SetCode("BAKE");
        Page.reset(new KivReviewPage);
        Page->attachInputs(element(viz::core::rect<viz::s32>(0, 0, 320, 431)), Font);
    }
    void TearDown() override
    {
        // The page goes before the string table that its placeholders come from.
        Page.reset();
        KivcStr::Free();
    }
    //! Typed text: one key event a character, to the focused input.
    void type(const std::string& text)
    {
        // Each char is cast straight to wchar_t, so this helper suits plain ASCII text.
        for (char c : text)
            press(viz::EKEY_CODE(0), wchar_t(c));
        // The keys change only the edit boxes; this brings their text into the page.
        Page->pullInputs();
    }
    void tap(float x, float y)
    {
        // Phase 3, the end of a touch, is enough for the page to act on. It returns true for the
        // back button, so false here also shows that the tap did not leave the page.
        const SKivTouch touch = {3, x, y, x, y, 1};
        EXPECT_FALSE(Page->handleTouch(touch, List, 1));
    }
    //! Fills the form as a player would: a game of the list, all three inputs.
    void fill(const std::string& nickname, const std::string& text)
    {
        tap(100, 80); // the game button: the picker
        // Picker rows are 44 high and start at 78. The tap at 78 + 88 + 10 = 176 falls in row 2,
        // the first game of the list, after the rows for ALLG and the running game.
        tap(100, 78 + 44 * 2 + 10);
        tap(60, 185);
        type(nickname);
        tap(60, 205);
        type("cook@example.com");
        tap(60, 300);
        type(text);
    }

    test::PromoFolders Folders;
    test::FakeHttp Http;
    KivFont Font; // none loaded: the fields begin at 35
    KivGame Game;
    KivGame* List[1] = {&Game};
    std::unique_ptr<KivReviewPage> Page;
};

TEST_F(KivReviewPageTest, TheReviewTextRisesWhileEditedAndOkPutsItDown)
{
    EXPECT_EQ(Page->text(KivReviewPage::EI_TEXT), "s29");
    EXPECT_FALSE(Page->okShown());
    tap(60, 300);
    EXPECT_EQ(Page->editing(), KivReviewPage::EI_TEXT);
    EXPECT_TRUE(Page->raised());
    EXPECT_TRUE(Page->okShown());
    EXPECT_EQ(Page->text(KivReviewPage::EI_TEXT), "") << "the placeholder goes";
    tap(40, 230);
    EXPECT_TRUE(Page->mailSelected()) << "the check box is hidden while raised";
    tap(40, 120); // OK
    EXPECT_FALSE(Page->raised());
    EXPECT_FALSE(Page->okShown());
    EXPECT_EQ(Page->text(KivReviewPage::EI_TEXT), " ") << "an empty text becomes one space";
    // With the text put down the check box is back, and the same spot that did nothing before now
    // clears it.
    tap(40, 235);
    EXPECT_FALSE(Page->mailSelected());
    EXPECT_EQ(Page->postReview(), 31) << "the e-mail placeholder fails first";
}

TEST_F(KivReviewPageTest, PickerRowsChooseTheTitleField)
{
    struct SCase
    {
        int row;
        const char* code;
    };
    const SCase cases[] = {{0, "ALLG"}, {1, "COOK"}, {2, "BAKE"}};
    for (const SCase& c : cases) {
        tap(100, 80);
        tap(100, 78 + 44 * float(c.row) + 10);
        EXPECT_EQ(Page->gameCode(), c.code) << c.row;
    }
    // Clears the choice the loop left on BAKE. The other entries below are all valid, so the
    // missing game is the one thing left to fail.
    Page->setCurrentGameDefault();
    Page->beginEditing(KivReviewPage::EI_NICKNAME);
    type("Cook");
    Page->beginEditing(KivReviewPage::EI_EMAIL);
    type("cook@example.com");
    Page->beginEditing(KivReviewPage::EI_TEXT);
    type("Tasty");
    EXPECT_EQ(Page->postReview(), 45) << "backing out of the picker leaves no game";
    EXPECT_TRUE(Http.Requests.empty());
}

TEST_F(KivReviewPageTest, SendingPostsTheFormAndASuccessBringsThePlaceholderBack)
{
    // The nickname holds the form's own separators, which must be escaped to stay inside one
    // value, and the word DEVICE, which must arrive as typed.
    fill("A&B=DEVICE", "Great on my DEVICE");
    // The text is still raised from fill(); sending works from there and ends the editing.
    tap(200, 120); // send
    ASSERT_EQ(Http.Requests.size(), 1u);
    const std::string& body = Http.Requests.front()->body;
    EXPECT_NE(body.find("&nickname=A%26B%3DDEVICE&"), std::string::npos) << body;
    EXPECT_NE(body.find("&title=BAKE&text=Great%20on%20my%20DEVICE&rating=0"), std::string::npos)
        << body;
    EXPECT_NE(body.find("&useMail=1&"), std::string::npos);
    EXPECT_EQ(Page->editing(), KivReviewPage::EI_NONE);
    tap(200, 120);
    EXPECT_EQ(Http.Requests.size(), 1u) << "no second send while the first runs";
    ASSERT_TRUE(Http.answer("/redir/review.php", "OK"));
    // The answer ends the post in the sender; the page gets its turn to act on the result here,
    // before the checks.
    Page->update();
    EXPECT_EQ(Page->text(KivReviewPage::EI_TEXT), "s29");
    EXPECT_EQ(Page->text(KivReviewPage::EI_NICKNAME), "A&B=DEVICE") << "the rest stays";

    // A failure keeps the entries for another try.
    tap(60, 300);
    // The tap removed the placeholder, so the text is just this word. Nickname and e-mail are
    // still filled in, and the form passes its checks again.
    type("Again");
    tap(200, 120);
    ASSERT_TRUE(Http.fail("/redir/review.php"));
    Page->update();
    EXPECT_EQ(Page->text(KivReviewPage::EI_TEXT), "Again");
    EXPECT_TRUE(Page->handleTouch({3, 30, 30, 30, 30, 1}, List, 1)) << "the back button";
}

// A redirect host that takes the review and never answers: the back button
// works at once and drops the post, of which nothing is told.
TEST_F(KivReviewPageTest, BackDropsAReviewThatASilentHostHolds)
{
    test::PromoHost host(PROMO_HOST_TREE, {"mute-redir"});
    ASSERT_TRUE(host.running());
    kivNetwork().redirectHost = host.url();
    // From here requests go over real sockets instead of to the fake client of the fixture.
    test::useGamesHttpClient();
    // Looks for a log line that begins with the post, which proves that the host has received it
    // and is now holding it.
    const auto posted = [&host] {
        for (const std::string& line : host.requests())
            if (line.rfind("mute-redir POST /redir/review.php", 0) == 0)
                return true;
        return false;
    };
    fill("Cook", "Good");
    tap(200, 120); // send
    ASSERT_TRUE(Page->sender().posting());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The request advances only when stepped, so the wait has to drive it. The time limit turns a
    // lost request into a failed check instead of an endless loop.
    while (!posted() && std::chrono::steady_clock::now() < limit)
        KivFetch::stepAll();
    ASSERT_TRUE(posted());
    // One more round after the host has the post shows that the page still waits and has not taken
    // silence for an end.
    KivFetch::stepAll();
    Page->update();
    ASSERT_TRUE(Page->sender().posting()) << "the answer is awaited";
    EXPECT_TRUE(Page->handleTouch({3, 30, 30, 30, 30, 1}, List, 1)) << "the back button";
    EXPECT_FALSE(Page->sender().posting());
    // Stepping after the drop would bring out a late result. 0 means that none was recorded,
    // neither the 1 of a success nor the -1 of a failure.
    KivFetch::stepAll();
    EXPECT_EQ(Page->sender().lastResult(), 0);
    resetKivNetwork();
}

} // namespace
