#include "online/game/states/VantorStateProfile.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/COSOperator.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/CGUIFileOpenDialog.h"
#include "engine/gui/CGUIListBox.h"
#include "engine/io/CFileSystem.h"
#include "online/game/CVantor.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateLogin.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/platform/AvatarReader.h"
#include "online/platform/VantorPlatform.h"
#include "online/platform/VantorUtil.h"
#include "online/service/CorvixUser.h"
#include "online/text/StringManager.h"
#include "tests/support/ChatServer.h"
#include "tests/support/GUIDrawRecorder.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/OnlineDrawing.h"
#include "tests/support/OnlineScreenTest.h"
#include "tests/support/RecordedGui.h"
#include "tests/support/Ref.h"
#include "tests/support/WorkerGate.h"
#include "tests/support/WriteFile.h"

using test::screenPixel;
using test::SPixel;

namespace
{

const char* const kProfileRecord = "un|5|name|bob|mail|a@b.co|ef|0|co|US|av|u1|sx||rp|3";

//! An avatar list of stock avatars and uploaded ones "u1", "u2", ...
std::string profileAvatars(int stock, int uploaded)
{
    std::string list;
    for (int i = 0; i < stock; ++i)
        list += (list.empty() ? "" : "|") + std::string("s") + std::to_string(i + 1) + "^x^0";
    for (int i = 0; i < uploaded; ++i)
        list += (list.empty() ? "" : "|") + std::string("u") + std::to_string(i + 1) + "^^0";
    return list;
}

std::string answerOf(const std::string& text)
{
    return "{\"body\": \"" + text + "\"}";
}

std::string localText(const char* name)
{
    unsigned char* bytes = nullptr;
    int length = 0;
    if (!VantorState::LoadFileFromLocal(name, &bytes, &length))
        return "<missing>";
    const std::string out(reinterpret_cast<char*>(bytes), size_t(length));
    delete[] bytes;
    return out;
}

class ProfileScreen : public test::OnlineScreenTest
{
protected:
    void SetUp() override { start(ONLINE_CONTENT_DIR); }
    void TearDown() override
    {
        delete[] pPicBuf;
        pPicBuf = nullptr;
        iPicLength = 0;
        isAvatarChanged = false;
        OnlineScreenTest::TearDown();
    }

    VantorStateProfile* profile()
    {
        VantorState* top = Main->GetCurState();
        return top && top->State() == 1 ? static_cast<VantorStateProfile*>(top) : nullptr;
    }
    //! Signs in and opens the profile from the main menu's item.
    VantorStateProfile* openProfile(const std::string& record = kProfileRecord)
    {
        if (!signIn(record))
            return nullptr;
        tap(252 + 30, 10 + 30);
        runUntil([&] { return profile() != nullptr; });
        return profile();
    }
    //! Opens the avatar list with the stock and uploaded avatars, every
    //! download answered with a picture unless said.
    VantorStateProfile* openAvatars(int stock, int uploaded, const std::string& download = "",
                                    const std::string& record = kProfileRecord)
    {
        VantorStateProfile* screen = openProfile(record);
        if (!screen)
            return nullptr;
        Double->script({{"103", answerOf("f|103|r|s|" + profileAvatars(stock, uploaded))},
                        {"101", download.empty() ? answerOf("f|101|r|s|x" + test::smallPngBase64())
                                                 : download}});
        tap(144 + 20, 80 + 10);
        runUntil([&] {
            if (screen->SubScreen() != VantorStateProfile::AVATARS)
                return false;
            for (int i = 0; i < screen->AvatarCount(); ++i)
                if (!screen->Avatar(i))
                    return false;
            return true;
        });
        return screen;
    }
    //! One frame with the finger at a point, or lifted.
    void touch(int x, int y, bool pressed)
    {
        Main->handleTouch(float(320 - y), float(x), pressed);
        Main->Update();
    }
    //! Runs frames, giving chat's socket time, until the test holds.
    template <typename Test> bool runWithChat(Test done)
    {
        for (int i = 0; i < 3000; ++i) {
            Main->Update();
            if (done())
                return true;
            poll(nullptr, 0, 2);
        }
        return false;
    }
    std::vector<int> since(size_t start)
    {
        const std::vector<int> all = functions();
        return std::vector<int>(all.begin() + long(start), all.end());
    }
    //! A picture file for the chooser.
    std::string pictureFile()
    {
        const std::string path = Double->folder() + "/pick.png";
        const test::Bytes bytes = test::smallPng();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
    //! "+" tapped and the file chosen: its reading waits on the worker
    //! while the test's gate stays closed.
    bool chooseHeld(const std::string& file)
    {
        VantorUtil::WorkerHold = test::WorkerGate::hold;
        tap(60 + 20, 101 + 20); // "+"
        EndPhotoLibrary(file.c_str());
        return test::WorkerGate::awaitHeld();
    }
    //! Waits for the worker reading the chosen file; the frame that follows
    //! hands over what it read.
    void awaitPicture()
    {
        ASSERT_TRUE(VantorUtil::waitForPictureWorkers(120));
        Main->Update();
    }
    //! The top screen drawn, as RGB bytes of the landscape screen.
    std::vector<uint8_t> drawn()
    {
        test::OnlineDrawing(*Main).paint();
        std::vector<uint8_t> rgb;
        for (const test::SRgb8& p : test::grabScreen())
            rgb.insert(rgb.end(), {p.R, p.G, p.B});
        return rgb;
    }
};

} // namespace

TEST_F(ProfileScreen, SavingSendsOnlyWhatChanged)
{
    struct SCase
    {
        const char* Name;
        const char* Email;
        bool Flag;
        std::vector<int> Sent;
        const char* Expect; // a text the first request holds
    };
    const std::vector<SCase> cases = {
        {"nothing changed", "a@b.co", false, {81}, "f|81|"},
        {"a new e-mail", "c@d.co", false, {82, 81}, "email|c@d.co|email_flag|0|country|US"},
        {"the e-mail flag", "a@b.co", true, {82, 81}, "email_flag|1"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        VantorStateProfile* screen = openProfile();
        ASSERT_NE(screen, nullptr);
        std::strcpy(screen->Email(), c.Email);
        if (c.Flag)
            tap(120 + 10, 250 + 10);
        EXPECT_EQ(screen->EmailFlag(), c.Flag);
        const size_t before = functions().size();
        tap(406 + 10, 251 + 10); // Go
        ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 3; }));
        // The menu asks for the reputation (67) as it opens; its other
        // refreshes follow.
        ASSERT_TRUE(runUntil([&] { return since(before).size() > c.Sent.size(); }));
        std::vector<int> expected = c.Sent;
        expected.push_back(67);
        std::vector<int> sent = since(before);
        sent.resize(expected.size());
        EXPECT_EQ(sent, expected);
        EXPECT_NE(request(c.Sent.front()).find(c.Expect), std::string::npos)
            << request(c.Sent.front());
    }
    // Back on the main page leaves without a request.
    ASSERT_NE(openProfile(), nullptr);
    const size_t before = functions().size();
    tap(12 + 5, 251 + 5);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 3; }));
    ASSERT_TRUE(runUntil([&] { return !since(before).empty(); }));
    for (int i = 0; i < 10; ++i)
        Main->Update();
    // Only the menu's refresh follows, the reputation first.
    EXPECT_EQ(since(before).front(), 67);
    for (int id : since(before))
        EXPECT_TRUE(id == 67 || id == 74 || id == 73) << id;
}

