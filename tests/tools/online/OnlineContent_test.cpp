/*
 * Checks that lists of fonts, menu pieces, flags and strings are refused, when malformed, with an
 * error that says where or why, and that a good menu list becomes a sprite. The broken lists share
 * one table and one loop, with menuOf giving the menu reader the same shape as the others. The
 * good list is loaded back through CVantorASprite, so the checks look at frames and modules as a
 * reader of the sprite sees them. Another test gives PakWriter names whose hashes clash. The
 * DejaVu fonts must be installed under /usr/share for these tests to pass.
 */
#include "tools/online/OnlineContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/sprite/CVantorASprite.h"
#include "tools/online/PakWriter.h"

using tools::online::OnlineContent;
using tools::online::PakWriter;

namespace
{

// One list that must be refused: Read is given Text, and the error it leaves must contain Message.
// Name just labels a failure.
struct SBadList
{
    const char* Name;
    bool (*Read)(const std::string&, const std::string&, std::vector<PakWriter::Record>&,
                 std::string&);
    std::string Text;
    const char* Message;
};

// Passes null for the string table, which is why a label such as @3 in the cases ends in "names no
// string".
bool menuOf(const std::string& text, const std::string& name,
            std::vector<PakWriter::Record>& records, std::string& error)
{
    return OnlineContent::menu(text, name, nullptr, records, error);
}

// Repeats one well-formed line, so that a list of 82 is refused for its count and not for its
// form.
std::string flagLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "US 1 2 3 4 5 6\n";
    return text;
}

} // namespace

TEST(OnlineContent, MalformedListsNameTheirLine)
{
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const SBadList cases[] = {
        {"font index", OnlineContent::fonts, "15 12 " + font + "\n", "list:1:"},
        {"font twice", OnlineContent::fonts, "1 12 " + font + "\n1 14 " + font + "\n", "list:2:"},
        {"font missing", OnlineContent::fonts, "1 12 " + font + "\n", "font 2 is missing"},
        {"font file", OnlineContent::fonts, "1 12 /no/such.ttf\n", "cannot read the font"},
        {"menu frame", menuOf, "font " + font + " " + font + "\n294 rect 0 0 4 4\n", "list:2:"},
        {"menu size", menuOf, "# a comment with \"quotes\n0 rect 0 0 481 4\n", "list:2:"},
        {"menu role", menuOf, "0 sphere 0 0 4 4\n", "list:1:"},
        {"menu option", menuOf, "0 rect 0 0 4 4 fill\n", "list:1:"},
        {"menu string", menuOf, "0 button 0 0 40 20 label=@3\n", "names no string"},
        {"menu sets", menuOf, "290 rect 0 0 4 4 sets=1\n", "run past frame 293"},
        {"menu rect", menuOf, "rect 0 0 0 4\n", "list:1:"},
        {"menu font", menuOf, "0 rect 0 0 4 4\n", "no label font"},
        {"menu painter", menuOf, "font " + font + " " + font + "\n0 rect 0 0 4 4 radius=x\n",
         "radius=x"},
        {"menu painter's line", menuOf,
         "font " + font + " " + font + "\n\n0 rect 0 0 4 4 radius=nan\n", "list:3: rect: "},
        {"flag colour", OnlineContent::flags, "US 1 2 3 4 5 256\n", "list:1:"},
        {"flag count", OnlineContent::flags, flagLines(82), "83 flags expected"},
        {"string order", OnlineContent::strings, "1\ta\t-\tb\tc\td\te\n", "245 strings"},
    };
    for (const SBadList& c : cases) {
        std::vector<PakWriter::Record> records;
        std::string error;
        EXPECT_FALSE(c.Read(c.Text, "list", records, error)) << c.Name;
        EXPECT_NE(error.find(c.Message), std::string::npos) << c.Name << ": " << error;
    }
}

