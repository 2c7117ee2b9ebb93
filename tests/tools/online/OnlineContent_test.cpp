#include "tools/online/OnlineContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/online/PakWriter.h"

using tools::online::OnlineContent;
using tools::online::PakWriter;

namespace
{

struct SBadList
{
    const char* Name;
    bool (*Read)(const std::string&, const std::string&, std::vector<PakWriter::Record>&,
                 std::string&);
    std::string Text;
    const char* Message;
};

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
        {"menu frame", OnlineContent::menu, "font " + font + " 10\n294 4 4 1 2 3 0 0\n", "list:2:"},
        {"menu size", OnlineContent::menu, "# a comment with \"quotes\n0 481 4 1 2 3 0 0\n",
         "list:2:"},
        {"menu font", OnlineContent::menu, "0 4 4 1 2 3 0 0\n", "no label font"},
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