TEST_F(ProfileScreen, ProfileChecksShowTheirErrors)
{
    struct SCase
    {
        const char* Name;
        const char *User, *Email;
        int Error;
    };
    const std::vector<SCase> cases = {
        {"no name, before the e-mail", "", "a b", 46},
        {"no e-mail", "bob", "", 54},
        {"an e-mail with a space", "bob", "a b", 55},
        {"a name with a space", "b b", "a@b.co", 1003},
    };
    VantorStateProfile* screen = openProfile();
    ASSERT_NE(screen, nullptr);
    const size_t before = functions().size();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::strcpy(screen->UserName(), c.User);
        std::strcpy(screen->Email(), c.Email);
        screen->OnMenuItemClicked(1);
        EXPECT_EQ(screen->SubScreen(), VantorStateProfile::MESSAGE);
        EXPECT_STREQ(screen->m_pMessageBox->m_szText, VantorState::GetErrorString(c.Error));
        screen->HandleEvent({true, 1, 10, 10});
        screen->HandleEvent({false, 2, 10, 10});
        EXPECT_EQ(screen->SubScreen(), VantorStateProfile::MAIN);
    }
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_EQ(functions().size(), before);
}

TEST_F(ProfileScreen, AnAddressTheServiceHoldsIsKeptUncheckedWhenOtherThingsChange)
{
    // An address the service took that the field's check would refuse.
    VantorStateProfile* screen =
        openAvatars(1, 1, "", "un|5|name|bob|mail|bob@localhost|ef|0|co|US|av|u1|sx||rp|3");
    ASSERT_NE(screen, nullptr);
    tap(60 + 20, 101 + 61 + 20); // the stock avatar
    for (int i = 0; i < 30; ++i)
        Main->Update();
    tap(406 + 10, 251 + 10); // Go on the list
    tap(382 + 10, 80 + 10);  // the country list
    tap(57 + 96 + 20, 101 + 20);
    for (int i = 0; i < 30; ++i)
        Main->Update();
    tap(406 + 10, 251 + 10);
    ASSERT_EQ(screen->SubScreen(), VantorStateProfile::MAIN);
    const size_t before = functions().size();
    // A changed address is checked.
    std::strcpy(screen->Email(), "carol@localhost");
    tap(406 + 10, 251 + 10);
    ASSERT_EQ(screen->SubScreen(), VantorStateProfile::MESSAGE);
    EXPECT_STREQ(screen->m_pMessageBox->m_szText, VantorState::GetErrorString(55));
    tap(240, 160);
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_EQ(functions().size(), before);
    // The one the service holds goes back to it with the new country and avatar.
    std::strcpy(screen->Email(), "bob@localhost");
    tap(406 + 10, 251 + 10);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 3; }));
    ASSERT_TRUE(runUntil([&] { return since(before).size() >= 3; }));
    std::vector<int> sent = since(before);
    sent.resize(3);
    EXPECT_EQ(sent, (std::vector<int>{82, 71, 81}));
    EXPECT_NE(request(82).find("email|bob@localhost|email_flag|0|country|AU"), std::string::npos)
        << request(82);
    EXPECT_NE(request(71).find("|d|s1"), std::string::npos) << request(71);
}

TEST_F(ProfileScreen, ANewNameMovesTheTermsStampAndSignsInToChatAgain)
{
    ASSERT_TRUE(chatServer().addAccount("bob_2", "pw1"));
    VantorStateProfile* screen = openProfile();
    ASSERT_NE(screen, nullptr);
    VantorState::SaveFileToLocal("gcTime_bob", "stamp42", 7);
    Double->script(
        {{"81", answerOf("f|81|r|s|un|5|name|bob_2|mail|a@b.co|ef|0|co|US|av|u1|sx||rp|3")}});
    std::strcpy(screen->UserName(), "bob_2");
    const size_t before = functions().size();
    tap(406 + 10, 251 + 10);
    // The screen waits for chat before it leaves.
    ASSERT_TRUE(runUntil([&] { return functions().size() >= before + 2; }));
    EXPECT_EQ(since(before), (std::vector<int>{14, 81}));
    EXPECT_NE(request(14).find("|nu|bob_2"), std::string::npos);
    ASSERT_TRUE(runWithChat([&] { return Main->GetCurState()->State() == 3; }));
    EXPECT_EQ(localText("gcTime_bob_2"), "stamp42");
    EXPECT_EQ(localText("gcTime_bob"), "s");
    char name[16] = {}, password[16] = {};
    int number = 0;
    ASSERT_TRUE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), &number));
    EXPECT_STREQ(name, "bob_2");
}

