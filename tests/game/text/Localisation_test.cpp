/*
 * Checks how the game turns numbers and times into text, and how utils::processL10N fills the
 * fields of a loaded menu. The number tests just set currentPack on a StringManager and write no
 * string files. The menu tests take the whole path: they write string sheets, build a small movie
 * in memory, choose a pack, load the movie, run processL10N and read the fields back by name. The
 * pack must be chosen and the menu loaded before processL10N runs. The player's text height factor
 * is static and outlives a test, so the menu fixture resets it in TearDown.
 */
#include "game/text/Localisation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/io/FileSystemIPhone.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/character.h"
#include "swf/movie/player_context.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/glyph_provider.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/GameServices.h"
#include "tests/support/GameTest.h"
#include "tests/support/MovieFiles.h"
#include "tools/strings/StringTableWriter.h"
#include "tools/swf/MenuBuilder.h"

namespace
{

class LocalisationTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Strings = new StringManager();
        // The application and the fixture point at the same object, so a pack set through Strings
        // is the one utils::formatNumber works with.
        Application::GetInstance()->m_Strings = Strings;
    }

    // Sets currentPack directly instead of calling switchPack, because formatting needs the pack's
    // number and not its texts. Returning a std::string makes EXPECT_EQ compare characters and not
    // pointers.
    std::string number(int pack, int value, int kind)
    {
        Strings->currentPack = pack;
        return utils::formatNumber(value, kind);
    }

    StringManager* Strings = nullptr;
};

} // namespace

