/*
 * Checks how StringManager loads string sheets and finds texts in them. A sheet is an index file
 * of keys, shared by the languages, plus one text file per language; a key's position in the index
 * picks the text at the same position. Each file-based test writes its sheets first, then calls
 * switchPack, which does the reading, and then looks texts up by key or by an LC_ reference. The
 * other cases feed it missing, shortened and mismatched files, where the answer is an empty text
 * and not a null pointer.
 */
#include "game/text/StringManager.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/core/Application.h"
#include "game/io/FileSystemIPhone.h"
#include "tests/support/GameTest.h"
#include "tools/strings/StringTableWriter.h"

using tools::strings::SStringTable;
using tools::strings::StringTableWriter;

namespace
{

class StringManagerTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Text = AppDir + "data2/text/";
        writeFile(Text + ".keep", "");
        // The file system is in place before a pack is switched to. Creating the StringManager
        // ahead of the sheets is fine, since the tests write them before their first switchPack.
        Application::GetInstance()->m_FileSystem = new FileSystemIPhone();
        Strings = new StringManager();
        Application::GetInstance()->m_Strings = Strings;
    }

    //! A sheet whose text of each key in each pack is "<key>/<pack code>".
    void writeSheet(const char* sheet, const std::vector<std::string>& keys)
    {
        SStringTable table;
        for (const std::string& key : keys) {
            table.Keys.push_back(key);
            std::array<std::string, 6> texts;
            // The text names both its key and its pack, as in "TIME/FR", so a mismatch shows at
            // once whether the wrong row or the wrong language was read.
            for (int pack = 0; pack < 6; ++pack)
                texts[pack] = key + "/" + StringManager::getLangStr(pack);
            table.Texts.push_back(texts);
        }
        std::string error;
        ASSERT_TRUE(StringTableWriter::writeSheet(table, Text, sheet, error)) << error;
    }

    // The two sheets share no key and differ in length, so a lookup that went to the wrong sheet
    // could not pass by chance.
    void writeBoth()
    {
        writeSheet("game", {"SCORE", "TIME"});
        writeSheet("menu", {"TITLE", "PLAY_NOW", "START"});
    }

    std::string Text;
    StringManager* Strings = nullptr;
};

} // namespace

TEST_F(StringManagerTest, TextsAreFoundByKeyInTheCurrentPack)
{
    writeBoth();
    EXPECT_TRUE(Strings->switchPack(StringManager::EN));
    EXPECT_STREQ(Strings->getString("SCORE", StringManager::game), "SCORE/EN");
    EXPECT_STREQ(Strings->getString("PLAY_NOW", StringManager::menu), "PLAY_NOW/EN");
    // SCORE exists, but in the other sheet: a lookup stays within the sheet it is given and
    // answers "" for a key not found there.
    EXPECT_STREQ(Strings->getString("SCORE", StringManager::menu), "");
    EXPECT_STREQ(Strings->getString("ABSENT", StringManager::game), "");
    Strings->switchPack(StringManager::FR);
    EXPECT_STREQ(Strings->getString("TIME", StringManager::game), "TIME/FR");
}

TEST_F(StringManagerTest, ReferencesNameTheSheetCaseBlindAndTheKeyExactly)
{
    writeBoth();
    Strings->switchPack(StringManager::DE);
    // A reference is LC_, a sheet name, an underscore and the key, which may hold underscores
    // itself: LC_Menu_PLAY_NOW splits into Menu and PLAY_NOW. Null means the name is no reference
    // to a known sheet, while "" means the sheet is known but the key is not. Callers rely on that
    // difference.
    struct Case
    {
        const char* Uri;
        const char* Expected; // null: no reference
    } cases[] = {
        {"LC_MENU_TITLE", "TITLE/DE"}, {"LC_Menu_PLAY_NOW", "PLAY_NOW/DE"},
        {"LC_game_SCORE", "SCORE/DE"}, {"LC_MENU_title", ""},
        {"LC_MENU_MISSING_KEY", ""},   {"TITLE_LC_X", nullptr},
        {"LC_NOSHEET", nullptr},       {"LC_SOUND_X", nullptr},
    };
    for (const Case& c : cases) {
        const char* got = Strings->getStringURI(c.Uri);
        if (c.Expected)
            EXPECT_STREQ(got, c.Expected) << c.Uri;
        else
            EXPECT_EQ(got, nullptr) << c.Uri;
    }
    // A sheet name of 200 characters must be turned down like any unknown one, whatever room the
    // parser keeps for the name.
    const std::string longSheet = "LC_" + std::string(200, 'a') + "_KEY";
    EXPECT_EQ(Strings->getStringURI(longSheet.c_str()), nullptr);
}

