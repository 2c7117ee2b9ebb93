#include "online/platform/VantorUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/gui/CGUIFileOpenDialog.h"
#include "engine/gui/CGUIListBox.h"
#include "engine/gui/IGUIButton.h"
#include "engine/video/IImage.h"
#include "game/core/InFlight.h"
#include "online/platform/VantorPlatform.h"
#include "platform/gl/GLDispatch.h"
#include "tests/support/GUITest.h"
#include "tests/support/HeapProbe.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/InflateCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OnlineTest.h"
#include "tests/support/PhotoBuilder.h"
#include "tests/support/Ref.h"
#include "tests/support/ThreadTime.h"
#include "tests/support/WorkerGate.h"
#include "tests/support/WriteFile.h"

using platform::gl;
using test::Ref;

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

// The section's pictures (icons, avatars) cost what their pixels cost: one
// whose header gives a side over the use's bound is refused before anything
// is decoded, a JPEG repeating its last scan is refused after the hundredth
// scan, a PNG's data past its last row are never inflated.
TEST_F(PictureTexture, APictureCostsWhatItsPixelsCost)
{
    if (!test::HeapProbe::available())
        GTEST_SKIP() << "no allocation hooks without a sanitizer";
    for (const test::SCostlyPicture& c : test::costlyPictures(1024)) {
        SCOPED_TRACE(c.Name);
        test::HeapProbe probe;
        test::InflateCounter inflated;
        const double started = test::threadSeconds();
        Ref<viz::video::IImage> image(
            VantorUtil::decodePicture(c.Data.data(), int(c.Data.size()), 1024));
        // A hundred scans over a million pixels take some milliseconds.
        EXPECT_LT(test::threadSeconds() - started, 0.5);
        EXPECT_LT(inflated.bytes(), 2 << 20);
        // The decoder's own buffers, and the pixels of what decodes.
        EXPECT_LT(probe.allocated(), c.Width ? 1 << 20 : 8 << 20);
        EXPECT_EQ(bool(image), c.Width > 0);
        if (image) {
            EXPECT_EQ(image->getDimension().Width, c.Width);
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
        // Shards of this suite run side by side: a folder of its own.
        std::string pattern = ::testing::TempDir() + "pictures_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern + "/";
        VantorUtil::setPicturesFolder(Folder.c_str());
    }
    void TearDown() override
    {
        VTRResetPlatform();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    //! Waits for the worker reading the chosen file, and hands what it read
    //! over as the next frame would.
    static void awaitReading()
    {
        ASSERT_TRUE(VantorUtil::waitForPictureWorkers(60));
        VantorUtil::pollPicker();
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
    awaitReading();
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
        awaitReading();
        EXPECT_EQ(Buffer, nullptr) << c.Name;
        EXPECT_EQ(s_delivered, 0) << c.Name;
    }
    // A file gone by the time it is read is no picture either.
    ShowPhotoLibrary(&Buffer, &Length, delivered);
    EndPhotoLibrary((Folder + "gone.png").c_str());
    awaitReading();
    EXPECT_EQ(Buffer, nullptr);
    EXPECT_EQ(s_delivered, 0);
}

namespace
{

//! The pixels of the PNG the chooser delivered.
test::Ref<viz::video::IImage> deliveredPicture(const unsigned char* buffer, int length)
{
    return test::Ref<viz::video::IImage>(VantorUtil::decodePicture(buffer, length, 1024));
}

bool nearColour(viz::video::IImage* image, int x, int y, int r, int g, int b)
{
    const viz::video::SColor p = image->getPixel(viz::u32(x), viz::u32(y));
    return std::abs(int(p.getRed()) - r) <= 16 && std::abs(int(p.getGreen()) - g) <= 16 &&
           std::abs(int(p.getBlue()) - b) <= 16;
}

} // namespace

// JPEGs as cameras and phones write them, whatever their first segment, and
// photos of many megapixels, go up as the 64-pixel avatar.
TEST_F(PictureChooser, PhotosAsCamerasWriteThemGoUp)
{
    const auto flat = [](uint32_t width, uint32_t height) {
        test::SPhotoSpec spec;
        spec.Width = width;
        spec.Height = height;
        spec.Row = test::halvesRows(width, {90, 140, 200}, {90, 140, 200});
        return spec;
    };
    test::SPhotoSpec exif = flat(640, 480);
    exif.Orientation = 1;
    test::SPhotoSpec tables = flat(480, 640);
    test::SPhotoSpec progressive = flat(800, 600);
    progressive.Progressive = true;
    test::SPhotoSpec large = flat(6000, 4000);
    large.Orientation = 1;
    const struct
    {
        const char* Name;
        test::SPhotoSpec Spec;
    } cases[] = {{"exif.jpg", exif},
                 {"tables.jpg", tables},
                 {"progressive.jpg", progressive},
                 {"large.jpg", large}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = Folder + c.Name;
        ASSERT_TRUE(test::writeFile(file, test::makePhoto(c.Spec)));
        const int before = s_delivered;
        ShowPhotoLibrary(&Buffer, &Length, delivered);
        EndPhotoLibrary(file.c_str());
        awaitReading();
        ASSERT_NE(Buffer, nullptr);
        EXPECT_EQ(s_delivered, before + 1);
        EXPECT_EQ(VantorUtil::takeRefusal(), EPR_NONE);
        test::Ref<viz::video::IImage> picture = deliveredPicture(Buffer, Length);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->getDimension(), (viz::core::dimension2d<viz::s32>(64, 64)));
        EXPECT_TRUE(nearColour(picture.get(), 32, 32, 90, 140, 200));
        delete[] Buffer;
        Buffer = nullptr;
    }
}

// A photo taken upright (stored on its side, Exif orientation 6, its left
// half red) goes up red on top, blue below; and the avatar is the centred
// square of the picture, as the phone's picker cuts it, not the whole
// picture squashed.
TEST_F(PictureChooser, TheAvatarIsTheUprightCentredSquare)
{
    test::SPhotoSpec upright;
    upright.Width = 160;
    upright.Height = 120;
    upright.Row = test::halvesRows(160, {230, 20, 20}, {20, 30, 220});
    upright.Orientation = 6;
    // Thirds: green, red, blue; the square is the red third.
    test::SPngSpec wide;
    wide.Width = 192;
    wide.Height = 64;
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 192; ++x)
            wide.Rows.insert(wide.Rows.end(),
                             {uint8_t(x >= 64 && x < 128 ? 230 : 20), uint8_t(x < 64 ? 200 : 20),
                              uint8_t(x >= 128 ? 220 : 20)});
    ASSERT_TRUE(test::writeFile(Folder + "upright.jpg", test::makePhoto(upright)));
    ASSERT_TRUE(test::writeFile(Folder + "wide.png", test::makePng(wide)));

    ShowPhotoLibrary(&Buffer, &Length, delivered);
    EndPhotoLibrary((Folder + "upright.jpg").c_str());
    awaitReading();
    test::Ref<viz::video::IImage> picture = deliveredPicture(Buffer, Length);
    ASSERT_TRUE(picture);
    for (int x : {2, 32, 61}) {
        EXPECT_TRUE(nearColour(picture.get(), x, 4, 230, 20, 20)) << x;
        EXPECT_TRUE(nearColour(picture.get(), x, 59, 20, 30, 220)) << x;
    }
    delete[] Buffer;
    Buffer = nullptr;

    ShowPhotoLibrary(&Buffer, &Length, delivered);
    EndPhotoLibrary((Folder + "wide.png").c_str());
    awaitReading();
    picture = deliveredPicture(Buffer, Length);
    ASSERT_TRUE(picture);
    for (int x : {0, 32, 63})
        EXPECT_TRUE(nearColour(picture.get(), x, 32, 230, 20, 20)) << x;
    delete[] Buffer;
}