TEST_F(LocalisationTest, NumbersTakeEachLanguagesSeparators)
{
    // Expected is indexed by pack number, so its columns must stay in the order of the packs. Four
    // digits are the telling case: French and Spanish leave 1234 ungrouped and group from 12345
    // on, while Italian already writes "1 234". Negative values come out as "0".
    struct Case
    {
        int Value;
        const char* Expected[6]; // EN JP DE FR IT SP
    } cases[] = {
        {1234567, {"1,234,567", "1,234,567", "1.234.567", "1 234 567", "1 234 567", "1 234 567"}},
        {1234, {"1,234", "1,234", "1.234", "1234", "1 234", "1234"}},
        {12345, {"12,345", "12,345", "12.345", "12 345", "12 345", "12 345"}},
        {999, {"999", "999", "999", "999", "999", "999"}},
        {0, {"0", "0", "0", "0", "0", "0"}},
        {-250, {"0", "0", "0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        for (int pack = 0; pack < 6; ++pack)
            EXPECT_EQ(number(pack, c.Value, 0), c.Expected[pack]) << c.Value << " pack " << pack;
    }
}

// Kind 1 appends "$" and kind 2 appends "%", with a space before the sign in French. An unknown
// kind such as 7 adds nothing and leaves the bare number.
TEST_F(LocalisationTest, SuffixesTakeASpaceInFrench)
{
    EXPECT_EQ(number(StringManager::EN, 500, 1), "500$");
    EXPECT_EQ(number(StringManager::FR, 500, 1), "500 $");
    EXPECT_EQ(number(StringManager::DE, 75, 2), "75%");
    EXPECT_EQ(number(StringManager::FR, 75, 2), "75 %");
    EXPECT_EQ(number(StringManager::EN, 75, 7), "75");
}

TEST_F(LocalisationTest, IntegersPassThroughASinglePrecisionFloat)
{
    // A float has 24 significant bits, so 16777217 (2^24 + 1) has no exact form and becomes
    // 16777216. In the same way 2147483647 rounds up to 2^31, one more than an int can hold, and
    // is still printed in full.
    EXPECT_EQ(number(StringManager::EN, 16777217, 0), "16,777,216");
    EXPECT_EQ(number(StringManager::EN, 2147483647, 0), "2,147,483,648");
}

TEST_F(LocalisationTest, DecimalsAreTruncatedAndTakeThePacksMark)
{
    char out[64];
    utils::_formatNumber(3.75f, out, StringManager::EN, 2);
    EXPECT_STREQ(out, "3.75");
    utils::_formatNumber(0.5f, out, StringManager::DE, 1);
    EXPECT_STREQ(out, "0,5");
    // Rounding to two places would give "3.00"; the expected "2.99" pins that further digits are
    // cut off.
    utils::_formatNumber(2.999f, out, StringManager::EN, 2);
    EXPECT_STREQ(out, "2.99");
    // French leaves four digits ungrouped here too, so the comma is the one mark in the result.
    utils::_formatNumber(1234.5f, out, StringManager::FR, 1);
    EXPECT_STREQ(out, "1234,5");
}

TEST_F(LocalisationTest, APackOutsideTheTableStillEndsItsText)
{
    char out[64];
    // Filling the buffer with 'x' proves that the terminator is written by the call: without it
    // the comparison would run on into the filler instead of finding "".
    std::memset(out, 'x', sizeof(out));
    utils::_formatNumber(42.0f, out, static_cast<StringManager::LanguagePack>(7), 0);
    EXPECT_STREQ(out, "");
    // With no valid pack the digits are left out, but the suffix of kind 1 is still appended,
    // which leaves "$".
    Strings->currentPack = -1;
    EXPECT_STREQ(utils::formatNumber(42, 1), "$");
}

TEST(Localisation, TimesAreMinutesAndSeconds)
{
    // The argument is in milliseconds and part seconds are dropped: 59999 gives 59 seconds, not a
    // full minute. Minutes do not roll over into hours, so 6000000 ms, or 6000 s, reads "100:00".
    EXPECT_STREQ(utils::formatTime(0), "00:00");
    EXPECT_STREQ(utils::formatTime(65000), "01:05");
    EXPECT_STREQ(utils::formatTime(59999), "00:59");
    EXPECT_STREQ(utils::formatTime(6000000), "100:00");
}

// The returned pointers lead into ten buffers used in turn. A text therefore holds for nine
// further calls and changes on the tenth, so a caller that needs it longer must copy it.
TEST(Localisation, TheEleventhTimeOverwritesTheFirst)
{
    const char* first = utils::formatTime(1000);
    for (int i = 2; i <= 10; ++i)
        utils::formatTime(i * 1000);
    EXPECT_STREQ(first, "00:01");
    utils::formatTime(11000);
    EXPECT_STREQ(first, "00:11");
}

namespace
{

// Texts in EN JP DE FR IT SP.
const std::array<std::string, 6> StartTexts = {
    "Start",  "\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC\xE3\x83\x88",
    "Los",    "D\xC3\xA9marrer",
    "Inizia", "Empezar"};
// HTML: the tags are markup, not glyphs.
const std::array<std::string, 6> ScoreTexts = {"<b>Score</b>",  "<b>Sukoa</b>", "<b>Punkte</b>",
                                               "<b>Points</b>", "<b>Punti</b>", "<b>Puntos</b>"};

// Converts pixels to twips, 20 to the pixel, and reorders them, since Rect takes both x values
// before both y values. For example px(40, 120, 440, 200) gives {800, 8800, 2400, 4000}.
tools::swf::Rect px(int x0, int y0, int x1, int y1)
{
    return {x0 * 20, x1 * 20, y0 * 20, y1 * 20};
}

//! A menu with a button and four fields, named as the game's movies name them.
std::vector<uint8_t> localisedMenu(uint16_t height = 400)
{
    tools::swf::MenuBuilder menu("options");
    // The sheets hold no key btnStart, so this name has a valid reference but an empty text, on a
    // character that is not a text field.
    menu.addButton({"LC_MENU_btnStart", px(0, 0, 20, 20), {255, 0, 0, 255}, "", "", false});
    menu.addField({"MENU", "START", px(40, 120, 440, 200), "", height});
    menu.addField({"MENU", "MISSING_KEY", px(40, 220, 440, 240), "Old"});
    // This name contains LC_ but does not start with it: processL10N finds the field, yet the name
    // resolves to no text.
    menu.addField({"", "", px(40, 250, 440, 270), "Keep", 400, "TITLE_LC_MENU_X"});
    menu.addField({"GAME", "SCORE", px(40, 280, 440, 300), "Old"});
    return menu.bytes();
}

class LocalisedMovieTest : public test::GLDrawTest
{
protected:
    void SetUp() override
    {
        GLDrawTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so the failure
        // has to be checked here before going on.
        if (HasFatalFailure())
            return;
        Services.start();
        writeSheet("menu", {{"START", StartTexts}, {"TITLE", StartTexts}});
        writeSheet("game", {{"SCORE", ScoreTexts}});
        Application::GetInstance()->m_FileSystem = new FileSystemIPhone();
        Strings = new StringManager();
        Application::GetInstance()->m_Strings = Strings;

        Params.videoDriver = Driver;
        Params.glyphCacheWidth = 512;
        Params.glyphCacheHeight = 512;
        DavevuVA::Initialize(Params);
        // Registered after the layer's own opener: the test's files win.
        Files.emplace();
        useSans();
    }
    void TearDown() override
    {
        // The menu goes first, while the files it was loaded from and the DavevuVA layer are still
        // up; Finalize must come after it.
        Menu.reset();
        Files.reset();
        swfplayer::register_fontfile_callback(nullptr);
        // processL10N sets this static factor to 0.8 for Japanese; left in place, it would carry
        // over into tests that run later in the same process.
        swfplayer::character::m_text_height_factor = 1.0f;
        Driver->setOrthoOrientation(viz::video::EOO_0);
        DavevuVA::Finalize();
        Services.stop();
        GLDrawTest::TearDown();
    }

    void writeSheet(const char* sheet,
                    const std::vector<std::pair<std::string, std::array<std::string, 6>>>& rows)
    {
        tools::strings::SStringTable table;
        for (const auto& row : rows) {
            table.Keys.push_back(row.first);
            table.Texts.push_back(row.second);
        }
        const std::string folder = Services.AppDir + "data2/text/";
        test::GameServices::writeFile(folder + ".keep", "");
        std::string error;
        // ASSERT_TRUE needs a function that returns void, and a failure leaves just this helper:
        // the calling SetUp carries on.
        ASSERT_TRUE(tools::strings::StringTableWriter::writeSheet(table, folder, sheet, error))
            << error;
    }

    //! Every font name maps to DejaVu Sans, served through the player's files.
    void useSans() { ASSERT_TRUE(Files->useSans()); }

    // Selects the pack before loading, so processL10N can follow at once. The returned reference
    // is good until the next load, which replaces Menu. A failed Load is recorded without ending
    // the test, as ASSERT cannot be used in a function that returns a value.
    DavevuVA& load(const std::vector<uint8_t>& bytes, StringManager::LanguagePack pack)
    {
        Strings->switchPack(pack);
        Files->add("gfx/2d/options.S", bytes);
        Menu = std::make_unique<DavevuVA>();
        EXPECT_NE(Menu->Load("gfx/2d/options.S", nullptr), nullptr);
        Menu->SetViewport(0, 0, 320, 480);
        Menu->Update(0, false);
        return *Menu;
    }

    // Returns null, with the failure recorded under the field's name, when the character is
    // missing or is not a text field. Callers must check before using the result.
    swfplayer::edit_text_character* field(const char* name)
    {
        swfplayer::character* ch = Menu->Find(name);
        EXPECT_TRUE(ch && ch->is(swfplayer::AS_EDIT_TEXT)) << name;
        return ch && ch->is(swfplayer::AS_EDIT_TEXT)
                   ? static_cast<swfplayer::edit_text_character*>(ch)
                   : nullptr;
    }
    std::string text(const char* name)
    {
        swfplayer::edit_text_character* f = field(name);
        return f ? f->get_text().c_str() : "(none)";
    }
    int glyphs(const char* name)
    {
        // A field's laid-out text may be split over several records, so their glyphs are added up.
        int count = 0;
        if (swfplayer::edit_text_character* f = field(name))
            for (const swfplayer::text_glyph_record& r : f->get_records())
                count += r.m_glyphs.size();
        return count;
    }

    test::GameServices Services;
    StringManager* Strings = nullptr;
    DavevuVA::InitializationParameters Params;
    std::optional<test::MovieFiles> Files;
    std::unique_ptr<DavevuVA> Menu;
};

//! What a menu's text callback saw, and what it answers.
struct CallbackLog
{
    std::vector<std::string> Seen;
    std::string Answer;

    static const char* callback(const char* text, void* user)
    {
        CallbackLog* log = static_cast<CallbackLog*>(user);
        // A std::string cannot be built from a null pointer, so null is logged as "(null)", which
        // also keeps it apart from an empty text.
        log->Seen.push_back(text ? text : "(null)");
        // Fields without a reference get a text of the menu's own; missing
        // keys stay as they are.
        if (!text)
            return "Menu's own";
        if (!*text)
            return nullptr;
        // Answer owns the characters whose address is returned, so they outlive the call but last
        // only until the next non-empty text overwrites them.
        log->Answer = std::string("[") + text + "]";
        return log->Answer.c_str();
    }
};

} // namespace

TEST_F(LocalisedMovieTest, LcFieldsTakeTheCurrentPacksTexts)
{
    for (int pack = 0; pack < 6; ++pack) {
        load(localisedMenu(), static_cast<StringManager::LanguagePack>(pack));
        utils::processL10N(Menu.get(), nullptr, nullptr);
        EXPECT_EQ(text("LC_MENU_START"), StartTexts[pack]) << pack;
        // Without a callback, a missing key empties the field: its "Old" is gone. The title field,
        // which has no reference at all, keeps its text.
        EXPECT_EQ(text("LC_MENU_MISSING_KEY"), "") << pack;
        EXPECT_EQ(text("TITLE_LC_MENU_X"), "Keep") << pack;
        EXPECT_EQ(text("LC_GAME_SCORE"), ScoreTexts[pack]) << pack;
        // Set as HTML: only the word between the tags is laid out.
        EXPECT_EQ(glyphs("LC_GAME_SCORE"), static_cast<int>(ScoreTexts[pack].size()) - 7) << pack;
    }
}

TEST_F(LocalisedMovieTest, TheCallbackSeesEveryLcCharacterInOrderAndDecides)
{
    load(localisedMenu(), StringManager::DE);
    CallbackLog log;
    utils::processL10N(Menu.get(), CallbackLog::callback, &log);
    // The button first (its key is missing), then the fields in depth order.
    EXPECT_EQ(log.Seen, std::vector<std::string>({"", "Los", "", "(null)", "<b>Punkte</b>"}));
    EXPECT_EQ(text("LC_MENU_START"), "[Los]");
    // The callback answered null for the empty text, and null means the field is left alone.
    EXPECT_EQ(text("LC_MENU_MISSING_KEY"), "Old");
    EXPECT_EQ(text("TITLE_LC_MENU_X"), "Menu's own");
    EXPECT_EQ(text("LC_GAME_SCORE"), "[<b>Punkte</b>]");
    // A character that is no text field keeps its content.
    swfplayer::character* button = Menu->Find("LC_MENU_btnStart");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->is(swfplayer::AS_EDIT_TEXT));
}

TEST_F(LocalisedMovieTest, JapaneseShrinksTheTextBeforeAnyIsSet)
{
    struct Case
    {
        StringManager::LanguagePack Pack;
        float Factor;
        // The 12 pixels are the 240 twips passed to localisedMenu. The expected Japanese height is
        // not the product of size and factor, which would be 192. Japanese comes first so that the
        // English case also proves the factor returns to 1.0.
        float Size; // twips the 12-pixel field's text lays out at
    } cases[] = {
        {StringManager::JP, 0.8f, 260},
        {StringManager::EN, 1.0f, 240},
        {StringManager::FR, 1.0f, 240},
    };
    for (const Case& c : cases) {
        load(localisedMenu(240), c.Pack);
        utils::processL10N(Menu.get(), nullptr, nullptr);
        EXPECT_FLOAT_EQ(swfplayer::character::m_text_height_factor, c.Factor) << c.Pack;
        swfplayer::edit_text_character* start = field("LC_MENU_START");
        ASSERT_NE(start, nullptr);
        ASSERT_GT(start->get_records().size(), 0);
        EXPECT_FLOAT_EQ(start->get_records()[0].m_text_height, c.Size) << c.Pack;
    }
}

TEST_F(LocalisedMovieTest, NothingToLocaliseIsNoFault)
{
    utils::processL10N(nullptr, nullptr, nullptr);
    DavevuVA unloaded;
    utils::processL10N(&unloaded, nullptr, nullptr);
    // Without string tables no name resolves: the callback hears null.
    load(localisedMenu(), StringManager::EN);
    // Cleared after load, which still needs the pack switch, and restored before the checks. The
    // five nulls logged are the button and the four fields.
    Application::GetInstance()->m_Strings = nullptr;
    CallbackLog log;
    utils::processL10N(Menu.get(), CallbackLog::callback, &log);
    Application::GetInstance()->m_Strings = Strings;
    EXPECT_EQ(log.Seen, std::vector<std::string>(5, "(null)"));
    EXPECT_EQ(text("LC_MENU_START"), "Menu's own");
}

TEST_F(LocalisedMovieTest, AnLcFieldIsDrawnInFrench)
{
    load(localisedMenu(), StringManager::FR);
    Driver->setOrthoOrientation(viz::video::EOO_270);
    // The field lies at movie (40..440, 120..200): screen (120..200, 40..440).
    auto lit = [&] {
        platform::gl.glClearColor(0, 0, 0, 1);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        Menu->Render();
        int count = 0;
        // Counts pixels that are not black, on every second row. The other fields start at movie y
        // 220 and the button ends at 20, so whatever is lit here belongs to the START field.
        for (int y = 40; y < 440; y += 2)
            for (int x = 120; x < 200; ++x)
                count += readPixel(x, y) != test::SPixel{0, 0, 0, 255};
        return count;
    };
    // The field starts out empty, so this zero shows that the later count comes from the text
    // processL10N set.
    EXPECT_EQ(lit(), 0);
    utils::processL10N(Menu.get(), nullptr, nullptr);
    EXPECT_EQ(text("LC_MENU_START"), "D\xC3\xA9marrer");
    // The word has nine bytes but eight glyphs, as the accented letter takes two bytes in UTF-8.
    EXPECT_EQ(glyphs("LC_MENU_START"), 8);
    EXPECT_GT(lit(), 50);
}
