// The promotion against a real host: a local server of the tests that
// serves the sample host's tree (content/promo/host.txt, written by
// tools/promo) and misbehaves in turn as each case asks. The PromoHost cases
// run cookgame headless with COOKGAME_PROMO_HOST naming it; each is one game
// that opens the promotion from the main menu once per way of the host, takes
// a picture of the page, leaves by its back button and takes a picture of the
// main menu. The PromoHostFrames cases run the promotion in this process
// through the game's own client, frame by frame until the host's log shows
// what they wait for.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/ShareLink.h"
#include "platform/Md5.h"
#include "promo/KIV.h"
#include "promo/KivConfigFile.h"
#include "promo/KivFiles.h"
#include "promo/KivGame.h"
#include "promo/KivLinkGrabber.h"
#include "promo/KivNetwork.h"
#include "promo/KivUpdater.h"
#include "tests/support/CookgameRun.h"
#include "tests/support/GLTest.h"
#include "tests/support/HeapProbe.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/InflateCounter.h"
#include "tests/support/InputScriptWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PngImage.h"
#include "tests/support/PromoFiles.h"
#include "tests/support/PromoGui.h"
#include "tests/support/PromoHost.h"
#include "tests/support/ReadFile.h"
#include "tests/support/WriteFile.h"

namespace
{

// The sample's covers: the packaged "Bake Shop" and the host's own "Fish
// Market", first in the best sellers once its pack is downloaded.
const test::SRgb BakeCover{220, 90, 60}, FishCover{40, 190, 90};
const test::SScreenPoint CoverPoint{160, 390};

class PromoHost : public test::CookgameRun
{
protected:
    //! Whether the host answers that way late or never: an opening of it
    //! waits only until the promotion's first request is out.
    static bool silent(const std::string& mode)
    {
        return mode == "slow" || mode == "drip" || mode == "mute-config";
    }

    //! The language menu's English, the main menu, then per way of the host:
    //! the promotion opened, its page after `wait` frames ("<name>"), its
    //! back button, and the main menu again ("<name>-back"). Each frame of
    //! an opening of a host that answers begins once every request is
    //! answered, so what the page shows does not rest on how fast the host
    //! answers. A run of its own (in Dir, which a case may fill first) when
    //! not shared, with further environment.
    bool walk(const std::string& name, const std::string& host,
              const std::vector<std::pair<std::string, long>>& openings, bool shared = true,
              const std::string& more = {}, long backShot = 190, const std::string& timeout = "2")
    {
        test::InputScriptWriter s;
        s.tap(50, 130, 86);
        s.shot(330, "main");
        long frame = 340;
        for (const auto& [name, wait] : openings) {
            s.tap(frame, 130, 214);
            if (silent(name))
                s.waitSent(frame);
            else
                s.waitFrames(frame, frame + wait + backShot);
            s.shot(frame + wait, name);
            // The back button, top left of the upright page.
            s.tap(frame + wait + 5, 30, 279);
            s.shot(frame + wait + backShot, name + "-back");
            frame += wait + backShot + 10;
        }
        const std::string environment =
            more + " COOKGAME_PROMO_TIMEOUT=" + timeout + " COOKGAME_PROMO_HOST=" + host;
        return shared ? sharedRun(name, COOKGAME_EXE, s, frame, "", environment)
                      : run(COOKGAME_EXE, s, frame, "", environment);
    }

    //! The page stands upright with the cover in the middle, and its back
    //! button led to the main menu as it was.
    void pageAndWayBack(const std::string& name, test::SRgb cover)
    {
        SCOPED_TRACE(name);
        const test::PngImage page = shot(name);
        ASSERT_EQ(page.Width, 320u);
        EXPECT_TRUE(near(page, CoverPoint, cover));
        EXPECT_EQ(shot("main").RGBA, shot(name + "-back").RGBA);
    }