// What the chooser refused is kept, with its reason, until the screen takes
// it; a cancel or a picture leaves none, and so does the next choice.
TEST_F(PictureChooser, ARefusalKeepsItsReasonUntilTheScreenTakesIt)
{
    ASSERT_TRUE(test::writeFile(Folder + "notes.png", std::string("shopping list\n")));
    ASSERT_TRUE(test::writeFile(Folder + "ok.png", pngOf(8, 8)));
    std::filesystem::create_directories(Folder + "album.png");
    {
        std::ofstream(Folder + "huge.jpg").put('x');
        std::filesystem::resize_file(Folder + "huge.jpg", AvatarReader::kMaxFileBytes + 1);
    }
    const struct
    {
        const char* Name; // null: cancelled
        E_PICTURE_REFUSAL Refusal;
    } cases[] = {
        {"notes.png", EPR_NOT_A_PICTURE},
        {"huge.jpg", EPR_TOO_LARGE},
        {"album.png", EPR_UNREADABLE},
        {"missing.png", EPR_UNREADABLE},
        {nullptr, EPR_NONE},
        {"ok.png", EPR_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name ? c.Name : "cancel");
        ShowPhotoLibrary(&Buffer, &Length, delivered);
        EndPhotoLibrary(c.Name ? (Folder + c.Name).c_str() : nullptr);
        awaitReading();
        EXPECT_EQ(s_delivered, c.Name && c.Refusal == EPR_NONE ? 1 : 0);
        EXPECT_EQ(VantorUtil::takeRefusal(), c.Refusal);
        EXPECT_EQ(VantorUtil::takeRefusal(), EPR_NONE);
    }
    delete[] Buffer;
    Buffer = nullptr;
    // A refusal not taken is gone when the chooser opens again.
    ShowPhotoLibrary(&Buffer, &Length, delivered);
    EndPhotoLibrary((Folder + "notes.png").c_str());
    awaitReading();
    ShowPhotoLibrary(&Buffer, &Length, delivered);
    EXPECT_EQ(VantorUtil::takeRefusal(), EPR_NONE);
}