TEST_F(ProfileScreen, AChatRefusalOfTheNewNameSaysSoAsTheSignInWould)
{
    VantorStateProfile* screen = openProfile();
    ASSERT_NE(screen, nullptr);
    // The chat server knows no "bob_9".
    Double->script(
        {{"81", answerOf("f|81|r|s|un|5|name|bob_9|mail|a@b.co|ef|0|co|US|av|u1|sx||rp|3")}});
    std::strcpy(screen->UserName(), "bob_9");
    tap(406 + 10, 251 + 10);
    ASSERT_TRUE(runWithChat([&] { return Main->GetCurState()->State() == 11; }));
    EXPECT_STREQ(Main->GetCurState()->m_pMessageBox->m_szText, vantor::GetString(143, -1));
}

TEST_F(ProfileScreen, PasswordChecks)
{
    struct SCase
    {
        const char* Name;
        const char *Old, *New, *Confirm;
        int Title;
        int Error; // the error code shown, or -1
        int Text;  // else the string shown
        bool Sent;
    };
    const std::vector<SCase> cases = {
        {"no old password", "", "a", "a", 22, 1001, 0, false},
        {"a wrong old password", "pwx", "a", "a", 22, -1, 142, false},
        {"no new password", "pw1", "", "", 22, 1002, 0, false},
        {"a space", "pw1", "a b", "a b", 22, 1003, 0, false},
        {"confirmation differs", "pw1", "a", "b", 22, 1000, 0, false},
        {"the same password", "pw1", "pw1", "pw1", 241, -1, 191, false},
        {"a new password", "pw1", "pw9", "pw9", 241, -1, 191, true},
    };
    VantorStateProfile* screen = openProfile();
    ASSERT_NE(screen, nullptr);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        tap(382 + 10, 173 + 10);
        ASSERT_EQ(screen->SubScreen(), VantorStateProfile::PASSWORD);
        std::strcpy(screen->OldPassword(), c.Old);
        std::strcpy(screen->NewPassword(), c.New);
        std::strcpy(screen->ConfirmPassword(), c.Confirm);
        const size_t before = functions().size();
        tap(368 + 20, 277 + 10);
        runUntil([&] { return screen->SubScreen() != VantorStateProfile::BUSY; });
        EXPECT_EQ(screen->SubScreen(), VantorStateProfile::MESSAGE);
        EXPECT_STREQ(screen->m_pMessageBox->m_szTitle, vantor::GetString(c.Title, -1));
        EXPECT_STREQ(screen->m_pMessageBox->m_szText, c.Error >= 0
                                                          ? VantorState::GetErrorString(c.Error)
                                                          : vantor::GetString(c.Text, -1));
        ASSERT_TRUE(runUntilAnswered());
        EXPECT_EQ(since(before), c.Sent ? std::vector<int>{50} : std::vector<int>{});
        tap(240, 160);
        EXPECT_EQ(screen->SubScreen(),
                  c.Title == 241 ? VantorStateProfile::MAIN : VantorStateProfile::PASSWORD);
        if (c.Title != 241)
            tap(12 + 5, 251 + 5);
        EXPECT_EQ(screen->SubScreen(), VantorStateProfile::MAIN);
    }
    EXPECT_STREQ(VantorState::m_gl_user->getPassword(), "pw9");
}

TEST_F(ProfileScreen, APickedPictureUploadsBelowTenAndReplacesAtTen)
{
    struct SCase
    {
        const char* Name;
        int Uploaded;
        std::vector<int> After; // requests after the pick
    };
    const std::vector<SCase> cases = {{"nine uploaded", 9, {71, 103}},
                                      {"ten uploaded", 10, {102, 71, 103}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        VantorStateProfile* screen = openAvatars(2, c.Uploaded);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->AvatarCount(), 2 + c.Uploaded);
        const size_t before = functions().size();
        tap(60 + 20, 101 + 20); // entry 0: the chooser
        EndPhotoLibrary(pictureFile().c_str());
        awaitPicture();
        ASSERT_TRUE(isAvatarChanged);
        if (c.Uploaded < 10) {
            ASSERT_EQ(screen->SubScreen(), VantorStateProfile::MESSAGE);
            EXPECT_EQ(std::string(screen->m_pMessageBox->m_szText),
                      std::string("\n") + vantor::GetString(211, -1));
            tap(240, 160);
        } else {
            ASSERT_EQ(screen->SubScreen(), VantorStateProfile::DELETE_CONFIRM);
            EXPECT_STREQ(screen->m_pMessageBox->m_szText, vantor::GetString(215, -1));
            tap(276 + 30, 182 + 20); // yes
            ASSERT_EQ(screen->SubScreen(), VantorStateProfile::REPLACE);
            // The replace grid shows u2 first: u1 is the current avatar.
            tap(60 + 20, 100 + 20);
            ASSERT_TRUE(runUntil([&] { return !request(102).empty(); }));
            EXPECT_NE(request(102).find("|d|u2"), std::string::npos) << request(102);
        }
        ASSERT_TRUE(runUntil([&] { return since(before).size() >= c.After.size(); }));
        runUntil([&] { return screen->SubScreen() == VantorStateProfile::AVATARS; });
        EXPECT_EQ(since(before), c.After);
        EXPECT_NE(request(71).find("|d|\"" + test::smallPngBase64().substr(0, 16)),
                  std::string::npos);
        EXPECT_EQ(pPicBuf, nullptr);
    }
}

TEST_F(ProfileScreen, ACancelledChooserChangesNothing)
{
    VantorStateProfile* screen = openAvatars(1, 2);
    ASSERT_NE(screen, nullptr);
    const size_t before = functions().size();
    tap(60 + 20, 101 + 20);
    EndPhotoLibrary(nullptr);
    for (int i = 0; i < 5; ++i)
        Main->Update();
    EXPECT_FALSE(isAvatarChanged);
    EXPECT_EQ(screen->SubScreen(), VantorStateProfile::AVATARS);
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_TRUE(since(before).empty());
}