    //! The requests of one way of the host, without their queries.
    static std::vector<std::string> paths(const test::PromoHost& host, const std::string& mode)
    {
        std::vector<std::string> out;
        for (const std::string& line : host.requests()) {
            if (line.rfind(mode + " GET ", 0) == 0)
                out.push_back(line.substr(mode.size() + 5, line.find('?') - mode.size() - 5));
        }
        return out;
    }
};

const std::string Tree = PROMO_HOST_TREE;

//! The host's answers of the mode to the path (without its query) that it
//! sent whole: their body sizes, in order.
std::vector<long> sentWhole(const test::PromoHost& host, const std::string& mode,
                            const std::string& path)
{
    std::vector<long> sizes;
    const std::string head = mode + " SENT " + path;
    for (const std::string& line : host.requests()) {
        if (line.rfind(head, 0) == 0 && line.size() > head.size() &&
            (line[head.size()] == ' ' || line[head.size()] == '?'))
            sizes.push_back(std::atol(line.substr(line.rfind(' ') + 1).c_str()));
    }
    return sizes;
}

void runShotsInPlace(std::shared_ptr<SKivShotJob> job)
{
    KivGame::runShotJob(*job);
    job->done.store(true, std::memory_order_release);
}

//! The promotion in this process against a host through the game's own
//! client: the sample content as its bundle and a documents folder of its
//! own, the game's log kept. Each step of a request waits a little for its
//! exchange, as the interval between two frames would.
class PromoHostFrames : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        Gui = std::make_unique<test::PromoGui>();
        setKivBundleDir(PROMO_CONTENT_DIR);
        Folders.documents("dateI", {'2', '0'});
        KIV::setShotRunner(runShotsInPlace);
        resetKivNetwork();
        test::useGamesHttpClient();
        setGameLogSink(keepLine, this);
        const std::string country = localeCountry();
        Config = "KIVCFG_en_" + (country.size() == 2 ? country : std::string("XX"));
    }
    void TearDown() override
    {
        setGameLogSink(nullptr, nullptr);
        resetKivNetwork();
        Application::GetInstance()->reset();
        KIV::setShotRunner(nullptr);
        Gui.reset();
    }

    //! Frames until the promotion browses and `done` holds, at most `limit`.
    static bool runUntil(KIV& kiv, const std::function<bool()>& done, int limit = 3000)
    {
        for (int i = 0; i < limit; ++i) {
            if (kiv.state() >= 6 && done())
                return true;
            kiv.PaintKiv();
        }
        return false;
    }
    static KivGame* find(const KIV& kiv, const char* code)
    {
        for (int i = 0; i < kiv.m_gameCount; ++i)
            if (std::string(kiv.m_games[i]->m_code) == code)
                return kiv.m_games[i];
        return nullptr;
    }
    bool logged(const std::string& text)
    {
        const std::lock_guard<std::mutex> lock(LinesLock);
        for (const std::string& line : Lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string documents(const std::string& name) const
    {
        return Folders.Root + "/documents/" + name;
    }
    void removeDocuments()
    {
        std::filesystem::remove_all(Folders.Root + "/documents");
        std::filesystem::create_directories(Folders.Root + "/documents");
        Folders.documents("dateI", {'2', '0'});
    }

    test::PromoFolders Folders;
    std::unique_ptr<test::PromoGui> Gui;
    //! The saved configuration's name.
    std::string Config;

private:
    static void keepLine(const char* text, void* user)
    {
        PromoHostFrames* self = static_cast<PromoHostFrames*>(user);
        const std::lock_guard<std::mutex> lock(self->LinesLock);
        self->Lines.push_back(text);
    }
    std::mutex LinesLock;
    std::vector<std::string> Lines;
};

const std::string FishPack = "/KivPackages/FISH.KIV";

} // namespace

// The host's spoilt packs arrive whole, as the host sent them, and are
// refused for what spoilt them; nothing of them is kept.
TEST_F(PromoHostFrames, SpoiltPacksArriveWholeAndAreRefused)
{
    const long whole = long(test::readBytes(Tree + FishPack).size());
    ASSERT_GT(whole, 0);
    for (const auto& [mode, why] :
         {std::pair<std::string, std::string>{"digest", "match its digest"},
          {"picture", "read whole"}}) {
        SCOPED_TRACE(mode);
        test::PromoHost host(Tree, {mode});
        ASSERT_TRUE(host.running());
        kivNetwork().promotionHost = host.url();
        KIV kiv(0);
        // A structured binding is not captured (C++17).
        const std::string asked = mode;
        ASSERT_TRUE(runUntil(kiv, [&] {
            return !sentWhole(host, asked, FishPack).empty() && kiv.m_updater->getState() != 3;
        }));
        EXPECT_EQ(sentWhole(host, mode, FishPack), std::vector<long>{whole});
        EXPECT_TRUE(logged("promotion: pack of FISH (" + std::to_string(whole) +
                           " bytes) dropped: it does not " + why));
        EXPECT_EQ(kiv.m_updater->getState(), -1);
        EXPECT_FALSE(std::filesystem::exists(documents("FISH.KIV")));
        ASSERT_NE(find(kiv, "FISH"), nullptr);
        EXPECT_FALSE(find(kiv, "FISH")->m_available);
    }
}