// A folder the chooser is told to enter, by a second tap on its row or by
// one tap held until the row is selected under the finger, and cannot ends
// the chooser as unreadable; one it can enter is listed.
TEST_F(PictureChooser, AFolderThatCannotBeEnteredEndsTheChooserAsUnreadable)
{
    const struct
    {
        const char* Name;
        std::vector<int> Touches; // kinds, at the row
    } gestures[] = {{"a double tap", {1, 2, 1, 2}}, {"a held tap", {1, 3, 2}}};
    for (const auto& gesture : gestures) {
        std::filesystem::create_directories(Folder + "album");
        std::filesystem::create_directories(Folder + "gone");
        for (const char* name : {"album", "gone"}) {
            SCOPED_TRACE(std::string(gesture.Name) + " on " + name);
            ShowPhotoLibrary(&Buffer, &Length, delivered);
            ASSERT_TRUE(VantorUtil::isPickerShown());
            auto* dialog = static_cast<viz::gui::CGUIFileOpenDialog*>(VantorUtil::pickerDialog());
            auto* list = static_cast<viz::gui::CGUIListBox*>(dialog->getFileBox());
            // "..", "album", "gone": the folder's row.
            const int row = std::string(name) == "album" ? 1 : 2;
            ASSERT_EQ(viz::core::stringw(list->getListItem(viz::u32(row))),
                      viz::core::stringw(name));
            if (std::string(name) == "gone")
                std::filesystem::remove(Folder + "gone");
            const viz::core::rect<viz::s32> box = list->getAbsoluteRect();
            const int x = box.getCenter().X;
            const int y =
                box.UpperLeftCorner.Y + 1 + list->getItemHeight() * row + list->getItemHeight() / 2;
            for (int kind : gesture.Touches)
                VantorUtil::pickerTouch(kind, x, y);
            if (std::string(name) == "album") {
                EXPECT_TRUE(VantorUtil::isPickerShown());
                EXPECT_EQ(VantorUtil::takeRefusal(), EPR_NONE);
                const std::string listed = Env->getFileSystem()->getWorkingDirectory();
                EXPECT_EQ(listed.substr(listed.rfind('/')), "/album");
                EndPhotoLibrary(nullptr);
            } else {
                EXPECT_FALSE(VantorUtil::isPickerShown());
                EXPECT_EQ(VantorUtil::takeRefusal(), EPR_UNREADABLE);
            }
            EXPECT_EQ(s_delivered, 0);
            EXPECT_EQ(Buffer, nullptr);
        }
    }
}