TEST_F(StringManagerTest, PacksAreReadOnceAndKeptWhenSwitchingBack)
{
    writeBoth();
    Strings->switchPack(StringManager::EN);
    Strings->switchPack(StringManager::FR);
    // Files removed now are no longer needed: both packs stay in memory.
    for (const char* suffix : {"english", "french"}) {
        // The text files of both languages go, while the .idx files stay. This has to follow both
        // switches, or the French pack would have nothing to read.
        std::remove((Text + "game." + suffix).c_str());
        std::remove((Text + "menu." + suffix).c_str());
    }
    Strings->switchPack(StringManager::EN);
    EXPECT_STREQ(Strings->getString("START", StringManager::menu), "START/EN");
    Strings->switchPack(StringManager::FR);
    EXPECT_STREQ(Strings->getString("START", StringManager::menu), "START/FR");
}

TEST_F(StringManagerTest, TheFirstOfADuplicatedKeyWins)
{
    SStringTable table;
    // The second A sits at position 2 with a text of its own, but the search ends at position 0
    // and answers "first". The other languages stay empty because only English is read here.
    table.Keys = {"A", "B", "A"};
    table.Texts = {
        {"first", "", "", "", "", ""}, {"b", "", "", "", "", ""}, {"second", "", "", "", "", ""}};
    std::string error;
    ASSERT_TRUE(StringTableWriter::writeSheet(table, Text, "game", error));
    // A sheet without keys still gets its files, so the lookup of X below runs against an empty
    // index.
    writeSheet("menu", {});
    Strings->switchPack(StringManager::EN);
    EXPECT_STREQ(Strings->getString("A", StringManager::game), "first");
    EXPECT_STREQ(Strings->getString("X", StringManager::menu), "");
}

TEST_F(StringManagerTest, MissingFilesLeaveEmptyTextsAndNoMenuSheetWithoutAGameSheet)
{
    writeSheet("menu", {"TITLE"});
    Strings->switchPack(StringManager::EN);
    // The menu files exist, yet switchPack does not get to them once the game sheet has failed.
    // Asking for the menu sheet by itself with preloadPackSheet then loads it, and the text
    // appears without another switch.
    EXPECT_STREQ(Strings->getString("TITLE", StringManager::menu), "");
    EXPECT_FALSE(Strings->preloadPackSheet(StringManager::EN, StringManager::game, false));
    EXPECT_TRUE(Strings->preloadPackSheet(StringManager::EN, StringManager::menu, false));
    EXPECT_STREQ(Strings->getString("TITLE", StringManager::menu), "TITLE/EN");
}

TEST_F(StringManagerTest, ANoPackAndIndexesPastAPackAnswerEmptyTexts)
{
    writeBoth();
    // The English menu file holds one text fewer than the index has keys.
    SStringTable shorter;
    shorter.Keys = {"TITLE", "PLAY_NOW"};
    shorter.Texts = {{"t", "", "", "", "", ""}, {"p", "", "", "", "", ""}};
    // Replaces the English texts alone and leaves the index at three keys. START is found at
    // position 2, but the file holds positions 0 and 1, so the position must be checked against
    // the texts before use.
    writeFile(Text + "menu.english", StringTableWriter::stringFile(shorter, 0));
    Strings->switchPack(static_cast<StringManager::LanguagePack>(-1));
    // The invalid pack is stored as it is, so lookups have to cope with a currentPack of -1.
    EXPECT_EQ(Strings->currentPack, -1);
    EXPECT_STREQ(Strings->getString("TITLE", StringManager::menu), "");
    Strings->switchPack(StringManager::EN);
    EXPECT_STREQ(Strings->getString("PLAY_NOW", StringManager::menu), "p");
    EXPECT_STREQ(Strings->getString("START", StringManager::menu), "");
}

