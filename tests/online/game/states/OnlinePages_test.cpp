// The online section's pages on the sample content: each page's titles and
// labels are drawn inside their places, in pixels, every text reads against
// what it stands on, nothing is drawn into anything else, and every text the
// pages draw fits its place in all six languages with the sample fonts. With
// COOKGAME_SHOTS naming a folder, the pixel tests also write each page there
// as "<page>.png".

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/chat/CorvixChatRoom.h"
#include "online/game/CVantor.h"
#include "online/game/states/VantorFriendsCompare.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateChat.h"
#include "online/game/states/VantorStateChatInvitation.h"
#include "online/game/states/VantorStateFriends.h"
#include "online/game/states/VantorStateLogin.h"
#include "online/game/states/VantorStateMenu.h"
#include "online/game/states/VantorStateMessage.h"
#include "online/game/states/VantorStateProfile.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/service/CorvixUser.h"
#include "online/service/CorvixUserFriend.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"
#include "tests/support/Base64.h"
#include "tests/support/FriendsScreenTest.h"
#include "tests/support/GLTest.h"
#include "tests/support/OnlineContrast.h"
#include "tests/support/OnlineLayout.h"
#include "tools/content/ContentBuilder.h"
#include "tools/online/OnlineContent.h"

namespace
{

struct SBox
{
    int X = 0, Y = 0, W = 0, H = 0;
    bool contains(int x, int y) const { return x >= X && y >= Y && x < X + W && y < Y + H; }
    bool holds(const SBox& o) const
    {
        return o.X >= X && o.Y >= Y && o.X + o.W <= X + W && o.Y + o.H <= Y + H;
    }
};

std::ostream& operator<<(std::ostream& out, const SBox& b)
{
    return out << "(" << b.X << ", " << b.Y << ", " << b.W << " x " << b.H << ")";
}

//! Where an item's title belongs: its rectangle, or the one-line band just
//! above or below it when the title hangs off its top or bottom edge (the
//! main menu's tiles, the friend's delete button, the Go and message
//! buttons).
SBox labelBox(const VantorMenuItem& item, int lineHeight)
{
    const vantor::_TouchRect& r = item.GetRect();
    SBox box{r.x, r.y, r.width, r.height};
    if ((item.m_iTitleAnchor & 16) && item.m_iTitleY >= r.height)
        box = {r.x, r.y + item.m_iTitleY, r.width, lineHeight};
    else if ((item.m_iTitleAnchor & 32) && item.m_iTitleY <= 0)
        box = {r.x, r.y + item.m_iTitleY - lineHeight, r.width, lineHeight};
    return box;
}

int titleLineHeight(CVantor& main, const VantorMenuItem& item)
{
    CVantorFont* font = main.GetFont(item.m_iFont);
    const int spacing =
        item.m_iTitleLineSpacing >= 0 ? item.m_iTitleLineSpacing : font->GetLineSpacing();
    return font->GetLineHeight() - font->GetLineSpacing() + spacing;
}

std::vector<VantorMenuItem*> titled(std::initializer_list<VantorMenu*> menus)
{
    std::vector<VantorMenuItem*> out;
    for (VantorMenu* menu : menus)
        for (int slot = 0; menu && slot < VantorMenu::kSlots; ++slot)
            if (VantorMenuItem* item = menu->GetItem(slot))
                if (item->m_bVisible && item->m_szTitle && item->m_szTitle[0])
                    out.push_back(item);
    return out;
}

// ---- pixels -------------------------------------------------------------------

//! The landscape screen as RGBA rows, top first.
struct SScreen
{
    std::vector<uint8_t> RGBA = std::vector<uint8_t>(480 * 320 * 4);
    const uint8_t* at(int x, int y) const { return &RGBA[(size_t(y) * 480 + x) * 4]; }
};

//! Reads the framebuffer into the picture; the portrait rows are read into
//! one buffer kept for the program, so a grab touches no fresh memory.
void grab(SScreen& out)
{
    static std::vector<uint8_t> portrait(size_t(test::GLTest::Width) * test::GLTest::Height * 4);
    platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    platform::gl.glReadPixels(0, 0, test::GLTest::Width, test::GLTest::Height, GL_RGBA,
                              GL_UNSIGNED_BYTE, portrait.data());
    // Landscape (x, y) is the portrait pixel (319 - y, x), rows from the top.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            const size_t from =
                (size_t(test::GLTest::Height - 1 - x) * test::GLTest::Width + size_t(319 - y)) * 4;
            std::copy_n(&portrait[from], 4, &out.RGBA[(size_t(y) * 480 + x) * 4]);
        }
}

//! Pixels that differ between two pictures of a page, inside a box and in
//! a ring of 4 pixels just outside it.
struct SInk
{
    int Inside = 0, Outside = 0;
};

SInk inkOf(const SScreen& with, const SScreen& without, const SBox& box)
{
    const SBox ring{box.X - 4, box.Y - 4, box.W + 8, box.H + 8};
    SInk ink;
    for (int y = std::max(0, ring.Y); y < std::min(320, ring.Y + ring.H); ++y)
        for (int x = std::max(0, ring.X); x < std::min(480, ring.X + ring.W); ++x) {
            const uint8_t *a = with.at(x, y), *b = without.at(x, y);
            bool differs = false;
            for (int c = 0; c < 3; ++c)
                differs |= std::abs(int(a[c]) - int(b[c])) > 40;
            if (differs)
                ++(box.contains(x, y) ? ink.Inside : ink.Outside);
        }
    return ink;
}

//! A title of 250 characters in words.
std::string longTitle()
{
    std::string words;
    while (words.size() < 250)
        words += "Long title ";
    return words.substr(0, 250);
}

class OnlinePages : public test::FriendsScreenTest
{
protected:
    void SetUp() override { start(ONLINE_CONTENT_DIR); }

    //! The top screen painted as a frame paints it, into the picture.
    void paint(SScreen& out)
    {
        vantor::CVantorGraphics* g = Main->GetGraphics();
        g->BeginDraw2D(320, 480);
        g->ResetClip();
        Main->GetCurState()->Paint();
        g->EndDraw2D();
        grab(out);
    }
    SScreen paint()
    {
        SScreen out;
        paint(out);
        return out;
    }

    //! Writes the page into the folder COOKGAME_SHOTS names, if any, and
    //! checks that every text on it reads at 4.5:1 against what it stands
    //! on, and that nothing on it is drawn into anything else but the
    //! overlaps the page means (each named by a part of its fault's line).
    SScreen shoot(const std::string& page, const std::vector<std::string>& meant = {})
    {
        std::string unreadable;
        for (const std::string& fault : test::OnlineContrast(*Main).faults(page))
            unreadable += "\n  " + fault;
        EXPECT_TRUE(unreadable.empty()) << "texts under 4.5:1:" << unreadable;
        std::string collisions;
        for (const std::string& fault : test::OnlineLayout(*Main).faults(page))
            if (std::none_of(meant.begin(), meant.end(), [&](const std::string& part) {
                    return fault.find(part) != std::string::npos;
                }))
                collisions += "\n  " + fault;
        EXPECT_TRUE(collisions.empty()) << "drawn into one another:" << collisions;
        const SScreen screen = paint();
        if (const char* folder = std::getenv("COOKGAME_SHOTS")) {
            const std::vector<uint8_t> png =
                tools::online::OnlineContent::encodePNG(480, 320, screen.RGBA);
            std::string error;
            EXPECT_TRUE(
                tools::content::writeFile(std::string(folder) + "/" + page + ".png", png, error))
                << error;
        }
        return screen;
    }