// A host that writes its digests in lower case: its pack is kept.
TEST_F(PromoHostFrames, LowerCaseDigestsAreTheSame)
{
    test::PromoHost host(Tree, {"lower"});
    ASSERT_TRUE(host.running());
    kivNetwork().promotionHost = host.url();
    KIV kiv(0);
    ASSERT_TRUE(runUntil(kiv, [&] {
        return !sentWhole(host, "lower", FishPack).empty() && kiv.m_updater->getState() != 3;
    }));
    EXPECT_EQ(test::readBytes(documents("FISH.KIV")), test::readBytes(Tree + FishPack));
    EXPECT_EQ(kiv.m_updater->getState(), 2);
    ASSERT_NE(find(kiv, "FISH"), nullptr);
    EXPECT_TRUE(find(kiv, "FISH")->m_available);
}

// A saved pack that does not read (empty or cut) counts as absent: with the
// host down its game is not shown as a blank slot, nor counted new on the
// catalogue's badge. An intact pack of
// another version shows, out of date, with the host down. Either way a good
// host gives the pack anew, whole.
TEST_F(PromoHostFrames, SavedPacksOfAnotherVersionShowUntilTheNewOneIsIn)
{
    const test::Bytes pack = test::readBytes(Tree + FishPack);
    ASSERT_FALSE(pack.empty());
    struct SCase
    {
        const char* name;
        test::Bytes saved;
        bool shown;
    };
    const SCase cases[] = {
        {"empty", {}, false},
        {"cut", test::Bytes(pack.begin(), pack.begin() + long(pack.size() / 2)), false},
        {"older", test::packEntryOf(test::solidPng(8, 8, 1, 2, 3), u"Old Fish"), true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        removeDocuments();
        Folders.documents(Config, test::readBytes(Tree + "/getAdvertisedGames140.php"));
        Folders.documents("FISH.KIV", c.saved);
        // Its first download left it marked new.
        Folders.documents("FISH_en_save", {'x'});
        {
            kivNetwork().promotionHost = test::downHostUrl();
            KIV kiv(0);
            ASSERT_TRUE(runUntil(kiv, [] { return true; }));
            KivGame* fish = find(kiv, "FISH");
            ASSERT_NE(fish, nullptr);
            EXPECT_EQ(fish->m_available, c.shown);
            EXPECT_FALSE(fish->m_upToDate);
            int lists = 0;
            for (int list = 0; list < 5; ++list)
                for (int i = 0; i < kiv.m_listCounts[list]; ++i)
                    lists += std::string(kiv.m_lists[list][i]->m_code) == "FISH";
            EXPECT_EQ(lists > 0, c.shown);
            // The catalogue's badge counts only what it lists.
            ASSERT_GT(kiv.m_listCounts[3], 0);
            EXPECT_EQ(kiv.m_badgeCount, c.shown ? 1 : 0);
            if (c.shown) {
                EXPECT_EQ(fish->GetName(), "Old Fish");
            }
        }
        test::PromoHost host(Tree, {"good"});
        ASSERT_TRUE(host.running());
        kivNetwork().promotionHost = host.url();
        KIV kiv(0);
        EXPECT_TRUE(runUntil(kiv, [&] {
            return !sentWhole(host, "good", FishPack).empty() && kiv.m_updater->getState() != 3;
        }));
        EXPECT_EQ(test::readBytes(documents("FISH.KIV")), pack);
        ASSERT_NE(find(kiv, "FISH"), nullptr);
        EXPECT_TRUE(find(kiv, "FISH")->m_upToDate);
    }
}

//! Frames until the condition holds, within a time limit (in any state).
bool paintUntil(KIV& kiv, const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit)
        kiv.PaintKiv();
    return done();
}

