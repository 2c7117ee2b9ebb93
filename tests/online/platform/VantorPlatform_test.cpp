/*
 * Tests the platform layer's clock, file paths, country, device id, link opening, orientation and
 * system version. Collaborators are swapped through plain function pointers, so their state sits
 * at file scope: `s_micros` feeds the clock and `s_opened` collects the links. Folder and
 * environment checks build on the online fixture's `SaveDir`, `ResourceDir` and `writeResource`.
 */
#include "online/platform/VantorPlatform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "platform/OpenURL.h"
#include "tests/support/OnlineTest.h"

namespace
{

uint64_t s_micros = 0;

uint64_t fakeMicros()
{
    return s_micros;
}

std::vector<std::string> s_opened;

bool recordURL(const char* url)
{
    // Builds a string from the pointer, so a null URL must be stopped before it gets here.
    s_opened.push_back(url);
    return true;
}

//! Sets an environment variable for the scope of a test.
struct EnvVar
{
    EnvVar(const char* name, const char* value) : Name(name)
    {
        const char* old = std::getenv(name);
        // Tells a variable that was unset from one set to an empty string, so the destructor can
        // bring back either state.
        Had = old != nullptr;
        // Copied before the variable changes, because `setenv` may invalidate the pointer `getenv`
        // returned.
        Old = old ? old : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        if (Had)
            setenv(Name, Old.c_str(), 1);
        else
            unsetenv(Name);
    }
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* Name;
    bool Had;
    std::string Old;
};

class VantorPlatform : public test::OnlineTest
{
};

} // namespace

TEST_F(VantorPlatform, ClockRestartsEvery65536SecondsAndDifferencesSurviveIt)
{
    VTRSetClockSource(fakeMicros);
    s_micros = 5'000'250'000; // 5000.25 s
    const int before = VTRGetMSTime();
    EXPECT_EQ(before, 5000250);
    s_micros += 1'000'000;
    EXPECT_EQ(VTRGetMSTime() - before, 1000);

    // The clock wraps at 65,536,000 ms. From 65,535,900, another 300 ms reads as 200, so plain
    // subtraction gives -65,535,700; adding one full period yields the 300 that `VTRElapsedMS`
    // must return.
    s_micros = 65535'900'000; // 100 ms before the clock starts again
    const int last = VTRGetMSTime();
    EXPECT_EQ(last, 65535900);
    s_micros += 300'000;
    const int next = VTRGetMSTime();
    EXPECT_EQ(next, 200);
    EXPECT_LT(next - last, 0);
    EXPECT_EQ(VTRElapsedMS(last, next), 300);
    EXPECT_EQ(VTRElapsedMS(next, next), 0);
}

TEST_F(VantorPlatform, PathsLieInTheContentAndPlayerFolders)
{
    VTRResetPlatform();
    char path[1024];
    // The save path is set on demand, and its folder is the player's alone.
    VTRGetSaveFilePath(path, sizeof(path), "profile.sav");
    EXPECT_EQ(std::string(path), SaveDir + "profile.sav");
    struct stat info
    {
    };
    ASSERT_EQ(stat(SaveDir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    VTRGetConfigFilePath(path, sizeof(path), "oconf.bar");
    EXPECT_EQ(std::string(path), ResourceDir + "oconf.bar");
    // A path that does not fit is empty.
    char small[8];
    // Eight bytes hold seven characters and the terminator, too few even for the bare file name.
    VTRGetConfigFilePath(small, sizeof(small), "oconf.bar");
    EXPECT_STREQ(small, "");
}

TEST_F(VantorPlatform, CountryIsTheLocalesOrUS)
{
    struct SCase
    {
        const char* Lang;
        const char* Country;
    };
    // Both outrank `LANG` under POSIX locale rules, so they are cleared to let each row's `LANG`
    // decide.
    const EnvVar all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    for (const SCase& c : {SCase{"de_DE.UTF-8", "DE"}, SCase{"fr_CA", "CA"}, SCase{"C", "US"},
                           SCase{nullptr, "US"}}) {
        const EnvVar lang("LANG", c.Lang);
        checkLocal();
        EXPECT_STREQ(vtr_country, c.Country) << (c.Lang ? c.Lang : "(none)");
    }
}

TEST_F(VantorPlatform, DeviceIdIsSentOnlyWhenTheSettingAsks)
{
    // Starts non-empty, so an empty result proves the call wrote to the buffer.
    char id[64] = "x";
    VTRGetUDID(id, sizeof(id));
    EXPECT_STREQ(id, "");
    writeResource("oconf.bar", test::Bytes{'G', 'G', 'I', ':', '1', '\n'});
    VTRGetUDID(id, sizeof(id));
    EXPECT_STREQ(id, "");

    // Mixes CRLF, indentation, spaces after the colon and a blank line. The later 0 contradicts
    // the earlier 1, and since an id is expected, the first entry must win.
    const std::string config = "GGI:1\r\n  SendDeviceId:  1\n\nSendDeviceId:0\n";
    writeResource("oconf.bar", test::Bytes(config.begin(), config.end()));
    VTRGetUDID(id, sizeof(id));
    ASSERT_EQ(std::strlen(id), 32u);
    EXPECT_EQ(std::string(id).find_first_not_of("0123456789abcdef"), std::string::npos);
    // Made once and kept for the player alone.
    char again[64];
    VTRGetUDID(again, sizeof(again));
    EXPECT_STREQ(again, id);
    struct stat info
    {
    };
    ASSERT_EQ(stat((SaveDir + "device.id").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(VantorPlatform, LinksGoToTheBrowserOnlyForWebAddresses)
{
    // The list outlives a single test, so a repeated run would otherwise see old links.
    s_opened.clear();
    platform::setURLSpawner(recordURL);
    VTRGoToLink("https://cookgame.example/news");
    VTRGoToLink("file:///etc/passwd");
    VTRGoToLink(nullptr);
    platform::setURLSpawner(nullptr);
    EXPECT_EQ(s_opened, std::vector<std::string>{"https://cookgame.example/news"});
}

TEST_F(VantorPlatform, OrientationKeepsOnlyTheLandscapeSide)
{
    statusBarOrientation = 4;
    setStatusBarOrientation();
    vtrSetOrientation(true);
    EXPECT_TRUE(vtr_isLandscapeRight);
    vtrSetOrientation(false);
    EXPECT_FALSE(vtr_isLandscapeRight);
    // Overwrites the 4 that was current at `setStatusBarOrientation`, so that the reset has
    // something to undo.
    statusBarOrientation = 3;
    resetStatusBarOrientation();
    EXPECT_EQ(statusBarOrientation, 4);
}

TEST_F(VantorPlatform, SystemVersionThreeOrLaterIsFW3)
{
    setSystemVersion("2.2.1");
    EXPECT_FALSE(isFW3());
    setSystemVersion("3.0");
    EXPECT_TRUE(isFW3());
}