namespace
{

viz::gui::IGUIEnvironment* s_profileGui = nullptr;

//! The profile with an engine GUI of its own, where "+" shows the picture
//! chooser over the section on the landscape screen, fed the section's
//! touches; its pictures folder a folder of the double's.
class ProfileChooser : public ProfileScreen, protected test::RecordedGui
{
protected:
    void SetUp() override
    {
        ProfileScreen::SetUp();
        Driver->setOrthoOrientation(viz::video::EOO_270);
        s_profileGui = Env.get();
        VantorUtil::EnvironmentSource = [] { return s_profileGui; };
        Pictures = Double->folder() + "/pictures/";
        std::filesystem::create_directories(Pictures);
        VantorUtil::setPicturesFolder(Pictures.c_str());
    }
    void TearDown() override
    {
        ProfileScreen::TearDown();
        VantorUtil::EnvironmentSource = VantorUtil::noEnvironment;
        s_profileGui = nullptr;
    }
    //! One tap held on the chooser's row of that entry, through the
    //! section's touches; false when the chooser does not list it.
    bool tapEntry(const char* name)
    {
        auto* dialog = static_cast<viz::gui::CGUIFileOpenDialog*>(VantorUtil::pickerDialog());
        auto* list = dialog ? static_cast<viz::gui::CGUIListBox*>(dialog->getFileBox()) : nullptr;
        for (viz::u32 row = 0; list && row < list->getItemCount(); ++row) {
            if (viz::core::stringw(list->getListItem(row)) != viz::core::stringw(name))
                continue;
            const viz::core::rect<viz::s32> box = list->getAbsoluteRect();
            tap(box.getCenter().X, box.UpperLeftCorner.Y + 1 + list->getItemHeight() * int(row) +
                                       list->getItemHeight() / 2);
            return true;
        }
        return false;
    }

    std::string Pictures;
};

} // namespace

// What the chooser refuses is told in the screen's message box with its
// reason's text, drawn as that text is drawn there: a file that is no
// picture, one too large, one gone, and a folder that cannot be entered,
// tapped once in the chooser. Released, the list is as it was, nothing was
// sent, and "+" chooses again.
TEST_F(ProfileChooser, ARefusalIsToldByItsReasonAndNothingIsSent)
{
    VantorStateProfile* screen = openAvatars(1, 2);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(test::writeFile(Pictures + "notes.png", std::string("shopping list\n")));
    {
        // A sparse file past the size limit.
        std::ofstream(Pictures + "huge.jpg").put('x');
        std::filesystem::resize_file(Pictures + "huge.jpg", AvatarReader::kMaxFileBytes + 1);
    }
    const struct
    {
        const char* Name;
        const char* Entry; // chosen; a folder is tapped
        bool Folder;
        int Text;
    } cases[] = {{"no picture", "notes.png", false, 181},
                 {"too large", "huge.jpg", false, 182},
                 {"a file gone", "gone.png", false, 183},
                 {"a folder gone", "album", true, 183}};
    const int texts[] = {181, 182, 183};
    Main->Update();
    const std::vector<uint8_t> list = drawn();
    const size_t before = functions().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Folder)
            std::filesystem::create_directories(Pictures + c.Entry);
        tap(60 + 20, 101 + 20); // "+"
        ASSERT_TRUE(VantorUtil::isPickerShown());
        if (c.Folder) {
            // Listed, then gone: as root may enter any folder that is there.
            std::filesystem::remove(Pictures + c.Entry);
            ASSERT_TRUE(tapEntry(c.Entry));
            EXPECT_FALSE(VantorUtil::isPickerShown());
        } else {
            EndPhotoLibrary((Pictures + c.Entry).c_str());
            awaitPicture();
        }
        ASSERT_EQ(screen->SubScreen(), VantorStateProfile::MESSAGE);
        EXPECT_EQ(screen->PrevSubScreen(), VantorStateProfile::AVATARS);
        const std::vector<uint8_t> told = drawn();
        EXPECT_NE(told, list);
        // The box with each reason's text, set by hand on the message page.
        for (int text : texts) {
            screen->m_pMessageBox->SetTitle(vantor::GetString(22, -1));
            screen->m_pMessageBox->SetText(vantor::GetString(text, -1));
            EXPECT_EQ(drawn() == told, text == c.Text) << text;
        }
        tap(240, 160);
        EXPECT_EQ(screen->SubScreen(), VantorStateProfile::AVATARS);
        EXPECT_EQ(drawn(), list);
    }
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_TRUE(since(before).empty());
    EXPECT_FALSE(isAvatarChanged);

    tap(60 + 20, 101 + 20);
    EndPhotoLibrary(pictureFile().c_str());
    awaitPicture();
    EXPECT_EQ(screen->SubScreen(), VantorStateProfile::MESSAGE);
    EXPECT_TRUE(isAvatarChanged);
}

// The chosen picture is read beside the frames: while a 16384 × 12288 PNG
// is held on its worker, frame after frame draws the avatar list under the
// turning indicator, the grid takes no tap, and the notice comes only when
// the reading ends; releasing it uploads the picture.
TEST_F(ProfileScreen, APictureIsReadBesideTheFramesUnderTheIndicator)
{
    VantorStateProfile* screen = openAvatars(1, 2);
    ASSERT_NE(screen, nullptr);
    const std::string large = Double->folder() + "/large.png";
    {
        test::SPngSpec spec;
        spec.Width = 16384;
        spec.Height = 12288;
        spec.ColorType = 0;
        spec.BitDepth = 1;
        spec.Rows.assign(size_t(16384 / 8) * 12288, 0);
        ASSERT_TRUE(test::writeFile(large, test::makePng(spec)));
    }
    Main->Update();
    const std::vector<uint8_t> list = drawn();
    Main->Update();
    ASSERT_EQ(drawn(), list) << "the list alone stands still";
    const size_t before = functions().size();

    test::SClosedGate closed;
    ASSERT_TRUE(chooseHeld(large));
    std::vector<std::vector<uint8_t>> shots;
    for (int i = 0; i < 3; ++i) {
        Main->Update();
        shots.push_back(drawn());
    }
    // The sample's indicator: a dark square at the screen's centre with
    // dots turning in it, alone changing from frame to frame.
    const auto differs = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                            bool inside) {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const int x = int(i / 3 % 480), y = int(i / 3 / 480);
            const bool in = x >= 180 && x < 300 && y >= 100 && y < 220;
            count += in == inside && a[i] != b[i];
        }
        return count;
    };
    EXPECT_GT(differs(shots[0], list, true), 1000);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GT(differs(shots[i], shots[i - 1], true), 100) << i;
        EXPECT_EQ(differs(shots[i], shots[i - 1], false), 0) << i;
    }
    EXPECT_TRUE(screen->IsProcess());
    // A stock avatar's cell does not fly to the preview.
    tap(60 + 20, 162 + 20);
    EXPECT_EQ(screen->Grid().Chosen, -1);
    EXPECT_EQ(screen->SubScreen(), VantorStateProfile::AVATARS);
    EXPECT_FALSE(isAvatarChanged);

    test::WorkerGate::open();
    awaitPicture();
    ASSERT_EQ(screen->SubScreen(), VantorStateProfile::MESSAGE);
    EXPECT_EQ(std::string(screen->m_pMessageBox->m_szText),
              std::string("\n") + vantor::GetString(211, -1));
    EXPECT_FALSE(screen->IsProcess());
    tap(240, 160);
    ASSERT_TRUE(runUntil([&] { return !request(71).empty(); }));
    EXPECT_EQ(since(before).front(), 71);
}

