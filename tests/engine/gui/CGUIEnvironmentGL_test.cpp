#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUIWindow.h"
#include "engine/io/CFileSystem.h"
#include "engine/os.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;

/*! The default GUI on the turned 480 × 320 screen of the GL driver, every skin
    colour made opaque so that each pixel shows the last layer drawn on it. */
class GUIEnvironmentGL : public test::GLDrawTest
{
protected:
    void SetUp() override
    {
        GLDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        SavedTime = os::Timer::getTime();
        os::Timer::setTime(0);
        Driver->setOrthoOrientation(video::EOO_270);
        FileSystem.reset(new io::CFileSystem);
        Env.reset(new CGUIEnvironment(FileSystem.get(), Driver, nullptr));
        IGUISkin* skin = Env->getSkin();
        for (s32 i = 0; i < EGDC_COUNT; ++i) {
            video::SColor c = skin->getColor(static_cast<EGUI_DEFAULT_COLOR>(i));
            c.setAlpha(255);
            skin->setColor(static_cast<EGUI_DEFAULT_COLOR>(i), c);
        }
        Window = Env->addWindow(R(20, 20, 420, 300));
        Button = Env->addButton(R(20, 60, 140, 100), Window, 1, L"Hello");
        Edit = Env->addEditBox(L"", R(180, 60, 360, 100), true, Window, 2);
        Env->setFocus(Edit);
    }
    void TearDown() override
    {
        Env.reset();
        FileSystem.reset();
        os::Timer::setTime(SavedTime);
        GLDrawTest::TearDown();
    }

    void drawAt(u32 ms)
    {
        os::Timer::setTime(ms);
        clearScreen();
        Driver->beginScene2D();
        Env->drawAll();
        Driver->endScene2D();
    }
    //! The pixel at (x, y) of the turned screen.
    static test::SPixel at(s32 x, s32 y) { return readPixel(Width - 1 - y, x); }
    //! Pixels inside the area darker than the skin's faces and frames.
    static int inkIn(const R& r)
    {
        int n = 0;
        for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
            for (s32 x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x)
                n += at(x, y).R < 100;
        return n;
    }
    static bool near(int value, int expected, int tolerance = 3)
    {
        return std::abs(value - expected) <= tolerance;
    }

    test::Ref<io::IFileSystem> FileSystem;
    test::Ref<CGUIEnvironment> Env;
    IGUIWindow* Window = nullptr;
    IGUIButton* Button = nullptr;
    IGUIEditBox* Edit = nullptr;
    u32 SavedTime = 0;
};

} // namespace

TEST_F(GUIEnvironmentGL, DrawsTheSkinnedWindowButtonAndEditBox)
{
    IGUISkin* skin = Env->getSkin();
    drawAt(0);
    EXPECT_EQ(Env->getAbsoluteRect(), R(0, 0, 480, 320)); // the screen turned

    // The title bar (22, 22)-(418, 39) runs from the active border's colour
    // to 80 % of the way to black.
    const video::SColor border = skin->getColor(EGDC_ACTIVE_BORDER);
    const int left = static_cast<int>(border.getRed());
    const int right = static_cast<int>(border.getRed() * 0.2f);
    for (s32 x : {24, 120, 220, 300}) {
        const int expected = left + (right - left) * (x - 22) / 396;
        EXPECT_TRUE(near(at(x, 30).R, expected)) << x << ": " << at(x, 30) << " not " << expected;
    }
    EXPECT_GT(at(24, 30).R, at(300, 30).R + 40);

    // The button (40, 80)-(160, 120): its face starts in the face colour, its
    // left edge is lit; pressed, the edge is in shadow.
    const int face = static_cast<int>(skin->getColor(EGDC_3D_FACE).getRed());
    EXPECT_TRUE(near(at(50, 83).R, face, 12)) << at(50, 83);
    EXPECT_EQ(at(40, 100).R, skin->getColor(EGDC_3D_HIGH_LIGHT).getRed());
    // Its caption in the built-in font, and nothing dark elsewhere on the face.
    EXPECT_GT(inkIn(R(70, 90, 130, 112)), 20);
    EXPECT_EQ(inkIn(R(44, 84, 66, 116)), 0);

    // The edit box (200, 80)-(380, 120) is filled in the "Window" colour.
    const video::SColor window = skin->getColor(EGDC_WINDOW);
    const test::SPixel fill = at(300, 100);
    EXPECT_EQ(fill.R, window.getRed());
    EXPECT_EQ(fill.G, window.getGreen());
    EXPECT_EQ(fill.B, window.getBlue());

    Button->setPressed(true);
    drawAt(0);
    EXPECT_EQ(at(40, 100).R, skin->getColor(EGDC_3D_DARK_SHADOW).getRed());
    EXPECT_TRUE(near(at(50, 84).R, face, 12)) << at(50, 84);
    EXPECT_GT(inkIn(R(70, 90, 130, 112)), 20);
}

TEST_F(GUIEnvironmentGL, TheEditBoxCursorBlinks)
{
    const R inside(204, 84, 376, 116);
    drawAt(0);
    EXPECT_GT(inkIn(inside), 0);
    drawAt(350);
    EXPECT_EQ(inkIn(inside), 0);
    drawAt(700);
    EXPECT_GT(inkIn(inside), 0);
}

TEST_F(GUIEnvironmentGL, TheEditBoxShowsTypedLatinLetters)
{
    // Each letter typed alone, drawn while the cursor is off: the dark pixels
    // inside the box.
    const R inside(204, 84, 376, 116);
    const auto shown = [&](wchar_t letter) {
        const wchar_t text[] = {letter, 0};
        Edit->setText(text);
        drawAt(350);
        std::vector<std::pair<s32, s32>> ink;
        for (s32 y = inside.UpperLeftCorner.Y; y < inside.LowerRightCorner.Y; ++y)
            for (s32 x = inside.UpperLeftCorner.X; x < inside.LowerRightCorner.X; ++x)
                if (at(x, y).R < 100)
                    ink.emplace_back(x, y);
        return ink;
    };
    // A letter with a mark shows more than its base letter; every one shows
    // a picture of its own.
    const struct
    {
        wchar_t Letter, Base;
    } letters[] = {{L'\u00e9', L'e'}, {L'\u00e8', L'e'}, {L'\u00ea', L'e'}, {L'\u00e0', L'a'},
                   {L'\u00e2', L'a'}, {L'\u00e4', L'a'}, {L'\u00e7', L'c'}, {L'\u00f1', L'n'},
                   {L'\u00f6', L'o'}, {L'\u00fc', L'u'}, {L'\u00c9', L'E'}, {L'\u00c0', L'A'},
                   {L'\u00d1', L'N'}, {L'\u00dc', L'U'}, {L'\u00df', 0},    {L'\u00bf', 0},
                   {L'\u00a1', 0},    {L'\u0153', 0},    {L'\u0152', 0}};
    std::vector<std::vector<std::pair<s32, s32>>> pictures;
    for (const auto& l : letters) {
        const auto ink = shown(l.Letter);
        EXPECT_FALSE(ink.empty()) << int(l.Letter);
        if (l.Base) {
            EXPECT_GT(ink.size(), shown(l.Base).size()) << int(l.Letter);
        }
        for (const auto& other : pictures) {
            if (!ink.empty()) {
                EXPECT_NE(ink, other) << int(l.Letter);
            }
        }
        pictures.push_back(ink);
    }
}
