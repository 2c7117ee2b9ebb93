// The promotion against a real host: cookgame run headless with
// COOKGAME_PROMO_HOST naming a local server of the tests that serves the
// sample host's tree (content/promo/host.txt, written by tools/promo) and
// misbehaves in turn as each case asks. Each case is one game that opens the
// promotion from the main menu once per way of the host, takes a picture of
// the page, leaves by its back button and takes a picture of the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/CookgameRun.h"
#include "tests/support/InputScriptWriter.h"
#include "tests/support/PngImage.h"
#include "tests/support/PromoHost.h"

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
    bool walk(const std::string& run, const std::string& host,
              const std::vector<std::pair<std::string, long>>& openings)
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
        return sharedRun(run, COOKGAME_EXE, s, frame, "",
                         "COOKGAME_PROMO_TIMEOUT=2 COOKGAME_PROMO_HOST=" + host);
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

} // namespace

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
    for (const char* mode : {"digest", "picture", "good"}) {
        const std::vector<std::string> asked = paths(host, mode);
        EXPECT_NE(std::find(asked.begin(), asked.end(), "/KivPackages/FISH.KIV"), asked.end())
            << mode;
    }
    // The free edition's files come one after the other once the packs are in.
    const std::vector<std::string> good = paths(host, "good");
    const std::vector<std::string> free = {
        "/KivPackages/FSFR_icon.png", "/KivPackages/FSFR_gametitle_en.txt",
        "/KivPackages/FSFR_gamedescription_en.txt", "/KivPackages/FSFR.fsz"};
    EXPECT_NE(std::search(good.begin(), good.end(), free.begin(), free.end()), good.end());
    EXPECT_TRUE(paths(host, "garbage").size() >= 2u);
}

// A host that is down: the packaged games show, and the way back works.
TEST_F(PromoHost, AHostThatIsDownLeavesThePackagedPromotion)
{
    ASSERT_TRUE(walk("promo-down", test::downHostUrl(), {{"down", 130}})) << output();
    pageAndWayBack("down", BakeCover);
}
