/*
 * Checks the path from a menu's text to a playing movie. ManifestReader cuts the text into words
 * line by line, SMovieDescription::parse turns the lines into images, buttons, fields, lists and
 * functions, and builder() makes the movie's bytes from them. The first tests look at the parsed
 * members and the error messages. The later ones play the bytes in a MovieRunner, call the movie's
 * functions as script methods and read back clip properties and the commands sent, which a
 * callback collects in one shared list. That callback is global to the player, so each test that
 * sets it takes it off again.
 */
#include "tools/content/MovieDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/movie/effect.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/player.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/as_value.h"
#include "swf/text/edit_text_character.h"
#include "tests/support/MovieRunner.h"
#include "tools/content/ManifestReader.h"

using tools::content::ManifestReader;
using tools::content::SMovieDescription;

TEST(ManifestReader, SplitsWordsAndQuotesAndSkipsCommentsAndBlankLines)
{
    // Holds the cases that are easy to break: a line of blanks only, a tab between words, quotes
    // that keep a space, an empty quoted word that still counts as a word, a carriage return that
    // must not stick to the last word, and a last line without a line end.
    const std::string text = "# a comment\n"
                             "\n"
                             "   \t\n"
                             "field MENU KEY \"two words\" \"\"\r\n"
                             "last\tline";
    std::vector<std::vector<std::string>> lines;
    std::string error;
    // The callback gets the words of one line at a time and returns true to go on. Blank and
    // comment lines do not reach it, which is why two calls are expected for five lines.
    ASSERT_TRUE(ManifestReader::read(
        text, "list.txt",
        [&](const std::vector<std::string>& words, std::string&) {
            lines.push_back(words);
            return true;
        },
        error))
        << error;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"field", "MENU", "KEY", "two words", ""}));
    EXPECT_EQ(lines[1], (std::vector<std::string>{"last", "line"}));
}

TEST(ManifestReader, RefusesOversizedAndMalformedLinesNamingFileAndLine)
{
    std::string manyLines;
    // Runs one past the limit, giving 4097 lines. The expected message spells out both numbers, so
    // a change of MaxLines has to be made there too.
    for (size_t i = 0; i <= ManifestReader::MaxLines; ++i)
        manyLines += "w\n";
    // The limits are passed by one: 1025 bytes against 1024, and the 17 letters a to q against 16
    // words. The line number counts from 1 and includes the good line in front.
    struct Case
    {
        std::string Text;
        std::string Error;
    } cases[] = {
        {"ok\n" + std::string(1025, 'x') + "\n", "list.txt:2: line longer than 1024 bytes"},
        {"a b c d e f g h i j k l m n o p q\n", "list.txt:1: more than 16 words"},
        {"ok\nname \"open\n", "list.txt:2: unclosed quote"},
        {"ok\nrefused\n", "list.txt:2: refused here"},
        {manyLines, "list.txt:4097: more than 4096 lines"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The message is set on accepted lines as well but must count only when false is returned:
        // in the unclosed quote case "ok" sets it first, and the error still has to be the
        // reader's own.
        EXPECT_FALSE(ManifestReader::read(
            c.Text, "list.txt",
            [](const std::vector<std::string>& words, std::string& message) {
                message = "refused here";
                return words[0] != "refused";
            },
            error));
        EXPECT_EQ(error, c.Error);
    }
}

TEST(ManifestReader, NumbersAndNamesAreChecked)
{
    // Starts outside the range so that the check for 480 proves the value was written.
    long value = -1;
    EXPECT_TRUE(ManifestReader::number("480", 0, 480, value));
    EXPECT_EQ(value, 480);
    // In turn: one above the upper bound, one below the lower, a number with trailing letters, no
    // digits at all, and one too large for the range. Both bounds themselves are allowed, as "480"
    // shows.
    for (const char* bad : {"481", "-1", "12x", "", "99999999999999"})
        EXPECT_FALSE(ManifestReader::number(bad, 0, 480, value)) << bad;
    EXPECT_TRUE(ManifestReader::plainName("Recipe_Omelette.tga"));
    // Names end up as file and clip names, so separators of either kind, the two dot folders,
    // spaces, the empty name and one of 65 characters are refused.
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "a/b", "a b", "a\\b", std::string(65, 'n')})
        EXPECT_FALSE(ManifestReader::plainName(bad)) << bad;
}

TEST(MovieDescription, ReadsEveryDirectiveInPixels)
{
    // One line for each form checked below. Two pairs matter most: buttons with and without an
    // argument, and rects with and without an opacity.
    const std::string text = "menu MainMenu\n"
                             "font DejaVuSans-Bold\n"
                             "image title.tga 10 20 30 40 1 2 3\n"
                             "capture shot.tga 16 16 210 140 128 128 128\n"
                             "button btnCareer 40 80 180 44 200 90 50 CareerMode\n"
                             "button btnEN 0 0 480 320 0 0 0 ChangeLang EN\n"
                             "rect bar 1 2 3 4 5 6 7\n"
                             "rect cover 0 0 10 10 0 0 0 0\n"
                             "field MENU CAREER 50 90 160 28 18 \"Career mode\"\n"
                             "attach unlock\n"
                             "function setLang\n"
                             "function hideBack btnBack LC_MENU_BACK\n"
                             "end 90 Skip\n";
    SMovieDescription movie;
    std::string error;
    ASSERT_TRUE(SMovieDescription::parse(text, "MM2.menu", movie, error)) << error;
    EXPECT_EQ(movie.Clip, "MainMenu");
    // No "folder" line was given, so this is the default; the short description parsed next names
    // one.
    EXPECT_EQ(movie.Folder, "Menu");
    ASSERT_TRUE(SMovieDescription::parse("menu IGM\nfolder InGameMenu\n", "", movie, error));
    EXPECT_EQ(movie.Folder, "InGameMenu");
    // The same object is parsed into for the third time. The counts below hold only if parse
    // starts afresh: had it added to what was there, the two images would now be four.
    ASSERT_TRUE(SMovieDescription::parse(text, "MM2.menu", movie, error)) << error;
    EXPECT_EQ(movie.Font, "DejaVuSans-Bold");
    ASSERT_EQ(movie.Images.size(), 2u);
    EXPECT_EQ(movie.Images[0].Name, "title.tga");
    EXPECT_EQ(movie.Images[0].X, 10);
    EXPECT_EQ(movie.Images[0].Height, 40);
    // A plain image leaves the area at 0, so a width above 0 marks a capture, whose picture size
    // and place on the stage differ.
    EXPECT_EQ(movie.Images[0].AreaWidth, 0);
    // A capture's picture is the game's 512 x 512 capture filling the area.
    EXPECT_EQ(movie.Images[1].Width, 512);
    EXPECT_EQ(movie.Images[1].Height, 512);
    EXPECT_EQ(movie.Images[1].AreaWidth, 210);
    EXPECT_EQ(movie.Images[1].AreaHeight, 140);
    // Rects are kept in the same list as buttons, in the order of the lines: two buttons, then
    // "bar" and "cover". Labelled tells them apart.
    ASSERT_EQ(movie.Buttons.size(), 4u);
    const auto& career = movie.Buttons[0];
    // Areas are stored in twips, 20 to a pixel, as edges and not as sizes: XMin is 40 * 20 = 800,
    // XMax (40 + 180) * 20 = 4400 and YMax (80 + 44) * 20 = 2480.
    EXPECT_EQ(career.Area.XMin, 800);
    EXPECT_EQ(career.Area.XMax, 4400);
    EXPECT_EQ(career.Area.YMax, 2480);
    EXPECT_EQ(career.Command, "CareerMode");
    EXPECT_TRUE(career.Labelled);
    EXPECT_EQ(movie.Buttons[1].Arguments, "EN");
    EXPECT_FALSE(movie.Buttons[2].Labelled);
    // The colour has three channels in the text; without a ninth word the rect is opaque.
    EXPECT_EQ(movie.Buttons[2].Color.A, 255);
    // A rect's last word is its opacity, not a command.
    EXPECT_EQ(movie.Buttons[3].Color.A, 0);
    EXPECT_EQ(movie.Buttons[3].Command, "");
    ASSERT_EQ(movie.Fields.size(), 1u);
    EXPECT_EQ(movie.Fields[0].Sheet, "MENU");
    EXPECT_EQ(movie.Fields[0].Key, "CAREER");
    // The text size of 18 pixels in twips, 18 * 20.
    EXPECT_EQ(movie.Fields[0].Height, 360);
    EXPECT_EQ(movie.Fields[0].Text, "Career mode");
    EXPECT_EQ(movie.AttachCommands.size(), 1u);
    ASSERT_EQ(movie.Functions.size(), 2u);
    EXPECT_EQ(movie.Functions[0].Name, "setLang");
    // A function that names no clips is kept with an empty target list rather than refused.
    EXPECT_TRUE(movie.Functions[0].Targets.empty());
    EXPECT_EQ(movie.Functions[1].Targets, (std::vector<std::string>{"btnBack", "LC_MENU_BACK"}));
    EXPECT_EQ(movie.EndFrames, 90);
    EXPECT_EQ(movie.EndCommand, "Skip");
    EXPECT_FALSE(movie.builder().bytes().empty());
}

