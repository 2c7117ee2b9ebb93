#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "online/game/CVantor.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OnlineTest.h"
#include "tests/support/ReadFile.h"

using test::Bytes;
using test::earlierProfile;

namespace
{

class SavedFiles : public test::OnlineTest
{
protected:
    Bytes file(const char* name) const { return test::readBytes(SaveDir + name); }
    unsigned mode(const char* name) const
    {
        struct stat info
        {
        };
        return stat((SaveDir + name).c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }
    //! What the login screen reads from the profile.
    struct SRead
    {
        bool Read;
        std::string Name, Password;
        bool Remembered;
    };
    SRead read() const
    {
        char name[16] = {}, password[16] = {};
        bool remembered = false;
        const bool done = CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password),
                                                nullptr, &remembered);
        return {done, name, password, remembered};
    }
    //! Starts the save folder afresh.
    void emptySaves() const
    {
        std::filesystem::remove_all(SaveDir);
        std::filesystem::create_directories(SaveDir);
    }
    //! The names "forget.sav" lists, 16 bytes each.
    std::vector<std::string> owed() const
    {
        std::vector<std::string> names;
        const Bytes bytes = file("forget.sav");
        for (size_t at = 0; at + 16 <= bytes.size(); at += 16)
            names.emplace_back(reinterpret_cast<const char*>(bytes.data() + at),
                               strnlen(reinterpret_cast<const char*>(bytes.data() + at), 16));
        return names;
    }
    //! Whether any file below the save folder holds the text.
    bool anyFileHolds(const std::string& text) const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(SaveDir)) {
            if (test::readFile(entry.path()).find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(SavedFiles, ProfileKeepsTheNameAndTheStoreKeepsThePassword)
{
    struct SCase
    {
        bool Remember, StoreAvailable;
        const char* Name;
        int Value;
        const char* NameBack;
        const char* PasswordBack;
        int ValueBack;
        size_t Size;
    };
    for (const SCase& c : {
             SCase{false, true, "cook", 0, "cook", "", 0, 64},
             SCase{true, true, "cook", 7, "cook", "s3cret!", 7, 68},
             // No store: only the name is remembered.
             SCase{true, false, "ann", -3, "ann", "", 0, 64},
             // Longer names are cut to 15 bytes.
             SCase{true, true, "twentycharacters_xyz", 0, "twentycharacter", "s3cret!", 0, 64},
         }) {
        Secrets.Available = c.StoreAvailable;
        ASSERT_TRUE(CVantor::SaveUserInfo(c.Remember, c.Name, "s3cret!", c.Value));
        Secrets.Available = true;
        char name[16] = "x", password[16] = "x";
        int value = -1;
        ASSERT_TRUE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), &value));
        EXPECT_STREQ(name, c.NameBack) << c.Name;
        EXPECT_STREQ(password, c.PasswordBack) << c.Name;
        EXPECT_EQ(value, c.ValueBack) << c.Name;
        EXPECT_EQ(file("profile.sav").size(), c.Size) << c.Name;
        EXPECT_EQ(mode("profile.sav"), 0600u);
        EXPECT_FALSE(anyFileHolds("s3cret!")) << c.Name;
    }
    // Forgetting the password clears the store.
    ASSERT_TRUE(CVantor::SaveUserInfo(false, "twentycharacter", nullptr, 0));
    EXPECT_EQ(Secrets.Secrets.count("twentycharacter"), 0u);
}

TEST_F(SavedFiles, ClearPasswordOfAnOldProfileMovesToTheStore)
{
    Bytes old(64, 0);
    std::memcpy(old.data(), "_Vantor_Profile_Head_V_0.0.0.1", 31);
    old[31] = 1;
    std::memcpy(old.data() + 32, "chef", 4);
    std::memcpy(old.data() + 48, "hunter22", 8);
    writeFile(SaveDir + "profile.sav", old);
    char name[16], password[16];
    ASSERT_TRUE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), nullptr));
    EXPECT_STREQ(password, "hunter22");
    EXPECT_EQ(Secrets.Secrets["chef"], "hunter22");
    EXPECT_FALSE(anyFileHolds("hunter22"));
    EXPECT_EQ(mode("profile.sav"), 0600u);
    ASSERT_TRUE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), nullptr));
    EXPECT_STREQ(password, "hunter22");
}

