/*
 * Checks the parsers for promotion data and the file, trace and address helpers beside them. The
 * parser tests build bytes in memory, parse them whole, then shorten or alter them and expect a
 * refusal. The file tests write into the documents folder and look at which names remain. Log sink
 * and log level are shared by the whole process, so the trace test puts both back before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

#include "game/core/GameLog.h"
#include "promo/KivConfigFile.h"
#include "promo/KivFiles.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PromoFiles.h"

namespace
{

// A pair counts only when it has a colon and a closing semicolon: "junk;" is skipped without
// harming the pair after it, and "US:5" at the end of a block is dropped. Country codes match in
// either case.
TEST(KivConfigFile, CountryPairsLastOneWins)
{
    struct SCase
    {
        const char* block;
        const char* country;
        const char* value; // null: no pair
    };
    const SCase cases[] = {
        {"US:4;GB:7;", "GB", "7"}, {"US:4;GB:7;GB:9;", "GB", "9"}, {"US:4;", "FR", nullptr},
        {"", "US", nullptr},       {"junk;US:3;", "US", "3"},      {"us:$0.99;", "US", "$0.99"},
        {"US:5", "US", nullptr},
    };
    for (const SCase& c : cases) {
        const KivPairs pairs = parseKivBlock(c.block, std::strlen(c.block));
        const std::string* value = findKivPair(pairs, c.country);
        if (c.value) {
            ASSERT_NE(value, nullptr) << c.block;
            EXPECT_EQ(*value, c.value) << c.block;
        } else {
            EXPECT_EQ(value, nullptr) << c.block;
        }
    }
    // The 300 pairs all name the same country, so the result also shows that duplicates are kept
    // as separate entries up to the cap and the surplus is dropped.
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "A:1;";
    EXPECT_EQ(parseKivBlock(many.data(), many.size()).size(), kKivMaxPairs);
}

TEST(KivConfigFile, ReadsRecordsAndRefusesBrokenFiles)
{
    test::SKivGameSpec game;
    game.code = "ABCD";
    game.priorities[2] = 7;
    game.blocks[5] = "US:$1;";
    game.url = "http://promo.invalid/a.kiv";
    game.fileName = "ABCD_en.KIV";
    // Two equal records, so that a cut in the second still leaves a whole one before it.
    const test::Bytes good = test::kivConfigOf({game, game});
    std::vector<SKivConfigGame> games;
    ASSERT_TRUE(parseKivConfig(good.data(), good.size(), games));
    ASSERT_EQ(games.size(), 2u);
    EXPECT_STREQ(games[0].code, "ABCD");
    EXPECT_EQ(games[0].priorities[2], 7);
    EXPECT_EQ(games[0].blocks[5], "US:$1;");
    EXPECT_STREQ(games[1].fileName, "ABCD_en.KIV");

    const test::Bytes old = test::kivConfigOf({game}, "v1.3.9");
    EXPECT_FALSE(parseKivConfig(old.data(), old.size(), games));
    // The vector still held two games from the parse above, so a refused file must also clear
    // earlier results.
    EXPECT_TRUE(games.empty());
    // Every cut keeps the whole records before it and fails.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_FALSE(parseKivConfig(good.data(), cut, games)) << cut;
        // Even the longest cut lacks the last byte of the second record, so one game is the most
        // that can remain.
        EXPECT_LE(games.size(), 1u);
    }
    test::Bytes tooMany = good;
    // The count follows the six characters of the version, hence byte 6. It now claims 101 games
    // where two records follow.
    tooMany[6] = 101;
    EXPECT_FALSE(parseKivConfig(tooMany.data(), tooMany.size(), games));
    // The version and a count of no game: nothing to show, as damaged.
    const test::Bytes none = test::kivConfigOf({});
    ASSERT_EQ(none.size(), 10u);
    EXPECT_FALSE(parseKivConfig(none.data(), none.size(), games));
}

TEST(KivConfigFile, KivDataAndDemoData)
{
    const test::Bytes data = test::kivDataOf("COOK", "1.0.0", {"en", "de"});
    SKivData kiv;
    ASSERT_TRUE(parseKivData(data.data(), data.size(), kiv));
    EXPECT_STREQ(kiv.game, "COOK");
    EXPECT_STREQ(kiv.version, "1.0.0");
    ASSERT_EQ(kiv.languages.size(), 2u);
    EXPECT_EQ(kiv.languages[1], "de");
    // One byte short is enough for a refusal, as the last language is then incomplete.
    EXPECT_FALSE(parseKivData(data.data(), data.size() - 1, kiv));

    test::ByteWriter w;
    w.u32(1);
    for (const char* name :
         {"DEMO_icon.png", "DEMO_gametitle_en.txt", "DEMO_gamedescription_en.txt"})
        w.u32(uint32_t(std::strlen(name))).text(name).u32(2).text("hi");
    const test::Bytes demo = w.take();
    std::vector<std::string> names;
    // The visitor's return value tells the parser whether the entry was accepted; here only
    // contents of two bytes are.
    auto visit = [&](const std::string& name, const uint8_t*, size_t size) {
        names.push_back(name);
        return size == 2;
    };
    EXPECT_TRUE(parseKivDemoData(demo.data(), demo.size(), 1, visit));
    // Counted before the next two calls, because they share the visitor and may add more names.
    EXPECT_EQ(names.size(), 3u);
    // Three bytes less takes away "hi" and the last byte of its size field.
    EXPECT_FALSE(parseKivDemoData(demo.data(), demo.size() - 3, 1, visit));
    EXPECT_FALSE(parseKivDemoData(demo.data(), demo.size(), 2, visit));
}

// Quotes around the local part, or around one dotted word of it, admit a space or an escaped
// quote, but have to be closed. Dots may not end the local part, start the domain or follow each
// other, and the domain needs at least one.
TEST(KivFiles, EmailAddresses)
{
    struct SCase
    {
        const char* address;
        bool valid;
    };
    const SCase cases[] = {
        {"cook@example.com", true},       {"cook@example", false},
        {"\"a cook\"@example.com", true}, {"\"open@example.com", false},
        {"cook.@example.com", false},     {"@example.com", false},
        {"co(ok@example.com", false},     {"cook@.example.com", false},
        {"cook@example..com", false},     {"a.\"b c\"@x.y", true},
        {"\"a\\\"b\"@x.y", true},         {"cook", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(spc_email_isvalid(c.address), c.valid) << c.address;
}

// A level is a single bit and the printed number is its position counted from 1: 16 is bit 4 and
// prints as 5. Levels 2 and 8 give an empty text.
TEST(KivFiles, TraceLevelsAndSafeNames)
{
    EXPECT_EQ(traceText(1, "x"), "[Debug 1]x");
    EXPECT_EQ(traceText(16, "x"), "[Debug 5]x");
    EXPECT_EQ(traceText(256, "x"), "[Debug 9]x");
    EXPECT_EQ(traceText(2, "x"), "");
    EXPECT_EQ(traceText(8, "x"), "");
    for (const char* name : {"GAME_en.KIV", "a-b.c"})
        EXPECT_TRUE(isSafeKivFileName(name)) << name;
    for (const char* name : {"", ".hidden", "../x", "a/b", "a b", "a%b"})
        EXPECT_FALSE(isSafeKivFileName(name)) << name;
}

TEST(KivFiles, TracesPrintOnlyAtTheGamesDebugLevel)
{
    std::string printed;
    // A lambda passed as a plain function pointer can't capture, so the string travels through the
    // user pointer.
    setGameLogSink([](const char* text, void* user) { *static_cast<std::string*>(user) += text; },
                   &printed);
    trace(1, "Launch report off\n");
    EXPECT_EQ(printed, "");
    setGameLogLevel(GameLogLevel::Debug);
    trace(32, "MD5:%s\n", "AB");
    trace(2, "silent\n");
    setGameLogLevel(GameLogLevel::Default);
    // The sink holds the address of a local string and must be removed before that goes out of
    // scope.
    setGameLogSink(nullptr, nullptr);
    EXPECT_EQ(printed, "[Debug 6]MD5:AB\n");
}

TEST(KivFiles, WritesThroughATemporaryNameAndChecksDigests)
{
    test::PromoFolders folders;
    ASSERT_TRUE(writeDocumentsFile("pack.KIV", "abc", 3));
    EXPECT_TRUE(documentsFileExists("pack.KIV"));
    EXPECT_FALSE(documentsFileExists("pack.KIV.part"));
    // The MD5 digest of "abc". Hex digits match in either case, while one wrong digit, a missing
    // digit or a missing file fails.
    EXPECT_TRUE(MD5Matches("pack.KIV", "900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_TRUE(MD5Matches("pack.KIV", "900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_FALSE(MD5Matches("pack.KIV", "900150983CD24FB0D6963F7D28E17F73"));
    EXPECT_FALSE(MD5Matches("pack.KIV", "900150983CD24FB0D6963F7D28E17F7"));
    EXPECT_FALSE(MD5Matches("missing", "900150983CD24FB0D6963F7D28E17F72"));
}

// The temporary files of writes cut short go; those of another running copy
// of the game, which may still be writing, stay.
TEST(KivFiles, LeftoversOfAnotherRunningCopyStay)
{
    test::PromoFolders folders;
    // The parent process serves as the other running copy, since its number belongs to a live
    // process.
    const std::string running = std::to_string(long(getppid()));
    // Files with this process's own number are removed too, so the cleanup must not run while this
    // copy has a write under way.
    const std::string own = std::to_string(long(getpid()));
    // No process has this number (past every pid_max).
    const std::string gone = "999999999";
    const struct
    {
        std::string name;
        bool stays;
    } cases[] = {{"a.KIV.part", false},
                 {"b.KIV." + gone + "-0.part", false},
                 {"c.KIV." + own + "-3.part", false},
                 {"d.KIV." + running + "-0.part", true},
                 {"KIVCFG_en_US." + running + "-12.part", true}};
    for (const auto& c : cases)
        folders.documents(c.name, {1, 2});
    removeKivLeftovers();
    for (const auto& c : cases)
        EXPECT_EQ(documentsFileExists(c.name.c_str()), c.stays) << c.name;
    // A write of this copy leaves the other copy's temporary file alone.
    ASSERT_TRUE(writeDocumentsFile("d.KIV", "abc", 3));
    EXPECT_TRUE(documentsFileExists(("d.KIV." + running + "-0.part").c_str()));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readDocumentsFile("d.KIV", bytes, 10));
    // Three bytes are the new content; the other copy's temporary file has only two.
    EXPECT_EQ(bytes.size(), 3u);
}

} // namespace