// The hashes are compared first because the refusal means something only while the two names
// really clash: 97 × 31 + 64 and 98 × 31 + 33 are both 3071.
TEST(OnlineContent, ArchivesRefuseNamesSharingAHash)
{
    // 'a' × 31 + '@' is 'b' × 31 + '!'.
    ASSERT_EQ(PakWriter::hash("a@"), PakWriter::hash("b!"));
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(PakWriter::build({{"a@", {1}}, {"b!", {2}}}, 0, out, error));
    EXPECT_NE(error.find("share a hash"), std::string::npos);
    EXPECT_TRUE(PakWriter::build({{"a", {1}}, {"b", {2}}}, 1, out, error));
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[4], 1);
}

TEST(OnlineContent, MenuPiecesTakeTheirPlacesAndLanguages)
{
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    const std::string sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    tools::strings::SStringTable texts;
    texts.Keys = {"0", "1"};
    // The "-" column adds no picture: the first key gives Yes, Ja, Oui, Sì and Sí, the second just
    // OK.
    texts.Texts = {{"Yes", "-", "Ja", "Oui", "Sì", "Sí"}, {"OK", "-", "OK", "OK", "OK", "OK"}};
    const std::string text = "font " + bold + " " + sans +
                             "\n"
                             "10 button 100 200 60 30 label=@0 sets=2\n"
                             "30 button 5 6 40 20 label=@1 sets=1\n"
                             "40 rect 0 0 4 4 fill=FF0000\n"
                             "40 rect 8 -2 4 4 fill=FF0000\n"
                             "rect 41 1 2 3 4\n";
    std::vector<PakWriter::Record> records;
    std::string error;
    ASSERT_TRUE(OnlineContent::menu(text, "menu", &texts, records, error)) << error;
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[0].first, "menu.bsprite");
    CVantorASprite sprite;
    ASSERT_TRUE(sprite.Load(records[0].second.data(), int(records[0].second.size()), 0));
    ASSERT_EQ(sprite.GetFrameCount(), 294);

    // A piece keeps its place in the frame, and the frame its bounds.
    EXPECT_EQ(sprite.GetFrameModuleX(10, 0), 100);
    EXPECT_EQ(sprite.GetFrameModuleY(10, 0), 200);
    EXPECT_EQ(sprite.GetFrameModuleWidth(10, 0), 60);
    // The width is 60 and not 160, as the bounds start at the piece and not at the frame's origin.
    EXPECT_EQ(sprite.GetFrameWidth(10), 60);
    // Two pieces of one frame; the same look is one module.
    ASSERT_EQ(sprite.GetFrameModuleCount(40), 2);
    EXPECT_EQ(sprite.GetFrameModuleY(40, 1), -2);
    // The squares cover x from 0 to 4 and 8 to 12, and y from 0 to 4 and -2 to 2, so together they
    // span 12 by 6.
    EXPECT_EQ(sprite.GetFrameWidth(40), 12);
    EXPECT_EQ(sprite.GetFrameHeight(40), 6);
    // A set rectangle, an empty frame.
    EXPECT_EQ(sprite.GetFrameModuleCount(41), 0);
    // The size comes from the "rect 41 1 2 3 4" line alone, as the frame has no module to measure.
    EXPECT_EQ(sprite.GetFrameWidth(41), 3);
    EXPECT_EQ(sprite.GetFrameHeight(41), 4);
    EXPECT_EQ(sprite.GetFrameModuleCount(0), 0);
    EXPECT_EQ(sprite.GetFrameWidth(0), 0);

    // Picture sets 2 frames apart, in place; English, German, French,
    // Spanish and Italian words are five pictures, a word the same in every
    // language one: with the shared square, seven modules.
    for (int frame = 10; frame <= 18; frame += 2) {
        ASSERT_EQ(sprite.GetFrameModuleCount(frame), 1) << frame;
        EXPECT_EQ(sprite.GetFrameModuleX(frame, 0), 100) << frame;
    }
    for (int frame = 30; frame < 35; ++frame)
        EXPECT_EQ(sprite.GetFrameModuleCount(frame), 1) << frame;
    // Five words of the first button, one OK and one red square make 5 + 1 + 1.
    EXPECT_EQ(sprite.GetModuleCount(), 7);
}