//! Whether the host's log has the mode's request of the path.
bool asked(const test::PromoHost& host, const std::string& mode, const std::string& path)
{
    for (const std::string& line : host.requests())
        if (line.rfind(mode + " GET " + path, 0) == 0)
            return true;
    return false;
}

void tap(KIV& kiv, float x, float y)
{
    kiv.handleTouch({0, x, y, x, y, 1});
    kiv.handleTouch({3, x, y, x, y, 1});
}

//! The back button, top left of the page.
void tapBack(KIV& kiv)
{
    tap(kiv, 36, 33);
}

//! Frames until the promotion has closed, at most ten.
int framesToClose(KIV& kiv)
{
    for (int frame = 1; frame <= 10; ++frame)
        if (kiv.PaintKiv())
            return frame;
    return -1;
}

// A host that takes the request and never answers, or drips the answer a
// byte a second: Back closes the promotion at once, whatever it waits for,
// and drops the request.
TEST_F(PromoHostFrames, BackLeavesTheWaitForAHostAtOnce)
{
    struct SCase
    {
        const char* mode;
        const char* path;
        int state;
    };
    for (const SCase& c : {SCase{"slow", "/empty.txt", 4}, SCase{"drip", "/empty.txt", 4},
                           SCase{"mute-config", "/getAdvertisedGames140.php", 5}}) {
        SCOPED_TRACE(c.mode);
        test::PromoHost host(Tree, {c.mode});
        ASSERT_TRUE(host.running());
        kivNetwork().promotionHost = host.url();
        KIV kiv(0);
        ASSERT_TRUE(
            paintUntil(kiv, [&] { return kiv.state() == c.state && asked(host, c.mode, c.path); }));
        for (int i = 0; i < 5; ++i)
            kiv.PaintKiv();
        ASSERT_EQ(kiv.state(), c.state) << "still waiting";
        tapBack(kiv);
        EXPECT_EQ(kiv.state(), 9);
        EXPECT_EQ(framesToClose(kiv), 3);
        EXPECT_EQ(kiv.m_linkGrabber->currentStatus(), -1);
        EXPECT_EQ(kiv.m_updater->getState(), c.state == 5 ? -1 : 0) << "the download dropped";
    }
}

// A redirect host that never answers a link: Back drops the link at once and
// does what it does on the page, on the carousel page closing the promotion
// and on a game's information page leading back to the carousel.
TEST_F(PromoHostFrames, BackDropsALinkThatASilentRedirectHostHolds)
{
    test::PromoHost host(Tree, {"mute-redir"});
    ASSERT_TRUE(host.running());
    kivNetwork().promotionHost = kivNetwork().redirectHost = host.url();
    const std::string redir = "/redir/";
    KIV kiv(0);
    ASSERT_TRUE(runUntil(
        kiv, [&] { return kiv.m_countdown == -1 && kiv.shownGame() && !kiv.m_page.isLoading(); }));
    // A game's information page: its buy button.
    tap(kiv, 100, 150);
    ASSERT_TRUE(kiv.m_gameInfo.shown());
    tap(kiv, 250, 130);
    ASSERT_EQ(kiv.state(), 8);
    ASSERT_TRUE(paintUntil(kiv, [&] { return asked(host, "mute-redir", redir); }));
    for (int i = 0; i < 5; ++i)
        kiv.PaintKiv();
    ASSERT_EQ(kiv.state(), 8) << "the link is awaited";
    tapBack(kiv);
    EXPECT_EQ(kiv.state(), 6);
    EXPECT_EQ(kiv.m_linkGrabber->currentStatus(), -1);
    kiv.PaintKiv();
    EXPECT_FALSE(kiv.m_gameInfo.shown());
    EXPECT_TRUE(kiv.m_linkAllowed);
    // The carousel page's buy button, then Back.
    ASSERT_TRUE(runUntil(kiv, [&] { return !kiv.m_page.isLoading(); }));
    tap(kiv, 260, 70);
    ASSERT_EQ(kiv.state(), 8);
    for (int i = 0; i < 5; ++i)
        kiv.PaintKiv();
    ASSERT_EQ(kiv.state(), 8);
    tapBack(kiv);
    EXPECT_EQ(kiv.state(), 9);
    EXPECT_EQ(framesToClose(kiv), 3);
    EXPECT_EQ(kiv.m_linkGrabber->currentStatus(), -1);
}

