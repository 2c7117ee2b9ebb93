// The profile's picture chooser in the real game: cookgame headless, bob
// signed in against the tests' service double and chat server, Online,
// Profile, Change, then the avatar grid's "+". The chooser shows over the
// grid, the right way up on either side, a picture chosen by taps where its
// list and OK are drawn goes up to the service (a photo stored on its side
// upright), a file that is no picture is told in the section's message box,
// Cancel leads back to the grid, and the script's relative screenshots land
// in the folder the game started in wherever the chooser browses. With
// COOKGAME_SHOTS naming a folder, the pictures are copied there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/Base64.h"
#include "tests/support/CookgameOnlineRun.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/InputScriptWriter.h"
#include "tests/support/PhotoBuilder.h"
#include "tests/support/PngImage.h"
#include "tests/support/WriteFile.h"

namespace
{

// Points of the landscape picture as the game lays it out: the main menu's
// Online button, the section's main menu's Profile tile, the profile's
// Change (avatar), the avatar grid's "+" cell; in the chooser (350 x 250,
// centred), a point of its list's white pane, its rows after ".."
// ("face.png", "notes.png", "upright.jpg"), OK, Cancel and a point of its
// title bar; the middle of the section's message box.
struct ChooserRoad
{
    static constexpr test::SScreenPoint Online{350, 158};
    static constexpr test::SScreenPoint Profile{286, 45};
    static constexpr test::SScreenPoint Change{183, 93};
    static constexpr test::SScreenPoint Plus{88, 128};
    static constexpr test::SScreenPoint ListPane{200, 200};
    static constexpr test::SScreenPoint SecondRow{120, 115};
    static constexpr test::SScreenPoint ThirdRow{120, 131};
    static constexpr test::SScreenPoint FourthRow{120, 147};
    static constexpr test::SScreenPoint Ok{370, 75};
    static constexpr test::SScreenPoint OkFace{345, 70};
    static constexpr test::SScreenPoint Cancel{370, 100};
    static constexpr test::SScreenPoint TitleBar{150, 45};
    static constexpr test::SScreenPoint Message{240, 160};
};

//! The chooser's title bar: dark red.
bool titleRed(const test::SRgb& c)
{
    return c.R > 60 && c.R > 3 * c.G && c.R > 3 * c.B;
}

//! The side the phone is held on: turned to the right, the game lays out
//! the same picture upside down, so its points lie mirrored through the
//! centre on the script's and the screenshots' picture.
struct SSide
{
    const char* Name;
    bool Right;
};

void PrintTo(const SSide& side, std::ostream* out)
{
    *out << side.Name;
}

class CookgameChooser : public test::CookgameOnlineRun, public ::testing::WithParamInterface<SSide>
{
protected:
    void SetUp() override
    {
        test::CookgameOnlineRun::SetUp();
        if (HasFatalFailure())
            return;
        rememberBob();
        Pictures = Dir + "/Pictures";
        std::filesystem::create_directories(Pictures);
        test::SPngSpec face;
        face.Width = face.Height = 80;
        face.Rows = test::gradientRgb(80, 80);
        ASSERT_TRUE(test::writeFile(Pictures + "/face.png", test::makePng(face)));
        // A photo taken upright, stored on its side: its left half red
        // comes up on top.
        test::SPhotoSpec upright;
        upright.Width = 160;
        upright.Height = 120;
        upright.Row = test::halvesRows(160, {230, 20, 20}, {20, 30, 220});
        upright.Orientation = 6;
        ASSERT_TRUE(test::writeFile(Pictures + "/upright.jpg", test::makePhoto(upright)));
        ASSERT_TRUE(test::writeFile(Pictures + "/notes.png", std::string("shopping list\n")));
        Service.script({
            {"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
            {"81", R"({"body": "f|81|r|s|un|5|name|bob|mail|a@b.co|ef|0|co|US|av||sx||rp|3"})"},
            {"103", R"({"body": "f|103|r|s|s1^x^0|s2^x^0|s3^x^0"})"},
        });
    }

    //! A point of the game's layout on the picture of the side played.
    test::SScreenPoint at(test::SScreenPoint p) const { return GetParam().Right ? mirrored(p) : p; }
    //! The point through the centre: where a point lies turned upside down.
    static test::SScreenPoint mirrored(test::SScreenPoint p) { return {480 - p.X, 320 - p.Y}; }
    //! The chooser stands the right way up: its title bar and OK are where
    //! the layout puts them, not where they would be turned over.
    void expectUpright(const test::PngImage& shot) const
    {
        EXPECT_TRUE(
            titleRed(pixel(shot, at(ChooserRoad::TitleBar).X, at(ChooserRoad::TitleBar).Y)));
        const test::SScreenPoint over = at(mirrored(ChooserRoad::TitleBar));
        EXPECT_FALSE(titleRed(pixel(shot, over.X, over.Y)));
        const test::SRgb face{185, 185, 185};
        EXPECT_TRUE(near(shot, at(ChooserRoad::OkFace), face));
        EXPECT_FALSE(near(shot, at(mirrored(ChooserRoad::OkFace)), face));
    }
    void tap(test::InputScriptWriter& s, long frame, test::SScreenPoint p) const
    {
        const test::SScreenPoint q = at(p);
        s.tap(frame, q.X, q.Y, 4);
    }

    //! From the language menu to the avatar grid, signed in, the phone
    //! turned to the side played; the frame the grid stands, shot as "grid".
    long toTheGrid(test::InputScriptWriter& s) const
    {
        s.tap(50, 130, 86, 4); // English
        // Held on its other side long enough for the game to turn.
        for (long frame = 60; GetParam().Right && frame < 160; ++frame)
            s.line(frame, "tilt 1 0 0");
        tap(s, 340, ChooserRoad::Online);
        s.waitFrames(350, 470);
        tap(s, 480, ChooserRoad::Profile);
        s.waitFrames(490, 560);
        tap(s, 570, ChooserRoad::Change);
        s.waitFrames(580, 650);
        s.shot(660, "grid");
        return 670;
    }

    //! "+" at the frame, then the row and OK of the chooser it opens; the
    //! clock waits for the chosen file's reading, which the next frame
    //! hands to the section.
    void choose(test::InputScriptWriter& s, long frame, test::SScreenPoint row) const
    {
        tap(s, frame, ChooserRoad::Plus);
        tap(s, frame + 30, row);
        tap(s, frame + 50, ChooserRoad::Ok);
        s.waitFrames(frame + 55, frame + 60);
    }

    //! What the game printed holds no sanitizer's or runtime's report.
    void expectNoReport() const
    {
        const std::string printed = output();
        for (const char* report : {"Sanitizer", "runtime error"})
            EXPECT_EQ(printed.find(report), std::string::npos) << printed;
    }

    bool play(const test::InputScriptWriter& s, long frames, const std::string& options)
    {
        const bool ran = run(COOKGAME_EXE, s, frames, options, "XDG_PICTURES_DIR=" + Pictures);
        if (const char* folder = std::getenv("COOKGAME_SHOTS"))
            for (const auto& entry : std::filesystem::directory_iterator(Dir))
                if (entry.path().extension() == ".png")
                    std::filesystem::copy_file(entry.path(),
                                               std::string(folder) + "/chooser-" + GetParam().Name +
                                                   "-" + entry.path().filename().string(),
                                               std::filesystem::copy_options::overwrite_existing);
        return ran;
    }

    bool uploaded() const { return uploads() > 0; }
    int uploads() const
    {
        const std::vector<std::string> requests = Service.requests();
        return int(std::count_if(requests.begin(), requests.end(), [](const std::string& r) {
            return r.find("f|71|") != std::string::npos;
        }));
    }
    //! The picture the last upload carried (base64 behind a double quote),
    //! written to a file of the run's folder and read back.
    test::PngImage uploadedPicture() const
    {
        std::string text;
        for (const std::string& r : Service.requests()) {
            const size_t at = r.find("f|71|");
            const size_t picture = r.find("|d|\"", at == std::string::npos ? r.size() : at);
            if (picture != std::string::npos)
                text = r.substr(picture + 4, r.find_first_of("| ", picture + 4) - picture - 4);
        }
        const std::string file = Dir + "/uploaded.png";
        test::PngImage image;
        if (test::writeFile(file, test::unbase64(text)))
            image.read(file);
        return image;
    }

    std::string Pictures;
};

} // namespace

TEST_P(CookgameChooser, ShowsOverTheGridAndAnswersTapsWhereItIsDrawn)
{
    test::InputScriptWriter s;
    const long grid = toTheGrid(s);
    // "+" opens the chooser over the pictures folder; Cancel leaves it.
    tap(s, grid, ChooserRoad::Plus);
    s.shot(grid + 60, "chooser");
    s.shot(grid + 61, "chooser-next");
    tap(s, grid + 70, ChooserRoad::Cancel);
    s.shot(grid + 90, "cancelled");
    // Opened again, the second row and OK choose the picture; the section's
    // message over the grid, tapped, sends it.
    choose(s, grid + 100, ChooserRoad::SecondRow);
    tap(s, grid + 180, {240, 160});
    s.waitFrames(grid + 190, grid + 220);
    // The game ends with the chooser open, its last picture written as the
    // command line names it.
    tap(s, grid + 230, ChooserRoad::Plus);
    const long frames = grid + 260;
    ASSERT_TRUE(play(s, frames, "--screenshot last.png")) << output();
    expectNoReport();
    const std::string printed = output();

    // The relative screenshots taken while the chooser browsed its folder
    // land where the game started.
    for (const char* name : {"chooser.png", "last.png"})
        EXPECT_FALSE(std::filesystem::exists(Pictures + "/" + name)) << name;
    EXPECT_TRUE(near(shot("last"), at(ChooserRoad::ListPane), {255, 255, 255}));
    const test::PngImage before = shot("grid");
    const test::PngImage open = shot("chooser");
    ASSERT_EQ(open.Width, 480u);
    ASSERT_EQ(before.Width, 480u);
    // The list's white pane stands where the grid's dark panel was.
    const test::SRgb white{255, 255, 255};
    EXPECT_TRUE(near(open, at(ChooserRoad::ListPane), white));
    EXPECT_FALSE(near(before, at(ChooserRoad::ListPane), white));
    // It looks the same from frame to frame, whatever the frame before left.
    EXPECT_EQ(shot("chooser-next").RGBA, open.RGBA);
    // It stands the right way up on the side the phone is held.
    expectUpright(open);
    // Cancel leaves the grid as it was.
    EXPECT_EQ(shot("cancelled").RGBA, before.RGBA);
    // The picture tapped went up.
    EXPECT_TRUE(uploaded()) << printed;
}

TEST_P(CookgameChooser, APhotoGoesUpUprightAndAFileThatIsNoPictureIsTold)
{
    test::InputScriptWriter s;
    const long grid = toTheGrid(s);
    // "notes.png", a text, is chosen: the section's message tells why.
    choose(s, grid, ChooserRoad::ThirdRow);
    s.shot(grid + 80, "refused");
    tap(s, grid + 90, ChooserRoad::Message);
    s.shot(grid + 110, "after-refusal");
    // "upright.jpg" goes up after the section's notice.
    choose(s, grid + 120, ChooserRoad::FourthRow);
    s.shot(grid + 200, "uploading");
    tap(s, grid + 210, ChooserRoad::Message);
    s.waitFrames(grid + 220, grid + 260);
    const long frames = grid + 270;
    ASSERT_TRUE(play(s, frames, "")) << output();
    expectNoReport();
    const std::string printed = output();

    const test::PngImage before = shot("grid");
    const test::PngImage refused = shot("refused");
    const test::PngImage uploading = shot("uploading");
    ASSERT_EQ(refused.Width, 480u);
    // The message box stands over the dimmed grid: its title and text in
    // white where the grid has none, not the upload's notice.
    const test::SRgb corner = pixel(before, at({20, 300}).X, at({20, 300}).Y);
    const test::SRgb dimmed = pixel(refused, at({20, 300}).X, at({20, 300}).Y);
    EXPECT_LT(dimmed.R + dimmed.G + dimmed.B, corner.R + corner.G + corner.B);
    const auto white = [](const test::SRgb& c) { return c.R > 200 && c.G > 200 && c.B > 200; };
    int inked = 0, differs = 0;
    for (int y = 95; y < 230; ++y)
        for (int x = 105; x < 373; ++x) {
            const test::SScreenPoint p = at({x, y});
            const test::SRgb a = pixel(refused, p.X, p.Y), b = pixel(uploading, p.X, p.Y);
            inked += white(a) && !white(pixel(before, p.X, p.Y));
            differs += a.R != b.R || a.G != b.G || a.B != b.B;
        }
    EXPECT_GT(inked, 200);
    EXPECT_GT(differs, 200);
    // Released, the grid is as it was, and nothing went up for the text.
    EXPECT_EQ(shot("after-refusal").RGBA, before.RGBA);
    EXPECT_EQ(uploads(), 1) << printed;

    // The photo went up once, upright: red on top, blue below.
    const test::PngImage avatar = uploadedPicture();
    ASSERT_EQ(avatar.Width, 64u);
    ASSERT_EQ(avatar.Height, 64u);
    for (unsigned x : {2u, 32u, 61u}) {
        EXPECT_GT(avatar.at(x, 4, 0), 180) << x;
        EXPECT_LT(avatar.at(x, 4, 2), 80) << x;
        EXPECT_LT(avatar.at(x, 59, 0), 80) << x;
        EXPECT_GT(avatar.at(x, 59, 2), 180) << x;
    }
    if (const char* folder = std::getenv("COOKGAME_SHOTS"))
        std::filesystem::copy_file(Dir + "/uploaded.png",
                                   std::string(folder) + "/chooser-" + GetParam().Name +
                                       "-uploaded.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(Sides, CookgameChooser,
                         ::testing::Values(SSide{"Left", false}, SSide{"Right", true}),
                         [](const ::testing::TestParamInfo<SSide>& info) {
                             return std::string(info.param.Name);
                         });