// Leaving the avatar list while the picture is read, by back or by Go, or
// ending the section then, drops the picture: its reading ends with
// nothing sent and no notice, and the list opened again waits for nothing.
TEST_F(ProfileScreen, LeavingWhileThePictureIsReadSendsNothing)
{
    enum ELeave
    {
        Back,
        Go,
        SectionEnd
    };
    const struct
    {
        const char* Name;
        ELeave Leave;
    } cases[] = {{"back", Back}, {"Go", Go}, {"the section's end", SectionEnd}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        VantorStateProfile* screen = openAvatars(1, 2);
        ASSERT_NE(screen, nullptr);
        test::SClosedGate closed;
        const size_t before = functions().size();
        ASSERT_TRUE(chooseHeld(pictureFile()));
        Main->Update();
        ASSERT_TRUE(screen->IsProcess());
        if (c.Leave == SectionEnd) {
            Main.reset();
        } else {
            tap(c.Leave == Back ? 12 + 5 : 406 + 10, 251 + 5);
            EXPECT_EQ(screen->SubScreen(), VantorStateProfile::MAIN);
            EXPECT_FALSE(screen->IsProcess());
        }
        test::WorkerGate::open();
        ASSERT_TRUE(VantorUtil::waitForPictureWorkers(60));
        EXPECT_FALSE(isAvatarChanged);
        EXPECT_EQ(pPicBuf, nullptr);
        if (!Main)
            continue;
        frames(5);
        ASSERT_TRUE(runUntilAnswered());
        EXPECT_TRUE(since(before).empty());
        EXPECT_EQ(screen->SubScreen(), VantorStateProfile::MAIN);
        tap(144 + 20, 80 + 10);
        ASSERT_TRUE(runUntil([&] { return screen->SubScreen() == VantorStateProfile::AVATARS; }));
        frames(3);
        EXPECT_EQ(screen->SubScreen(), VantorStateProfile::AVATARS);
        EXPECT_FALSE(screen->IsProcess());
    }
}

// An impatient finger put down while the picture is read and lifted once
// the notice shows does not close the notice unread: neither the upload's
// nor a refusal's. Only a tap that begins on the notice closes it.
TEST_F(ProfileScreen, AFingerDownBeforeTheNoticeDoesNotCloseIt)
{
    const struct
    {
        const char* Name;
        bool Picture;
        int Text;
    } cases[] = {{"the upload's", true, 211}, {"a refusal's", false, 181}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        VantorStateProfile* screen = openAvatars(1, 2);
        ASSERT_NE(screen, nullptr);
        std::string chosen = pictureFile();
        if (!c.Picture) {
            chosen = Double->folder() + "/notes.png";
            ASSERT_TRUE(test::writeFile(chosen, std::string("shopping list\n")));
        }
        test::SClosedGate closed;
        const size_t before = functions().size();
        ASSERT_TRUE(chooseHeld(chosen));
        touch(60 + 20, 101 + 20, true);
        test::WorkerGate::open();
        awaitPicture();
        ASSERT_EQ(screen->SubScreen(), VantorStateProfile::MESSAGE);
        EXPECT_NE(std::string(screen->m_pMessageBox->m_szText).find(vantor::GetString(c.Text, -1)),
                  std::string::npos);
        touch(60 + 20, 101 + 20, false);
        frames(3);
        EXPECT_EQ(screen->SubScreen(), VantorStateProfile::MESSAGE);
        tap(240, 160);
        if (c.Picture) {
            ASSERT_TRUE(runUntil([&] { return !request(71).empty(); }));
            EXPECT_EQ(since(before).front(), 71);
        } else {
            EXPECT_EQ(screen->SubScreen(), VantorStateProfile::AVATARS);
            ASSERT_TRUE(runUntilAnswered());
            EXPECT_TRUE(since(before).empty());
        }
    }
}

TEST_F(ProfileScreen, ALongPressOf21FramesStartsDeleteMode)
{
    struct SCase
    {
        const char* Name;
        int Frames;  // pressed frames, the press included
        int MoveBy;  // pixels moved on the second frame
        bool Delete; // delete mode after the release
    };
    const std::vector<SCase> cases = {{"20 frames", 20, 0, false},
                                      {"21 frames", 21, 0, true},
                                      {"a move of 2 first", 30, 2, false},
                                      {"a move of 1 first", 30, 1, true}};
    VantorStateProfile* screen = openAvatars(1, 3);
    ASSERT_NE(screen, nullptr);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int f = 0; f < c.Frames; ++f)
            touch(60 + 20 + (f >= 1 ? c.MoveBy : 0), 101 + 20, true);
        touch(60 + 20 + c.MoveBy, 101 + 20, false);
        EXPECT_EQ(screen->Grid().DeleteMode, c.Delete);
        if (screen->Grid().DeleteMode) {
            // A press outside the grid's area ends delete mode.
            touch(240, 300, true);
            touch(240, 300, false);
            EXPECT_FALSE(screen->Grid().DeleteMode);
        }
        for (int i = 0; i < 30; ++i)
            Main->Update();
    }
}

