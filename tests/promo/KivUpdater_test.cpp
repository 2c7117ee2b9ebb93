/*
 * Drives the updater, the link grabber, the buy links and the launch report over fake HTTP
 * clients. A call under test leaves a request in Http.Requests, Http.answer gives it a reply, and
 * the test then looks at the state, the game record's flags and the files in the documents folder.
 * Updater state 1 is a configuration under way, 2 is idle, and -1 is failed, cancelled or without
 * network. The fixture fills KIV's static texts and the game record, which turn up again in URLs
 * and file names, and pack tests take a configuration first so that they start from idle.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iterator>

#include "platform/Md5.h"
#include "platform/OpenURL.h"
#include "promo/KIV.h"
#include "promo/KivFiles.h"
#include "promo/KivGame.h"
#include "promo/KivLinkGrabber.h"
#include "promo/KivNetwork.h"
#include "promo/KivSendInfo.h"
#include "promo/KivUpdater.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/PromoFiles.h"

namespace
{

// Stands in for the worker thread: the job has already run when this returns, so a test can look
// at the result right after the answer, without waiting.
void checkInPlace(std::shared_ptr<SKivShotJob> job)
{
    KivGame::runShotJob(*job);
    // Stored last and with release order, so that a reader who loads done with acquire also sees
    // the results written by the job.
    job->done.store(true, std::memory_order_release);
}

//! A component without frames, its downloader over the fake clients; a
//! downloaded pack is checked at once, as if by a worker.
class KivUpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The runner is static and outlives the test, so TearDown has to take it out again.
        KIV::setShotRunner(checkInPlace);
        Folders.documents("dateI", {'d'});
        // The session's count of updated games starts afresh for each test.
        KivUpdater::s_gamesUpdatedInThisSession = 0;
        Kiv.reset(new KIV(0));
        // These texts become lang=en, reg=US, game=COOK and version=1.0.0 in the requests, and the
        // en and US of the file name KIVCFG_en_US.
        std::strcpy(KIV::s_kivDataLang, "en");
        std::strcpy(KIV::s_kivDataLocale, "US");
        std::strcpy(KIV::s_kivDataGame, "COOK");
        std::strcpy(KIV::s_kivDataVersion, "1.0.0");
        Updater.reset(new KivUpdater(Kiv.get()));
        Game.SetCode("GAM1");
        Game.SetFileName("GAM1_en.KIV");
        Game.SetURL((kivNetwork().promotionHost + "/KivPackages/GAM1_en.KIV").c_str());
        Pack = test::packEntryOf(test::solidPng(16, 24, 200, 40, 40), u"Game 1");
        // The digest is taken from the finished pack, so Pack has to be built before this line; a
        // test that sends another body must set a digest of its own or expect a refusal.
        Game.SetMD5(platform::md5Hex(Pack.data(), Pack.size()).c_str());
        for (int slot = 0; slot < 4; ++slot)
            Game.SetPriority(0, slot);
        Kiv->m_gameCount = 20;
    }
    void TearDown() override
    {
        // The updater holds a plain pointer to the KIV object and so has to go first.
        Updater.reset();
        Kiv.reset();
        KIV::setShotRunner(nullptr);
    }

    //! Takes the configuration so that the updater is idle.
    void configure()
    {
        // Each call adds one request to Http.Requests, so a test that counts pack requests takes
        // its count afterwards. It also brings an updater that failed or was cancelled, at -1,
        // back to 2.
        Updater->initAndDownloadConfig();
        const test::Bytes config = test::kivConfigOf({test::SKivGameSpec()});
        // A failing ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(
            Http.answer("/getAdvertisedGames140.php", std::string(config.begin(), config.end())));
        ASSERT_EQ(Updater->getState(), 2);
    }

    test::PromoFolders Folders;
    test::FakeHttp Http;
    std::unique_ptr<KIV> Kiv;
    std::unique_ptr<KivUpdater> Updater;
    KivGame Game;
    test::Bytes Pack;
};

// Copies by range, so zero bytes inside a picture or pack survive; a C string would end at the
// first of them.
std::string text(const test::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(KivUpdaterTest, WithoutNetworkNothingIsAsked)
{
    // Reachability 0 means no network: the updater gives up with -1 before a request is made.
    kivNetwork().reachability = [] { return 0; };
    Updater->initAndDownloadConfig();
    EXPECT_EQ(Updater->getState(), -1);
    EXPECT_TRUE(Http.Requests.empty());
}

TEST_F(KivUpdaterTest, ConfigurationReplacesTheOldOne)
{
    Folders.documents("KIVCFG_en_US", {'o', 'l', 'd'});
    Updater->initAndDownloadConfig();
    EXPECT_EQ(Updater->getState(), 1);
    const test::FakeHttp::SRequest* request = Http.pending("/getAdvertisedGames140.php");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->url, "http://promo.cookgame.invalid/getAdvertisedGames140.php?lang=en&reg=US"
                            "&game=COOK&version=1.0.0&d=PC&f=3.0&udid=");
    const test::Bytes fresh = test::kivConfigOf({test::SKivGameSpec()});
    ASSERT_TRUE(Http.answer("/getAdvertisedGames140.php", text(fresh)));
    EXPECT_EQ(Updater->getState(), 2);
    EXPECT_TRUE(Kiv->m_configDownloaded);
    std::vector<uint8_t> bytes;
    // The replaced file lives on under the same name with _old added.
    ASSERT_TRUE(readDocumentsFile("KIVCFG_en_US_old", bytes, 100));
    EXPECT_EQ(text(bytes), "old");
    ASSERT_TRUE(readDocumentsFile("KIVCFG_en_US", bytes, 1000));
    EXPECT_EQ(bytes, fresh);
}

// An answer that is no configuration leaves the last good one in place, and
// its old copy too: the promotion reads what it had.
TEST_F(KivUpdaterTest, AConfigurationThatDoesNotReadKeepsTheLastGoodOne)
{
    const test::Bytes good = test::kivConfigOf({test::SKivGameSpec()});
    test::Bytes cut = good;
    cut.resize(cut.size() - 3);
    // In turn: nothing, a web page, a version line alone, a file three bytes short, one of another
    // version, and a whole file that lists no games. The last shows that being well formed is not
    // enough.
    const std::string answers[] = {"",
                                   "<html>Not found</html>",
                                   "v1.4.0",
                                   text(cut),
                                   text(test::kivConfigOf({}, "v1.3.9")),
                                   text(test::kivConfigOf({}))};
    // Written once and not per answer, so damage done by one answer would also show in the rounds
    // after it.
    Folders.documents("KIVCFG_en_US", good);
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer.size());
        Kiv->m_configDownloaded = false;
        Updater->initAndDownloadConfig();
        ASSERT_TRUE(Http.answer("/getAdvertisedGames140.php", answer));
        EXPECT_EQ(Updater->getState(), -1);
        EXPECT_FALSE(Kiv->m_configDownloaded);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readDocumentsFile("KIVCFG_en_US", bytes, 1000));
        EXPECT_EQ(bytes, good);
        // No old copy may appear, which means that the answer is judged before the present file is
        // moved aside.
        EXPECT_FALSE(documentsFileExists("KIVCFG_en_US_old"));
    }
}

// A pack comes from the promotion host, whatever host its URL names, and is
// kept only when it matches its digest and reads whole, its pictures
// decoding.
TEST_F(KivUpdaterTest, PacksAreCheckedBeforeAndAfterTheDownload)
{
    struct SCase
    {
        const char* name;
        std::string url;
        test::Bytes body;
        //! The digest the configuration gives is the body's own.
        bool ownDigest;
        //! What is asked of the host; empty: nothing.
        std::string asked;
        bool saved;
    };
    const std::string host = kivNetwork().promotionHost;
    const std::string path = "/KivPackages/GAM1_en.KIV";
    // Same length as the good pack with its last byte inverted, so the digest alone tells them
    // apart.
    test::Bytes altered = Pack;
    altered.back() ^= 0xFF;
    // Begins like a PNG but holds no picture. Its digest will match, so it gets as far as the
    // decoding.
    const test::Bytes spoilt = test::packEntryOf({0x89, 'P', 'N', 'G', 0, 0, 0, 0}, u"Game 1");
    // Just the path of the URL counts, put behind the promotion host. In "host prefix" the path
    // starts at the slash after the whole host name, which gives /GAM1_en.KIV, although the URL
    // begins with the promotion host's text. "too long" is one byte over kKivBufferSize with a
    // matching digest, so its size is what refuses it.
    const std::vector<SCase> cases = {
        {"good", host + path, Pack, true, host + path, true},
        {"lower-case digest", host + path, Pack, true, host + path, true},
        {"digest differs", host + path, altered, false, host + path, false},
        {"too long", host + path, test::Bytes(kKivBufferSize + 1, 'x'), true, host + path, false},
        {"picture does not decode", host + path, spoilt, true, host + path, false},
        {"other host", "http://elsewhere.invalid" + path, Pack, true, host + path, true},
        {"host prefix", host + ".evil.invalid/GAM1_en.KIV", Pack, true, host + "/GAM1_en.KIV",
         true},
        {"path only", path, Pack, true, host + path, true},
        {"no path", "http://elsewhere.invalid", Pack, true, "", false},
        {"spaces", host + "/Kiv Packages/GAM1_en.KIV", Pack, true, "", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one record and one file name, so the file and both flags of the case
        // before are cleared.
        removeDocumentsFile("GAM1_en.KIV");
        Game.m_available = false;
        Game.m_downloadRefused = false;
        Game.SetURL(c.url.c_str());
        std::string digest = c.ownDigest ? platform::md5Hex(c.body.data(), c.body.size())
                                         : platform::md5Hex(Pack.data(), Pack.size());
        // The std::string on the right makes this compare the characters and not two pointers.
        if (c.name == std::string("lower-case digest"))
            for (char& d : digest)
                d = char(std::tolower(static_cast<unsigned char>(d)));
        Game.SetMD5(digest.c_str());
        configure();
        // Counted after configure(), whose own request would otherwise pass for a pack download.
        const size_t before = Http.Requests.size();
        Updater->UpdateGame(&Game);
        const bool fetched = Http.Requests.size() > before;
        EXPECT_EQ(fetched, !c.asked.empty());
        if (fetched) {
            EXPECT_EQ(Http.Requests.back()->url, c.asked);
            Http.answer(Http.Requests.back()->url, text(c.body));
        }
        EXPECT_EQ(documentsFileExists("GAM1_en.KIV"), c.saved);
        EXPECT_EQ(Game.m_available, c.saved);
        // A URL refused before any request leaves the updater idle at 2; a body refused after the
        // download ends at -1. So "no path" gives 2 and "digest differs" gives -1.
        EXPECT_EQ(Updater->getState(), c.saved || !fetched ? 2 : -1);
        // This flag marks a refusal without a request; a download that failed its checks does not
        // set it.
        EXPECT_EQ(Game.m_downloadRefused, !fetched);
    }
    // The saved packs left their marker.
    EXPECT_TRUE(documentsFileExists("GAM1_en_save"));
}

// Unsafe names, and names of the promotion's own files, which the pack
// would overwrite or, packaged, hide.
TEST_F(KivUpdaterTest, UnsafeOrOwnFileNamesAreNotFetched)
{
    // As a configuration may write them: at most 14 characters.
    const char* const names[] = {"../evil",        ".hidden",        "a/b",
                                 "KIVCFG_en_US",   "KIVCFG_en_US_o", "priceUpdate_en",
                                 "G.KIV.part",     "GAM1_en_save",   "first_run",
                                 "dateI",          "kivcfg_en_us",   "FSFR_icon.png",
                                 "F_gametitle_en", "textures",       "font12",
                                 "FONT22",         "strings.bar"};
    // kivcfg_en_us and FONT22 are here because the promotion's own names are refused in either
    // case of letters.
    for (const char* name : names) {
        Game.SetFileName(name);
        Game.m_downloadRefused = false;
        configure();
        Updater->UpdateGame(&Game);
        EXPECT_EQ(Updater->getState(), 2) << name;
        EXPECT_TRUE(Game.m_downloadRefused) << name;
        EXPECT_FALSE(isKivPackFileName(name)) << name;
    }
    // One configuration request per name and nothing more: no pack was asked for.
    EXPECT_EQ(Http.Requests.size(), std::size(names));
    // Near misses that must pass: font13 is not one of the refused font names, and font12.KIV
    // differs from font12 by its ending.
    for (const char* name : {"GAM1_en.KIV", "FISH.KIV", "a-b.c", "font13", "font12.KIV"})
        EXPECT_TRUE(isKivPackFileName(name)) << name;
}

TEST_F(KivUpdaterTest, APackOutOfTheCarouselsRebuildsOnlyNearTheEnd)
{
    configure();
    // With 0 in all four slots the new pack leads to one reinit and no rebuild.
    Updater->UpdateGame(&Game);
    Http.answer("GAM1_en.KIV", text(Pack));
    EXPECT_FALSE(Kiv->m_rebuildWanted);
    EXPECT_EQ(Kiv->m_reinitCount, 1);
    Game.m_available = false;
    // The same pack with slot 2 at 3 asks for the rebuild and leaves the download phase at -1.
    Game.SetPriority(3, 2);
    Updater->UpdateGame(&Game);
    Http.answer("GAM1_en.KIV", text(Pack));
    EXPECT_TRUE(Kiv->m_rebuildWanted);
    EXPECT_EQ(Kiv->m_downloadPhase, -1);
}

TEST_F(KivUpdaterTest, ClosingDropsTheRunningDownload)
{
    // Repeated, so that a configuration and a download are also started after earlier
    // cancellations.
    for (int i = 0; i < 50; ++i) {
        configure();
        Updater->UpdateGame(&Game);
        Updater->CancelConnection();
        EXPECT_EQ(Updater->getState(), -1);
        // Either the request is gone and the answer finds no taker, or the late answer is taken
        // but must leave no file.
        EXPECT_FALSE(Http.answer("GAM1_en.KIV", "pack") && documentsFileExists("GAM1_en.KIV"));
    }
}

TEST(KivDemoCheck, CheckTextsAcceptedAndRefused)
{
    struct SCase
    {
        const char* check;
        size_t total;
        bool accepted;
    };
    // The number has to follow the language, after a colon or a space, and match the total digit
    // for digit: 01234 is refused for 1234. Other text may stand before the language, but not the
    // number itself.
    const SCase cases[] = {
        {"en:1234", 1234, true},   {"xx en:1234;", 1234, true},
        {"en:1235", 1234, false},  {"en 1234", 1234, true},
        {"en:01234", 1234, false}, {"1234 en:1234", 1234, false},
        {"de:1234", 1234, false},  {"", 0, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(KivUpdater::demoCheckAccepts(c.check, "en", c.total), c.accepted) << c.check;
}

// A free edition's files are kept when the check text vouches for them and
// the icon is a picture.
TEST_F(KivUpdaterTest, FreeEditionFilesAreSavedWhenTheCheckVouches)
{
    const std::string icon = text(test::solidPng(8, 8, 1, 2, 3));
    // Answers the four requests of one free edition, the check text last. The total it vouches for
    // is the icon's size plus 10, five bytes each for "title" and "about"; more makes it wrong by
    // that much. For an icon of 100 bytes and more at 0 the text is "en:110".
    auto download = [&](const std::string& code, const std::string& picture, size_t more) {
        Game.SetDemoCode(code.c_str());
        Kiv->m_demoBusy = true;
        Updater->DownloadDemoFiles(&Game);
        Http.answer(code + "_icon.png", picture);
        Http.answer(code + "_gametitle_en.txt", "title");
        Http.answer(code + "_gamedescription_en.txt", "about");
        Http.answer(code + ".fsz", "en:" + std::to_string(picture.size() + 10 + more));
    };
    download("DEM1", icon, 0);
    EXPECT_EQ(Game.m_demoState, 1);
    EXPECT_FALSE(Kiv->m_demoBusy);
    EXPECT_TRUE(documentsFileExists("DEM1_gametitle_en.txt"));
    // The record shows them at once.
    EXPECT_EQ(Game.m_freeName, "title");
    EXPECT_EQ(Game.m_freeDescription, "about");
    EXPECT_EQ(Game.m_demoIconPicture.width, 8);

    // One byte too many in the check text: state 3, and the icon is not kept although it is a good
    // picture.
    download("DEM2", icon, 1);
    EXPECT_EQ(Game.m_demoState, 3);
    EXPECT_FALSE(documentsFileExists("DEM2_icon.png"));

    // Here the total is right but the icon does not decode, and the two texts are dropped along
    // with it.
    download("DEM3", "not a picture", 0);
    EXPECT_EQ(Game.m_demoState, 3);
    EXPECT_FALSE(Kiv->m_demoBusy);
    for (const char* name :
         {"DEM3_icon.png", "DEM3_gametitle_en.txt", "DEM3_gamedescription_en.txt"})
        EXPECT_FALSE(documentsFileExists(name)) << name;
}

TEST_F(KivUpdaterTest, LinksResolveThroughTheRedirectHost)
{
    struct SCase
    {
        std::string answer;
        int status;
    };
    // The length decides, not the content: five characters such as 12345 pass, while four are too
    // few and 300 too many.
    const SCase cases[] = {
        {"http://a", 2}, {"http", -1}, {"12345", 2}, {std::string(300, 'h'), -1}};
    for (const SCase& c : cases) {
        KivLinkGrabber grabber;
        grabber.getRedirectLink("http://redir.cookgame.invalid/redir/?x");
        EXPECT_EQ(grabber.currentStatus(), 1);
        Http.answer("/redir/?x", c.answer);
        EXPECT_EQ(grabber.currentStatus(), c.status) << c.answer.size();
    }
}

TEST_F(KivUpdaterTest, BuyLinksCarryTheCategoryAndNoIdentifier)
{
    const std::string buy = Game.buyLink("BS", false, false);
    EXPECT_EQ(buy, "http://redir.cookgame.invalid/redir/?from=COOK&op=IPHO&pp=1&game=GAM1&ver=1.0.0"
                   "&lg=en&country=US&d=PC&f=3.0&udid=&spec_cat=BS");
    EXPECT_EQ(Game.buyLink("", true, false).find("spec_cat"), std::string::npos);
    EXPECT_NE(Game.buyLink("", true, false).find("t=video&game=GAM1"), std::string::npos);
    // Until this is set the link carries an empty udid; afterwards the identifier goes in
    // percent-encoded, "id 1" as id%201.
    kivNetwork().sendIdentifier = true;
    kivNetwork().identifier = "id 1";
    EXPECT_NE(Game.buyLink("", false, false).find("udid=id%201"), std::string::npos);
}

TEST_F(KivUpdaterTest, LaunchReportOnlyWhenTurnedOn)
{
    Folders.bundle("kivdata", test::kivDataOf("COOK", "1.0.0", {"en"}));
    // SetUp wrote this file; without it installDate() has to make a new one, which is checked
    // below.
    removeDocumentsFile("dateI");
    KivSendInfo().KivSendGameInfo(0, "1.2 beta");
    EXPECT_TRUE(Http.Requests.empty());
    const std::string date = KivSendInfo::installDate();
    EXPECT_TRUE(documentsFileExists("dateI"));
    kivNetwork().sendLaunchReport = true;
    KivSendInfo().KivSendGameInfo(0, "1.2 beta");
    ASSERT_EQ(Http.Requests.size(), 1u);
    const std::string url = Http.Requests[0]->url;
    // The space in the version is dropped, not encoded: "1.2 beta" becomes 1.2beta.
    EXPECT_NE(url.find("g_ver=1.2beta"), std::string::npos) << url;
    EXPECT_NE(url.find("date_r=" + percentEncode(date)), std::string::npos) << url;
    EXPECT_NE(url.find("udid=&"), std::string::npos) << url;
    // The position found equals the length of the redirect address, so the script's name follows
    // directly after it.
    EXPECT_EQ(url.find("iphoneloading.php?game=COOK"),
              std::string("http://redir.cookgame.invalid/redir/").size());
    // The object that sent the report was a temporary and is gone; the answer and the static reset
    // close the report before the test ends.
    Http.answer("iphoneloading", "");
    KivSendInfo::reset();
}

} // namespace