// A saved configuration that does not read counts as absent: with the host
// down the packaged games show with their prices, and the price record holds
// them. What a write cut short left is gone once the promotion has started.
TEST_F(PromoHostFrames, ADamagedSavedConfigurationShowsThePackagedGames)
{
    test::Bytes garbage = test::readBytes(Tree + "/getAdvertisedGames140.php");
    ASSERT_GT(garbage.size(), 10u);
    garbage.resize(10);
    for (const char c : std::string("<html>garbage</html>"))
        garbage.push_back(uint8_t(c));
    Folders.documents(Config, garbage);
    Folders.documents(Config + "_old", garbage);
    Folders.documents("FISH.KIV.part", test::Bytes(100, 1));
    Folders.documents(Config + ".part", garbage);
    kivNetwork().promotionHost = test::downHostUrl();
    KIV kiv(0);
    ASSERT_TRUE(runUntil(kiv, [] { return true; }));
    std::vector<SKivConfigGame> packaged;
    readKivConfig("KivConfig", packaged);
    ASSERT_FALSE(packaged.empty());
    EXPECT_EQ(kiv.m_gameCount, int(packaged.size()));
    ASSERT_GT(kiv.m_listCounts[1], 0);
    EXPECT_STREQ(kiv.m_lists[1][0]->m_code, "BAKE");
    const std::string prices =
        test::readFile(documents("priceUpdate_" + Config.substr(std::string("KIVCFG_").size())));
    EXPECT_NE(prices.find("BAKE0"), std::string::npos) << prices;
    EXPECT_FALSE(std::filesystem::exists(documents("FISH.KIV.part")));
    EXPECT_FALSE(std::filesystem::exists(documents(Config + ".part")));
}

// A host that answers nonsense, errors or nothing in time: each time the
// packaged games show and the back button leads to the main menu.
TEST_F(PromoHost, AFailingHostLeavesThePackagedPromotion)
{
    test::PromoHost host(Tree, {"garbage", "404", "500", "slow"});
    ASSERT_TRUE(host.running());
    ASSERT_TRUE(walk("promo-failing", host.url(),
                     {{"garbage", 130}, {"404", 130}, {"500", 130}, {"slow", 320}}))
        << output();
    std::string log;
    for (const std::string& line : host.requests())
        log += line + "\n";
    SCOPED_TRACE(log);
    for (const char* mode : {"garbage", "404", "500", "slow"}) {
        pageAndWayBack(mode, BakeCover);
        const std::vector<std::string> asked = paths(host, mode);
        ASSERT_GE(asked.size(), 2u) << mode;
        EXPECT_EQ(asked[0], "/empty.txt") << mode;
        EXPECT_EQ(asked[1], "/getAdvertisedGames140.php") << mode;
    }
}

// Packs whose digest or pictures are spoilt are not kept; a good host's pack
// is, and its game leads the best sellers, also once the host answers
// nonsense again.
TEST_F(PromoHost, DownloadedContentShowsAndOutlivesAFailingHost)
{
    test::PromoHost host(Tree, {"digest", "picture", "good", "garbage"});
    ASSERT_TRUE(host.running());
    ASSERT_TRUE(walk("promo-downloads", host.url(),
                     {{"digest", 130}, {"picture", 130}, {"good", 130}, {"garbage", 130}}))
        << output();
    std::string log;
    for (const std::string& line : host.requests())
        log += line + "\n";
    SCOPED_TRACE(log);
    pageAndWayBack("digest", BakeCover);
    pageAndWayBack("picture", BakeCover);
    pageAndWayBack("good", FishCover);
    pageAndWayBack("garbage", FishCover);
    // The spoilt packs came whole and were refused, within their openings.
    const long whole = long(test::readBytes(Tree + FishPack).size());
    for (const auto& [mode, why] :
         {std::pair<std::string, std::string>{"digest", "match its digest"},
          {"picture", "read whole"}}) {
        EXPECT_EQ(sentWhole(host, mode, FishPack), std::vector<long>{whole}) << mode;
        EXPECT_NE(output().find("promotion: pack of FISH (" + std::to_string(whole) +
                                " bytes) dropped: it does not " + why),
                  std::string::npos)
            << mode;
    }
    EXPECT_EQ(sentWhole(host, "good", FishPack), std::vector<long>{whole});
    // The free edition's files come one after the other once the packs are in.
    const std::vector<std::string> good = paths(host, "good");
    const std::vector<std::string> free = {
        "/KivPackages/FSFR_icon.png", "/KivPackages/FSFR_gametitle_en.txt",
        "/KivPackages/FSFR_gamedescription_en.txt", "/KivPackages/FSFR.fsz"};
    EXPECT_NE(std::search(good.begin(), good.end(), free.begin(), free.end()), good.end());
    EXPECT_TRUE(paths(host, "garbage").size() >= 2u);
}