// The chosen file is read on a worker: the caller hears nothing until a
// frame finds the reading done, and the worker counts as in flight for a
// scripted run's wait meanwhile. A reading dropped, or replaced by a new
// choice, delivers nothing, whenever its worker ends.
TEST_F(PictureChooser, TheChosenFileIsReadOnAWorkerAndHandedOverByAFrame)
{
    ASSERT_TRUE(test::writeFile(Folder + "ok.png", pngOf(8, 8)));
    enum EEnd
    {
        Delivered,
        Dropped,
        Replaced
    };
    const struct
    {
        const char* Name;
        EEnd End;
    } cases[] = {{"delivered", Delivered}, {"dropped", Dropped}, {"replaced", Replaced}};
    VantorUtil::WorkerHold = test::WorkerGate::hold;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        s_delivered = 0;
        test::SClosedGate closed;
        EXPECT_FALSE(anyInFlight());
        ShowPhotoLibrary(&Buffer, &Length, delivered);
        EndPhotoLibrary((Folder + "ok.png").c_str());
        ASSERT_TRUE(test::WorkerGate::awaitHeld());
        EXPECT_FALSE(VantorUtil::isPickerShown());
        EXPECT_TRUE(VantorUtil::isReadingPicture());
        EXPECT_EQ(VantorUtil::pictureWorkersRunning(), 1);
        EXPECT_TRUE(anyInFlight());
        VantorUtil::pollPicker();
        EXPECT_EQ(s_delivered, 0);
        if (c.End == Dropped)
            VantorUtil::cancelReading();
        if (c.End == Replaced) {
            ShowPhotoLibrary(&Buffer, &Length, delivered);
            EndPhotoLibrary(nullptr);
        }
        EXPECT_EQ(VantorUtil::isReadingPicture(), c.End == Delivered);
        test::WorkerGate::open();
        awaitReading();
        EXPECT_FALSE(anyInFlight());
        EXPECT_FALSE(VantorUtil::isReadingPicture());
        EXPECT_EQ(s_delivered, c.End == Delivered ? 1 : 0);
        EXPECT_EQ(Buffer != nullptr, c.End == Delivered);
        EXPECT_EQ(VantorUtil::takeRefusal(), EPR_NONE);
        delete[] Buffer;
        Buffer = nullptr;
    }
}

// The player leaves while the chosen file is read: the worker stops at its
// next row, whatever is left of the picture (here 12 MiB of rows, left once
// 1 MiB is inflated), and nothing reaches the caller.
TEST_F(PictureChooser, AReadingLeftBehindEndsAtItsNextRow)
{
    test::SPngSpec noise;
    noise.Width = noise.Height = 2048;
    noise.Row = [](uint32_t y, uint8_t* row) {
        for (uint32_t x = 0; x < 2048 * 3; ++x)
            row[x] = uint8_t((x * 7919u + y * 104729u) >> 5);
    };
    ASSERT_TRUE(test::writeFile(Folder + "large.png", test::makePng(noise)));
    test::SClosedGate closed;
    test::InflateCounter inflated;
    // The worker waits at the gate once it has inflated 1 MiB.
    inflated.whenPast(1 << 20, test::WorkerGate::hold);
    ShowPhotoLibrary(&Buffer, &Length, delivered);
    EndPhotoLibrary((Folder + "large.png").c_str());
    ASSERT_TRUE(test::WorkerGate::awaitHeld());
    VantorUtil::cancelReading();
    test::WorkerGate::open();
    awaitReading();
    EXPECT_LT(inflated.bytes(), (1 << 20) + (64 << 10));
    EXPECT_EQ(s_delivered, 0);
    EXPECT_EQ(Buffer, nullptr);
    EXPECT_EQ(VantorUtil::takeRefusal(), EPR_NONE);
}

// A picture whose reading warns a million times (a JPEG's junk bytes before
// markers, a PNG's chunks whose checks fail) goes up, its worker holding no
// more than for a plain one: the first warnings are told, then their count.
TEST_F(PictureChooser, AFileOfAMillionWarningsIsReadInBoundedMemory)
{
    if (!test::HeapProbe::available())
        GTEST_SKIP() << "no allocation hooks without a sanitizer";
    const struct
    {
        const char* Name;
        test::Bytes Data;
        const char* Count;
    } cases[] = {
        {"warnings.jpg",
         test::withJunkComments(test::makeJpeg(80, 80, test::gradientRgb(80, 80)), 1000000),
         "JPEG: 1000000 warnings in all"},
        {"warnings.png", test::withDamagedChunks(pngOf(80, 80), 1000000),
         "PNG: 1000000 warnings in all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(test::writeFile(Folder + c.Name, c.Data));
        test::LogCapture log;
        test::HeapProbe probe;
        ShowPhotoLibrary(&Buffer, &Length, delivered);
        EndPhotoLibrary((Folder + c.Name).c_str());
        awaitReading();
        EXPECT_LT(probe.peak(), 4 << 20);
        EXPECT_NE(Buffer, nullptr);
        // The worker's lines reach the log together.
        const auto& lines = log.lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&c](const auto& line) {
            return line.Text.find(c.Count) != std::string::npos;
        }));
        delete[] Buffer;
        Buffer = nullptr;
    }
}