TEST(MovieDescription, ReadsClipsListsAndTheFunctionsOfTheTopClip)
{
    // The lines after a button or a list refer back to it by name, so their order matters: "also",
    // "focus", "press" and "method" change btnBack, which must already be there. The same holds
    // for clips and the dotted names inside them.
    const std::string text = "menu LevelMenu\n"
                             "clip Icons 240 0\n"
                             "rect Icons.lock4 1150 100 60 40 90 90 90\n"
                             "button btnBack 10 270 80 40 1 2 3 Back\n"
                             "also btnBack playsound SFX_MENU_BACK\n"
                             "focus btnBack lastFocus\n"
                             "press btnBack holdDown\n"
                             "method btnBack hideBack\n"
                             "list addLevel Icons btnIcon_% -90 90 180 120 4 5 6 300 0 StartLevel "
                             "GetTitle\n"
                             "focus addLevel lastFocus\n"
                             "textfield Icons.Title 0 0 100 20 12 \"a b\"\n"
                             "settext setTitle Icons.Title\n"
                             "move setIconsPosx Icons x\n"
                             "choose lockIcon Icons.lock\n"
                             "toggle switchReorient turnOffReorient turnOnReorient\n"
                             "clear clearLevels addLevel\n"
                             "function showPrompt btnBack +btnOK\n";
    SMovieDescription movie;
    std::string error;
    ASSERT_TRUE(SMovieDescription::parse(text, "l.menu", movie, error)) << error;
    ASSERT_EQ(movie.Clips.size(), 1u);
    // The clip's origin stays in pixels, unlike the areas of buttons and lists, which are
    // multiplied by 20.
    EXPECT_EQ(movie.Clips[0].second.first, 240);
    ASSERT_EQ(movie.Buttons.size(), 2u);
    EXPECT_EQ(movie.Buttons[0].Clip, "Icons");
    // The dotted name is split: "Icons.lock4" becomes the clip Icons and the name lock4 within it.
    EXPECT_EQ(movie.Buttons[0].Name, "lock4");
    // Well right of the 480-pixel stage, which is allowed because the rect lies in a clip; the
    // same x in the top clip would be refused.
    EXPECT_EQ(movie.Buttons[0].Area.XMin, 1150 * 20);
    // Index 1 is btnBack, since the rect Icons.lock4 came first and takes index 0.
    EXPECT_EQ(movie.Buttons[1].FocusCommand, "lastFocus");
    EXPECT_EQ(movie.Buttons[1].PressCommand, "holdDown");
    EXPECT_EQ(movie.Buttons[1].Methods, std::vector<std::string>{"hideBack"});
    ASSERT_EQ(movie.Buttons[1].More.size(), 1u);
    EXPECT_EQ(movie.Buttons[1].More[0].second, "SFX_MENU_BACK");
    ASSERT_EQ(movie.Lists.size(), 1u);
    // A list's first copy may also start left of its clip's origin.
    EXPECT_EQ(movie.Lists[0].Area.XMin, -90 * 20);
    EXPECT_EQ(movie.Lists[0].StepX, 300);
    // The two focus commands have different sources. GetTitle is the optional last word of the
    // "list" line, lastFocus comes from the separate "focus" line, and neither may overwrite the
    // other.
    EXPECT_EQ(movie.Lists[0].FocusCommand, "GetTitle");
    EXPECT_EQ(movie.Lists[0].NameFocusCommand, "lastFocus");
    ASSERT_EQ(movie.Fields.size(), 1u);
    EXPECT_EQ(movie.Fields[0].Name, "Title");
    EXPECT_EQ(movie.Fields[0].Clip, "Icons");
    // The functions keep the order of their lines whatever their directive: settext, move, choose,
    // toggle, clear, function. The indexes below rest on that.
    ASSERT_EQ(movie.Functions.size(), 6u);
    EXPECT_EQ(movie.Functions[1].Extra, "x");
    // Extra2 holds the second command of the toggle, the one for switching on.
    EXPECT_EQ(movie.Functions[3].Extra2, "turnOnReorient");
    // The plus stays in the target. It is read when the movie is built, where it makes the
    // function show the clip instead of hiding it.
    EXPECT_EQ(movie.Functions[5].Targets[1], "+btnOK");
    EXPECT_FALSE(movie.builder().bytes().empty());
}

TEST(MovieDescription, ReadsPageTurnsAndListsThatSendTheirPlaces)
{
    // Covers the directives whose words depend on a small mark: "#" after a command asks for the
    // copy's place, and "=" in a turn stands where others have a step of 1 or -1. The "spread"
    // line refers back to a turn by name.
    const std::string text = "menu Book\n"
                             "clip Icons 0 0\n"
                             "list addRecipe Icons icon% 0 0 80 80 1 2 3 90 0 iconReleased\n"
                             "focus addRecipe activeIcon#\n"
                             "front updateIcons addRecipe 200 activeIcon\n"
                             "place setBar Icons bar\n"
                             "turn setPage =\n"
                             "turn nextPage 1 preparePage finishNextPageTitle\n"
                             "turn prevPage -1 preparePage\n"
                             "spread nextPage\n"
                             "end 12 finishPage\n"
                             "opened LeaveAlphaBet\n";
    SMovieDescription movie;
    std::string error;
    ASSERT_TRUE(SMovieDescription::parse(text, "b.menu", movie, error)) << error;
    ASSERT_EQ(movie.Lists.size(), 1u);
    // The "#" is cut off and decides which member is filled: activeIcon is stored as the command
    // that gets a place, so the one that gets a name has to stay empty.
    EXPECT_EQ(movie.Lists[0].IndexFocusCommand, "activeIcon");
    EXPECT_TRUE(movie.Lists[0].NameFocusCommand.empty());
    // One front, one place and three turns. The lines "spread", "end" and "opened" change other
    // members and add no function.
    ASSERT_EQ(movie.Functions.size(), 5u);
    EXPECT_EQ(movie.Functions[0].Targets, std::vector<std::string>{"addRecipe"});
    // The list is a target, while the x and the command become the two extras; joining them checks
    // both at once.
    EXPECT_EQ(movie.Functions[0].Extra + " " + movie.Functions[0].Extra2, "200 activeIcon");
    EXPECT_EQ(movie.Functions[1].Targets, std::vector<std::string>{"Icons"});
    EXPECT_EQ(movie.Functions[1].Extra, "bar");
    // The sign is kept as the text's own word, and a turn of this kind names nothing to call.
    EXPECT_EQ(movie.Functions[2].Extra, "=");
    EXPECT_TRUE(movie.Functions[2].Targets.empty());
    EXPECT_EQ(movie.Functions[3].Extra, "1");
    EXPECT_EQ(movie.Functions[3].Targets,
              (std::vector<std::string>{"preparePage", "finishNextPageTitle"}));
    // Only the turn named on the "spread" line is marked; prevPage, of the same kind, must stay as
    // it was.
    EXPECT_TRUE(movie.Functions[3].Spread);
    EXPECT_EQ(movie.Functions[4].Extra, "-1");
    EXPECT_FALSE(movie.Functions[4].Spread);
    EXPECT_EQ(movie.OpenedCommand, "LeaveAlphaBet");
    EXPECT_FALSE(movie.builder().bytes().empty());

    // Each text is bad in one way: no step, a step of 10, three names where two are the most shown
    // to pass, a path for a name, a spread on a "=" turn, a spread of an unknown turn, "opened"
    // without an "end" line before it, and "opened" after one but with a path. Only the refusal is
    // checked, not the message.
    for (const char* bad :
         {"turn t x\n", "turn t 10\n", "turn t 1 a b c\n", "turn t 1 ../a\n",
          "turn t =\nspread t\n", "spread t\n", "opened Leave\n", "end 2 e\nopened ../a\n"}) {
        SMovieDescription refused;
        EXPECT_FALSE(
            SMovieDescription::parse(std::string("menu M\n") + bad, "m.menu", refused, error))
            << bad;
    }
}