TEST_F(ProfileScreen, DragsTurnThePagePastHalfTheVisibleWidth)
{
    struct SCase
    {
        const char* Name;
        int Distance; // pixels dragged to the left
        int Still;    // still frames before the release
        int Page;
    };
    const std::vector<SCase> cases = {{"181 pixels, stopped", 181, 3, 1},
                                      {"179 pixels, stopped", 179, 3, 0},
                                      {"a flick of 40", 40, 0, 1}};
    VantorStateProfile* screen = openAvatars(2, 10);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Grid().Pages, 2);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int x = 400;
        touch(x, 130, true);
        for (int moved = 0; moved < c.Distance;) {
            const int step = std::min(10, c.Distance - moved);
            moved += step;
            x -= step;
            touch(x, 130, true);
        }
        for (int i = 0; i <= c.Still; ++i)
            touch(x, 130, true);
        touch(x, 130, false);
        EXPECT_EQ(screen->Grid().Page, c.Page);
        for (int i = 0; i < 40; ++i)
            Main->Update();
        EXPECT_EQ(screen->Grid().Offset, -400 * c.Page);
        EXPECT_FALSE(screen->Grid().DeleteMode);
        // Back to the first page through the left arrow.
        if (c.Page == 1) {
            tap(25 + 10, 145 + 20);
            EXPECT_EQ(screen->Grid().Page, 0);
            for (int i = 0; i < 40; ++i)
                Main->Update();
        }
    }
}

namespace
{

//! Points every 10 pixels from x leftwards over the distance, at y 130.
std::vector<vantor::_TouchPoint> leftwards(int x, int distance)
{
    std::vector<vantor::_TouchPoint> points;
    for (int moved = 0; moved <= distance; moved += 10)
        points.push_back({x - moved, 130});
    return points;
}

} // namespace

// A touch cancelled as the application resigns lets go of the grid as a
// lift does, but picks nothing and turns no page: a held cell never turns
// into delete mode, a dragged strip slides back onto its page, and the next
// drag turns the page as from rest.
TEST_F(ProfileScreen, ACancelledTouchLetsGoOfTheGridWithoutAPickOrAPageTurn)
{
    struct SCase
    {
        const char* Name;
        bool Countries;
        std::vector<vantor::_TouchPoint> Held; // cancelled at the last point
    };
    const std::vector<SCase> cases = {
        {"a cell held", false, std::vector<vantor::_TouchPoint>(5, {80, 182})}, // entry 1
        {"the strip dragged 100 pixels", false, leftwards(300, 100)},
        {"the strip dragged past half a page", false, leftwards(400, 250)},
        {"the right arrow held", false, std::vector<vantor::_TouchPoint>(3, {443, 165})},
        {"the country strip dragged 100 pixels", true, leftwards(300, 100)},
    };
    VantorStateProfile* screen = openAvatars(2, 10);
    ASSERT_NE(screen, nullptr);
    const VantorStateProfile::SGrid& g = screen->Grid();
    ASSERT_EQ(g.Pages, 2);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Countries) {
            screen->OnMenuItemClicked(0);
            screen->OnMenuItemClicked(2561);
        }
        const int sub = c.Countries ? VantorStateProfile::COUNTRIES : VantorStateProfile::AVATARS;
        ASSERT_EQ(screen->SubScreen(), sub);
        const int current = g.Current;
        const size_t before = functions().size();
        stroke(c.Held, End::Cancelled);
        frames(30);
        EXPECT_FALSE(g.Dragging);
        EXPECT_FALSE(g.DeleteMode);
        EXPECT_FALSE(g.RightHeld);
        EXPECT_EQ(g.Page, 0);
        EXPECT_EQ(g.Offset, 0);
        EXPECT_EQ(g.Chosen, -1);
        EXPECT_EQ(g.Current, current);
        EXPECT_EQ(screen->SubScreen(), sub);
        ASSERT_TRUE(runUntilAnswered());
        EXPECT_TRUE(since(before).empty());
        // A drag of 200 pixels that stops before its lift turns one page.
        std::vector<vantor::_TouchPoint> next = leftwards(400, 200);
        next.insert(next.end(), 3, next.back());
        stroke(next);
        frames(40);
        EXPECT_EQ(g.Page, 1);
        EXPECT_EQ(g.Offset, -g.PageWidth);
        tap(25 + 10, 145 + 20); // the left arrow
        frames(40);
        ASSERT_EQ(g.Page, 0);
        ASSERT_EQ(g.Offset, 0);
    }
}

// A press on the replace grid that a cancel ended picks nothing, not even at
// a lift that comes without a press of its own; a tap still picks.
TEST_F(ProfileScreen, ACancelledPressOnTheReplaceGridDeletesNothing)
{
    VantorStateProfile* screen = openAvatars(2, 10);
    ASSERT_NE(screen, nullptr);
    tap(60 + 20, 101 + 20); // entry 0: the chooser
    EndPhotoLibrary(pictureFile().c_str());
    awaitPicture();
    ASSERT_EQ(screen->SubScreen(), VantorStateProfile::DELETE_CONFIRM);
    tap(276 + 30, 182 + 20); // yes
    ASSERT_EQ(screen->SubScreen(), VantorStateProfile::REPLACE);
    const size_t before = functions().size();
    stroke({{60 + 20, 100 + 20}, {60 + 20, 100 + 20}}, End::Cancelled);
    screen->HandleEvent({false, 2, 60 + 20, 100 + 20});
    frames(10);
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_TRUE(since(before).empty());
    EXPECT_EQ(screen->SubScreen(), VantorStateProfile::REPLACE);
    tap(60 + 20, 100 + 20);
    ASSERT_TRUE(runUntil([&] { return !request(102).empty(); }));
    EXPECT_NE(request(102).find("|d|u2"), std::string::npos) << request(102);
}

