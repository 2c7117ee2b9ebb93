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
#include "online/net/CorvixHttpClient.h"
#include "promo/KIV.h"
#include "promo/KivConfigFile.h"
#include "promo/KivFiles.h"
#include "promo/KivGame.h"
#include "promo/KivNetwork.h"
#include "promo/KivUpdater.h"
#include "tests/support/CookgameRun.h"
#include "tests/support/GLTest.h"
#include "tests/support/InputScriptWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PngImage.h"
#include "tests/support/PromoFiles.h"
#include "tests/support/PromoGui.h"
#include "tests/support/PromoHost.h"
#include "tests/support/ReadFile.h"

namespace
{

// The sample's covers: the packaged "Bake Shop" and the host's own "Fish
// Market", first in the best sellers once its pack is downloaded.
const test::SRgb BakeCover{220, 90, 60}, FishCover{40, 190, 90};
const test::SScreenPoint CoverPoint{160, 390};

class PromoHost : public test::CookgameRun
{
protected:
    //! The language menu's English, the main menu, then per way of the host:
    //! the promotion opened, its page after `wait` frames ("<name>"), its
    //! back button, and the main menu again ("<name>-back").
    //! A run of its own (in Dir, which a case may fill first) when not
    //! shared, with further environment.
    bool walk(const std::string& name, const std::string& host,
              const std::vector<std::pair<std::string, long>>& openings, bool shared = true,
              const std::string& more = {})
    {
        test::InputScriptWriter s;
        s.tap(50, 130, 86);
        s.shot(330, "main");
        long frame = 340;
        for (const auto& [name, wait] : openings) {
            s.tap(frame, 130, 214);
            s.shot(frame + wait, name);
            // The back button, top left of the upright page.
            s.tap(frame + wait + 5, 30, 279);
            s.shot(frame + wait + 190, name + "-back");
            frame += wait + 200;
        }
        const std::string environment =
            more + " COOKGAME_PROMO_TIMEOUT=2 COOKGAME_PROMO_HOST=" + host;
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
        kivNetwork().makeClient = []() -> std::unique_ptr<IHttpClient> {
            return std::make_unique<CorvixHttpClient>();
        };
        kivNetwork().stepClient = [](IHttpClient& client) {
            CorvixHttpClient& http = static_cast<CorvixHttpClient&>(client);
            http.socket().Wait(2);
            http.update(0);
        };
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
        // A structured binding is captured by name only from C++20.
        ASSERT_TRUE(runUntil(kiv, [&, &mode = mode] {
            return !sentWhole(host, mode, FishPack).empty() && kiv.m_updater->getState() != 3;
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

// A saved pack that does not check (empty, cut or changed) counts as absent:
// with the host down its game is not shown as a blank slot, and a good host
// gives it again whole.
TEST_F(PromoHostFrames, SavedPacksThatDoNotCheckAreFetchedAgain)
{
    const test::Bytes pack = test::readBytes(Tree + FishPack);
    ASSERT_FALSE(pack.empty());
    test::Bytes changed = pack;
    changed.back() ^= 0xFF;
    const std::vector<std::pair<std::string, test::Bytes>> cases = {
        {"empty", {}},
        {"cut", test::Bytes(pack.begin(), pack.begin() + long(pack.size() / 2))},
        {"changed", changed}};
    for (const auto& [name, saved] : cases) {
        SCOPED_TRACE(name);
        removeDocuments();
        Folders.documents(Config, test::readBytes(Tree + "/getAdvertisedGames140.php"));
        Folders.documents("FISH.KIV", saved);
        {
            kivNetwork().promotionHost = test::downHostUrl();
            KIV kiv(0);
            ASSERT_TRUE(runUntil(kiv, [] { return true; }));
            ASSERT_NE(find(kiv, "FISH"), nullptr);
            for (int list = 0; list < 5; ++list)
                for (int i = 0; i < kiv.m_listCounts[list]; ++i)
                    EXPECT_STRNE(kiv.m_lists[list][i]->m_code, "FISH") << list;
        }
        test::PromoHost host(Tree, {"good"});
        ASSERT_TRUE(host.running());
        kivNetwork().promotionHost = host.url();
        KIV kiv(0);
        EXPECT_TRUE(runUntil(kiv, [&] {
            return !sentWhole(host, "good", FishPack).empty() && kiv.m_updater->getState() != 3;
        }));
        EXPECT_EQ(test::readBytes(documents("FISH.KIV")), pack);
    }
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
