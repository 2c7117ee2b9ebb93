/*
 * Builds small paks of string tables and checks what GetString answers for them. A table is a pair
 * of records, ".off" with a count and end offsets and ".bin" with zero-terminated texts. The
 * fixture puts them in an archive, lets StringManager load them and takes the archive away again,
 * so the lookups that follow rest on what load() kept. Anything that cannot be answered gives "?".
 */
#include "online/text/StringManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/game/CVantor.h"
#include "online/res/CVantorResFile.h"
#include "online/res/CVantorResourceManager.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/OnlineTest.h"

using namespace vantor;
using test::Bytes;

namespace
{

//! The ".off" and ".bin" records of a table of texts.
void addTable(std::vector<std::pair<std::string, Bytes>>& records, const std::string& stem,
              const std::vector<std::string>& texts, int count)
{
    test::ByteWriter offsets, block;
    offsets.u16(uint16_t(count));
    uint16_t end = 0;
    for (const std::string& text : texts) {
        block.text(text).u8(0);
        // The offset stored is where the text ends, past its zero: "en0" and "en1" give 4 and 8. A
        // text starts where the one before it ended, the first at 0.
        end = uint16_t(end + text.size() + 1);
        offsets.u16(end);
    }
    records.emplace_back(stem + ".off", offsets.take());
    records.emplace_back(stem + ".bin", block.take());
}

std::vector<std::string> table(const std::string& prefix)
{
    std::vector<std::string> texts;
    for (int i = 0; i < StringManager::kStrings; ++i)
        texts.push_back(prefix + std::to_string(i));
    return texts;
}

class OnlineStrings : public test::OnlineTest
{
protected:
    void load(const std::vector<std::pair<std::string, Bytes>>& records, int language)
    {
        writeResource("vtr_str.pak", test::pakOf(records, 0));
        Main = std::make_unique<CVantor>(nullptr, nullptr, nullptr, language, nullptr, false);
        Main->m_pResourceManager = new CVantorResourceManager();
        ASSERT_TRUE(Archive.Open("vtr_str.pak"));
        // The archive must be added before load() reads the tables.
        Main->m_pResourceManager->AddResFile(&Archive);
        Main->m_pStringManager = new StringManager();
        EXPECT_EQ(Main->m_pStringManager->load(), 0);
        Main->m_pResourceManager->RemoveResFile(&Archive);
    }
    void TearDown() override
    {
        // Main goes while the archive object it was given still exists.
        Main.reset();
        Archive.Close();
        OnlineTest::TearDown();
    }

    std::unique_ptr<CVantor> Main;
    CVantorResFile Archive;
};

} // namespace

TEST_F(OnlineStrings, TextsComeByIdInTheCurrentLanguage)
{
    std::vector<std::pair<std::string, Bytes>> records;
    std::vector<std::string> english = table("en");
    english[7] = "two|lines";
    addTable(records, "EN", english, StringManager::kStrings);
    addTable(records, "DE", table("de"), StringManager::kStrings);
    // French holds fewer strings than its count says; Italian fewer than 245.
    addTable(records, "FR", table("fr"), 300);
    std::vector<std::string> italian = table("it");
    italian.resize(10);
    addTable(records, "IT", italian, 10);
    // Spanish has a negative count.
    addTable(records, "SP", table("sp"), -1);
    load(records, 1);

    struct SCase
    {
        int Id, Language;
        const char* Text;
    };
    // Language -1 means the current one, here 1, which reads the EN table just as 0 does. Id 244
    // is the last valid one, and no table was written for language 6.
    for (const SCase& c : {SCase{0, -1, "en0"}, SCase{244, -1, "en244"}, SCase{245, -1, "?"},
                           SCase{-1, -1, "?"}, SCase{7, 0, "two\nlines"}, SCase{3, 1, "en3"},
                           SCase{244, 2, "de244"}, SCase{244, 3, "fr244"}, SCase{9, 4, "it9"},
                           SCase{10, 4, "?"}, SCase{0, 5, "?"}, SCase{0, 6, "?"}}) {
        EXPECT_STREQ(GetString(c.Id, c.Language), c.Text) << c.Id << " in " << c.Language;
    }
}

TEST_F(OnlineStrings, MissingTablesAndEndsOutsideTheTextAnswerQuestionMarks)
{
    test::ByteWriter offsets;
    // Three ends for a block of 8 bytes. Text 0 is bytes 0 to 4. Text 1 would end at 60000, past
    // the block, and text 2 would start there, so it fails too although its own end, 8, fits.
    offsets.u16(3).u16(4).u16(60000).u16(8);
    test::ByteWriter block;
    block.text("abc").u8(0).text("def").u8(0);
    load({{"EN.off", offsets.take()}, {"EN.bin", block.take()}}, 0);
    EXPECT_STREQ(GetString(0, -1), "abc");
    EXPECT_STREQ(GetString(1, -1), "?");
    EXPECT_STREQ(GetString(2, -1), "?");
    EXPECT_STREQ(GetString(0, 2), "?");
}