TEST_F(SavedFiles, AnEarlierProfileStaysWholeUntilAStoreTakesItsPassword)
{
    const Bytes old = earlierProfile("chef", "hunter22", 9);
    writeFile(SaveDir + "profile.sav", old);
    Secrets.Available = false;
    char name[16], password[16];
    int value = 0;
    ASSERT_TRUE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), &value));
    EXPECT_STREQ(password, "hunter22");
    EXPECT_EQ(value, 9);
    EXPECT_EQ(file("profile.sav"), old);

    // Saved without a store, the password the file holds stays with a new
    // number; one typed anew is written nowhere, and the old one, which no
    // longer signs in, goes with it.
    struct SCase
    {
        const char* Password;
        bool Kept;
    };
    for (const SCase& c : {SCase{"hunter22", true}, SCase{"newer1", false}}) {
        writeFile(SaveDir + "profile.sav", old);
        bool kept = !c.Kept;
        ASSERT_TRUE(CVantor::SaveUserInfo(true, "chef", c.Password, 10, &kept));
        EXPECT_EQ(kept, c.Kept) << c.Password;
        Bytes expected = old;
        expected[64] = 10;
        if (!c.Kept) {
            expected[31] = 0;
            std::fill(expected.begin() + 48, expected.begin() + 64, 0);
        }
        EXPECT_EQ(file("profile.sav"), expected) << c.Password;
        EXPECT_FALSE(anyFileHolds("newer1"));
        EXPECT_EQ(read().Password, c.Kept ? c.Password : "") << c.Password;
    }

    // A store moves it out of the file.
    writeFile(SaveDir + "profile.sav", old);
    Secrets.Available = true;
    ASSERT_TRUE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), &value));
    EXPECT_STREQ(password, "hunter22");
    EXPECT_EQ(Secrets.Secrets["chef"], "hunter22");
    EXPECT_FALSE(anyFileHolds("hunter22"));
    EXPECT_EQ(file("profile.sav")[31], 1);

    // Unticked, it leaves the file even without a store.
    writeFile(SaveDir + "profile.sav", old);
    Secrets.Available = false;
    ASSERT_TRUE(CVantor::SaveUserInfo(false, "chef", nullptr, 9));
    EXPECT_FALSE(anyFileHolds("hunter22"));
    EXPECT_EQ(file("profile.sav")[31], 0);
}

TEST_F(SavedFiles, APasswordInTheStoreIsStillLookedUpAfterSavesWithoutIt)
{
    bool kept = false;
    ASSERT_TRUE(CVantor::SaveUserInfo(true, "cook", "s3cret!", 5, &kept));
    EXPECT_TRUE(kept);
    Secrets.Available = false;
    // Still ticked, with the password signed in with or with the name alone:
    // the store keeps one for the name, which it cannot be asked about now.
    for (const char* password : {"other1", ""}) {
        kept = false;
        ASSERT_TRUE(CVantor::SaveUserInfo(true, "cook", password, 6, &kept));
        EXPECT_TRUE(kept) << password;
        EXPECT_EQ(file("profile.sav")[31], 1) << password;
        EXPECT_TRUE(read().Remembered) << password;
    }
    EXPECT_FALSE(anyFileHolds("other1"));
    Secrets.Available = true;
    char name[16], password[16];
    ASSERT_TRUE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), nullptr));
    EXPECT_STREQ(name, "cook");
    EXPECT_STREQ(password, "s3cret!");

    // Another name has nothing of its own in the store.
    Secrets.Available = false;
    ASSERT_TRUE(CVantor::SaveUserInfo(true, "ann", "other1", 6, &kept));
    EXPECT_FALSE(kept);
    EXPECT_EQ(file("profile.sav")[31], 0);
}