    //! Each titled item's title is ink inside its place and none just
    //! outside it.
    void expectTitlesInside(const std::string& page, const std::vector<VantorMenuItem*>& items)
    {
        EXPECT_FALSE(items.empty()) << page;
        // Two pictures for all the items: each is painted over whole.
        SScreen with, without;
        for (VantorMenuItem* item : items) {
            paint(with);
            const std::string title = item->m_szTitle;
            item->SetTitle("");
            paint(without);
            item->SetTitle(title.c_str());
            const SBox box = labelBox(*item, titleLineHeight(*Main, *item));
            const SInk ink = inkOf(with, without, box);
            EXPECT_GT(ink.Inside, 8) << page << ": \"" << title << "\" in " << box;
            EXPECT_EQ(ink.Outside, 0) << page << ": \"" << title << "\" out of " << box;
        }
    }

    //! The message box's title and text inside the box.
    void expectBoxInside(const std::string& page, CVantorMessageBox& box)
    {
        const SScreen with = paint();
        const std::string title = box.m_szTitle ? box.m_szTitle : "";
        const std::string text = box.m_szText ? box.m_szText : "";
        const bool two = box.m_bTwoButtons;
        box.SetTitle("");
        box.SetText("");
        box.SetButtonType(two ? 1 : 0);
        const SScreen without = paint();
        box.SetTitle(title.c_str());
        box.SetText(text.c_str());
        box.SetButtonType(two ? 1 : 0);
        const SInk ink = inkOf(with, without, {box.m_iX, box.m_iY, box.m_iWidth, box.m_iHeight});
        EXPECT_GT(ink.Inside, 50) << page;
        EXPECT_EQ(ink.Outside, 0) << page;
    }

    //! Frames and the chat server until the test holds, within a bound on
    //! the real servers' answers.
    bool pump(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            Main->Update();
            poll(nullptr, 0, 2);
        }
        return true;
    }
};

} // namespace

TEST_F(OnlinePages, SignInPagesDrawTheirLabelsInside)
{
    VantorStateLogin* login = open();
    std::strcpy(login->FieldBuffer(259), "bob");
    std::strcpy(login->FieldBuffer(260), "secret");
    const SScreen form = shoot("login");
    expectTitlesInside("login",
                       titled({login->SubStateMenu(VantorStateLogin::LOGIN), login->m_pMenu}));
    // Remember-me's box at its item's corner, ticked.
    int tick = 0;
    for (int y = 210; y < 235; ++y)
        for (int x = 58; x < 83; ++x) {
            const uint8_t* p = form.at(x, y);
            tick += p[1] > p[0] + 25 && p[1] > p[2] + 25;
        }
    EXPECT_GT(tick, 10);

    login->SetSubState(VantorStateLogin::REGISTER);
    std::strcpy(login->FieldBuffer(513), "bob");
    std::strcpy(login->FieldBuffer(514), "bob@example.org");
    std::strcpy(login->FieldBuffer(515), "secret");
    std::strcpy(login->FieldBuffer(516), "secret");
    shoot("register");
    expectTitlesInside("register",
                       titled({login->SubStateMenu(VantorStateLogin::REGISTER), login->m_pMenu}));

    login->SetSubState(VantorStateLogin::RETRIEVAL);
    std::strcpy(login->FieldBuffer(768), "bob");
    shoot("retrieval");
    expectTitlesInside("retrieval",
                       titled({login->SubStateMenu(VantorStateLogin::RETRIEVAL), login->m_pMenu}));
    // The text entry of a field.
    login->OnMenuItemClicked(768);
    ASSERT_EQ(Main->GetCurState()->State(), 7);
    shoot("edit");
    Main->PopVantorState(false);
    Main->Update();

    std::string terms = "f|98|r|s|1|";
    for (int i = 0; i < 40; ++i)
        terms += "Clause " + std::to_string(i + 1) + ": the terms of the service. ";
    terms += "|x|s3|";
    login->SetSubState(VantorStateLogin::LOGIN);
    login->OnMenuItemClicked(258);
    login->OnRequestSuccess(98, terms.c_str() + 9, int(terms.size() - 9));
    ASSERT_EQ(login->SubState(), VantorStateLogin::TERMS);
    shoot("terms");
    expectTitlesInside("terms",
                       titled({login->SubStateMenu(VantorStateLogin::TERMS), login->m_pMenu}));

    // A sign-in that cannot reach the service ends on the message page.
    login->OnMenuItemClicked(0);
    ASSERT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    std::strcpy(login->FieldBuffer(259), "bob");
    login->OnRequestFailure(15, -2);
    ASSERT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
    EXPECT_STREQ(login->m_pMessageBox->m_szText, vantor::GetString(136, -1));
    shoot("message");
    expectBoxInside("message", *login->m_pMessageBox);

    // A chat server that refuses the sign-in the service accepted.
    login->HandleEvent({false, 2, 10, 10});
    ASSERT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    login->SetSubState(VantorStateLogin::WAITING);
    login->OnChatDisconnect(VantorState::kChatRefused);
    ASSERT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
    EXPECT_STREQ(login->m_pMessageBox->m_szText, vantor::GetString(143, -1));
    shoot("refused");
    expectBoxInside("refused", *login->m_pMessageBox);
}