// A host that is down, over a saved configuration that does not read and
// what a kill while writing left: the packaged games show, the way back
// works, and the leftovers are gone.
TEST_F(PromoHost, AHostThatIsDownLeavesThePackagedPromotion)
{
    const std::string documents = Dir + "/cookgame/promo/";
    std::filesystem::create_directories(documents);
    std::string garbage = test::readFile(Tree + "/getAdvertisedGames140.php").substr(0, 10);
    garbage += "<html>garbage</html>";
    for (const char* name : {"KIVCFG_en_XX", "KIVCFG_en_XX_old", "FISH.KIV.part"})
        std::ofstream(documents + name) << garbage;
    // The saved files' country: none.
    ASSERT_TRUE(walk("promo-down", test::downHostUrl(), {{"down", 130}}, false, "LC_ALL=C"))
        << output();
    pageAndWayBack("down", BakeCover);
    EXPECT_FALSE(std::filesystem::exists(documents + "FISH.KIV.part"));
    EXPECT_NE(test::readFile(documents + "priceUpdate_en_XX").find("BAKE0"), std::string::npos);
}

// A host that takes the requests and never answers, or drips its answers a
// byte a second, with no cap on the waits: Back, while the promotion waits
// for the host, leads to the main menu as it was, long before the waits end
// (10 s for the probe, also in real time: Back comes a few frames after the
// probe is out).
TEST_F(PromoHost, BackLeavesASilentHostAtOnce)
{
    test::PromoHost host(Tree, {"slow", "drip"});
    ASSERT_TRUE(host.running());
    ASSERT_TRUE(walk("promo-silent", host.url(), {{"slow", 20}, {"drip", 20}}, false, "", 190, "0"))
        << output();
    for (const char* mode : {"slow", "drip"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(paths(host, mode).size(), 1u) << "the probe waits";
        const test::PngImage page = shot(mode);
        ASSERT_EQ(page.Width, 320u) << "the promotion, waiting";
        EXPECT_EQ(shot("main").RGBA, shot(std::string(mode) + "-back").RGBA);
    }
}

// A configuration that lists no game is refused as a damaged one: the
// games shown before stay, the saved configuration and prices too, also
// with the host failing afterwards.
TEST_F(PromoHost, AConfigurationWithoutAGameKeepsTheEarlierGames)
{
    test::PromoHost host(Tree, {"good", "zero", "404"});
    ASSERT_TRUE(host.running());
    ASSERT_TRUE(walk("promo-zero", host.url(), {{"good", 130}, {"zero", 130}, {"404", 130}}, false,
                     "LC_ALL=C"))
        << output();
    const std::string documents = Dir + "/cookgame/promo/";
    pageAndWayBack("good", FishCover);
    pageAndWayBack("zero", FishCover);
    pageAndWayBack("404", FishCover);
    ASSERT_EQ(sentWhole(host, "zero", "/getAdvertisedGames140.php"), std::vector<long>{10});
    EXPECT_EQ(test::readBytes(documents + "KIVCFG_en_XX"),
              test::readBytes(Tree + "/getAdvertisedGames140.php"));
    EXPECT_FALSE(std::filesystem::exists(documents + "KIVCFG_en_XX_old"));
    EXPECT_NE(test::readFile(documents + "priceUpdate_en_XX").find("FISH"), std::string::npos);
}

namespace
{

//! The host's requests of the mode for the path (without its query).
size_t gets(const test::PromoHost& host, const std::string& mode, const std::string& path)
{
    size_t count = 0;
    for (const std::string& line : host.requests()) {
        const std::string head = mode + " GET " + path;
        count +=
            line.rfind(head, 0) == 0 && (line.size() == head.size() || line[head.size()] == '?');
    }
    return count;
}

} // namespace

// A pack file name that is one of the promotion's packaged files (a font) is
// refused, and so is one that two games claim with other digests: neither
// is fetched nor shown. Two games that claim one name with the same digest
// share one download. The free edition's files, asked for once no pack is
// wanted any more, show that the packs are done.
TEST_F(PromoHostFrames, APackIsFetchedOnceAtMostAndNeverUnderAPackagedName)
{
    const test::Bytes pack = test::packEntryOf(test::solidPng(16, 16, 40, 190, 90), u"Shared");
    const std::string digest = platform::md5Hex(pack.data(), pack.size());
    struct SGame
    {
        const char* code;
        bool sameDigest;
    };
    struct SCase
    {
        const char* name;
        const char* file;
        std::vector<SGame> games;
        size_t downloads;
    };
    const SCase cases[] = {
        {"packaged name", "font12", {{"FONT", true}}, 0},
        {"other digests", "SAME.KIV", {{"GAMA", true}, {"GAMB", false}}, 0},
        {"same digest", "SAME.KIV", {{"GAMA", true}, {"GAMB", true}}, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        removeDocuments();
        const std::string tree = Folders.Root + "/host-" + std::to_string(&c - cases);
        std::vector<test::SKivGameSpec> games;
        for (const SGame& g : c.games) {
            test::SKivGameSpec game;
            game.code = g.code;
            game.fileName = c.file;
            game.url = std::string("/KivPackages/") + c.file;
            game.md5 = g.sameDigest ? digest : std::string(32, 'A');
            games.push_back(game);
        }
        // A packaged game with a free edition the host lacks.
        test::SKivGameSpec bake;
        bake.code = "BAKE";
        bake.demoCode = "ZZFR";
        games.push_back(bake);
        ASSERT_TRUE(test::writeFile(tree + "/empty.txt", std::string()));
        ASSERT_TRUE(test::writeFile(tree + "/getAdvertisedGames140.php", test::kivConfigOf(games)));
        ASSERT_TRUE(test::writeFile(tree + "/KivPackages/" + c.file, pack));
        test::PromoHost host(tree, {"good"});
        ASSERT_TRUE(host.running());
        kivNetwork().promotionHost = host.url();
        KIV kiv(0);
        if (!runUntil(kiv, [&] {
                return !sentWhole(host, "good", "/KivPackages/ZZFR.fsz").empty() &&
                       !kiv.m_demoBusy.load();
            })) {
            ADD_FAILURE() << "the packs are still fetched";
            continue;
        }
        const bool shown = c.downloads > 0;
        EXPECT_EQ(gets(host, "good", std::string("/KivPackages/") + c.file), c.downloads);
        EXPECT_EQ(std::filesystem::exists(documents(c.file)), shown);
        for (const SGame& g : c.games) {
            ASSERT_NE(find(kiv, g.code), nullptr) << g.code;
            EXPECT_EQ(find(kiv, g.code)->m_available, shown) << g.code;
        }
        EXPECT_FALSE(logged("bad shared position"));
    }
}

namespace
{

//! Downloaded packs' checks held as workers that have not ended yet; other
//! jobs run in place.
std::vector<std::shared_ptr<SKivShotJob>> s_heldChecks;

void holdDownloadChecks(std::shared_ptr<SKivShotJob> job)
{
    if (job->checkPack && job->pack) {
        s_heldChecks.push_back(job);
        return;
    }
    runShotsInPlace(job);
}

} // namespace

// A downloaded pack's pictures are decoded on a worker: the page goes on
// meanwhile and the pack is kept once the worker has ended.
TEST_F(PromoHostFrames, ADownloadedPackIsCheckedOnAWorker)
{
    test::PromoHost host(Tree, {"good"});
    ASSERT_TRUE(host.running());
    kivNetwork().promotionHost = host.url();
    s_heldChecks.clear();
    KIV::setShotRunner(holdDownloadChecks);
    KIV kiv(0);
    ASSERT_TRUE(runUntil(kiv, [&] { return !s_heldChecks.empty(); }));
    EXPECT_EQ(sentWhole(host, "good", FishPack).size(), 1u);
    for (int i = 0; i < 5; ++i)
        kiv.PaintKiv();
    EXPECT_GE(kiv.state(), 6) << "the page goes on";
    EXPECT_EQ(kiv.m_updater->getState(), 3) << "the pack is checked";
    EXPECT_FALSE(std::filesystem::exists(documents("FISH.KIV")));
    ASSERT_EQ(s_heldChecks.size(), 1u);
    runShotsInPlace(s_heldChecks[0]);
    s_heldChecks.clear();
    kiv.PaintKiv();
    EXPECT_EQ(test::readBytes(documents("FISH.KIV")), test::readBytes(Tree + FishPack));
    KivGame* fish = find(kiv, "FISH");
    ASSERT_NE(fish, nullptr);
    EXPECT_TRUE(fish->m_available);
    // Its cover and texts are the worker's pictures: the saved file is not
    // read again (spoilt here meanwhile) when the carousel takes the game.
    Folders.documents("FISH.KIV", {0, 1, 2});
    const auto listed = [&] {
        int count = 0;
        KivGame** list = kiv.GetGameList(&count);
        return std::find(list, list + count, fish) != list + count;
    };
    ASSERT_TRUE(runUntil(kiv, listed));
    EXPECT_TRUE(fish->m_loaded);
    EXPECT_NE(fish->GetSplash(), nullptr);
    EXPECT_EQ(fish->GetName(), "Fish Market");
}

// A host whose pack's cover is a PNG carrying 64 text chunks of 4 MiB each
// once inflated: the promotion goes on as with the plain picture (whose run
// comes first and bears what is made once), the cover costing its pixels
// alone, neither more inflated nor more held, and shows it in the middle of
// the carousel.
TEST_F(PromoHostFrames, ACoverHeavyWithTextCostsItsPixels)
{
    if (!test::HeapProbe::available())
        GTEST_SKIP() << "no allocation hooks without a sanitizer";
    int64_t inflated[2] = {}, held[2] = {};
    for (int heavy = 0; heavy < 2; ++heavy) {
        SCOPED_TRACE(heavy ? "heavy" : "plain");
        removeDocuments();
        test::SPngSpec cover;
        cover.Width = cover.Height = 64;
        cover.Rows.clear();
        for (int i = 0; i < 64 * 64; ++i)
            cover.Rows.insert(cover.Rows.end(), {40, 190, 90});
        cover.TextChunks = heavy ? 64 : 0;
        cover.TextBytes = 4 << 20;
        const test::Bytes pack = test::packEntryOf(test::makePng(cover), u"Heavy");
        test::SKivGameSpec game;
        game.code = "HEAV";
        game.fileName = "HEAV.KIV";
        game.url = "/KivPackages/HEAV.KIV";
        game.md5 = platform::md5Hex(pack.data(), pack.size());
        for (int& priority : game.priorities)
            priority = 5;
        const std::string tree = Folders.Root + "/host-" + std::to_string(heavy);
        ASSERT_TRUE(test::writeFile(tree + "/empty.txt", std::string()));
        ASSERT_TRUE(
            test::writeFile(tree + "/getAdvertisedGames140.php", test::kivConfigOf({game})));
        ASSERT_TRUE(test::writeFile(tree + "/KivPackages/HEAV.KIV", pack));
        test::PromoHost host(tree, {"good"});
        ASSERT_TRUE(host.running());
        kivNetwork().promotionHost = host.url();
        test::HeapProbe probe;
        test::InflateCounter inflating;
        KIV kiv(0);
        ASSERT_TRUE(runUntil(kiv, [&] {
            const KivGame* shown = find(kiv, "HEAV");
            int count = 0;
            KivGame** list = kiv.GetGameList(&count);
            return shown && shown->m_loaded && std::find(list, list + count, shown) != list + count;
        }));
        kiv.PaintKiv();
        inflated[heavy] = inflating.bytes();
        held[heavy] = probe.peak();
        const test::SPixel centre = readPixel(CoverPoint.X, CoverPoint.Y);
        EXPECT_NEAR(centre.R, 40, 12);
        EXPECT_NEAR(centre.G, 190, 12);
        EXPECT_NEAR(centre.B, 90, 12);
    }
    EXPECT_LT(inflated[1], inflated[0] + (1 << 20));
    // What the frames hold varies by some tens of MiB from run to run.
    EXPECT_LT(held[1], held[0] + (64 << 20));
}