// Unticked, or signed out (which saves no name), the password is forgotten
// wherever it is kept: a store that cannot be reached is cleared once it can
// be, and until then the password is never read back.
TEST_F(SavedFiles, UntickingForgetsThePasswordWhereverItIsKept)
{
    struct SCase
    {
        const char* Name;
        bool Earlier;       // kept in a profile of the earlier format, else in the store
        bool StoreAtUntick; // the store reachable when the box is unticked
        const char* Saved;  // the name the unticking save gives
    };
    for (const SCase& c : {
             SCase{"store reachable", false, true, "cook"},
             SCase{"store missing", false, false, "cook"},
             SCase{"earlier profile, store missing", true, false, "cook"},
             SCase{"signed out, store reachable", false, true, ""},
             SCase{"signed out, store missing", false, false, ""},
         }) {
        SCOPED_TRACE(c.Name);
        emptySaves();
        Secrets.Secrets.clear();
        Secrets.Available = true;
        if (c.Earlier)
            writeFile(SaveDir + "profile.sav", earlierProfile("cook", "hunter22", 9));
        else
            ASSERT_TRUE(CVantor::SaveUserInfo(true, "cook", "hunter22", 9));
        Secrets.Available = c.StoreAtUntick;
        ASSERT_TRUE(CVantor::SaveUserInfo(false, c.Saved, nullptr, 9));
        EXPECT_FALSE(anyFileHolds("hunter22"));
        for (bool available : {false, true}) {
            Secrets.Available = available;
            const SRead back = read();
            EXPECT_EQ(back.Password, "") << available;
            EXPECT_FALSE(back.Remembered) << available;
        }
        EXPECT_EQ(Secrets.Secrets.count("cook"), 0u);
    }

    // A password kept since the clear was owed is not cleared by it.
    ASSERT_TRUE(CVantor::SaveUserInfo(true, "cook", "hunter22", 9));
    Secrets.Available = false;
    ASSERT_TRUE(CVantor::SaveUserInfo(false, "cook", nullptr, 9));
    Secrets.Available = true;
    bool kept = false;
    ASSERT_TRUE(CVantor::SaveUserInfo(true, "cook", "fresh1", 9, &kept));
    EXPECT_TRUE(kept);
    EXPECT_EQ(read().Password, "fresh1");
    EXPECT_EQ(read().Password, "fresh1");
    EXPECT_FALSE(anyFileHolds("fresh1"));
}

// A store that keeps passwords but fails to forget them owes a clear for
// every name let go, by unticking or by remembering another name. No name
// leaves "forget.sav" while the store may hold its password: past the list's
// room no more passwords are kept, and once the store forgets again every
// one is cleared and the room is back.
TEST_F(SavedFiles, ForgetSavDropsNoNameWhosePasswordTheStoreMayHold)
{
    for (const bool untick : {true, false}) {
        SCOPED_TRACE(untick ? "unticked" : "another name remembered");
        emptySaves();
        Secrets.Secrets.clear();
        Secrets.RefusesClears = true;
        int kept = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string name = "cook" + std::to_string(i);
            bool held = false;
            CVantor::SaveUserInfo(true, name.c_str(), "pw", 1, &held);
            kept += held;
            if (untick) {
                ASSERT_TRUE(CVantor::SaveUserInfo(false, name.c_str(), nullptr, 1));
            }
        }
        EXPECT_EQ(kept, 16);
        const std::vector<std::string> names = owed();
        EXPECT_LE(names.size(), 16u);
        const SRead profile = read();
        for (const auto& secret : Secrets.Secrets) {
            const bool remembered = profile.Remembered && profile.Name == secret.first;
            EXPECT_TRUE(remembered || std::count(names.begin(), names.end(), secret.first) == 1)
                << secret.first;
        }

        Secrets.RefusesClears = false;
        if (untick) {
            read();
        } else {
            ASSERT_TRUE(CVantor::SaveUserInfo(false, profile.Name.c_str(), nullptr, 1));
        }
        EXPECT_TRUE(Secrets.Secrets.empty());
        EXPECT_FALSE(std::filesystem::exists(SaveDir + "forget.sav"));
        bool held = false;
        ASSERT_TRUE(CVantor::SaveUserInfo(true, "cook99", "pw", 1, &held));
        EXPECT_TRUE(held);
    }
}

// "forget.sav" cannot be written while a folder stands in its place: the
// save says so, the clears owed stay in memory, a store back meanwhile is
// told them, and the file is written once it can be, for a later run.
TEST_F(SavedFiles, AForgetSavThatCannotBeWrittenKeepsItsClearsUntilItIs)
{
    ASSERT_TRUE(CVantor::SaveUserInfo(true, "cook", "hunter22", 9));
    std::filesystem::create_directories(SaveDir + "forget.sav/blocked");
    Secrets.Available = false;
    {
        test::LogCapture log;
        EXPECT_FALSE(CVantor::SaveUserInfo(false, "cook", nullptr, 9));
        EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [](const auto& line) {
            return line.Text.find("forget.sav") != std::string::npos;
        }));
    }
    EXPECT_FALSE(read().Remembered);
    Secrets.Available = true;
    EXPECT_EQ(read().Password, "");
    EXPECT_EQ(Secrets.Secrets.count("cook"), 0u);
    // The list, now empty, still cannot replace the folder.
    EXPECT_FALSE(CVantor::SaveUserInfo(false, "cook", nullptr, 9));

    ASSERT_FALSE(CVantor::SaveUserInfo(true, "ann", "pw2", 9));
    ASSERT_EQ(Secrets.Secrets.count("ann"), 1u);
    Secrets.Available = false;
    EXPECT_FALSE(CVantor::SaveUserInfo(false, "ann", nullptr, 9));
    std::filesystem::remove_all(SaveDir + "forget.sav");
    EXPECT_TRUE(CVantor::SaveUserInfo(false, "ann", nullptr, 9));
    EXPECT_EQ(owed(), std::vector<std::string>{"ann"});
    EXPECT_EQ(file("forget.sav").size(), 16u);
    EXPECT_EQ(mode("forget.sav"), 0600u);

    // A later run, with nothing in memory, owes it still.
    CVantor::ResetOwedClears();
    Secrets.Available = true;
    EXPECT_EQ(read().Name, "ann");
    EXPECT_TRUE(Secrets.Secrets.empty());
    EXPECT_FALSE(std::filesystem::exists(SaveDir + "forget.sav"));
}