TEST(MovieDescription, RefusesMalformedDescriptionsNamingTheLine)
{
    std::string tooMany = "menu M\n";
    for (size_t i = 0; i <= SMovieDescription::MaxItems; ++i)
        tooMany += "rect r 0 0 1 1 0 0 0\n";
    // Areas are checked by their far edge too: 470 + 20 = 490 is past the 480-pixel stage. The
    // same goes for what lies on a list's copy: a mark at x 2 and 8 wide ends at 10, outside a
    // copy 9 wide. Counts in "takes 8 to 9 words" leave out the directive itself, so a rect with a
    // command after its opacity has ten words and fails on the count, while "Cmd" in ninth place
    // fails as an opacity.
    struct Case
    {
        // A template with a count needs a clip for each number: "S%" with 2 asks for S1 and S2,
        // and the message names the first one that is not there. Mark names are joined from group
        // and value, so "rank" with 3 and "ran" with "k3" both give "rank3"; the second is refused
        // because one name cannot stand for two values.
        std::string Text;
        // Compared in full, so the wording, the quoted word and the line number are all fixed by
        // this table.
        std::string Error;
    } cases[] = {
        {"", "m.menu: no \"menu\" line"},
        {"# only a comment\n", "m.menu: no \"menu\" line"},
        {"font A\nmenu M\n", "m.menu:1: the first directive must be \"menu\""},
        {"menu M\nmenu N\n", "m.menu:2: a second \"menu\""},
        {"menu M\nspin 1\n", "m.menu:2: unknown directive \"spin\""},
        {"menu ../M\n", "m.menu:1: \"../M\" is not a plain name"},
        {"menu M\nbutton btnA 470 0 20 10 0 0 0\n", "m.menu:2: area outside the 480 x 320 stage"},
        {"menu M\nbutton btnA 0 320 20 10 0 0 0\n", "m.menu:2: area outside the 480 x 320 stage"},
        {"menu M\nbutton btnA 0 0 0 10 0 0 0\n", "m.menu:2: area outside the 480 x 320 stage"},
        {"menu M\nrect r 0 0 1 1 0 256 0\n", "m.menu:2: colour channel outside 0-255"},
        {"menu M\nrect r 0 0 1 1 0 0\n", "m.menu:2: \"rect\" takes 8 to 9 words"},
        {"menu M\nrect r 0 0 1 1 0 0 0 0 Cmd\n", "m.menu:2: \"rect\" takes 8 to 9 words"},
        {"menu M\nrect r 0 0 1 1 0 0 0 Cmd\n", "m.menu:2: opacity outside 0-255"},
        {"menu M\nrect r 0 0 1 1 0 0 0 256\n", "m.menu:2: opacity outside 0-255"},
        {"menu M\nbutton b 0 0 1 1 0 0 0 C A X\n", "m.menu:2: \"button\" takes 8 to 10 words"},
        {"menu M\nfield MENU K 0 0 10 10 300 t\n", "m.menu:2: text size outside 4-200 pixels"},
        {"menu M\nimage a/b.tga 0 0 1 1 0 0 0\n", "m.menu:2: \"a/b.tga\" is not a plain name"},
        {"menu M\nend 1 Skip\n", "m.menu:2: frames outside 2-3600"},
        {"menu M\nfunction hide ../x\n", "m.menu:2: \"../x\" is not a plain name"},
        {tooMany, "m.menu:66: more than 64 items of a kind"},
        {"menu M\nrect Icons.lock 0 0 1 1 0 0 0\n", "m.menu:2: no clip \"Icons\" before"},
        {"menu M\nclip I 0 0\nrect I.a.b 0 0 1 1 0 0 0\n",
         "m.menu:3: \"I.a.b\" is not <clip>.<name>"},
        {"menu M\nclip I 0 0\nrect I.a 5000 0 1 1 0 0 0\n",
         "m.menu:3: area outside the clip's reach"},
        {"menu M\nclip I 9000 0\n", "m.menu:2: clip origin out of reach"},
        {"menu M\nclip I.J 0 0\n", "m.menu:2: a clip lies in the top clip: \"I.J\" holds a dot"},
        {"menu M\nlist add - btn_ 0 0 10 10 0 0 0 1 0 Go\n",
         "m.menu:2: \"btn_\" is not a name with one %"},
        {"menu M\nlist add Q btn_% 0 0 10 10 0 0 0 1 0 Go\n", "m.menu:2: no clip \"Q\" before"},
        {"menu M\nfocus btnA GetTitle\n", "m.menu:2: no button or list \"btnA\" before"},
        {"menu M\nclip I 0 0\nmove setX I z\n", "m.menu:3: move takes x, y or xscale"},
        {"menu M\nclip I 0 0\ngauge g I z 0 100\n", "m.menu:3: gauge takes x, y, xscale or yscale"},
        {"menu M\nclip I 0 0\ngauge g I y 0 5000\n", "m.menu:3: gauge ends outside -4096-4096"},
        {"menu M\nclip I 0 0\nmove setX I x e\n", "m.menu:3: move takes the argument a, b, c or d"},
        {"menu M\nchoose pick state 2\n", "m.menu:2: choose takes the argument a, b, c or d"},
        {"menu M\nclip I 0 0 shown\n", "m.menu:2: a clip's last word is \"hidden\" or none"},
        {"menu M\ncall btnA show\n", "m.menu:2: no button or list \"btnA\" before"},
        {"menu M\nclock setTime\n", "m.menu:2: \"clock\" takes 2 words"},
        {"menu M\nclip P 0 0\nbadge b 0 P.T\n", "m.menu:3: badge takes 1 to 3600 frames"},
        {"menu M\nbadge b 30 T\n",
         "m.menu:2: badge takes <clip>.<field>, then kinds and their clips"},
        {"menu M\nclip P 0 0\nbadge b 30 P.T GREAT\n",
         "m.menu:3: badge takes <clip>.<field>, then kinds and their clips"},
        {"menu M\nclip P 0 0\nbadge b 30 P.T GREAT G\n", "m.menu:3: no clip \"G\" before"},
        {"menu M\nplace setBar Bar bar\n", "m.menu:2: no clip \"Bar\" before"},
        {"menu M\noutline T 0 0 0 2\n", "m.menu:2: no field \"T\" before"},
        {"menu M\ncentre T\n", "m.menu:2: no field \"T\" before"},
        {"menu M\ntextfield T 0 0 9 9 8\ncentre T left\n", "m.menu:3: \"centre\" takes 1 words"},
        {"menu M\ntextfield T 0 0 9 9 8\noutline T 0 0 0 9\n",
         "m.menu:3: outline width outside 1-8 pixels"},
        {"menu M\nfront f add 200 go\n", "m.menu:2: no list \"add\" before"},
        {"menu M\nclip I 0 0\nlist add I b% 0 0 9 9 0 0 0 9 0 Go\nfront f add 480 go\n",
         "m.menu:4: front takes an x of 0 to 479"},
        {"menu M\nclear clearAll addAll\n", "m.menu:2: no list or next function \"addAll\" before"},
        {"menu M\nclip S1 0 0\nnext add S 1 pic\n", "m.menu:3: \"S\" is not a name with one %"},
        {"menu M\nclip S1 0 0\nnext add S% 0 pic\n",
         "m.menu:3: next takes a count of 1 to 64 clips"},
        {"menu M\nclip S1 0 0\nnext add S% 2 pic\n", "m.menu:3: no clip \"S2\" before"},
        {"menu M\nfolder ../Menu\n", "m.menu:2: folder is Menu, InGameMenu or Tutorials"},
        {"menu M\nfolder Fonts\n", "m.menu:2: folder is Menu, InGameMenu or Tutorials"},
        {"menu M\nclip F1 0 0\nconveyor add step speed clear F 1 f 480 Come Leave\n",
         "m.menu:3: \"F\" is not a name with one %"},
        {"menu M\nclip F1 0 0\nconveyor add step speed clear F% 2 f 480 Come Leave\n",
         "m.menu:3: no clip \"F2\" before"},
        {"menu M\nclip F1 0 0\nconveyor add step speed clear F% 1 f 0 Come Leave\n",
         "m.menu:3: track outside 1-4096 pixels"},
        {"menu M\nclip F1 0 0\nconveyor add step speed clear F% 1 f 480 Come\n",
         "m.menu:3: \"conveyor\" takes 10 words"},
        {"menu M\nimage a.tga 0 0 1 1 0 0 0 Strip\n", "m.menu:2: no clip \"Strip\" before"},
        {"menu M\npictures add p%.tga 1 0 0 9 9\n", "m.menu:2: no list \"add\" before"},
        {"menu M\nlist add - b% 0 0 9 9 0 0 0 9 0 Go\npictures add p%.tga 1 0 0 10 9\n",
         "m.menu:3: pictures lie outside the copy"},
        {"menu M\nlist add - b% 0 0 9 9 0 0 0 9 0 Go\npictures add p.tga 1 0 0 9 9\n",
         "m.menu:3: \"p.tga\" is not a name with one %"},
        {"menu M\nadded add ChangeIcon p%.tga\n", "m.menu:2: no list \"add\" before"},
        {"menu M\nadded add\n", "m.menu:2: \"added\" takes 3 words"},
        {"menu M\nmark add rank 3 0 0 9 9 0 0 0\n", "m.menu:2: no list \"add\" before"},
        {"menu M\nlist add - b% 0 0 9 9 0 0 0 9 0 Go\nmark add rank 3 2 0 8 9 0 0 0\n",
         "m.menu:3: mark lies outside the copy"},
        {"menu M\nlist add - b% 0 0 9 9 0 0 0 9 0 Go\nmark add rank 3 0 -1 9 9 0 0 0\n",
         "m.menu:3: mark lies outside the copy"},
        {"menu M\nlist add - b% 0 0 9 9 0 0 0 9 0 Go\nmark add rank 3 0 0 9 9 0 0\n",
         "m.menu:3: \"mark\" takes 10 words"},
        {"menu M\nlist add - b% 0 0 9 9 0 0 0 9 0 Go\nmark add rank 3 0 0 9 9 0 0 256\n",
         "m.menu:3: colour channel outside 0-255"},
        {"menu M\nlist add - b% 0 0 9 9 0 0 0 9 0 Go\nmark add rank/ 3 0 0 9 9 0 0 0\n",
         "m.menu:3: \"rank/\" is not a plain name"},
        {"menu M\nlist add - b% 0 0 9 9 0 0 0 9 0 Go\nmark add rank 3 0 0 9 9 0 0 0\n"
         "mark add ran k3 0 0 9 9 0 0 0\n",
         "m.menu:4: mark \"rank3\" has the value 3"},
        {"menu M\nselect pick add = - Go\n", "m.menu:2: no list \"add\" before"},
        {"menu M\nlist add - b% 0 0 9 9 0 0 0 9 0 Go\nselect pick add 10 - Go\n",
         "m.menu:3: select takes = or a step of -9 to 9"},
        {"menu M\nlist add - b% 0 0 9 9 0 0 0 9 0 Go\nselect pick add = Marker Go\n",
         "m.menu:3: no clip \"Marker\" before"},
        {"menu M\nlist add - b% 0 0 9 9 0 0 0 9 0 Go\nselect pick add =\n",
         "m.menu:3: \"select\" takes 5 to 15 words"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so nothing parsed before a refusal can reach the next one.
        SMovieDescription movie;
        std::string error;
        EXPECT_FALSE(SMovieDescription::parse(c.Text, "m.menu", movie, error)) << c.Text;
        EXPECT_EQ(error, c.Error);
    }
}

namespace
{

// The player's callback is a plain function that cannot carry a test's own state, so the commands
// are gathered here. The list outlives a single test and is therefore emptied before use.
std::vector<std::string> s_sent;

// Joins command and argument into one string, such as "Come(large)". A command without an argument
// is written "opened()".
void recordCommand(swfplayer::character*, const char* command, const char* arguments)
{
    s_sent.push_back(std::string(command) + "(" + arguments + ")");
}

} // namespace

TEST(MovieDescription, ConveyorSlotsRideTheTrackAndReportArrivalAndDeparture)
{
    // Two slots from x -40; a 100-pixel track at 100 pixels a second.
    const std::string text = "menu bar\n"
                             "clip F1 -40 10\n"
                             "rect F1.fsmall 0 0 10 10 255 0 0\n"
                             "rect F1.flarge 0 0 20 20 255 255 0\n"
                             "clip F2 -40 10\n"
                             "rect F2.fsmall 0 0 10 10 255 0 0\n"
                             "rect F2.flarge 0 0 20 20 255 255 0\n"
                             "conveyor add step speed clear F% 2 f 100 Come Leave\n";
    // The conveyor line reads: four function names (add, step, speed, clear), the template F% with
    // its 2 slots, the prefix f put before a kind to get the shape's name, the track of 100
    // pixels, and the commands for arrival and departure. So the kind "large" shows flarge and
    // hides fsmall.
    SMovieDescription movie;
    std::string error;
    ASSERT_TRUE(SMovieDescription::parse(text, "bar.menu", movie, error)) << error;
    test::MovieRunner runner;
    runner.play(movie.builder().bytes());
    runner.step();
    auto* root = static_cast<swfplayer::sprite_instance*>(runner.Movie->get_root_movie());
    swfplayer::as_value value;
    // The top clip is reached under the name from the "menu" line; the functions of the
    // description are called on it and not on the root.
    ASSERT_TRUE(root->get_member("bar", &value));
    auto* bar = dynamic_cast<swfplayer::sprite_instance*>(value.to_object());
    ASSERT_NE(bar, nullptr);
    // Follows a dotted path from the top clip: "F1.flarge._visible" looks up F1, then flarge in
    // it, and returns the text of _visible. At the last part dot is npos, and substr cuts the
    // oversized length to the end of the string. A name that is missing, or a value on the way
    // that is no object, gives "none", so a wrong path fails a comparison instead of crashing.
    const auto member = [bar](const std::string& path) {
        swfplayer::as_value v;
        swfplayer::as_object* object = bar;
        size_t at = 0;
        while (object) {
            const size_t dot = path.find('.', at);
            if (!object->get_member(path.substr(at, dot - at).c_str(), &v))
                return std::string("none");
            if (dot == std::string::npos)
                return std::string(v.to_string());
            object = v.to_object();
            at = dot + 1;
        }
        return std::string("none");
    };
    const auto call = [bar](const char* name, std::vector<swfplayer::as_value> args) {
        bar->call_method(name, args.data(), static_cast<int>(args.size()));
    };
    s_sent.clear();
    swfplayer::register_fscommand_callback(recordCommand);
    // The slots are not marked hidden in the text; the conveyor keeps them out of sight until one
    // is taken.
    EXPECT_EQ(member("F1._visible"), "false");
    call("speed", {swfplayer::as_value(100)});
    // The second argument is a duration in milliseconds and not a length: 300 ms at 100 pixels a
    // second make the 30 pixels, which later decide when the slot departs.
    call("add", {swfplayer::as_value("large"), swfplayer::as_value(300)}); // 30 pixels long
    EXPECT_EQ(member("F1._visible"), "true");
    EXPECT_EQ(member("F1.flarge._visible"), "true");
    EXPECT_EQ(member("F1.fsmall._visible"), "false");
    call("step", {swfplayer::as_value(500)});
    // 500 ms are 50 pixels, added to the slot's own origin: -40 + 50 = 10.
    EXPECT_EQ(member("F1._x"), "10");
    // F1 is still on the track, so the next one goes into F2. It starts 500 ms behind.
    call("add", {swfplayer::as_value("small"), swfplayer::as_value(100)});
    EXPECT_EQ(member("F2.fsmall._visible"), "true");
    // Brings F1 to 999 ms, or 99.9 pixels, just short of the track's end, so that the one
    // millisecond after it pins the moment of arrival.
    call("step", {swfplayer::as_value(499)});
    EXPECT_TRUE(s_sent.empty());
    call("step", {swfplayer::as_value(1)}); // F1 has gone 100 pixels
    EXPECT_EQ(s_sent, std::vector<std::string>({"Come(large)"}));
    // F1 now stands at 1299 ms, 129.9 pixels. It leaves at 100 + 30 = 130, when its far end has
    // passed too. F2 has done 79.9 of its 100 pixels by then and must stay silent.
    call("step", {swfplayer::as_value(299)});
    EXPECT_EQ(s_sent.size(), 1u);
    call("step", {swfplayer::as_value(1)}); // and its 30 pixels behind it
    EXPECT_EQ(s_sent, std::vector<std::string>({"Come(large)", "Leave(large)"}));
    EXPECT_EQ(member("F1._visible"), "false");
    // The freed slot takes the next; clear empties the track silently.
    call("add", {swfplayer::as_value("small"), swfplayer::as_value(100)});
    EXPECT_EQ(member("F1._visible"), "true");
    // A slot taken again starts from its first place, not from where its last ride ended.
    EXPECT_EQ(member("F1._x"), "-40");
    call("clear", {});
    // Five seconds would carry both slots past the track's end. As no command is added to the two
    // already sent, clear must have dropped them and not merely hidden them.
    call("step", {swfplayer::as_value(5000)});
    EXPECT_EQ(member("F1._visible"), "false");
    EXPECT_EQ(member("F2._visible"), "false");
    EXPECT_EQ(s_sent.size(), 2u);
    // The callback would otherwise go on adding to the shared list while later tests play their
    // movies.
    swfplayer::register_fscommand_callback(nullptr);
}

TEST(MovieDescription, ClocksBadgesPagesAndChoicesAmongClipsPlayAsDescribed)
{
    // Great and Prompt carry no "hidden", yet they start out of sight because the badge controls
    // them. Page and Trophy do carry it and are shown through functions with a plus before the
    // name. The two cards share one place and the prefix "card", by which gotoCard finds them.
    const std::string text = "menu hud\n"
                             "textfield Time 0 0 80 20 12\n"
                             "clock setTime Time\n"
                             "clip Great 0 40\n"
                             "rect Great.back 0 0 10 10 0 255 0\n"
                             "clip Prompt 0 40\n"
                             "textfield Prompt.Text 0 0 80 20 12\n"
                             "badge setPrompt 3 Prompt.Text GREAT Great\n"
                             "clip Page 0 0 hidden\n"
                             "button btnOpen 100 0 20 20 1 2 3 opened\n"
                             "call btnOpen openPage\n"
                             "function openPage +Page\n"
                             "clip card1 0 100\n"
                             "clip card2 0 100\n"
                             "choose gotoCard card\n"
                             "clip Bar 0 200\n"
                             "move setProgress Bar xscale\n"
                             "clip Needle 10 200\n"
                             "textfield Reading 100 260 80 20 12\n"
                             "gauge setLevel Needle y 200 100 Reading %\n"
                             "clip Trophy 200 0 hidden\n"
                             "function addAchievement +Trophy card1\n"
                             "relay addAchievement playAchievement\n";
    SMovieDescription movie;
    std::string error;
    ASSERT_TRUE(SMovieDescription::parse(text, "hud.menu", movie, error)) << error;
    // Only clips with the word "hidden" are listed here; those the badge hides at the start are
    // its own matter.
    EXPECT_EQ(movie.HiddenClips, (std::vector<std::string>{"Page", "Trophy"}));
    ASSERT_EQ(movie.Buttons.size(), 2u);
    // Index 0 is the rect Great.back, which is stored among the buttons.
    EXPECT_EQ(movie.Buttons[1].Calls, std::vector<std::string>{"openPage"});
    test::MovieRunner runner;
    runner.play(movie.builder().bytes());
    runner.step();
    auto* root = static_cast<swfplayer::sprite_instance*>(runner.Movie->get_root_movie());
    swfplayer::as_value value;
    ASSERT_TRUE(root->get_member("hud", &value));
    auto* hud = dynamic_cast<swfplayer::sprite_instance*>(value.to_object());
    ASSERT_NE(hud, nullptr);
    const auto member = [hud](const std::string& path) {
        swfplayer::as_value v;
        swfplayer::as_object* object = hud;
        size_t at = 0;
        while (object) {
            const size_t dot = path.find('.', at);
            if (!object->get_member(path.substr(at, dot - at).c_str(), &v))
                return std::string("none");
            if (dot == std::string::npos)
                return std::string(v.to_string());
            object = v.to_object();
            at = dot + 1;
        }
        return std::string("none");
    };
    const auto call = [hud](const char* name, std::vector<swfplayer::as_value> args) {
        hud->call_method(name, args.data(), static_cast<int>(args.size()));
    };

    // The clock writes whole minutes and seconds, cut down, never below 0.
    const struct
    {
        // Milliseconds, cut to whole seconds before they are split: 28667 gives 28 and not 29, and
        // 605999 gives 605 seconds, which are 10 minutes and 5 seconds. The double lets a negative
        // time through to show that it is held at 0.
        double Ms;
        const char* Shown;
    } times[] = {{28667, "00:28"},  {60000, "01:00"},   {0, "00:00"},
                 {605999, "10:05"}, {5999000, "99:59"}, {-1500, "00:00"}};
    for (const auto& t : times) {
        call("setTime", {swfplayer::as_value(t.Ms)});
        EXPECT_EQ(member("Time.text"), t.Shown) << t.Ms;
    }

    // The badge: nothing before a prompt; a kind without a text shows its
    // clip, a text shows the text's clip, each alone, for three frames.
    const auto shown = [&member] {
        // Yields both clips in one string, so a check also proves that the other clip is not left
        // showing.
        return member("Great._visible") + " " + member("Prompt._visible");
    };
    EXPECT_EQ(shown(), "false false");
    // An object value holding no object, the script's null. It is passed where the text would be
    // and must count as no text.
    const swfplayer::as_value null(static_cast<swfplayer::as_object*>(nullptr));
    call("setPrompt", {swfplayer::as_value("GREAT"), null});
    EXPECT_EQ(shown(), "true false");
    call("setPrompt", {swfplayer::as_value("GREAT"), swfplayer::as_value("Hot!")});
    // The text wins over the kind: GREAT has a clip of its own, but with a text the text's clip
    // takes its place.
    EXPECT_EQ(shown(), "false true");
    EXPECT_EQ(member("Prompt.Text.text"), "Hot!");
    call("setPrompt", {swfplayer::as_value("OTHER")}); // no text: its last one
    // OTHER has no clip in the badge line, so it falls back to the text's clip, still holding
    // "Hot!".
    EXPECT_EQ(shown(), "false true");
    EXPECT_EQ(member("Prompt.Text.text"), "Hot!");
    // No frame has passed since the badge was first set, so its three frames are counted from
    // here: two steps leave it showing and the third hides it.
    runner.step();
    runner.step();
    EXPECT_EQ(shown(), "false true");
    runner.step();
    EXPECT_EQ(shown(), "false false");

    // A hidden clip shows when a button calls the function that shows it.
    EXPECT_EQ(member("Page._visible"), "false");
    s_sent.clear();
    swfplayer::register_fscommand_callback(recordCommand);
    auto* open = dynamic_cast<swfplayer::sprite_instance*>([&] {
        // Looks the button up as a sprite, since its frames have to be driven directly.
        swfplayer::as_value v;
        hud->get_member("btnOpen", &v);
        return v.to_object();
    }());
    ASSERT_NE(open, nullptr);
    // Jumping to the frame labelled "released" and playing one step stands in for a tap: the
    // button's command is sent and then openPage is called, which shows the page.
    open->goto_labeled_frame("released");
    runner.step();
    EXPECT_EQ(s_sent, std::vector<std::string>{"opened()"});
    EXPECT_EQ(member("Page._visible"), "true");
    swfplayer::register_fscommand_callback(nullptr);

    // A choice among clips hides the other clips of the prefix.
    call("gotoCard", {swfplayer::as_value(2)});
    // The argument 2 is joined to the prefix, so "card2" is shown and card1 hidden.
    EXPECT_EQ(member("card1._visible") + " " + member("card2._visible"), "false true");
    call("setProgress", {swfplayer::as_value(25)});
    // The value goes into the scale unchanged, as a percentage.
    EXPECT_EQ(member("Bar._xscale"), "25");
    // A gauge moves its clip in proportion, held at its ends, and reads out
    // what it shows.
    const struct
    {
        // The clip goes from y 200 at 0 to y 100 at 100, so 25 gives 200 + (100 - 200) * 25 / 100
        // = 175. Values beyond the ends are held first, and the reading shows the held value: 150
        // reads "100%" and -5 reads "0%".
        double Value;
        const char* Y;
        const char* Text;
    } levels[] = {{25, "175", "25%"}, {150, "100", "100%"}, {-5, "200", "0%"}};
    for (const auto& l : levels) {
        call("setLevel", {swfplayer::as_value(l.Value)});
        EXPECT_EQ(member("Needle._y") + " " + member("Reading.text"),
                  std::string(l.Y) + " " + l.Text);
    }

    // A name given to a hiding function and a relay does both, once.
    EXPECT_EQ(member("Trophy._visible"), "false");
    s_sent.clear();
    swfplayer::register_fscommand_callback(recordCommand);
    call("addAchievement", {swfplayer::as_value(6)});
    // The relay passes the function's own argument on. A single entry proves that sharing the name
    // with "function" does not make the command go out twice.
    EXPECT_EQ(s_sent, std::vector<std::string>{"playAchievement(6)"});
    // The plus shows Trophy, and card2 keeps showing from the earlier choice because the function
    // does not name it.
    EXPECT_EQ(member("Trophy._visible") + " " + member("card2._visible"), "true true");
    EXPECT_EQ(member("card1._visible"), "false");
    swfplayer::register_fscommand_callback(nullptr);
}

TEST(MovieDescription, FunctionsOfOneNameDoEachAndASwitchKeepsTheStateItShows)
{
    // Several lines share a function name: "setup" has three and "show" four, and one call must
    // run them all. The letters b and c say which argument an action takes, the first one being
    // the default. The toggle lists its off command before its on command, and the last word is
    // the prefix of its two clips.
    const std::string text = "menu opts\n"
                             "textfield Value 0 0 80 20 12\n"
                             "clip Bar 0 40\n"
                             "clip statetrue 0 80\n"
                             "clip statefalse 0 80 hidden\n"
                             "button btnA 100 0 20 20 1 2 3 go\n"
                             "clip Page 0 200 hidden\n"
                             "button Page.btnB 0 0 20 20 1 2 3 go\n"
                             "settext setup Value\n"
                             "move setup Bar xscale b\n"
                             "choose setup state c\n"
                             "toggle flip off on state\n"
                             "function turnPage +Page\n"
                             "rest turnPage\n"
                             "clip Needle 10 200\n"
                             "textfield Time 0 300 80 20 12\n"
                             "textfield V1 100 300 40 20 12\n"
                             "textfield V2 150 300 40 20 12\n"
                             "textfield V3 200 300 40 20 12\n"
                             "textfield V4 250 300 40 20 12\n"
                             "gauge show Needle y 200 100\n"
                             "clock show Time\n"
                             "move show Bar xscale b\n"
                             "settext show V1 V2 V3 V4\n";
    SMovieDescription movie;
    std::string error;
    ASSERT_TRUE(SMovieDescription::parse(text, "opts.menu", movie, error)) << error;
    test::MovieRunner runner;
    runner.play(movie.builder().bytes());
    runner.step();
    auto* root = static_cast<swfplayer::sprite_instance*>(runner.Movie->get_root_movie());
    swfplayer::as_value value;
    ASSERT_TRUE(root->get_member("opts", &value));
    auto* opts = dynamic_cast<swfplayer::sprite_instance*>(value.to_object());
    ASSERT_NE(opts, nullptr);
    // Reads one property of one clip in the top clip. The value is reused for the second lookup,
    // which is why the checks must run in this order; a missing clip gives "none".
    const auto member = [opts](const char* clip, const char* name) {
        swfplayer::as_value v;
        if (!opts->get_member(clip, &v) || !v.to_object() || !v.to_object()->get_member(name, &v))
            return std::string("none");
        return std::string(v.to_string());
    };
    const auto call = [opts](const char* name, std::vector<swfplayer::as_value> args) {
        opts->call_method(name, args.data(), static_cast<int>(args.size()));
    };
    const auto state = [&] {
        return member("statetrue", "_visible") + " " + member("statefalse", "_visible");
    };

    // One call feeds three actions: "7" is written to Value, 50 becomes the bar's scale, and false
    // is turned into text and joined to the prefix, which shows statefalse.
    call("setup", {swfplayer::as_value("7"), swfplayer::as_value(50), swfplayer::as_value(false)});
    EXPECT_EQ(member("Value", "text") + " " + member("Bar", "_xscale"), "7 50");
    EXPECT_EQ(state(), "false true");
    // The switch turns from the state shown, sending the command of the new one.
    s_sent.clear();
    swfplayer::register_fscommand_callback(recordCommand);
    // The switch has to start from what setup left showing and not from a state of its own. From
    // statefalse the first flip goes to statetrue and sends "on"; the second goes back and sends
    // "off".
    call("flip", {});
    EXPECT_EQ(state(), "true false");
    call("flip", {});
    EXPECT_EQ(state(), "false true");
    EXPECT_EQ(s_sent, (std::vector<std::string>{"on()", "off()"}));
    swfplayer::register_fscommand_callback(nullptr);

    // Resting puts a button out of the look of its tap, hidden ones too.
    auto* button = dynamic_cast<swfplayer::sprite_instance*>([&] {
        // Fetched as a sprite so that its frames can be moved.
        swfplayer::as_value v;
        opts->get_member("btnA", &v);
        return v.to_object();
    }());
    ASSERT_NE(button, nullptr);
    button->goto_labeled_frame("released");
    runner.step();
    // Proves that the button has left its rest before turnPage is called; without it the next
    // check could pass for nothing. The script's _currentframe counts from 1, while
    // get_current_frame, used in other tests, counts from 0.
    EXPECT_NE(member("btnA", "_currentframe"), "1");
    call("turnPage", {});
    // Both lines named turnPage took effect: "rest" put the button back to its first frame and
    // "function" showed the page.
    EXPECT_EQ(member("btnA", "_currentframe"), "1");
    EXPECT_EQ(member("Page", "_visible"), "true");

    // A gauge and a clock work on their own values: the actions after them
    // read the arguments as given.
    call("show", {swfplayer::as_value(-1500), swfplayer::as_value(25), swfplayer::as_value("c"),
                  swfplayer::as_value("d")});
    // Both hold the first argument at 0: the needle stays at its starting y of 200 and the clock
    // reads 00:00.
    EXPECT_EQ(member("Needle", "_y") + " " + member("Time", "text"), "200 00:00");
    EXPECT_EQ(member("Bar", "_xscale"), "25");
    std::string texts;
    for (const char* field : {"V1", "V2", "V3", "V4"})
        texts += member(field, "text") + " ";
    // The first field must show -1500 and not 0. If the gauge or the clock wrote its held value
    // back to the argument, settext would pick up the changed one.
    EXPECT_EQ(texts, "-1500 25 c d ");
}

TEST(MovieDescription, ListCopiesShowTheirPicturesTellTheirAddingAndASelectionGoesRound)
{
    // The "-" after addGame puts the copies in the top clip; in a "select" line it stands for no
    // marker. Copies lie at x 20, 96 and 172, as the step is 76, and the marker starts at 16.
    // Pictures exist for two copies only, while the test adds three, so that both kinds of copy
    // are played.
    const std::string text = "menu Games\n"
                             "clip Marker 16 112\n"
                             "rect Marker.frame 0 0 68 68 255 225 120\n"
                             "clip Strip 0 0\n"
                             "image under.tga 2 3 40 30 1 2 3 Strip\n"
                             "list addGame - btnGame_% 20 116 60 60 210 180 90 76 0 Go GetTitle\n"
                             "pictures addGame icon%.tga 2 4 4 52 52\n"
                             "added addGame ChangeIconFor icon%.tga\n"
                             "also addGame Also\n"
                             "press addGame Pressed\n"
                             "call addGame activeGame\n"
                             "relay choose GetTitle ChangeIcon\n"
                             "select activeGame addGame = Marker GetTitle StartToLoad\n"
                             "select nextGame addGame 1 - StartToLoad\n"
                             "button btnGo 370 270 100 40 90 170 90 ReadyToGo\n";
    SMovieDescription movie;
    std::string error;
    ASSERT_TRUE(SMovieDescription::parse(text, "g.menu", movie, error)) << error;
    ASSERT_EQ(movie.Images.size(), 1u);
    EXPECT_EQ(movie.Images[0].Clip, "Strip");
    ASSERT_EQ(movie.ListPictures.size(), 1u);
    // The template is filled with the numbers 1 and 2, so the last picture is icon2.tga.
    EXPECT_EQ(movie.listImages(movie.ListPictures[0]).back().Name, "icon2.tga");
    ASSERT_EQ(movie.Lists.size(), 1u);
    // The lines "also", "call" and "press" work on a list as they do on a button, and each copy
    // then acts on them with its own argument, place or name.
    EXPECT_EQ(movie.Lists[0].More, std::vector<std::string>{"Also"});
    EXPECT_EQ(movie.Lists[0].Calls, std::vector<std::string>{"activeGame"});
    EXPECT_EQ(movie.Lists[0].NamePressCommand, "Pressed");

    // The first picture painted, the second the list's colour fading.
    tools::content::PictureSource::Pictures painted;
    painted["icon1.tga"] = {1, 1, {{9, 8, 7, 255}}};
    test::MovieRunner runner;
    runner.play(movie.builder(painted).bytes());
    runner.step();
    // All three must be exported under their names, though only icon1.tga was handed over as
    // painted.
    for (const char* name : {"under.tga", "icon1.tga", "icon2.tga"})
        EXPECT_NE(runner.Movie->get_movie_definition()->get_exported_resource(name), nullptr)
            << name;
    auto* root = static_cast<swfplayer::sprite_instance*>(runner.Movie->get_root_movie());
    swfplayer::as_value value;
    ASSERT_TRUE(root->get_member("Games", &value));
    auto* games = dynamic_cast<swfplayer::sprite_instance*>(value.to_object());
    ASSERT_NE(games, nullptr);
    const auto member = [games](const std::string& clip, const char* name) {
        swfplayer::as_value v;
        if (!games->get_member(clip.c_str(), &v) || !v.to_object() ||
            !v.to_object()->get_member(name, &v))
            return std::string("none");
        return std::string(v.to_string());
    };
    // Empties the list first, so what comes back belongs to this one call. It also means that a
    // later check of s_sent cannot see what came before the last call.
    const auto call = [&](const char* name, std::vector<swfplayer::as_value> args) {
        s_sent.clear();
        games->call_method(name, args.data(), static_cast<int>(args.size()));
        return s_sent;
    };
    swfplayer::register_fscommand_callback(recordCommand);
    using Sent = std::vector<std::string>;

    // Each copy tells its picture's name with its argument as it is added;
    // copies past the pictures' count have none.
    EXPECT_EQ(call("addGame", {swfplayer::as_value("a")}),
              (Sent{"ChangeIconFor(icon1.tga,a)", "GetTitle(a)"}));
    // Only the first copy added sends GetTitle as well; this one and the next tell just their
    // picture.
    EXPECT_EQ(call("addGame", {swfplayer::as_value("b")}), Sent{"ChangeIconFor(icon2.tga,b)"});
    EXPECT_EQ(call("addGame", {swfplayer::as_value("c")}), Sent{"ChangeIconFor(icon3.tga,c)"});
    // Counts what the copy holds on its display list, or -1 if it is no sprite. A copy with a
    // picture has one child more than a plain one.
    const auto children = [&](const char* copy) {
        swfplayer::as_value v;
        games->get_member(copy, &v);
        auto* sprite = dynamic_cast<swfplayer::sprite_instance*>(v.to_object());
        return sprite ? sprite->get_display_list().size() : -1;
    };
    EXPECT_EQ(children("btnGame_1"), 2);
    EXPECT_EQ(children("btnGame_2"), 2);
    // The third copy has no picture of its own, although its adding still told the name icon3.tga
    // by the template.
    EXPECT_EQ(children("btnGame_3"), 1);
    // One relay may name several commands; they go out in the order written, each with the
    // argument.
    EXPECT_EQ(call("choose", {swfplayer::as_value("b")}), (Sent{"GetTitle(b)", "ChangeIcon(b)"}));

    // Selecting by place moves the marker by the copy's offset; stepping on
    // from the last comes round to the first.
    const struct
    {
        // The rows run in order on one movie, and a step starts from the place the row before
        // left. The first finds nothing chosen and goes to the first copy. From place 2 of three
        // copies the next step comes round to "a". Places outside the list are not wrapped by
        // remainder: 5 goes to the first copy, though 5 modulo 3 would be the third, and -1 goes
        // to the last.
        const char* Function;
        double Place;
        Sent Commands;
        // The marker's own x plus the copy's offset from the first: 16 + 2 * 76 = 168. It stays
        // put for nextGame, which has no marker.
        const char* MarkerX;
    } selections[] = {
        {"nextGame", 0, {"StartToLoad(a)"}, "16"},
        {"activeGame", 2, {"GetTitle(c)", "StartToLoad(c)"}, "168"},
        {"nextGame", 0, {"StartToLoad(a)"}, "168"},
        {"nextGame", 0, {"StartToLoad(b)"}, "168"},
        {"activeGame", 5, {"GetTitle(a)", "StartToLoad(a)"}, "16"},
        {"activeGame", -1, {"GetTitle(c)", "StartToLoad(c)"}, "168"},
    };
    for (const auto& s : selections) {
        // Only activeGame takes a place; for nextGame the Place in the row is unused and no
        // argument is passed.
        const std::vector<swfplayer::as_value> args =
            std::string(s.Function) == "activeGame" ? std::vector<swfplayer::as_value>{s.Place}
                                                    : std::vector<swfplayer::as_value>{};
        EXPECT_EQ(call(s.Function, args), s.Commands) << s.Function << " " << s.Place;
        EXPECT_EQ(member("Marker", "_x"), s.MarkerX) << s.Function << " " << s.Place;
    }
    // The list has a vertical step of 0, so the marker keeps its own y.
    EXPECT_EQ(member("Marker", "_y"), "112");

    // A copy pressed sends its name; released, its commands with its
    // argument, then it calls the function with its place.
    auto* second = dynamic_cast<swfplayer::sprite_instance*>([&] {
        // The second copy is looked up by its name, which counts from 1; its place in the list is
        // 1, counted from 0.
        swfplayer::as_value v;
        games->get_member("btnGame_2", &v);
        return v.to_object();
    }());
    ASSERT_NE(second, nullptr);
    s_sent.clear();
    second->call_method("onPress", nullptr, 0);
    // The press sends the copy's own name, not the argument it was added with.
    EXPECT_EQ(s_sent, Sent{"Pressed(btnGame_2)"});
    s_sent.clear();
    second->goto_labeled_frame("released");
    runner.step();
    // The order is fixed: the list's command, the one from "also", then the called activeGame with
    // place 1, which sends its own two for the same copy.
    EXPECT_EQ(s_sent, (Sent{"Go(b)", "Also(b)", "GetTitle(b)", "StartToLoad(b)"}));
    // 16 + 1 * 76 = 92, so the release really passed the copy's place to the function.
    EXPECT_EQ(member("Marker", "_x"), "92");
    // The look of the release plays, then the copy rests, sending nothing more.
    second->set_play_state(swfplayer::character::PLAY);
    // Plays as many frames as one section of a button has, taken from the builder so that the test
    // follows a change of its length.
    for (int i = 0; i < tools::swf::MenuBuilder::s_sectionFrames; ++i)
        runner.step();
    EXPECT_EQ(second->get_current_frame(), 0);
    EXPECT_EQ(second->get_play_state(), swfplayer::character::STOP);
    // Still the four from the release: going back to rest must not run the commands a second time.
    EXPECT_EQ(s_sent.size(), 4u);
    // Resumed, the movie shows its buttons and copies at rest again.
    auto* go = dynamic_cast<swfplayer::sprite_instance*>([&] {
        swfplayer::as_value v;
        games->get_member("btnGo", &v);
        return v.to_object();
    }());
    ASSERT_NE(go, nullptr);
    // Both are moved off their rest frame without a step. The two checks that follow make sure of
    // it, so that onResume has something to put back.
    go->goto_labeled_frame("released");
    second->goto_labeled_frame("released");
    EXPECT_NE(second->get_current_frame(), 0);
    EXPECT_NE(go->get_current_frame(), 0);
    call("onResume", {});
    EXPECT_EQ(second->get_current_frame(), 0);
    EXPECT_EQ(go->get_current_frame(), 0);
    swfplayer::register_fscommand_callback(nullptr);
}

TEST(MovieDescription, ListCopiesShowTheMarksOfTheirSecondArgument)
{
    // Two pips for rank 2, one grey slot for rank 0, over a copy 60 wide.
    const std::string text = "menu Recipes\n"
                             "list addRecipe - btn_% 20 16 60 40 180 120 60 0 48 Go\n"
                             "pictures addRecipe icon%.tga 1 2 2 30 30\n"
                             "mark addRecipe rank 0 40 10 16 8 90 90 90\n"
                             "mark addRecipe rank 2 40 10 6 8 200 200 60\n"
                             "mark addRecipe rank 2 50 10 6 8 200 200 60\n"
                             "clear clearRecipes addRecipe\n";
    SMovieDescription movie;
    std::string error;
    ASSERT_TRUE(SMovieDescription::parse(text, "r.menu", movie, error)) << error;
    // The text has three mark lines but yields two marks, since the two lines for rank 2 share a
    // name and become one mark with two rectangles. Its pips are therefore shown and hidden
    // together.
    ASSERT_EQ(movie.Lists.size(), 1u);
    const auto& marks = movie.Lists[0].Marks;
    ASSERT_EQ(marks.size(), 2u);
    // Group and value joined; this is also the name under which the mark is found in a copy.
    EXPECT_EQ(marks[0].Name, "rank0");
    EXPECT_EQ(marks[1].Name + " " + marks[1].Value, "rank2 2");
    ASSERT_EQ(marks[1].Rects.size(), 2u);
    // The mark's x of 50 pixels on the copy, in twips.
    EXPECT_EQ(marks[1].Rects[1].first.XMin, 50 * 20);

    test::MovieRunner runner;
    runner.play(movie.builder().bytes());
    runner.step();
    auto* root = static_cast<swfplayer::sprite_instance*>(runner.Movie->get_root_movie());
    swfplayer::as_value value;
    ASSERT_TRUE(root->get_member("Recipes", &value));
    auto* recipes = dynamic_cast<swfplayer::sprite_instance*>(value.to_object());
    ASSERT_NE(recipes, nullptr);
    // Looks the copy up anew on each use, because clearRecipes empties the list and btn_1 is added
    // again afterwards. A missing copy gives a null pointer.
    const auto copy = [recipes](const char* name) {
        swfplayer::as_value v;
        recipes->get_member(name, &v);
        return dynamic_cast<swfplayer::sprite_instance*>(v.to_object());
    };
    // Joins the names of all visible marks. Two showing at once would read "rank0rank2", so
    // comparing with one name also proves that the other is hidden.
    const auto shown = [&](const char* name) {
        std::string marks;
        for (const char* mark : {"rank0", "rank2"}) {
            swfplayer::as_value v;
            swfplayer::sprite_instance* c = copy(name);
            if (c && c->get_member(mark, &v) && v.to_object() &&
                v.to_object()->get_member("_visible", &v) && v.to_bool())
                marks += mark;
        }
        return marks;
    };
    // The first copy has the picture's template, the others the plain one;
    // a value without a mark, or none, shows none.
    const struct
    {
        // Copies are numbered in the order they are added, so the rows must stay in this order to
        // match their names.
        const char* Copy;
        // The second argument chooses the mark. The number 2 and the text "2" must find the same
        // one, 1 has no mark, and the last row leaves the argument out.
        std::vector<swfplayer::as_value> Args;
        const char* Shown;
    } cases[] = {
        {"btn_1", {swfplayer::as_value("Soup"), swfplayer::as_value(2)}, "rank2"},
        {"btn_2", {swfplayer::as_value("Cake"), swfplayer::as_value(0)}, "rank0"},
        {"btn_3", {swfplayer::as_value("Tart"), swfplayer::as_value("2")}, "rank2"},
        {"btn_4", {swfplayer::as_value("Stew"), swfplayer::as_value(1)}, ""},
        {"btn_5", {swfplayer::as_value("Rice")}, ""},
    };
    for (const auto& c : cases) {
        recipes->call_method("addRecipe", c.Args.data(), static_cast<int>(c.Args.size()));
        EXPECT_EQ(shown(c.Copy), c.Shown) << c.Copy;
    }
    // Focused, pressed and rewound on resume, a copy keeps its mark.
    copy("btn_1")->goto_labeled_frame("focus_in");
    // The two copies are put into different looks, one focused and one pressed, and a frame is
    // played so that whatever those looks place on the copy is there before the resume.
    copy("btn_2")->goto_labeled_frame("pressed");
    runner.step();
    // Takes both copies back to the first frame, where a mark that belonged to one look only would
    // be lost or shown wrongly.
    recipes->call_method("onResume", nullptr, 0);
    EXPECT_EQ(copy("btn_1")->get_current_frame(), 0);
    EXPECT_EQ(shown("btn_1") + " " + shown("btn_2"), "rank2 rank0");
    // Filled again, the same place shows the new value's mark.
    recipes->call_method("clearRecipes", nullptr, 0);
    // Clearing starts the numbering again, so this copy is btn_1 and not btn_6. It showed rank2
    // before and gets the value 0 now, so an old mark left behind would be seen.
    const swfplayer::as_value again[] = {swfplayer::as_value("Soup"), swfplayer::as_value(0)};
    recipes->call_method("addRecipe", again, 2);
    EXPECT_EQ(shown("btn_1"), "rank0");
}

// "added" with "#" after the command sends the copy's place on the list
// (from 0) where the function's argument would go.
TEST(MovieDescription, AddedCopiesCanTellTheirPlaceInstead)
{
    SMovieDescription movie;
    std::string error;
    // The template names no existing pictures: "added" only sends the name and does not need a
    // "pictures" line.
    ASSERT_TRUE(SMovieDescription::parse("menu Strip\n"
                                         "list addRecipe - r_% 0 200 40 40 1 2 3 40 0 Go\n"
                                         "added addRecipe ChangeIconFor# strip%.tga\n",
                                         "s.menu", movie, error))
        << error;
    test::MovieRunner runner;
    runner.play(movie.builder().bytes());
    runner.step();
    swfplayer::as_value value;
    ASSERT_TRUE(runner.Movie->get_root_movie()->get_member("Strip", &value));
    auto* strip = dynamic_cast<swfplayer::sprite_instance*>(value.to_object());
    ASSERT_NE(strip, nullptr);
    swfplayer::register_fscommand_callback(recordCommand);
    s_sent.clear();
    // The arguments are titles on purpose. They must not turn up in the commands, where the place
    // is sent instead.
    for (const char* name : {"Risotto", "Soup"}) {
        swfplayer::as_value argument(name);
        strip->call_method("addRecipe", &argument, 1);
    }
    swfplayer::register_fscommand_callback(nullptr);
    // Picture names count from 1 while places count from 0, so the first copy sends strip1.tga
    // with 0.
    EXPECT_EQ(s_sent, (std::vector<std::string>{"ChangeIconFor(strip1.tga,0)",
                                                "ChangeIconFor(strip2.tga,1)"}));
}

// A field two lines of its text tall or more is written multiline, laying
// its lines from its top; a shorter one is not, and centres its line.
TEST(MovieDescription, FieldsTwoLinesTallAreMultiline)
{
    SMovieDescription movie;
    std::string error;
    // Two lines of size 14 need 28 pixels: Desc with 44 is above that and Exact with 28 meets it
    // to the pixel. Title has 24 where two lines of 18 would need 36.
    ASSERT_TRUE(SMovieDescription::parse("menu Page\n"
                                         "textfield Desc 0 0 200 44 14 \"a\"\n"
                                         "textfield Exact 0 60 200 28 14 \"b\"\n"
                                         "textfield Title 0 100 200 24 18 \"c\"\n",
                                         "p.menu", movie, error))
        << error;
    test::MovieRunner runner;
    runner.play(movie.builder().bytes());
    runner.step();
    swfplayer::as_value value;
    ASSERT_TRUE(runner.Movie->get_root_movie()->get_member("Page", &value));
    auto* page = dynamic_cast<swfplayer::sprite_instance*>(value.to_object());
    ASSERT_NE(page, nullptr);
    for (const auto& [name, multiline] :
         {std::pair<const char*, bool>{"Desc", true}, {"Exact", true}, {"Title", false}}) {
        swfplayer::as_value field, flag, wrap;
        ASSERT_TRUE(page->get_member(name, &field)) << name;
        ASSERT_NE(field.to_object(), nullptr) << name;
        ASSERT_TRUE(field.to_object()->get_member("multiline", &flag)) << name;
        // Wrapping goes together with multiline: a field of one line must not break its text.
        ASSERT_TRUE(field.to_object()->get_member("wordWrap", &wrap)) << name;
        EXPECT_EQ(flag.to_bool(), multiline) << name;
        EXPECT_EQ(wrap.to_bool(), multiline) << name;
    }
}

namespace
{

//! A page with a field "Word.Text" and another one, played for a frame.
class TwoFieldPage : public ::testing::Test
{
protected:
    //! Plays the description and finds "Word.Text" and the page's member
    //! `other`.
    void play(const std::string& description, const char* other)
    {
        // The ASSERT macros return from this function only and not from the test that calls it.
        // The tests therefore wrap the call in ASSERT_NO_FATAL_FAILURE, without which they would
        // go on with null pointers.
        SMovieDescription movie;
        std::string error;
        ASSERT_TRUE(SMovieDescription::parse(description, "p.menu", movie, error)) << error;
        Runner.play(movie.builder().bytes());
        Runner.step();
        swfplayer::as_value page, word, text, plain;
        ASSERT_TRUE(Runner.Movie->get_root_movie()->get_member("Page", &page));
        ASSERT_NE(page.to_object(), nullptr);
        ASSERT_TRUE(page.to_object()->get_member("Word", &word));
        ASSERT_NE(word.to_object(), nullptr);
        ASSERT_TRUE(word.to_object()->get_member("Text", &text));
        ASSERT_TRUE(page.to_object()->get_member(other, &plain));
        // The casts give null when a member is not a text field, which the two checks below catch.
        Word = dynamic_cast<swfplayer::edit_text_character*>(text.to_object());
        Other = dynamic_cast<swfplayer::edit_text_character*>(plain.to_object());
        ASSERT_NE(Word, nullptr);
        ASSERT_NE(Other, nullptr);
    }

    // Kept in the fixture because the two pointers after it refer to fields of the movie it plays
    // and do not own them; it has to live as long as they are used.
    test::MovieRunner Runner;
    swfplayer::edit_text_character* Word = nullptr;
    swfplayer::edit_text_character* Other = nullptr;
};

} // namespace

TEST_F(TwoFieldPage, AnOutlinedFieldIsPlacedWithAnOpaqueGlowOfItsColourAndWidth)
{
    // The second field is made by "field" from a sheet and a key and not by "textfield", so its
    // member name is put together from them: MENU and PLAIN give LC_MENU_PLAIN.
    ASSERT_NO_FATAL_FAILURE(play("menu Page\n"
                                 "clip Word 0 0\n"
                                 "textfield Word.Text 0 0 200 50 36 \"a\"\n"
                                 "outline Word.Text 20 30 40 3\n"
                                 "field MENU PLAIN 0 60 200 28 14 \"b\"\n",
                                 "LC_MENU_PLAIN"));
    ASSERT_EQ(Word->get_effect().m_filters.size(), 1);
    const swfplayer::filter& glow = Word->get_effect().m_filters[0];
    EXPECT_EQ(glow.m_id, swfplayer::filter::GLOW);
    // The colour 20 30 40 is 14 1e 28 in hexadecimal, behind a full alpha of ff.
    EXPECT_EQ(glow.m_color, 0xff141e28u);
    // The width of 3 pixels becomes the blur in both directions.
    EXPECT_EQ(glow.m_blur_x, 3.f);
    EXPECT_EQ(glow.m_blur_y, 3.f);
    // The strength does not come from the "outline" line, which gives only a colour and a width.
    EXPECT_EQ(glow.m_glow_level, 10);
    // The outline belongs to the one field named and must not spread to others on the page.
    EXPECT_EQ(Other->get_effect().m_filters.size(), 0);
}

TEST_F(TwoFieldPage, ACentredFieldCentresItsLines)
{
    // The two fields differ in the "centre" line, which has to come after the field it names.
    ASSERT_NO_FATAL_FAILURE(play("menu Page\n"
                                 "clip Word 0 0\n"
                                 "textfield Word.Text 0 0 200 50 36 \"a\"\n"
                                 "centre Word.Text\n"
                                 "textfield Plain 0 60 200 28 14 \"b\"\n",
                                 "Plain"));
    // The alignment is read from the field's definition, while the outline's glow in the test
    // above sits on the placed field. The plain field shows that left is the default.
    EXPECT_EQ(Word->get_def()->m_alignment, swfplayer::edit_text_character_def::ALIGN_CENTER);
    EXPECT_EQ(Other->get_def()->m_alignment, swfplayer::edit_text_character_def::ALIGN_LEFT);
}
