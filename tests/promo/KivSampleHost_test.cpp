// The promotion in this process over its packaged content, against
// tests/support/promo_host.py serving the sample host's tree (written by
// tools/promo) on loopback, through the game's own HTTP client: what the
// first opening shows once the host's Fish Market arrives, and what the
// buy and video links ask the redirect host. Every wait runs frames until
// the host's log or the promotion shows the event, within a time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "online/net/CorvixHttpClient.h"
#include "platform/OpenURL.h"
#include "promo/KIV.h"
#include "promo/KivFiles.h"
#include "promo/KivGame.h"
#include "promo/KivNetwork.h"
#include "tests/support/GLTest.h"
#include "tests/support/PromoFiles.h"
#include "tests/support/PromoGui.h"
#include "tests/support/PromoHost.h"

namespace
{

std::vector<std::string> s_opened;
bool recordOpened(const char* url)
{
    s_opened.push_back(url);
    return true;
}

// Screenshot jobs run in place, or wait here while the test holds them;
// pack checks run in place.
bool s_holdJobs = false;
std::vector<std::shared_ptr<SKivShotJob>> s_heldJobs;
void runOrHold(std::shared_ptr<SKivShotJob> job)
{
    if (s_holdJobs && !job->checkPack) {
        s_heldJobs.push_back(job);
        return;
    }
    KivGame::runShotJob(*job);
    job->done.store(true, std::memory_order_release);
}

class KivSampleHost : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(Host.running());
        Gui.reset(new test::PromoGui);
        setKivBundleDir(PROMO_CONTENT_DIR);
        Folders.documents("dateI", {'2', '0'});
        resetKivNetwork();
        kivNetwork().promotionHost = kivNetwork().redirectHost = Host.url();
        kivNetwork().makeClient = []() -> std::unique_ptr<IHttpClient> {
            return std::make_unique<CorvixHttpClient>();
        };
        kivNetwork().stepClient = [](IHttpClient& client) {
            static_cast<CorvixHttpClient&>(client).update(0);
        };
        platform::setURLSpawner(recordOpened);
        KIV::setShotRunner(runOrHold);
        s_opened.clear();
        s_holdJobs = false;
        s_heldJobs.clear();
    }
    void TearDown() override
    {
        KIV::setShotRunner(nullptr);
        platform::setURLSpawner(nullptr);
        resetKivNetwork();
        Gui.reset();
        Application::GetInstance()->reset();
    }

    //! Frames until the condition holds, within a time limit.
    static bool until(KIV& kiv, const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < limit)
            kiv.PaintKiv();
        return done();
    }
    //! The host's log lines holding the text.
    std::vector<std::string> logged(const std::string& text) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : Host.requests())
            if (line.find(text) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    static KivGame* game(KIV& kiv, const char* code)
    {
        for (int i = 0; i < kiv.m_gameCount; ++i)
            if (std::strcmp(kiv.m_games[i]->m_code, code) == 0)
                return kiv.m_games[i];
        return nullptr;
    }
    static void tap(KIV& kiv, float x, float y)
    {
        kiv.handleTouch({0, x, y, x, y, 1});
        kiv.handleTouch({3, x, y, x, y, 1});
    }
    //! Taps the tab and waits for its page and its game's screenshots (the
    //! frame after the tap, with no load running, takes the new page).
    static bool openTab(KIV& kiv, float x, int viewId)
    {
        if (!until(kiv, [&] { return !kiv.m_shotsLoading; }))
            return false;
        tap(kiv, x, 460);
        kiv.PaintKiv();
        return until(kiv, [&] {
            int count = 0;
            KivGame** list = kiv.GetGameList(&count);
            return kiv.m_tabBar.viewId() == viewId && count > 0 && !kiv.m_shotsLoading &&
                   kiv.shownGame() == list[kiv.GetGameIndex()] && !kiv.m_page.isLoading();
        });
    }

    struct SLink
    {
        std::string request; // the redirect host's log line
        std::string opened;  // the final link handed to the browser
    };
    //! Taps a button that opens a link and waits for the link to open.
    SLink link(KIV& kiv, float x, float y)
    {
        const size_t asked = logged(" GET /redir/").size();
        const size_t opened = s_opened.size();
        tap(kiv, x, y);
        EXPECT_EQ(kiv.state(), 8) << "opening a link";
        EXPECT_TRUE(until(kiv, [&] { return kiv.state() != 8; }));
        const std::vector<std::string> lines = logged(" GET /redir/");
        SLink out;
        if (lines.size() == asked + 1)
            out.request = lines.back();
        if (s_opened.size() == opened + 1)
            out.opened = s_opened.back();
        return out;
    }

    test::PromoHost Host{PROMO_HOST_TREE, {"good"}};
    test::PromoFolders Folders;
    std::unique_ptr<test::PromoGui> Gui;
};

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// On a fresh save the best sellers open on the packaged Bake Shop while its
// screenshots load; Fish Market's pack arrives meanwhile and leads the list.
// The page then shows Fish Market with its own price, as the next start does.
TEST_F(KivSampleHost, TheFirstOpeningShowsTheDownloadedGameWithItsOwnPrice)
{
    s_holdJobs = true;
    {
        KIV kiv(0);
        ASSERT_TRUE(until(kiv, [&] { return kiv.state() == 6 && !s_heldJobs.empty(); }));
        int count = 0;
        KivGame** bs = kiv.GetGameList(&count);
        ASSERT_EQ(kiv.m_tabBar.viewId(), 0);
        ASSERT_GE(count, 1);
        ASSERT_STREQ(bs[0]->m_code, "BAKE");
        kiv.PaintKiv();
        EXPECT_EQ(kiv.m_page.texts().gameTitle, "Bake Shop") << "while its screenshots load";
        ASSERT_TRUE(until(kiv, [&] {
            return !logged("GET /KivPackages/FISH.KIV").empty() && kiv.state() == 6 &&
                   std::strcmp(kiv.GetGameList()[0]->m_code, "FISH") == 0;
        }));
        // Fish Market's cover in the middle: its name and price under it,
        // and no screenshots of Bake Shop.
        kiv.PaintKiv();
        EXPECT_EQ(kiv.m_page.texts().gameTitle, "Fish Market");
        EXPECT_NE(kiv.m_page.texts().price.find("1.49"), std::string::npos)
            << kiv.m_page.texts().price;
        EXPECT_TRUE(kiv.m_page.isLoading());
        // Bake Shop's screenshots end loading after the lists were rebuilt.
        s_holdJobs = false;
        for (const std::shared_ptr<SKivShotJob>& job : s_heldJobs)
            runOrHold(job);
        s_heldJobs.clear();
        ASSERT_TRUE(until(kiv, [&] { return kiv.shownGame() && !kiv.m_shotsLoading; }));
        kiv.PaintKiv();
        KivGame* fish = game(kiv, "FISH");
        ASSERT_NE(fish, nullptr);
        EXPECT_NE(fish->GetPrice().find("1.49"), std::string::npos) << fish->GetPrice();
        EXPECT_EQ(kiv.shownGame(), fish);
        EXPECT_EQ(kiv.m_page.texts().gameTitle, "Fish Market");
        EXPECT_EQ(kiv.m_page.texts().price, fish->GetPrice());
        EXPECT_EQ(kiv.m_page.currentGame(), fish) << "its screenshots";
        // A tap on the screenshot opens the same game, with the same price.
        kiv.handleTouch({0, 100, 150, 100, 150, 1});
        ASSERT_TRUE(kiv.m_gameInfo.shown());
        EXPECT_EQ(kiv.m_gameInfo.game(), fish);
        EXPECT_EQ(kiv.m_gameInfo.buyText(), fish->GetPrice());
    }
    KIV kiv(0);
    ASSERT_TRUE(until(kiv, [&] { return kiv.state() == 6 && kiv.shownGame(); }));
    KivGame* fish = game(kiv, "FISH");
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(kiv.shownGame(), fish);
    kiv.PaintKiv();
    EXPECT_EQ(kiv.m_page.texts().gameTitle, "Fish Market");
    EXPECT_EQ(kiv.m_page.texts().price, fish->GetPrice());
}