TEST_F(StringManagerTest, TruncatedFilesKeepWhatTheyHold)
{
    writeBoth();
    std::vector<uint8_t> index = StringTableWriter::encode({"ONE", "TWO", "THREE"});
    index.resize(index.size() - 2); // THREE cut short
    writeFile(Text + "game.idx", index);
    std::vector<uint8_t> texts = StringTableWriter::encode({"one", "two", "three"});
    texts.resize(texts.size() - 8); // "three" and its length gone, "two" cut
    writeFile(Text + "game.english", texts);
    Strings->switchPack(StringManager::EN);
    EXPECT_STREQ(Strings->getString("ONE", StringManager::game), "one");
    // A text that is cut short is dropped whole rather than handed out in part; ONE, which lies
    // before the cut, is unaffected.
    EXPECT_STREQ(Strings->getString("TWO", StringManager::game), "");
    EXPECT_STREQ(Strings->getString("THREE", StringManager::game), "");
    // The key number in the message counts from 0, so key 2 is THREE, the one that was cut.
    EXPECT_TRUE(logged("text/game.idx ends at key 2 of 3"));
}

TEST_F(StringManagerTest, KeysLongerThanTheKeyBufferEndTheIndex)
{
    writeBoth();
    // Reading the index stops at the oversized key instead of skipping it. AFTER is therefore lost
    // too, although its text "3" is in the file, while FIRST was already read and stays usable.
    const std::string longKey(600, 'K');
    writeFile(Text + "game.idx", StringTableWriter::encode({"FIRST", longKey, "AFTER"}));
    writeFile(Text + "game.english", StringTableWriter::encode({"1", "2", "3"}));
    Strings->switchPack(StringManager::EN);
    EXPECT_STREQ(Strings->getString("FIRST", StringManager::game), "1");
    EXPECT_STREQ(Strings->getString(longKey.c_str(), StringManager::game), "");
    EXPECT_STREQ(Strings->getString("AFTER", StringManager::game), "");
}

TEST_F(StringManagerTest, AnEmptyIndexAnswersEmptyTexts)
{
    // An index with no keys counts as a loaded sheet, unlike a missing file, so switchPack goes on
    // to the menu sheet.
    writeFile(Text + "game.idx", StringTableWriter::encode({}));
    writeFile(Text + "game.english", StringTableWriter::encode({}));
    writeSheet("menu", {"TITLE"});
    Strings->switchPack(StringManager::EN);
    EXPECT_STREQ(Strings->getString("ANY", StringManager::game), "");
    EXPECT_STREQ(Strings->getString("TITLE", StringManager::menu), "TITLE/EN");
}

TEST(StringManagerCodes, CodesMapToPacksExactly)
{
    EXPECT_EQ(StringManager::getLangId("FR"), 3);
    // Codes are matched with regard to case, and an unknown code gives -1, the same value that
    // stands for no pack.
    EXPECT_EQ(StringManager::getLangId("fr"), -1);
    EXPECT_EQ(StringManager::getLangId("XX"), -1);
    EXPECT_STREQ(StringManager::getLangStr(5), "SP");
    for (int pack = 0; pack < 6; ++pack)
        EXPECT_EQ(StringManager::getLangId(StringManager::getLangStr(pack)), pack);
    // The row after the six languages starts with null and ends the table, so a loop over it can
    // stop there.
    EXPECT_EQ(StringManager::LANGUAGES[6][0], nullptr);
    // Column 1 holds the lower-case name, the form used as the suffix of the text files, as in
    // game.french.
    EXPECT_STREQ(StringManager::LANGUAGES[1][1], "japanese");
}