TEST_F(ProfileScreen, AFailedDownloadIsRetriedOnceThenDrawnAsTheDefault)
{
    VantorStateProfile* screen = openAvatars(0, 2, answerOf("f|101|r|e|12"));
    ASSERT_NE(screen, nullptr);
    // Downloads after the avatar list (the sign-in fetched the own one).
    std::vector<int> downloads;
    bool listed = false;
    for (int id : functions()) {
        listed = listed || id == 103;
        if (listed && id == 101)
            downloads.push_back(id);
    }
    // Two avatars, each asked for twice.
    EXPECT_EQ(downloads.size(), 4u);
    for (int i = 0; i < screen->AvatarCount(); ++i)
        EXPECT_TRUE(screen->Avatar(i)->IsNull()) << i;
    EXPECT_EQ(screen->SubScreen(), VantorStateProfile::AVATARS);
    const size_t before = functions().size();
    for (int i = 0; i < 20; ++i)
        Main->Update();
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_TRUE(since(before).empty());
}

TEST_F(ProfileScreen, ChoosingAnAvatarFliesToThePreviewAndGoSavesIt)
{
    VantorStateProfile* screen = openAvatars(1, 2);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Grid().Current, 2); // u1, after the stock avatar
    // Entry 1 (the stock avatar) is column 0, row 1.
    tap(60 + 20, 101 + 61 + 20);
    for (int i = 0; i < 30; ++i)
        Main->Update();
    EXPECT_EQ(screen->Grid().Current, 1);
    EXPECT_STREQ(screen->ChosenAvatarId(), "s1-x");
    tap(406 + 10, 251 + 10); // Go on the list
    EXPECT_EQ(screen->SubScreen(), VantorStateProfile::MAIN);
    EXPECT_EQ(screen->SelectedAvatar(), 0);
    const size_t before = functions().size();
    tap(406 + 10, 251 + 10); // Go on the main page
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 3; }));
    // Back on the menu, it asks for the reputation.
    ASSERT_TRUE(runUntil([&] { return since(before).size() > 2; }));
    std::vector<int> sent = since(before);
    sent.resize(3);
    EXPECT_EQ(sent, (std::vector<int>{71, 81, 67}));
    EXPECT_NE(request(71).find("|d|s1"), std::string::npos) << request(71);
}

TEST_F(ProfileScreen, AnAvatarTheServiceHadNoPictureForShowsAsTheDefaultAfterSaving)
{
    // Every download answers success with nothing.
    VantorStateProfile* screen = openAvatars(1, 2, answerOf("f|101|r|s|"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->Avatar(0) && screen->Avatar(0)->IsNull());
    tap(60 + 20, 101 + 61 + 20); // the stock avatar
    for (int i = 0; i < 30; ++i)
        Main->Update();
    ASSERT_STREQ(screen->ChosenAvatarId(), "s1-x");
    tap(406 + 10, 251 + 10); // Go on the list
    tap(406 + 10, 251 + 10); // Go on the main page
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 3; }));
    ASSERT_NE(request(71).find("|d|s1"), std::string::npos) << request(71);
    EXPECT_TRUE(g_pAvatarImage && g_pAvatarImage->IsNull());
    // On the profile opened again the picture stands still: no waiting
    // animation turns there.
    ASSERT_TRUE(Main->PushVantorState(new VantorStateProfile(Main.get())));
    std::vector<std::vector<SPixel>> frames;
    for (int frame = 0; frame < 3; ++frame) {
        Main->Update();
        std::vector<SPixel> avatar;
        for (int y = 30; y < 118; y += 4)
            for (int x = 25; x < 113; x += 4)
                avatar.push_back(screenPixel(x, y));
        frames.push_back(avatar);
    }
    for (int frame = 1; frame < 3; ++frame)
        EXPECT_TRUE(std::equal(frames[0].begin(), frames[0].end(), frames[size_t(frame)].begin(),
                               [](const SPixel& a, const SPixel& b) {
                                   return a.R == b.R && a.G == b.G && a.B == b.B;
                               }))
            << frame;
}

TEST_F(ProfileScreen, TheCountryListOpensOnItsFirstPageAndGoTakesTheChoice)
{
    VantorStateProfile* screen = openProfile("un|5|name|bob|mail|a@b.co|ef|0|co|VE|av||sx||rp|3");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Country(), 83);
    tap(382 + 10, 80 + 10);
    ASSERT_EQ(screen->SubScreen(), VantorStateProfile::COUNTRIES);
    EXPECT_EQ(screen->Grid().Page, 0);
    EXPECT_EQ(screen->Grid().Current, 83);
    // Column 1, row 0: entry 2, the third country.
    tap(57 + 96 + 20, 101 + 20);
    for (int i = 0; i < 30; ++i)
        Main->Update();
    EXPECT_EQ(screen->Grid().Current, 3);
    EXPECT_EQ(screen->Country(), 83);
    tap(406 + 10, 251 + 10);
    EXPECT_EQ(screen->Country(), 3);
    EXPECT_STREQ(VantorState::IndexToCountry(screen->Country()), "AU");
}

TEST_F(ProfileScreen, SigningInAfterARegistrationOpensTheProfile)
{
    VantorState::SaveFileToLocal("gcTime_bob", "s1", 2);
    Double->script({{"15", answerOf("f|15|r|s|u|77|t|10|gct|s1|un|5|")},
                    {"81", answerOf(std::string("f|81|r|s|") + kProfileRecord)}});
    VantorStateLogin* login = open();
    login->SetSubState(VantorStateLogin::REGISTER);
    std::strcpy(login->FieldBuffer(513), "bob");
    std::strcpy(login->FieldBuffer(515), "pw1");
    std::strcpy(login->FieldBuffer(516), "pw1");
    std::strcpy(login->FieldBuffer(514), "a@b.co");
    login->OnMenuItemClicked(512);
    ASSERT_TRUE(runUntil([&] { return login->SubState() == VantorStateLogin::MESSAGE; }));
    login->OnMenuItemClicked(CVantorMessageBox::kConfirm);
    ASSERT_TRUE(runUntil([&] { return profile() != nullptr; }));
    ASSERT_EQ(Main->m_iTop, 3);
    EXPECT_EQ(Main->m_pStates[2]->State(), 3);
    EXPECT_EQ(Main->m_pStates[1]->State(), 4);
    EXPECT_STREQ(profile()->UserName(), "bob");
}

