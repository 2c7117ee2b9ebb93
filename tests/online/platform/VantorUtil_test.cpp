#include "online/platform/VantorUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/gui/CGUIFileOpenDialog.h"
#include "engine/gui/IGUIButton.h"
#include "engine/video/IImage.h"
#include "online/platform/VantorPlatform.h"
#include "platform/gl/GLDispatch.h"
#include "tests/support/GUITest.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/OnlineTest.h"

using platform::gl;

namespace
{

test::Bytes pngOf(uint32_t width, uint32_t height)
{
    test::SPngSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.Rows = test::gradientRgb(width, height);
    return test::makePng(spec);
}

struct STexture
{
    const char* Name;
    test::Bytes Data;
    int Side;
    bool Made;
};

class PictureTexture : public test::OnlineTest
{
};

} // namespace

TEST_F(PictureTexture, SideIsThePowerOfTwoHoldingThePicture)
{
    const STexture cases[] = {
        {"100x30 png", pngOf(100, 30), 128, true},
        {"40x40 png", pngOf(40, 40), 64, true},
        {"300x20 jpeg", test::makeJpeg(300, 20, test::gradientRgb(300, 20)), 512, true},
        {"no picture", test::Bytes{'n', 'o', 'p', 'e'}, 64, false},
        // Network pictures over 1024 pixels a side are no picture.
        {"1100x4 png", pngOf(1100, 4), 64, false},
    };
    for (const STexture& c : cases) {
        int width = 0, height = 0;
        const unsigned texture =
            GenTextureFromPNGBuf(c.Data.data(), int(c.Data.size()), &width, &height);
        EXPECT_EQ(texture != 0, c.Made) << c.Name;
        EXPECT_EQ(width, c.Side) << c.Name;
        EXPECT_EQ(height, c.Side) << c.Name;
        if (texture) {
            const GLuint name = texture;
            gl.glDeleteTextures(1, &name);
        }
    }
}

namespace
{

int s_delivered = 0;

void delivered()
{
    ++s_delivered;
}

//! The chooser over an engine GUI of its own, with a pictures folder.
class PictureChooser : public test::GUITest
{
protected:
    void SetUp() override
    {
        VTRResetPlatform();
        s_delivered = 0;
        s_environment = Env.get();
        VantorUtil::EnvironmentSource = [] { return s_environment; };
        Folder = ::testing::TempDir() + "pictures/";
        std::filesystem::create_directories(Folder);
        VantorUtil::setPicturesFolder(Folder.c_str());
    }
    void TearDown() override
    {
        VTRResetPlatform();
        std::filesystem::remove_all(Folder);
    }

    static viz::gui::IGUIEnvironment* s_environment;
    std::string Folder;
    unsigned char* Buffer = nullptr;
    int Length = -1;
};

viz::gui::IGUIEnvironment* PictureChooser::s_environment = nullptr;

} // namespace

TEST_F(PictureChooser, CancelDeliversNothing)
{
    ShowPhotoLibrary(&Buffer, &Length, delivered);
    ASSERT_TRUE(VantorUtil::isPickerShown());
    auto* dialog = static_cast<viz::gui::CGUIFileOpenDialog*>(VantorUtil::pickerDialog());
    const viz::core::rect<viz::s32> cancel = dialog->getCancelButton()->getAbsoluteRect();
    const viz::core::position2d<viz::s32> at = cancel.getCenter();
    // The section's touches reach the dialog as mouse events.
    VantorUtil::pickerTouch(1, at.X, at.Y);
    VantorUtil::pickerTouch(2, at.X, at.Y);
    EXPECT_FALSE(VantorUtil::isPickerShown());
    EXPECT_EQ(Buffer, nullptr);
    EXPECT_EQ(Length, -1);
    EXPECT_EQ(s_delivered, 0);
}

// A touch the platform cancelled lets go of the button it pressed without
// a click.
TEST_F(PictureChooser, ACancelledTouchClicksNothing)
{
    ShowPhotoLibrary(&Buffer, &Length, delivered);
    ASSERT_TRUE(VantorUtil::isPickerShown());
    auto* dialog = static_cast<viz::gui::CGUIFileOpenDialog*>(VantorUtil::pickerDialog());
    viz::gui::IGUIButton* cancel = dialog->getCancelButton();
    const viz::core::position2d<viz::s32> at = cancel->getAbsoluteRect().getCenter();
    VantorUtil::pickerTouch(1, at.X, at.Y);
    ASSERT_TRUE(cancel->isPressed());
    VantorUtil::pickerTouch(4, at.X, at.Y);
    EXPECT_TRUE(VantorUtil::isPickerShown());
    EXPECT_FALSE(cancel->isPressed());
    // The next tap clicks as ever.
    VantorUtil::pickerTouch(1, at.X, at.Y);
    VantorUtil::pickerTouch(2, at.X, at.Y);
    EXPECT_FALSE(VantorUtil::isPickerShown());
    EXPECT_EQ(s_delivered, 0);
}

