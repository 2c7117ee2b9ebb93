#include "online/game/VantorState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "online/game/VantorStateHandler.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/service/CorvixLogin.h"
#include "online/text/StringManager.h"
#include "tests/support/OnlineTest.h"
#include "tools/online/GtxWriter.h"

using test::screenPixel;
using test::SPixel;

namespace
{

//! A handler that hands out the test's graphics and nothing else.
class CHandler : public VantorStateHandler
{
public:
    bool PushVantorState(VantorState*) override { return false; }
    bool PopVantorState(bool) override { return false; }
    VantorState* GetCurState() override { return nullptr; }
    void TerminateGame() override {}
    void ClearScreen() override {}
    CVantorFont* GetFont(int) override { return nullptr; }
    vantor::CVantorGraphics* GetGraphics() override { return Graphics; }
    CVantorASprite* GetASprite(int) override { return nullptr; }
    void DrawButton(const vantor::_TouchRect&) override {}
    void DrawImage(const vantor::CVantorImage*, int, int, int) override {}

    vantor::CVantorGraphics* Graphics = nullptr;
};

class CScreen : public VantorState
{
public:
    CScreen(VantorStateHandler* handler, int id) : VantorState(handler, false), Id(id) {}
    void SwitchState() override {}
    int State() override { return Id; }
    bool IsProcess() override { return false; }
    int Id;
};

class VantorStateTest : public test::OnlineTest
{
protected:
    void TearDown() override
    {
        VantorState::m_iKeepFailedCount = 0;
        test::OnlineTest::TearDown();
    }
    CHandler Handler;
};

} // namespace

TEST(VantorStateTables, CountriesInputsAndErrors)
{
    EXPECT_EQ(VantorState::CountryToIndex("FR"), 19);
    EXPECT_EQ(VantorState::CountryToIndex("XX"), 1);
    EXPECT_EQ(VantorState::CountryToIndex(nullptr), 1);
    EXPECT_STREQ(VantorState::IndexToCountry(83), "VE");
    EXPECT_STREQ(VantorState::IndexToCountry(1), "US");
    EXPECT_STREQ(VantorState::IndexToCountry(0), "");
    EXPECT_STREQ(VantorState::IndexToCountry(84), "");

    EXPECT_TRUE(VantorState::CheckInput("Ann_42"));
    EXPECT_TRUE(VantorState::CheckInput(""));
    EXPECT_FALSE(VantorState::CheckInput("Ann 42"));
    EXPECT_FALSE(VantorState::CheckInput("J\xc3\xbcrgen"));
    EXPECT_FALSE(VantorState::CheckEmail("a @b.c"));
    EXPECT_TRUE(VantorState::CheckEmail("a@b.c"));

    EXPECT_EQ(VantorState::GetErrorString(41), vantor::GetString(137, -1));
    EXPECT_EQ(VantorState::GetErrorString(1005), vantor::GetString(244, -1));
    EXPECT_EQ(VantorState::GetErrorString(12345), vantor::GetString(136, -1));
}

TEST_F(VantorStateTest, CacheNamesStayInsideTheSaveFolder)
{
    struct SCase
    {
        std::string Name;
        bool Safe;
    };
    const SCase cases[] = {
        {"s1-a@b.c", true},
        {"Custom_9", true},
        {std::string(63, 'a'), true},
        {std::string(64, 'a'), false},
        {"../x", false},
        {".hidden", false},
        {"a/b", false},
        {"a b", false},
        {"", false},
        {"caf\xc3\xa9", false},
    };
    const char bytes[] = "picture";
    for (const SCase& c : cases) {
        EXPECT_EQ(VantorState::IsSafeCacheName(c.Name.c_str()), c.Safe) << c.Name;
        EXPECT_EQ(VantorState::SavePicToLocal(c.Name.c_str(), bytes, 7), c.Safe) << c.Name;
        unsigned char* data = nullptr;
        int length = 0;
        EXPECT_EQ(VantorState::LoadFileFromLocal((c.Name + ".png").c_str(), &data, &length), c.Safe)
            << c.Name;
        if (data) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(length)), "picture");
        }
        delete[] data;
    }
    // Nothing was written beside the save folder.
    EXPECT_FALSE(std::ifstream(SaveDir + "../x.png").good());
    // Names are lower-cased on the way to the file.
    unsigned char* data = nullptr;
    int length = 0;
    ASSERT_TRUE(VantorState::LoadFileFromLocal("custom_9.png", &data, &length));
    delete[] data;
    EXPECT_FALSE(VantorState::SaveFileToLocal("x", nullptr, 3));

    std::unique_ptr<vantor::CGLImage> empty(VantorState::LoadPicFromLocal(""));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsNull());
    EXPECT_EQ(VantorState::LoadPicFromLocal("missing"), nullptr);
    EXPECT_EQ(VantorState::LoadPicFromLocal("../x"), nullptr);
}