TEST_F(SavedFiles, MissingOrForeignProfilesLeaveTheBuffersAlone)
{
    char name[16] = "keep", password[16] = "keep";
    EXPECT_FALSE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), nullptr));
    writeFile(SaveDir + "profile.sav", std::string("_Vantor_Profile_Head_V_0.0.0.2 and more"));
    EXPECT_FALSE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), nullptr));
    writeFile(SaveDir + "profile.sav", std::string("_Vantor_Profile"));
    EXPECT_FALSE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), nullptr));
    EXPECT_FALSE(CVantor::ReadUserInfo(nullptr, 16, password, sizeof(password), nullptr));
    EXPECT_FALSE(CVantor::ReadUserInfo(name, 0, password, sizeof(password), nullptr));
    EXPECT_STREQ(name, "keep");
    EXPECT_STREQ(password, "keep");
}

TEST_F(SavedFiles, TrophiesAreMarkedAndBoundToOneAccount)
{
    EXPECT_EQ(CVantor::ReadTrophyAccount(), -1);
    EXPECT_TRUE(CVantor::NotifyTrophy(3));
    Bytes bytes = file("trophy.sav");
    ASSERT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 15), "_Trophy_Header_");
    EXPECT_EQ(CVantor::ReadTrophyAccount(), -1);
    EXPECT_EQ(bytes[19 + 3], 1);
    EXPECT_EQ(mode("trophy.sav"), 0600u);
    EXPECT_TRUE(CVantor::NotifyTrophy(1004));
    EXPECT_EQ(file("trophy.sav")[1023], 1);
    EXPECT_FALSE(CVantor::NotifyTrophy(1005));
    EXPECT_FALSE(CVantor::NotifyTrophy(-1));
    EXPECT_EQ(file("trophy.sav"), [&] {
        Bytes b = bytes;
        b[1023] = 1;
        return b;
    }());

    // Marks of nobody go to the first account; a new account clears them.
    EXPECT_TRUE(CVantor::BindTrophyAccount(7));
    EXPECT_EQ(CVantor::ReadTrophyAccount(), 7);
    std::unique_ptr<unsigned char[]> marks(CVantor::LoadTrophyData(7));
    ASSERT_TRUE(marks);
    EXPECT_EQ(marks[3], 1);
    EXPECT_TRUE(CVantor::BindTrophyAccount(9));
    EXPECT_EQ(CVantor::LoadTrophyData(7), nullptr);
    marks.reset(CVantor::LoadTrophyData(9));
    ASSERT_TRUE(marks);
    EXPECT_EQ(marks[3], 0);
    EXPECT_EQ(marks[1004], 0);
}

TEST_F(SavedFiles, ForeignTrophyFilesAreStartedAfresh)
{
    writeFile(SaveDir + "trophy.sav", Bytes(1024, 1));
    EXPECT_EQ(CVantor::ReadTrophyAccount(), 0x01010101);
    EXPECT_EQ(CVantor::LoadTrophyData(0x01010101), nullptr);
    EXPECT_TRUE(CVantor::NotifyTrophy(0));
    const Bytes bytes = file("trophy.sav");
    EXPECT_EQ(CVantor::ReadTrophyAccount(), -1);
    EXPECT_EQ(bytes[19], 1);
    EXPECT_EQ(bytes[20], 0);
    // Binding a foreign file keeps none of its bytes as marks.
    writeFile(SaveDir + "trophy.sav", Bytes(1024, 1));
    EXPECT_TRUE(CVantor::BindTrophyAccount(5));
    std::unique_ptr<unsigned char[]> marks(CVantor::LoadTrophyData(5));
    ASSERT_TRUE(marks);
    EXPECT_EQ(marks[0], 0);
}