// Without a store to keep the password: the notice over the form, whose
// remember-me box is cleared.
TEST_F(OnlinePages, TheNoticeThatThePasswordIsNotKeptStaysInItsBox)
{
    Secrets.Available = false;
    ASSERT_TRUE(VantorState::SaveFileToLocal("gcTime_bob", "s1", 2));
    Double->script({{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
                    {"81", R"({"body": "f|81|r|s|un|5|name|bob|av||rp|3"})"}});
    VantorStateLogin* login = open();
    std::strcpy(login->FieldBuffer(259), "bob");
    std::strcpy(login->FieldBuffer(260), "pw1");
    login->OnMenuItemClicked(256);
    ASSERT_TRUE(runUntil([&] { return login->NoticeBeforeMenu(); }));
    shoot("not-kept");
    expectBoxInside("not-kept", *login->m_pMessageBox);
}

TEST_F(OnlinePages, AnAvatarThatIsNoPictureShowsTheDefaultAfterARestart)
{
    const std::string record = "un|5|name|bob|mail|a@b.co|ef|0|co|US|av|c77|sx||rp|3";
    const std::string notPicture = "X" + test::base64("This is plain text, not a picture.");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "after a restart" : "the first run");
        if (run) {
            Main.reset();
            Main = std::make_unique<CVantor>(nullptr, nullptr, nullptr, 0, nullptr, false);
        }
        const size_t before = functions().size();
        ASSERT_TRUE(signIn(record, "", {answer(101, notPicture)}));
        std::vector<int> sent = functions();
        sent.erase(sent.begin(), sent.begin() + long(before));
        EXPECT_NE(std::find(sent.begin(), sent.end(), 101), sent.end()); // asked again
        ASSERT_NE(g_pAvatarImage, nullptr);
        EXPECT_TRUE(g_pAvatarImage->IsNull());
        const SScreen shot =
            shoot(run ? "menu-broken-avatar-restart" : "menu-broken-avatar",
                  {"picture (326, 96, 69 x 71) against picture (364, 96, 112 x 71)"});
        // The default avatar's card fills the avatar's place: no white square.
        int white = 0;
        for (int y = 34; y < 123; ++y)
            for (int x = 24; x < 113; ++x) {
                const uint8_t* p = shot.at(x, y);
                white += p[0] > 235 && p[1] > 235 && p[2] > 235;
            }
        EXPECT_LT(white, 600);
    }
    // The profile shows the same default avatar.
    Double->script({answer(81, record)});
    static_cast<VantorStateMenu*>(Main->GetCurState())->OnMenuItemClicked(1028);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 1; }));
    EXPECT_TRUE(g_pAvatarImage->IsNull());
    shoot("profile-broken-avatar");
}

TEST_F(OnlinePages, ACountOfAThousandStaysInItsBadge)
{
    ASSERT_TRUE(signIn("un|5|name|bob|mail|a@b.co|ef|0|co|US|av||sx||rp|3", "1000"));
    // The badges stand over the tiles' corners, their counts on them.
    const SScreen shot =
        shoot("menu-badge-1000", {"picture (326, 96, 69 x 71) against picture (364, 96, 112 x 71)",
                                  "picture (326, 96, 69 x 71) against \"999+\""});
    // The badge's red runs on both sides of the count's white in every row
    // the count is drawn in (past the grey of a thin stroke).
    int rows = 0;
    for (int y = 140; y < 168; ++y) {
        int first = 480, last = -1;
        for (int x = 340; x < 420; ++x) {
            const uint8_t* p = shot.at(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        if (last < 0)
            continue;
        ++rows;
        const auto badge = [&](int from, int step) {
            for (int x = from; x != from + 5 * step; x += step)
                if (shot.at(x, y)[0] > 180 && shot.at(x, y)[1] < 80)
                    return true;
            return false;
        };
        EXPECT_TRUE(badge(first - 2, -1) && badge(last + 2, 1))
            << y << ": " << first << " to " << last;
    }
    EXPECT_GT(rows, 4);
}

TEST_F(OnlinePages, AnUnreadableAnswerEndsOnTheMessagePageWithAWayBack)
{
    ASSERT_TRUE(signIn());
    auto* menu = static_cast<VantorStateMenu*>(Main->GetCurState());
    // The third field of the read's answer is neither "s" nor "e".
    Double->script({answer(75, "x|2|y|5^4^Friend^cy^sp^2009-07-01 10:00:00^0|"
                               "6^1^Notice^bo^sp^2009-07-01 10:00:00^1"),
                    {"76", R"({"body": "f|76|r|"})"}});
    menu->OnMenuItemClicked(1026);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 8; }));
    auto* inbox = static_cast<VantorStateMessage*>(Main->GetCurState());
    for (int tap = 0; tap < 2; ++tap) { // selects, then reads
        inbox->HandleEvent({true, 1, 200, 60 + 46});
        inbox->HandleEvent({false, 2, 200, 60 + 46});
    }
    ASSERT_TRUE(runUntil([&] { return inbox->SubState() != VantorStateMessage::WAITING; }));
    ASSERT_EQ(inbox->SubState(), VantorStateMessage::MESSAGE_BOX);
    shoot("message-unreadable-answer");
    expectBoxInside("message-unreadable-answer", *inbox->m_pMessageBox);
    inbox->HandleEvent({false, 2, 240, 160});
    EXPECT_EQ(inbox->SubState(), VantorStateMessage::INBOX);
}

TEST_F(OnlinePages, AFriendRequestsLongNoteStaysInItsBoxOffTheButtons)
{
    std::string note;
    while (note.size() < 500)
        note += "Please add me, ";
    note.resize(500);
    ASSERT_TRUE(signIn());
    auto* menu = static_cast<VantorStateMenu*>(Main->GetCurState());
    const std::string headers = "x|1|y|8^4^Friend^cy^sp^2009-07-01 10:00:00^0";
    Double->script({answer(75, headers), answer(76, note)});
    menu->OnMenuItemClicked(1026);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 8; }));
    auto* inbox = static_cast<VantorStateMessage*>(Main->GetCurState());
    inbox->HandleEvent({true, 1, 200, 60});
    inbox->HandleEvent({false, 2, 200, 60});
    ASSERT_TRUE(runUntil([&] {
        return inbox->SubState() != VantorStateMessage::WAITING &&
               inbox->SubState() != VantorStateMessage::INBOX;
    }));
    ASSERT_EQ(inbox->SubState(), VantorStateMessage::MESSAGE_BOX);
    CVantorMessageBox& box = *inbox->m_pMessageBox;
    ASSERT_TRUE(box.m_bTwoButtons);
    ASSERT_EQ(std::string(box.m_szText), note);
    const SScreen with = shoot("friend-request-long-note");
    box.SetText("");
    box.SetButtonType(1);
    const SScreen without = paint();
    box.SetText(note.c_str());
    box.SetButtonType(1);
    const SInk page = inkOf(with, without, {0, 0, 480, 320});
    const SInk inBox = inkOf(with, without, {box.m_iX, box.m_iY, box.m_iWidth, box.m_iHeight});
    EXPECT_GT(inBox.Inside, 200);
    EXPECT_EQ(page.Inside, inBox.Inside) << "the note's ink outside its box";
    for (const SBox button : {SBox{141, 182, 63, 45}, SBox{276, 182, 63, 45}})
        EXPECT_EQ(inkOf(with, without, button).Inside, 0) << button;
}

TEST_F(OnlinePages, ASignInWithoutTheServiceEndsOnTheConnectionError)
{
    // The sample's placeholder host: found missing, or given up on after the
    // resolver's or the request's time-out.
    configure("https://online.cookgame.invalid/service/request.php", "");
    VantorStateLogin* login = open();
    std::strcpy(login->FieldBuffer(259), "bob");
    std::strcpy(login->FieldBuffer(260), "pw1");
    login->OnMenuItemClicked(256);
    ASSERT_EQ(login->SubState(), VantorStateLogin::WAITING);
    for (int step = 0; step < 2000 && login->SubState() == VantorStateLogin::WAITING; ++step) {
        Main->Update();
        advance(100);
        poll(nullptr, 0, 1);
    }
    ASSERT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
    EXPECT_EQ(login->PrevSubState(), VantorStateLogin::LOGIN);
    const int code = login->ErrorCode();
    EXPECT_TRUE(code == -2 || code == 41) << code;
    EXPECT_STREQ(login->m_pMessageBox->m_szText, VantorState::GetErrorString(code));
    EXPECT_NE(std::string(login->m_pMessageBox->m_szText).find("KestruneLive"), std::string::npos);
}