TEST_F(VantorStateTest, ComponentsLiveWithTheScreensAndHearTheNewest)
{
    EXPECT_EQ(VantorState::m_gl_login, nullptr);
    {
        CScreen first(&Handler, 3);
        ASSERT_NE(VantorState::m_gl_login, nullptr);
        EXPECT_EQ(VantorState::m_gl_login->GetObserver(), &first);
        CScreen second(&Handler, 2);
        EXPECT_EQ(VantorState::m_gl_login->GetObserver(), &second);
        first.RegisterOnlineObject();
        EXPECT_EQ(VantorState::m_gl_login->GetObserver(), &first);
    }
    EXPECT_EQ(VantorState::m_gl_login, nullptr);
    EXPECT_EQ(VantorState::m_gl_user, nullptr);
}

TEST_F(VantorStateTest, KeepAliveFailuresCountToThreeOutsideTheLoginScreen)
{
    CScreen login(&Handler, 4);
    login.OnNetworkError();
    login.OnRequestFailure(16, 0);
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 0);

    CScreen friends(&Handler, 2);
    friends.OnRequestFailure(75, 32); // a service error of another request
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 0);
    friends.OnNetworkError();
    friends.OnRequestTimeout(16);
    friends.OnRequestFailure(16, 5);
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 3);
    friends.OnNetworkError();
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 3);
    friends.OnRequestSuccess(16, "", 0);
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 0);
}

namespace
{

class VantorStateDraw : public test::OnlineDrawTest
{
};

} // namespace

TEST_F(VantorStateDraw, AnAvatarFillsItsNinetySevenPixelBox)
{
    test::Bytes red;
    for (int i = 0; i < 64 * 64; ++i)
        red.insert(red.end(), {255, 0, 0, 255});
    auto image = test::imageOf(tools::online::GtxWriter::rgba(64, 64, red));
    CHandler handler;
    handler.Graphics = Graphics;
    CScreen screen(&handler, 2);
    screen.PaintAvatar(image.get(), 100, 100, 97, 97);
    // The red box, found pixel by pixel: 97 × 97 at (x, y), within the
    // scale's rounding of a pixel.
    const SPixel Red{255, 0, 0, 255}, Black{0, 0, 0, 255};
    int minX = 999, minY = 999, maxX = -1, maxY = -1;
    for (int y = 80; y < 220; ++y)
        for (int x = 80; x < 220; ++x)
            if (screenPixel(x, y) == Red) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
    EXPECT_EQ(maxX - minX + 1, 97);
    EXPECT_EQ(maxY - minY + 1, 97);
    EXPECT_LE(std::abs(minX - 100), 1);
    EXPECT_LE(std::abs(minY - 100), 1);
    EXPECT_EQ(screenPixel(150, 150), Red);

    // Without a box it keeps its own size.
    screen.PaintAvatar(image.get(), 300, 20, -1, 97);
    EXPECT_EQ(screenPixel(363, 83), Red);
    EXPECT_EQ(screenPixel(365, 85), Black);
}