// The chooser dragged by its title past either corner of the screen stays
// whole on it, and its close box answers where it stands.
TEST_F(PictureChooser, ADragPastTheCornersLeavesItWholeOnTheScreen)
{
    // The section's 2-D pass is turned: the chooser stands on the landscape
    // screen.
    Driver->setOrthoOrientation(viz::video::EOO_270);
    ShowPhotoLibrary(&Buffer, &Length, delivered);
    ASSERT_TRUE(VantorUtil::isPickerShown());
    auto* dialog = static_cast<viz::gui::CGUIFileOpenDialog*>(VantorUtil::pickerDialog());
    const viz::core::rect<viz::s32> screen = Env->getRootGUIElement()->getAbsoluteRect();
    ASSERT_EQ(screen.getWidth(), 480);
    const viz::core::position2d<viz::s32> corners[] = {
        screen.LowerRightCorner - viz::core::position2d<viz::s32>(2, 2),
        screen.UpperLeftCorner + viz::core::position2d<viz::s32>(1, 1)};
    for (const viz::core::position2d<viz::s32>& corner : corners) {
        const viz::core::rect<viz::s32> r = dialog->getAbsoluteRect();
        viz::core::position2d<viz::s32> at(r.UpperLeftCorner.X + 8, r.UpperLeftCorner.Y + 6);
        VantorUtil::pickerTouch(1, at.X, at.Y);
        for (int step = 1; step <= 8; ++step) {
            at.X += (corner.X - at.X) / (9 - step);
            at.Y += (corner.Y - at.Y) / (9 - step);
            VantorUtil::pickerTouch(3, at.X, at.Y);
        }
        VantorUtil::pickerTouch(2, at.X, at.Y);
        const viz::core::rect<viz::s32> moved = dialog->getAbsoluteRect();
        EXPECT_TRUE(
            screen.isPointInside(moved.UpperLeftCorner) &&
            screen.isPointInside(moved.LowerRightCorner - viz::core::position2d<viz::s32>(1, 1)))
            << "dragged to " << corner.X << ", " << corner.Y << ": " << moved.UpperLeftCorner.X
            << ", " << moved.UpperLeftCorner.Y;
        // The drag took it all the way: it stands in that corner.
        EXPECT_TRUE(corner.X > 240 ? moved.LowerRightCorner == screen.LowerRightCorner
                                   : moved.UpperLeftCorner == screen.UpperLeftCorner)
            << "dragged to " << corner.X << ", " << corner.Y;
    }
    const viz::core::position2d<viz::s32> close =
        dialog->getCloseButton()->getAbsoluteRect().getCenter();
    VantorUtil::pickerTouch(1, close.X, close.Y);
    VantorUtil::pickerTouch(2, close.X, close.Y);
    EXPECT_FALSE(VantorUtil::isPickerShown());
    EXPECT_EQ(s_delivered, 0);
}

TEST_F(PictureChooser, ChosenPictureArrivesAsA64PixelPNG)
{
    const std::string file = Folder + "me.jpg";
    ASSERT_TRUE(test::writeFile(file, test::makeJpeg(640, 480, test::gradientRgb(640, 480))));
    ShowPhotoLibrary(&Buffer, &Length, delivered);
    ASSERT_TRUE(VantorUtil::isPickerShown());
    EndPhotoLibrary(file.c_str());
    EXPECT_FALSE(VantorUtil::isPickerShown());
    ASSERT_NE(Buffer, nullptr);
    EXPECT_EQ(s_delivered, 1);
    viz::video::IImage* image = VantorUtil::decodePicture(Buffer, Length, 1024);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getDimension().Width, 64);
    EXPECT_EQ(image->getDimension().Height, 64);
    image->drop();
    EXPECT_EQ(test::Bytes(Buffer, Buffer + 4), (test::Bytes{0x89, 'P', 'N', 'G'}));
    delete[] Buffer;
}

// A chosen file that does not read as a picture closes the chooser and
// delivers nothing.
TEST_F(PictureChooser, AFileThatIsNoPictureDeliversNothing)
{
    const test::Bytes png = pngOf(32, 32);
    const struct
    {
        const char* Name;
        test::Bytes Data;
    } cases[] = {
        {"text.png", test::Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"cut.png", test::Bytes(png.begin(), png.begin() + long(png.size() / 2))},
        {"empty.jpg", test::Bytes{}},
    };
    for (const auto& c : cases) {
        const std::string file = Folder + c.Name;
        ASSERT_TRUE(test::writeFile(file, c.Data)) << c.Name;
        ShowPhotoLibrary(&Buffer, &Length, delivered);
        ASSERT_TRUE(VantorUtil::isPickerShown()) << c.Name;
        EndPhotoLibrary(file.c_str());
        EXPECT_FALSE(VantorUtil::isPickerShown()) << c.Name;
        EXPECT_EQ(Buffer, nullptr) << c.Name;
        EXPECT_EQ(s_delivered, 0) << c.Name;
    }
    // A file gone by the time it is read is no picture either.
    ShowPhotoLibrary(&Buffer, &Length, delivered);
    EndPhotoLibrary((Folder + "gone.png").c_str());
    EXPECT_EQ(Buffer, nullptr);
    EXPECT_EQ(s_delivered, 0);
}