TEST_F(OnlinePages, SignedInPagesDrawTheirLabelsInside)
{
    ASSERT_TRUE(signIn());
    auto* menu = static_cast<VantorStateMenu*>(Main->GetCurState());
    const std::vector<std::pair<std::string, std::string>> answers = {
        answer(81, "un|5|name|bob|mail|bob@example.org|ef|1|co|FR|av||sx||rp|3"),
        answer(63, "1^Cookgame^30"),
        answer(61, test::friendList({{"carol", 2}, {"dave", 1}, {"erin", 3}, {"frank", 4}})),
        // Two plain messages whose title and sender outgrow their places.
        answer(75, "x|4|y|5^2^SGVsbG8gdGhlcmU=^carol^sp^2009-07-15 08:05:09^0|"
                   "6^1^Notice^bo^sp^2009-07-01 10:00:00^1|7^1^" +
                       longTitle() + "^dave^sp^2009-07-02 10:00:00^0|8^1^" + std::string(500, 'W') +
                       "^" + std::string(500, 'M') + "^sp^2009-07-03 10:00:00^1")};
    Double->script(answers);

    // Chat in the player's own room, with a line of the player and one of
    // another.
    menu->OnMenuItemClicked(1025);
    ASSERT_TRUE(pump([&] {
        auto* chat = static_cast<VantorStateChat*>(Main->GetChatState());
        return chat && chat->SubState() == VantorStateChat::CHATTING && chat->FriendsKnown();
    }));
    auto* chat = static_cast<VantorStateChat*>(Main->GetChatState());
    const std::string room = chat->CurrentRoom()->m_roomJid;
    const SScreen before = paint();
    chat->OnChatRoomMessage(room.c_str(), "bob", "\\3\\Hello, who wants to bake a cake?");
    chat->OnChatRoomMessage(room.c_str(), "carol",
                            "Me! I have the flour, the eggs and the sugar ready for it.");
    const SScreen after = shoot("chat");
    // Lines in every colour of the palette, on both kinds of bubble.
    for (int colour = 0; colour < 8; ++colour) {
        const std::string line =
            "\\" + std::to_string(colour) + "\\Colour " + std::to_string(colour) + " on its bubble";
        chat->OnChatRoomMessage(room.c_str(), colour % 2 ? "carol" : "bob", line.c_str());
        if (colour % 2)
            shoot("chat-colours-" + std::to_string(colour - 1) + "-" + std::to_string(colour));
    }
    // The new lines and their bubbles stay in the list, right of the side bar
    // and left of the talkers' column.
    const SInk lines = inkOf(after, before, {64, 64, 411 - 64, 272 - 64});
    EXPECT_GT(lines.Inside, 500);
    // The message editor over the chat: its buttons stand clear of the
    // chat's own, which show dimmed beneath.
    chat->OnMenuItemClicked(VantorStateChat::kTextItem);
    ASSERT_EQ(Main->GetCurState()->State(), 7);
    VantorState* editor = Main->GetCurState();
    const SScreen withButtons = shoot("chat-editor");
    for (int id : {0, 1})
        editor->m_pMenu->GetItemById(id)->SetVisible(false);
    const SScreen withoutButtons = paint();
    for (int id : {0, 1})
        editor->m_pMenu->GetItemById(id)->SetVisible(true);
    EXPECT_GT(inkOf(withButtons, withoutButtons, {0, 0, 480, 320}).Inside, 1000);
    for (VantorMenu* menu : {chat->ChatMenu(), chat->m_pMenu})
        for (int slot = 0; slot < VantorMenu::kSlots; ++slot)
            if (VantorMenuItem* item = menu->GetItem(slot); item && item->m_bVisible) {
                const vantor::_TouchRect& r = item->GetRect();
                EXPECT_EQ(inkOf(withButtons, withoutButtons, {r.x, r.y, r.width, r.height}).Inside,
                          0)
                    << "chat item " << item->GetId();
            }
    Main->PopVantorState(false);
    Main->Update();
    chat->OnMenuItemClicked(VantorStateChat::kExitItem);
    chat->OnMenuItemClicked(CVantorMessageBox::kConfirm);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState() == menu && menu->GetMode() == 0; }));
    // The friends' count's badge stands over the corner of its tile.
    shoot("menu", {"picture (326, 96, 69 x 71) against picture (364, 96, 112 x 71)"});
    expectTitlesInside("menu", titled({menu->MainMenu()}));
    // The reputation's page, and an invitation to a room over the menu.
    menu->OnRequestSuccess(67, "", 0);
    ASSERT_EQ(menu->GetMode(), 4);
    shoot("reputation");
    menu->HandleEvent({true, 1, 10, 10});
    ASSERT_EQ(menu->GetMode(), 0);
    auto* popup = new VantorStateChatInvitation(Main.get(), menu);
    popup->PushInvitation("2-carol@conference.localhost", "carol", vantor::GetString(159, -1),
                          "carol@localhost");
    ASSERT_TRUE(Main->PushVantorState(popup));
    shoot("invitation");
    // The label, the name, the title and its number are words apart.
    std::vector<std::string> words;
    for (const test::SDrawnItem& item : test::OnlineLayout(*Main).items())
        words.push_back(item.What);
    for (const char* word : {"\"From:\"", "\"carol\"", "\"invitation\"", "\"1\""})
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
    Main->PopVantorState(false);
    Main->Update();

    // The profile and its password page.
    menu->OnMenuItemClicked(1028);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 1; }));
    auto* profile = static_cast<VantorStateProfile*>(Main->GetCurState());
    shoot("profile");
    expectTitlesInside("profile", titled({profile->MainMenu()}));
    std::vector<std::pair<std::string, std::string>> avatars = answers;
    avatars.push_back(answer(103, "s1^x^0|s2^x^0|s3^x^0|u1^^0|u2^^1"));
    avatars.push_back({"101", "{\"body\": \"f|101|r|s|" + avatarAnswer(1, 160) + "\"}"});
    Double->script(avatars);
    profile->OnMenuItemClicked(2560);
    ASSERT_TRUE(runUntil([&] {
        if (profile->SubScreen() != VantorStateProfile::AVATARS)
            return false;
        for (int i = 0; i < profile->AvatarCount(); ++i)
            if (!profile->Avatar(i))
                return false;
        return true;
    }));
    shoot("avatars");
    profile->OnMenuItemClicked(0);
    profile->OnMenuItemClicked(2561);
    shoot("countries");
    profile->OnMenuItemClicked(0);
    profile->OnMenuItemClicked(2564);
    shoot("password");
    expectTitlesInside("password", titled({profile->PasswordMenu(), profile->m_pMenu}));
    profile->OnMenuItemClicked(0);
    profile->OnMenuItemClicked(0);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState() == menu && menu->GetMode() == 0; }));

    // The trophies of the player's games, and one of them chosen.
    CVantor::BindTrophyAccount(5);
    std::vector<std::pair<std::string, std::string>> trophies = answers;
    trophies.push_back(answer(87, "11^First Slice^Cut a loaf in ten slices^5|12^Master of the "
                                  "Saute Pan^Saute twenty dishes without a burn^20"));
    trophies.push_back(answer(86, "11^First Slice^Cut a loaf in ten slices^5|12^Master of the "
                                  "Saute Pan^Saute twenty dishes without a burn^20|13^Sweet "
                                  "Tooth^Bake a cake^10|14^Chef^Finish the career^50"));
    trophies.push_back(answer(90, "0|" + avatarAnswer(2, 200).substr(1) + "|a|7"));
    trophies.push_back(answer(84, avatarAnswer(0, 200).substr(1)));
    Double->script(trophies);
    menu->OnMenuItemClicked(1024);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 9; }));
    ASSERT_TRUE(runUntil([&] { return !VantorState::m_gl_user->IsBusy(); }));
    shoot("trophies");
    Main->GetCurState()->HandleEvent({true, 1, 120, 160});
    Main->GetCurState()->HandleEvent({false, 2, 120, 160});
    shoot("trophy");
    Main->GetCurState()->OnMenuItemClicked(0);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState() == menu && menu->GetMode() == 0; }));

    // The inbox.
    menu->OnMenuItemClicked(1026);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 8; }));
    auto* inbox = static_cast<VantorStateMessage*>(Main->GetCurState());
    const SScreen messages = shoot("messages");
    // The read message's date (the second row's, centred at 420, 120) in its
    // dark brown stands on a light label.
    int light = 0, ink = 0;
    for (int y = 102; y < 137; ++y)
        for (int x = 374; x < 466; ++x) {
            const uint8_t* p = messages.at(x, y);
            light += p[0] > 200 && p[1] > 200 && p[2] > 190;
            ink += p[0] < 235 && p[0] > p[2] + 25;
        }
    EXPECT_GT(light, 92 * 35 / 2);
    EXPECT_GT(ink, 20);
    // The back item's title ends above its arrow.
    VantorMenuItem* back = inbox->m_pMenu->GetItemById(0);
    ASSERT_NE(back, nullptr);
    back->SetTitle("");
    const SScreen untitled = paint();
    back->SetTitle(vantor::GetString(0, -1));
    int titleEnd = -1, arrowTop = -1;
    for (int y = 240; y < 290; ++y)
        for (int x = 12; x < 90; ++x) {
            const uint8_t* p = untitled.at(x, y);
            if (!std::equal(p, p + 3, messages.at(x, y)))
                titleEnd = y;
            if (arrowTop < 0 && x < 40 && p[0] > 220 && p[1] > 220 && p[2] > 220)
                arrowTop = y;
        }
    ASSERT_GT(titleEnd, 0);
    ASSERT_GT(arrowTop, 0);
    EXPECT_LT(titleEnd, arrowTop);
    expectTitlesInside("messages", titled({inbox->ListMenu()}));
    // The first message read, with its link, and a reply written to it.
    std::vector<std::pair<std::string, std::string>> reading = answers;
    reading.push_back(
        answer(76, test::base64("Hello Bob! Shall we bake the wedding cake together on "
                                "Saturday? The recipe is at http://example.org/cake "
                                "and it takes three hours.")));
    Double->script(reading);
    inbox->HandleEvent({true, 1, 200, 60});
    inbox->HandleEvent({false, 2, 200, 60});
    ASSERT_TRUE(runUntil([&] { return inbox->SubState() == VantorStateMessage::READING; }));
    const SScreen read = shoot("reading");
    // The link, moved on to the third line by the wrap, is underlined there,
    // whole, in the text's light colour.
    const int* link = inbox->LinkRect();
    CVantorFont* body = Main->GetFont(6);
    EXPECT_EQ(link[0], 105);
    EXPECT_EQ(link[1], 115 + 2 * body->GetLineHeight());
    EXPECT_EQ(link[3], link[1]);
    const int underline = link[1] + body->GetLineHeight() - body->GetLineSpacing();
    int lit = 0;
    for (int x = link[0]; x < link[2]; ++x) {
        const uint8_t* p = read.at(x, underline);
        lit += p[0] > 150 && p[1] > 150 && p[2] > 150;
    }
    EXPECT_GT(lit, (link[2] - link[0]) * 9 / 10);
    inbox->OnMenuItemClicked(0x900);
    ASSERT_EQ(inbox->SubState(), VantorStateMessage::WRITING);
    std::strcpy(inbox->WrittenBody(), "Yes! I will bring the eggs and the butter.");
    shoot("writing");
    inbox->OnMenuItemClicked(0);
    ASSERT_TRUE(runUntil([&] { return inbox->SubState() == VantorStateMessage::INBOX; }));
    // The message of the long sender, in the fourth row.
    std::vector<std::pair<std::string, std::string>> plain = answers;
    plain.push_back(answer(76, "A plain notice from a sender whose name has no end."));
    Double->script(plain);
    for (int tap = 0; tap < 2; ++tap) {
        inbox->HandleEvent({true, 1, 200, 50 + 3 * 46 + 20});
        inbox->HandleEvent({false, 2, 200, 50 + 3 * 46 + 20});
    }
    ASSERT_TRUE(runUntil([&] { return inbox->SubState() == VantorStateMessage::READING; }));
    shoot("reading-long-sender");
    inbox->OnMenuItemClicked(0);
    ASSERT_TRUE(runUntil([&] { return inbox->SubState() == VantorStateMessage::INBOX; }));
    inbox->OnMenuItemClicked(0);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState() == menu && menu->GetMode() == 0; }));

    // The friends, a friend's page and the choice of a game to play.
    menu->OnMenuItemClicked(1029);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 2; }));
    auto* friends = static_cast<VantorStateFriends*>(Main->GetCurState());
    ASSERT_TRUE(settle(friends));
    const SScreen list = shoot("friends");
    // The fourth row's stars (x 5 to 77) end clear above the back button (to
    // x 88), each compared with the page beside them in its row.
    const auto drawn = [&](int x, int y) {
        return !std::equal(list.at(x, y), list.at(x, y) + 3, list.at(95, y));
    };
    int starsEnd = -1, backTop = -1;
    for (int y = 236; y < 262; ++y) {
        for (int x = 5; x < 12; ++x)
            if (drawn(x, y))
                starsEnd = y;
        if (backTop < 0 && drawn(86, y))
            backTop = y;
    }
    ASSERT_GT(starsEnd, 0);
    ASSERT_GT(backTop, 0);
    EXPECT_LT(starsEnd + 1, backTop);
    // A list answer with garbage among its records: records without a name
    // are dropped, the others drawn as sent, nothing drawn into anything.
    Double->script(
        {answer(61, "x|7|y|100^carol^US^3,1,4^40^2^Cookgame^0^EN^^|^^^^|junk|101^^FR^"
                    "2^10^1|102^dave^DE^x,y^zz^9^^^^^|^|103^erin^FR^1,0,0^5^3^^0^FR^^")});
    VantorState::m_gl_userFriend->sendGetUserFriends(0, 0);
    ASSERT_TRUE(runUntil([&] { return !VantorState::m_gl_userFriend->IsBusy(); }));
    ASSERT_EQ(friends->List(0).count, 3);
    shoot("friends-garbage");
    tap(200, 80);
    ASSERT_TRUE(runUntil([&] { return friends->SubScreen() == VantorStateFriends::DETAIL; }));
    shoot("friend");
    expectTitlesInside("friend", titled({friends->DetailMenu()}));
    friends->OnMenuItemClicked(1537);
    ASSERT_EQ(friends->SubScreen(), VantorStateFriends::GAME_CHOICE);
    shoot("games");
    expectTitlesInside("games", titled({friends->GameMenu()}));

    // The comparison of the games both own, and the trophies of one.
    friends->HandleEvent({true, 1, 10, 10});
    ASSERT_EQ(friends->SubScreen(), VantorStateFriends::DETAIL);
    const std::string held = "11^First Slice^d^5|13^Master of the Saute Pan^d^10|15^Sweet "
                             "Tooth^d^5|16^Perfect Crust^d^20";
    Double->script({answer(63, "1^Cookgame^30|2^Pastry Shop^12|3^Sushi Bar^5"), answer(87, held),
                    answer(86, "12^Quick Hands^d^5|" + held + "|17^Chef^d^50"),
                    answer(90, "0|" + avatarAnswer(2, 200).substr(1) + "|a|7"),
                    answer(84, avatarAnswer(0, 200).substr(1))});
    friends->OnMenuItemClicked(1540);
    ASSERT_TRUE(settle(friends));
    ASSERT_EQ(friends->SubScreen(), VantorStateFriends::COMPARE);
    const VantorFriendsCompare& compare = friends->Compare();
    ASSERT_TRUE(runUntil([&] { return compare.Common(compare.CommonCount() - 1).icon; }));
    shoot("compare");
    drag(friends, 200, 174, {});
    ASSERT_EQ(friends->SubScreen(), VantorStateFriends::COMPARE_DETAIL);
    ASSERT_TRUE(runUntil([&] {
        const VantorGameInfo& game = compare.Common(0);
        for (int n = 0; compare.SharedTrophy(n) >= 0; ++n)
            if (!game.trophies[compare.SharedTrophy(n)].icon)
                return false;
        return true;
    }));
    shoot("compare-detail");
}

