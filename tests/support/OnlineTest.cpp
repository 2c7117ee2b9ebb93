/*
 * Gives tests of the online section a clean start and the material to work on. OnlineTest sets up
 * folders, a current GL context, a fake secret store and reset static state; OnlineDrawTest
 * instead opens a 2-D frame in which a test draws directly and then checks pixels. The builders
 * make archives, images, fonts and old profiles in memory, so that tests need no stored samples
 * for them. screenPixel reads one landscape pixel back for the colour tests, while
 * RecordingGraphics notes calls without drawing anything.
 */
#include "tests/support/OnlineTest.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "online/game/CVantor.h"
#include "online/game/VantorState.h"
#include "online/game/states/VantorStateLogin.h"
#include "online/gles/CVantorGraphicsGL.h"
#include "online/platform/VantorPlatform.h"
#include "online/portable/VantorPortable.h"
#include "online/res/CVantorMemoryStream.h"
#include "platform/gl/GLDispatch.h"
#include "tools/online/BspriteWriter.h"
#include "tools/online/PakWriter.h"

namespace test
{

namespace fs = std::filesystem;
using platform::gl;

Bytes pakOf(const std::vector<std::pair<std::string, Bytes>>& records, int mode)
{
    Bytes out;
    std::string error;
    // A failed build is reported but does not stop the test, which goes on with whatever is in
    // out.
    EXPECT_TRUE(tools::online::PakWriter::build(records, mode, out, error)) << error;
    return out;
}

std::unique_ptr<vantor::CGLImage> imageOf(Bytes gtx, bool flip)
{
    // The bytes and the stream end with this call, so the image has to take all it needs from them
    // while it is constructed.
    vantor::CVantorMemoryStream stream(gtx.data(), int(gtx.size()));
    return std::make_unique<vantor::CGLImage>(&stream, flip);
}

Bytes fontSprite(int spaceWidth, int glyphWidth, int height)
{
    tools::online::BspriteWriter sprite;
    tools::online::BspriteWriter::SFrame frame{{}, 0, 0, 0, int16_t(height)};
    // 219 modules stand in cells 16 pixels apart, the space first, all in one frame. A glyph width
    // above 16 would reach into the next cell.
    for (int index = 0; index <= 0xDA; ++index) {
        const int width = index == 0 ? spaceWidth : glyphWidth;
        sprite.Modules.push_back({uint16_t(index * 16), 0, uint16_t(width), uint16_t(height)});
        frame.modules.push_back({uint16_t(index), 0, 0, 0});
    }
    sprite.Frames.push_back(frame);
    return sprite.build();
}

Bytes earlierProfile(const char* name, const char* password, uint8_t value)
{
    // The head takes bytes 0 to 30 with its closing zero, the name starts at 32, the password at
    // 48 and the value is at 64. Names and passwords are copied without their end, which the zero
    // fill supplies: each may have up to 15 characters, as a longer one runs into what follows.
    Bytes old(68, 0);
    std::memcpy(old.data(), "_Vantor_Profile_Head_V_0.0.0.1", 31);
    old[31] = 1;
    std::memcpy(old.data() + 32, name, std::strlen(name));
    std::memcpy(old.data() + 48, password, std::strlen(password));
    old[64] = value;
    return old;
}

bool FakeSecretStore::clear(const char* user)
{
    // RefusesClears makes clearing alone fail, while storing and looking up still work. Clearing a
    // user who has no secret succeeds.
    if (!Available || RefusesClears)
        return false;
    Secrets.erase(user);
    return true;
}

bool FakeSecretStore::store(const char* user, const char* password)
{
    if (!Available)
        return false;
    Secrets[user] = password;
    return true;
}

bool FakeSecretStore::lookup(const char* user, char* out, size_t size)
{
    const auto found = Secrets.find(user);
    // The closing zero needs room as well: "pw1" fits a buffer of 4 but not one of 3. On failure
    // out is left untouched.
    if (!Available || found == Secrets.end() || found->second.size() >= size)
        return false;
    std::memcpy(out, found->second.c_str(), found->second.size() + 1);
    return true;
}

namespace
{

void resetOnlineState()
{
    // These are statics that outlive any one main object, so what one test left would show in the
    // next. Run before and after each test; the second time it also drops the pointer to the
    // fixture's own store, which is about to go.
    VTRResetPlatform();
    vantor::setSecretStore(nullptr);
    VantorState::m_instanceCount = 0;
    VantorState::m_frameCount = 0;
    VantorState::m_iKeepFailedCount = 0;
    VantorState::m_bLoginFromOtherPlace = false;
    VantorState::m_bChatRefused = false;
    VantorState::m_bAutoLogin = false;
    CVantor::ResetOwedClears();
}

} // namespace

void OnlineTest::SetUp()
{
    GameTest::SetUp();
    platform::CHeadlessView* view = GLTest::sharedView();
    ASSERT_NE(view, nullptr) << "no headless OpenGL ES 1.1 context";
    ASSERT_TRUE(view->makeCurrent());
    resetOnlineState();
    // Only after the reset, which sets the store to null.
    vantor::setSecretStore(&Secrets);
    ResourceDir = AppDir + "online/";
    SaveDir = UserDir + "online/";
    fs::create_directories(ResourceDir);
    InitMacPathForVTR();
    // The section works out its paths by itself; a mismatch would have it read and write outside
    // the test's folders.
    ASSERT_STREQ(g_vtrResourcePath, ResourceDir.c_str());
    ASSERT_STREQ(g_vtrSavePath, SaveDir.c_str());
}

void OnlineTest::TearDown()
{
    // The section's instance pointer has to be null again by now, so a test must destroy its main
    // object itself.
    EXPECT_EQ(g_pVantorInstance, nullptr) << "a main object outlived its test";
    resetOnlineState();
    GameTest::TearDown();
}

void OnlineTest::writeResource(const std::string& name, const Bytes& bytes)
{
    writeFile(ResourceDir + name, bytes);
}

void OnlineTest::copyContent(const std::string& folder)
{
    std::error_code code;
    // A folder that cannot be opened gives an empty loop, and the check after it reports the
    // error. Only plain files are expected: copy_file fails on a subfolder, and that stops the
    // copying.
    for (const auto& entry : fs::directory_iterator(folder, code)) {
        std::error_code copied;
        fs::copy_file(entry.path(), ResourceDir + entry.path().filename().string(),
                      fs::copy_options::overwrite_existing, copied);
        ASSERT_FALSE(copied) << entry.path() << ": " << copied.message();
    }
    ASSERT_FALSE(code) << "no content in " << folder;
}

void OnlineDrawTest::SetUp()
{
    GLTest::SetUp();
    // A test may turn the screen the other way; screenPixel counts on this orientation, so it is
    // set here and put back in TearDown.
    vtr_isLandscapeRight = false;
    vantor::CVantorGlRenderer::Init();
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Graphics = new vantor::CVantorGraphicsGL();
    Graphics->BeginDraw2D(320, 480);
    Graphics->ResetClip();
}

void OnlineDrawTest::TearDown()
{
    // The frame is closed and the graphics deleted while the base fixture is still up, as the GL
    // calls need its context.
    Graphics->EndDraw2D();
    delete Graphics;
    vtr_isLandscapeRight = false;
    GLTest::TearDown();
}

bool golden(const SPixel& p)
{
    // The channels are bytes but the sums are ints, so nothing wraps in these tests. The last
    // condition matters for B from 100 on: with B 120, R must be above 220.
    return p.R > 200 && p.G > 140 && p.B < 130 && p.R > p.B + 100;
}

bool slate(const SPixel& p)
{
    // The lower bounds keep black out, and the upper bound on blue keeps it apart from bluish,
    // which needs more than 150.
    return p.B > p.R && p.B < 140 && p.R > 40 && p.G > 50;
}

bool greenish(const SPixel& p)
{
    return p.G > p.R + 25 && p.G > p.B + 25;
}

bool reddish(const SPixel& p)
{
    // Not exclusive: a golden pixel such as (230, 170, 60) passes as well.
    return p.R > p.G + 50 && p.R > p.B + 50;
}

bool bluish(const SPixel& p)
{
    return p.B > p.R + 60 && p.B > 150;
}

bool violet(const SPixel& p)
{
    return p.R > p.G + 10 && p.B > p.G + 30;
}

bool lightGreen(const SPixel& p)
{
    return p.G > 200 && p.G > p.R + 8 && p.G > p.B + 10;
}

bool lightYellow(const SPixel& p)
{
    // The margins over blue keep pure white out.
    return p.R > 235 && p.G > 215 && p.R > p.B + 25 && p.G > p.B + 15;
}

bool white(const SPixel& p)
{
    // Pale tints pass too: (250, 240, 215) is both white and lightYellow, so a test for a tint has
    // to ask for the tint.
    return p.R > 200 && p.G > 200 && p.B > 200;
}

SPixel screenPixel(int x, int y)
{
    // Landscape (x, y) lies at portrait (319 - y, x), rows counted from the top.
    SPixel p{0, 0, 0, 0};
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(319 - y, GLTest::Height - 1 - x, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}

void RecordingGraphics::DrawRegion_NoClip_NoTranslat(const vantor::CVantorImage*, int sx, int sy,
                                                     int width, int height, int transform, int x,
                                                     int y, unsigned)
{
    // The base class is not called, so nothing reaches the screen; OnlineDrawing uses this to
    // learn the glyphs' places.
    Calls.push_back({"region", sx, sy, width, height, transform, x, y, m_color, m_bModulate});
}

void RecordingGraphics::FillRect(int x, int y, int width, int height)
{
    // The rectangle is noted as asked for, not cut to the clip.
    Calls.push_back({"rect", 0, 0, width, height, 0, x, y, m_color, m_bModulate});
}

void RecordingGraphics::DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2)
{
    // A line keeps its start in the source fields, its signed extent as the size and its end as
    // the position: from (10, 20) to (4, 50) the size is -6 by 30.
    Calls.push_back({"line", x1, y1, x2 - x1, y2 - y1, 0, x2, y2, m_color, m_bModulate});
}

} // namespace test