// The links ask the redirect host for the edition shown: the free edition's
// code from the catalogue's right list, the full game's from its left list
// and from the carousel; an information page opened from a carousel adds
// its origin tag as it stands, which the host reads as two parameters.
TEST_F(KivSampleHost, LinksAskForTheEditionShownWithTheirCategory)
{
    KIV kiv(0);
    ASSERT_TRUE(until(kiv, [&] {
        KivGame* fish = game(kiv, "FISH");
        return kiv.state() == 6 && fish && fish->m_available && fish->hasDemoAndFiles();
    }));
    ASSERT_FALSE(logged("GET /KivPackages/FSFR.fsz").empty());
    const std::string head = "good GET /redir/?from=COOK&op=IPHO&pp=1&";
    const std::string video = "https://store.cookgame.invalid/FSFR/video";

    // Catalogue, Free games, Fish Market Free: its buy and video buttons.
    ASSERT_TRUE(openTab(kiv, 224, 2));
    tap(kiv, 200, 57);
    ASSERT_FALSE(kiv.m_catalog.leftSelected());
    tap(kiv, 150, 100);
    ASSERT_TRUE(kiv.m_gameInfo.shown());
    ASSERT_STREQ(kiv.m_gameInfo.game()->m_code, "FISH");
    EXPECT_EQ(kiv.m_gameInfo.name(), "Fish Market Free");
    SLink l = link(kiv, 250, 130);
    EXPECT_EQ(l.request.rfind(head + "game=FSFR&", 0), 0u) << l.request;
    EXPECT_TRUE(endsWith(l.request, "&udid=")) << "no category from the catalogue";
    EXPECT_EQ(l.opened, "https://store.cookgame.invalid/FSFR");
    l = link(kiv, 135, 130);
    EXPECT_EQ(l.request.rfind(head + "t=video&game=FSFR&", 0), 0u) << l.request;
    EXPECT_EQ(l.opened, video);

    // Back, Paid games, Fish Market.
    tap(kiv, 40, 30);
    ASSERT_FALSE(kiv.m_gameInfo.shown());
    tap(kiv, 120, 57);
    ASSERT_TRUE(kiv.m_catalog.leftSelected());
    tap(kiv, 150, 100);
    ASSERT_TRUE(kiv.m_gameInfo.shown());
    EXPECT_EQ(kiv.m_gameInfo.name(), "Fish Market");
    l = link(kiv, 250, 130);
    EXPECT_EQ(l.request.rfind(head + "game=FISH&", 0), 0u) << l.request;
    EXPECT_TRUE(endsWith(l.request, "&udid=")) << l.request;
    EXPECT_EQ(l.opened, "https://store.cookgame.invalid/FISH");

    // Each carousel: the page's own buttons carry its category; its game's
    // information page the origin tag, "BS&ctg=INFO" and so on, as it stands.
    struct SCarousel
    {
        float tabX;
        int viewId;
        std::string category;
    };
    for (const SCarousel& c :
         {SCarousel{32, 0, "BS"}, SCarousel{96, 4, "FY"}, SCarousel{160, 1, "WN"}}) {
        SCOPED_TRACE(c.category);
        ASSERT_TRUE(openTab(kiv, c.tabX, c.viewId));
        KivGame* shown = kiv.shownGame();
        const std::string code = shown->m_code;
        const std::string store = "https://store.cookgame.invalid/" + code;
        if (c.viewId == 0) {
            EXPECT_EQ(code, "FISH") << "the best sellers lead with the downloaded game";
        }
        l = link(kiv, 260, 70);
        EXPECT_EQ(l.request.rfind(head + "game=" + code + "&", 0), 0u) << l.request;
        EXPECT_TRUE(endsWith(l.request, "&udid=&spec_cat=" + c.category)) << l.request;
        EXPECT_EQ(l.opened, store + "?cat=" + c.category);
        l = link(kiv, 260, 210);
        EXPECT_EQ(l.request.rfind(head + "t=video&game=" + code + "&", 0), 0u) << l.request;
        EXPECT_EQ(l.opened, store + "/video?cat=" + c.category);
        kiv.handleTouch({0, 100, 150, 100, 150, 1});
        kiv.handleTouch({3, 100, 150, 100, 150, 1});
        ASSERT_TRUE(kiv.m_gameInfo.shown());
        EXPECT_EQ(kiv.m_gameInfo.game(), shown);
        EXPECT_EQ(kiv.m_gameInfo.name(), shown->GetName()) << "the full edition";
        l = link(kiv, 250, 130);
        EXPECT_EQ(l.request.rfind(head + "game=" + code + "&", 0), 0u) << l.request;
        EXPECT_TRUE(endsWith(l.request, "&udid=&spec_cat=" + c.category + "&ctg=INFO"))
            << l.request;
        EXPECT_EQ(l.opened, store + "?cat=" + c.category + "&ctg=INFO");
        l = link(kiv, 135, 130);
        EXPECT_TRUE(endsWith(l.request, "&udid=&spec_cat=" + c.category + "&ctg=INFO"))
            << l.request;
        EXPECT_EQ(l.opened, store + "/video?cat=" + c.category + "&ctg=INFO");
    }
}