// ---- fonts --------------------------------------------------------------------

namespace
{

//! Graphics that only gather the bounds of the glyphs they are asked to
//! draw (every picture but the menu sprite's).
class GlyphBounds : public vantor::CVantorGraphics
{
public:
    uint32_t ToNativeColor(uint32_t) override { return 0; }
    uint32_t ToRGB24Color(uint32_t) override { return 0; }
    void SetPixel(int, int, uint32_t) override {}
    void DrawRegion_NoClip_NoTranslat(const vantor::CVantorImage* image, int, int, int width,
                                      int height, int, int x, int y, unsigned) override
    {
        if (image == Sprite || width <= 0 || height <= 0)
            return;
        if (!Any)
            Bounds = {x, y, width, height};
        const int x1 = std::max(Bounds.X + Bounds.W, x + width);
        const int y1 = std::max(Bounds.Y + Bounds.H, y + height);
        Bounds.X = std::min(Bounds.X, x);
        Bounds.Y = std::min(Bounds.Y, y);
        Bounds.W = x1 - Bounds.X;
        Bounds.H = y1 - Bounds.Y;
        Any = true;
    }
    void FillRect(int, int, int, int) override {}
    void DrawArc(int, int, int, int) override {}
    void DrawLine_NoClip_NoTranslat(int, int, int, int) override {}
    void DrawCircle(int, int, int) override {}
    void FillCircle(int, int, int) override {}
    void FillHLineT() override {}
    //! The whole screen; there is no target picture.
    void ResetClip() override { SetClip(0, 0, 480, 320); }