TEST_F(ProfileScreen, ThePageShowsTheFlagTheButtonsAndTheMaskedPassword)
{
    VantorStateProfile* screen = openProfile();
    ASSERT_NE(screen, nullptr);
    Main->Update();
    // The page's backdrop, row by row, right of the change buttons.
    const auto page = [&](int y) { return screenPixel(474, y); };
    // The change buttons, the flag's two stripes at half scale, the e-mail
    // flag off and the default avatar scaled to 92.
    EXPECT_TRUE(test::bluish(screenPixel(386, 93))) << screenPixel(386, 93);
    EXPECT_TRUE(test::bluish(screenPixel(386, 152))) << screenPixel(386, 152);
    // Flags go through an 8-bit palette.
    const auto near = [](SPixel a, SPixel b) {
        return std::abs(a.R - b.R) <= 10 && std::abs(a.G - b.G) <= 10 && std::abs(a.B - b.B) <= 10;
    };
    EXPECT_TRUE(near(screenPixel(323, 83), SPixel{30, 60, 160, 255}));
    EXPECT_TRUE(near(screenPixel(356, 101), SPixel{200, 30, 40, 255}));
    EXPECT_EQ(screenPixel(362, 83), page(83));
    EXPECT_EQ(screenPixel(323, 109), page(109));
    const auto ticks = [&] {
        int count = 0;
        for (int y = 250; y < 275; ++y)
            for (int x = 120; x < 145; ++x)
                count += test::greenish(screenPixel(x, y));
        return count;
    };
    EXPECT_EQ(ticks(), 0);
    // The default avatar's head, light, on its card.
    const SPixel head = screenPixel(69, 67);
    EXPECT_TRUE(head.R > 140 && head.B > 180) << head;
    EXPECT_NE(screenPixel(30, 100), page(100));
    // The name and three stars for "pw1" in white, nothing past them.
    const auto inked = [&](int x0, int x1, int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += screenPixel(x, y) != page(y);
        return count;
    };
    EXPECT_GT(inked(120, 170, 140, 170), 0);
    EXPECT_GT(inked(120, 170, 176, 200), 0);
    EXPECT_EQ(inked(200, 300, 176, 200), 0);
    // The e-mail flag turns on.
    tap(120 + 10, 250 + 10);
    Main->Update();
    EXPECT_GT(ticks(), 10);
}

TEST_F(ProfileScreen, DeleteModeDeletesOnlyUploadedPicturesOtherThanTheCurrent)
{
    struct SCase
    {
        const char* Name;
        int X, Y;       // the entry tapped in delete mode
        bool Confirmed; // the question shows
    };
    // Entries: 0 chooser, 1 s1 (stock), 2 u1 (current), 3 u2.
    const std::vector<SCase> cases = {{"a stock avatar", 80, 182, false},
                                      {"the current avatar", 156, 121, false},
                                      {"another upload", 156, 182, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        VantorStateProfile* screen = openAvatars(1, 2);
        ASSERT_NE(screen, nullptr);
        for (int f = 0; f < 22; ++f)
            touch(80, 121, true);
        touch(80, 121, false);
        ASSERT_TRUE(screen->Grid().DeleteMode);
        const size_t before = functions().size();
        tap(c.X, c.Y);
        if (!c.Confirmed) {
            EXPECT_EQ(screen->SubScreen(), VantorStateProfile::AVATARS);
            continue;
        }
        ASSERT_EQ(screen->SubScreen(), VantorStateProfile::DELETE_CONFIRM);
        EXPECT_STREQ(screen->m_pMessageBox->m_szText, vantor::GetString(214, -1));
        tap(276 + 30, 182 + 20); // yes
        ASSERT_TRUE(runUntil([&] { return since(before).size() >= 2; }));
        EXPECT_EQ(since(before), (std::vector<int>{102, 103}));
        EXPECT_NE(request(102).find("|d|u2"), std::string::npos) << request(102);
    }
}

TEST_F(ProfileScreen, AvatarsTheServiceHoldsBackCannotBeChosen)
{
    VantorStateProfile* screen = openProfile();
    ASSERT_NE(screen, nullptr);
    Double->script({{"103", answerOf("f|103|r|s|u1^^0|u2^^1|u3^^2")},
                    {"101", answerOf("f|101|r|s|x" + test::smallPngBase64())}});
    tap(144 + 20, 80 + 10);
    ASSERT_TRUE(runUntil(
        [&] { return screen->SubScreen() == VantorStateProfile::AVATARS && screen->Avatar(2); }));
    const struct
    {
        int X, Y, Text;
    } cases[] = {{156, 121, 212}, {156, 182, 213}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        tap(c.X, c.Y);
        ASSERT_EQ(screen->SubScreen(), VantorStateProfile::MESSAGE);
        EXPECT_STREQ(screen->m_pMessageBox->m_szText, vantor::GetString(c.Text, -1));
        tap(240, 160);
        for (int i = 0; i < 30; ++i)
            Main->Update();
        EXPECT_EQ(screen->SubScreen(), VantorStateProfile::AVATARS);
        EXPECT_EQ(screen->Grid().Current, 1);
    }
}

TEST_F(ProfileScreen, DownloadedPicturesAreCachedOnlyUnderSafeNames)
{
    VantorStateProfile* screen = openProfile();
    ASSERT_NE(screen, nullptr);
    Double->script({{"103", answerOf("f|103|r|s|u1^^0|../evil^^0|u9-ok^^0")},
                    {"101", answerOf("f|101|r|s|x" + test::smallPngBase64())}});
    tap(144 + 20, 80 + 10);
    ASSERT_TRUE(runUntil(
        [&] { return screen->SubScreen() == VantorStateProfile::AVATARS && screen->Avatar(2); }));
    EXPECT_FALSE(screen->Avatar(1)->IsNull());
    EXPECT_EQ(localText("u9-ok.png").size(), test::smallPng().size());
    // "../evil" would name a file beside the save folder.
    char path[1024];
    VTRGetSaveFilePath(path, sizeof(path), "../evil.png");
    EXPECT_FALSE(std::ifstream(path).good()) << path;
}