    void reset()
    {
        Any = false;
        Bounds = {};
        ResetClip();
    }
    const vantor::CVantorImage* Sprite = nullptr;
    bool Any = false;
    SBox Bounds;
};

//! The main object's fonts and sprites over the glyph bounds.
class MeasuringHandler : public VantorStateHandler
{
public:
    explicit MeasuringHandler(CVantor& main) : m_main(main)
    {
        Graphics.Sprite = main.GetASprite(0)->m_pImage;
    }
    bool PushVantorState(VantorState*) override { return false; }
    bool PopVantorState(bool) override { return false; }
    VantorState* GetCurState() override { return m_main.GetCurState(); }
    void TerminateGame() override {}
    void ClearScreen() override {}
    CVantorFont* GetFont(int index) override { return m_main.GetFont(index); }
    vantor::CVantorGraphics* GetGraphics() override { return &Graphics; }
    CVantorASprite* GetASprite(int index) override { return m_main.GetASprite(index); }
    void DrawButton(const vantor::_TouchRect&) override {}
    void DrawImage(const vantor::CVantorImage*, int, int, int) override {}
    bool IsOnStack(const VantorState* state) const override { return m_main.IsOnStack(state); }

    GlyphBounds Graphics;

private:
    CVantor& m_main;
};

//! A text a page draws: its words, font, where and how, and its place.
struct SText
{
    const char* Page;
    std::string Text;
    int Font;
    int X, Y, Anchor;
    int Wrap; // 0 one line
    SBox Place;
};

std::string format(int id, const char* value)
{
    char out[256];
    std::snprintf(out, sizeof(out), vantor::GetString(id, -1), value);
    return out;
}

std::string formatNumber(int id, int value)
{
    char out[256];
    std::snprintf(out, sizeof(out), vantor::GetString(id, -1), value);
    return out;
}

//! The texts the pages draw other than their items' titles, as the screens
//! draw them, with the places the sample pictures give them.
std::vector<SText> pageTexts()
{
    std::vector<SText> texts = {
        {"retrieval", vantor::GetString(8, -1), 3, 55, 183, 20, 366, {22, 178, 436, 48}},
        {"menu", vantor::GetString(28, -1), 1, 206, 195, 6, 0, {202, 184, 274, 30}},
        {"notice", vantor::GetString(23, -1), 2, 210, 87, 3, 0, {101, 66, 278, 42}},
        {"notice", formatNumber(24, 99), 6, 240, 220, 17, 0, {99, 108, 282, 156}},
        {"reputation", vantor::GetString(169, -1), 2, 200, 100, 3, 0, {101, 77, 276, 42}},
        {"evaluation", vantor::GetString(167, -1), 1, 200, 100, 3, 0, {101, 77, 276, 42}},
        {"friends", vantor::GetString(29, -1), 1, 65, 39, 6, 0, {0, 0, 480, 57}},
        {"game choice", vantor::GetString(201, -1), 2, 195, 100, 3, 0, {71, 61, 340, 52}},
        {"game choice", vantor::GetString(193, -1), 6, 240, 145, 3, 0, {69, 107, 344, 78}},
        {"profile", vantor::GetString(135, -1), 1, 180, 35, 6, 0, {0, 0, 480, 56}},
        {"avatars", vantor::GetString(236, -1), 2, 180, 35, 6, 0, {0, 0, 480, 56}},
        {"countries", vantor::GetString(237, -1), 2, 180, 35, 6, 0, {0, 0, 480, 56}},
        {"replace", vantor::GetString(216, -1), 6, 240, 70, 3, 0, {30, 40, 420, 50}},
        {"messages", vantor::GetString(39, -1), 2, 65, 28, 20, 0, {0, 0, 480, 48}},
        {"reading", vantor::GetString(26, -1), 2, 65, 28, 20, 0, {0, 0, 480, 48}},
        {"writing", vantor::GetString(23, -1), 2, 65, 28, 20, 0, {0, 0, 480, 48}},
        {"reading", vantor::GetString(40, -1), 6, 98, 70, 10, 0, {4, 60, 96, 20}},
        {"writing", vantor::GetString(41, -1), 6, 98, 80, 10, 0, {4, 70, 96, 20}},
        {"palette", vantor::GetString(239, -1), 2, 190, 83, 3, 0, {102, 61, 279, 44}},
        {"invitation", vantor::GetString(40, -1), 3, 200, 139, 40, 0, {164, 122, 38, 19}},
        {"invitation", vantor::GetString(159, -1), 6, 240, 177, 3, 254, {102, 150, 276, 70}},
        // The note of a full text entry, under the message editor's control.
        {"entry", vantor::GetString(153, -1), 6, 84, 170, 20, 0, {80, 166, 400, 24}},
    };
    // The invitation's title, its number apart where the band has room.
    for (int id : {166, 189}) {
        char title[128];
        std::snprintf(title, sizeof(title), "%s %d", vantor::GetString(id, -1), 3);
        g_pVantorInstance->GetFont(1)->UpdateStringSize(title, false);
        if (g_pVantorInstance->GetFont(1)->m_iWidth > VantorStateChatInvitation::kTitleWidth)
            std::snprintf(title, sizeof(title), "%s%d", vantor::GetString(id, -1), 3);
        texts.push_back({"invitation", title, 1, 280, 96, 3, 0, {166, 82, 212, 34}});
    }
    for (int good : {1, 12}) {
        char line[128];
        std::snprintf(line, sizeof(line), "%d %s", good,
                      vantor::GetString(good == 1 ? 170 : 171, -1));
        texts.push_back({"votes", line, 6, 182, 220, 3, 0, {101, 198, 138, 36}});
        texts.push_back({"votes", line, 6, 298, 220, 3, 0, {240, 198, 137, 36}});
    }
    // The states of a friend: in the list's rows (a page 88 wide) and on the
    // friend's page (one line, or a page 80 wide for states 3 and 4).
    const std::string states[] = {vantor::GetString(32, -1), vantor::GetString(31, -1),
                                  format(30, "Cookgame"), vantor::GetString(187, -1)};
    for (int s = 0; s < 4; ++s) {
        texts.push_back({"friends row", states[s], 3, 390, 88, 3, 88, {346, 60, 88, 48}});
        texts.push_back({"friend", states[s], 3, 356, 90, 17, s >= 2 ? 80 : 0, {314, 88, 84, 40}});
    }
    // The profile's labels, left of the values at x 120.
    for (const auto& [id, y] : {std::pair{44, 154}, {45, 188}, {43, 222}})
        texts.push_back(
            {"profile", vantor::GetString(id, -1), 6, 23, y, 6, 0, {18, y - 10, 98, 20}});
    // Every country's name under the list's preview.
    for (int i = 1; i <= 83; ++i)
        texts.push_back(
            {"countries", vantor::GetString(51 + i, -1), 6, 28, 66, 6, 0, {20, 58, 300, 24}});
    return texts;
}

//! The bounds of a text drawn as the pages draw it.
SBox measure(MeasuringHandler& handler, const SText& t)
{
    CVantorFont* font = handler.GetFont(t.Font);
    handler.Graphics.reset();
    if (t.Wrap > 0) {
        font->InitPage(t.Text.c_str(), t.Wrap);
        font->DrawPage(&handler.Graphics, t.Text.c_str(), t.X, t.Y, t.Anchor, 0);
    } else {
        font->DrawString(&handler.Graphics, t.Text.c_str(), t.X, t.Y, t.Anchor);
    }
    return handler.Graphics.Bounds;
}

class OnlineTexts : public test::OnlineScreenTest
{
protected:
    void SetUp() override
    {
        start(ONLINE_CONTENT_DIR);
        open();
    }
};

} // namespace

TEST_F(OnlineTexts, EveryTextFitsItsPlaceInSixLanguages)
{
    MeasuringHandler handler(*Main);
    for (int language = 0; language < 6; ++language) {
        Main->m_iLanguage = language;
        SCOPED_TRACE("language " + std::to_string(language));

        // The items' titles, on screens made in the language.
        auto login = std::make_unique<VantorStateLogin>(Main.get());
        login->SetSubState(VantorStateLogin::REGISTER);
        login->SetSubState(VantorStateLogin::RETRIEVAL);
        auto menu = std::make_unique<VantorStateMenu>(Main.get());
        menu->MainMenu()->GetItemById(1030)->SetVisible(true);
        auto friends = std::make_unique<VantorStateFriends>(Main.get(), nullptr);
        auto profile = std::make_unique<VantorStateProfile>(Main.get());
        auto inbox = std::make_unique<VantorStateMessage>(Main.get(), "carol");
        const std::vector<VantorMenuItem*> items =
            titled({login->SubStateMenu(VantorStateLogin::LOGIN),
                    login->SubStateMenu(VantorStateLogin::REGISTER),
                    login->SubStateMenu(VantorStateLogin::RETRIEVAL),
                    login->SubStateMenu(VantorStateLogin::TERMS), login->m_pMenu, menu->MainMenu(),
                    friends->DetailMenu(), friends->GameMenu(), profile->MainMenu(),
                    profile->PasswordMenu(), inbox->ListMenu(), inbox->m_pMenu});
        EXPECT_GE(items.size(), 30u);
        for (VantorMenuItem* item : items) {
            handler.Graphics.reset();
            item->Repaint(&handler);
            const SBox place = labelBox(*item, titleLineHeight(*Main, *item));
            EXPECT_TRUE(handler.Graphics.Any) << item->m_szTitle;
            EXPECT_TRUE(place.holds(handler.Graphics.Bounds))
                << "item " << item->GetId() << " \"" << item->m_szTitle << "\" "
                << handler.Graphics.Bounds << " out of " << place;
        }

        // The pages' own texts.
        for (const SText& t : pageTexts()) {
            const SBox bounds = measure(handler, t);
            EXPECT_TRUE(t.Place.holds(bounds))
                << t.Page << " \"" << t.Text << "\" " << bounds << " out of " << t.Place;
        }

        // Message boxes: every error text and notice in the one-button box,
        // the questions in the two-button box above its buttons.
        const int notices[] = {137, 138, 139, 141, 142, 184, 18,  144, 145, 146, 147, 176,
                               185, 207, 217, 17,  149, 154, 155, 190, 140, 244, 136, 174,
                               242, 186, 175, 178, 179, 188, 191, 192, 198, 206, 208, 210,
                               211, 212, 213, 216, 143, 148, 181, 182, 183, 243};
        const std::string questions[] = {vantor::GetString(205, -1), vantor::GetString(37, -1),
                                         vantor::GetString(177, -1), vantor::GetString(199, -1),
                                         vantor::GetString(200, -1), vantor::GetString(214, -1),
                                         vantor::GetString(215, -1), format(202, "WWWWWWWWWWWWWWW"),
                                         vantor::GetString(196, -1), vantor::GetString(197, -1)};
        for (int title : {22, 38, 241}) {
            CVantorMessageBox box(vantor::GetString(title, -1), "");
            handler.Graphics.reset();
            box.Repaint(&handler);
            EXPECT_TRUE((SBox{101, 87, 276, 40}).holds(handler.Graphics.Bounds))
                << "title " << title << " " << handler.Graphics.Bounds;
        }
        for (int id : notices) {
            CVantorMessageBox box(nullptr, vantor::GetString(id, -1));
            handler.Graphics.reset();
            box.Repaint(&handler);
            EXPECT_TRUE((SBox{105, 129, 268, 102}).holds(handler.Graphics.Bounds))
                << "notice " << id << " " << handler.Graphics.Bounds;
        }
        for (const std::string& text : questions) {
            char filled[512];
            std::snprintf(filled, sizeof(filled), text.c_str(), "Cookgame", "Cookgame");
            CVantorMessageBox box(nullptr, filled);
            box.SetButtonType(1);
            handler.Graphics.reset();
            box.Repaint(&handler);
            EXPECT_TRUE((SBox{105, 119, 268, 62}).holds(handler.Graphics.Bounds))
                << "question \"" << filled << "\" " << handler.Graphics.Bounds;
        }
    }
    Main->m_iLanguage = 0;
}

// ---- contrast -----------------------------------------------------------------

namespace
{

//! A screen of planted texts: each a colour on a ground it paints first.
class CPlantedTexts : public VantorState
{
public:
    struct SText
    {
        const char* Words;
        uint32_t Color, Ground;
        int X, Y;
        bool Dimmed; // under a half-black layer drawn after it
        //! Drawn after it: a mark over its first letters, or a plate over all of it.
        enum ELater
        {
            NOTHING,
            MARK,
            PLATE
        } Later = NOTHING;
    };

    CPlantedTexts(VantorStateHandler* handler, std::vector<SText> texts)
        : VantorState(handler, false), m_texts(std::move(texts))
    {}
    void SwitchState() override {}
    int State() override { return 8; }
    bool IsProcess() override { return false; }
    void Paint() override
    {
        vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
        CVantorFont* font = m_pHandler->GetFont(8);
        for (const SText& t : m_texts) {
            g->m_color = t.Ground;
            g->FillRect(t.X - 10, t.Y - 6, 200, 28);
            font->SetFontColor(t.Color);
            font->DrawString(g, t.Words, t.X, t.Y, 20);
            font->SetFontColor(0xFFFFFFFF);
            if (t.Dimmed) {
                g->m_bModulate = true;
                g->m_color = 0x80000000;
                g->FillRect(t.X - 10, t.Y - 6, 200, 28);
                g->m_bModulate = false;
            }
            g->m_color = 0xFF808080;
            if (t.Later == SText::MARK)
                g->FillRect(t.X, t.Y, 6, 6);
            else if (t.Later == SText::PLATE)
                g->FillRect(t.X - 4, t.Y - 4, 190, 24);
        }
    }

private:
    std::vector<SText> m_texts;
};

class OnlineContrastCheck : public test::OnlineScreenTest
{
protected:
    void SetUp() override
    {
        start(ONLINE_CONTENT_DIR);
        open();
    }
};

} // namespace

TEST_F(OnlineContrastCheck, NamesEveryTextUnderFourAndAHalfToOne)
{
    ASSERT_NEAR(test::contrastRatio({202, 180, 163}, {250, 248, 244}), 1.9, 0.05);
    ASSERT_NEAR(test::contrastRatio({255, 255, 255}, {0, 0, 0}), 21, 0.01);
    const std::vector<CPlantedTexts::SText> planted = {
        {"07/01/2009", 0xFFCAB4A3, 0xFFFAF8F4, 40, 20, false},  // the faint date
        {"10:00:00", 0xFF785A42, 0xFFFAF8F4, 40, 60, false},    // dark brown on it
        {"Online", 0xFFFFFFFF, 0xFF1C3056, 40, 100, false},     // white on the page
        {"Hidden", 0xFF1C3056, 0xFF1C3056, 40, 140, false},     // its ground's colour
        {"Under a box", 0xFF606060, 0xFF505050, 40, 180, true}, // dimmed beneath a box
        {"Grey 4.6", 0xFF767676, 0xFFFFFFFF, 40, 220, false},   // just readable
        // Its ground's colour with a mark drawn over a corner after it.
        {"Marked", 0xFF1C3056, 0xFF1C3056, 260, 20, false, CPlantedTexts::SText::MARK},
        // Under a plate drawn after it: hidden, not measured.
        {"Plated", 0xFFFFFFFF, 0xFF1C3056, 260, 60, false, CPlantedTexts::SText::PLATE},
    };
    ASSERT_TRUE(Main->PushVantorState(new CPlantedTexts(Main.get(), planted)));
    test::OnlineContrast check(*Main);
    const std::vector<test::SDrawnText> texts = check.texts();
    ASSERT_EQ(texts.size(), planted.size() - 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].Text, planted[i].Words);
        EXPECT_EQ(texts[i].Covered, planted[i].Dimmed) << planted[i].Words;
    }
    EXPECT_NEAR(texts[0].Ratio, 1.9, 0.1);
    EXPECT_NEAR(texts[5].Ratio, 4.5, 0.1);
    const std::vector<std::string> faults = check.faults("planted");
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0], "planted: \"07/01/2009\" at (" + std::to_string(texts[0].X) + ", " +
                             std::to_string(texts[0].Y) +
                             "): 1.9:1, (202,180,163) on (250,248,244)");
    EXPECT_NE(faults[1].find("\"Hidden\""), std::string::npos) << faults[1];
    EXPECT_NE(faults[2].find("\"Marked\""), std::string::npos) << faults[2];
}
