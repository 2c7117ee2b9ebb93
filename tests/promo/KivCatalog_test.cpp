/*
 * Checks how a catalog turns ratings into star images and touches into game indexes. The fixture
 * fills in five games before loading them; the tests then feed touch records to one catalog and
 * read its row count, scroll and return values in between. Chosen list and scroll carry over from
 * one touch to the next, so the order of calls matters.
 */
#include "promo/KivCatalog.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/ShellServices.h"
#include "promo/KivGame.h"

namespace
{

TEST(KivCatalog, StarsFollowTheRatingInHalfStars)
{
    struct SCase
    {
        int rating;
        const char* stars; // F full, H half, E empty
    };
    const SCase cases[] = {
        {0, "EEEEE"}, {1, "HEEEE"}, {2, "FEEEE"}, {7, "FFFHE"}, {9, "FFFFH"}, {10, "FFFFF"},
    };
    for (const SCase& c : cases) {
        std::string stars;
        // Star k stands for rating points 2k-1 and 2k: with 7, stars 1 to 3 are full, star 4 has
        // one of its two points and is half, star 5 is empty.
        for (int k = 1; k <= 5; ++k)
            stars += "FHE"[KivCatalog::starImage(c.rating, k)];
        EXPECT_EQ(stars, c.stars) << c.rating;
    }
    EXPECT_EQ(KivCatalog::reviewWord(1), 48);
    EXPECT_EQ(KivCatalog::reviewWord(0), 47);
    EXPECT_EQ(KivCatalog::reviewWord(2), 47);
}

//! Five games; the second and fifth have their free edition's files.
class KivCatalogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 5; ++i) {
            List[i] = &Games[i];
            Games[i].m_rating = i;
            // Runs from 10 down to 6 and so never equals m_rating, which makes a mix-up of the two
            // visible.
            Games[i].m_freeRating = 10 - i;
        }
        for (int i : {1, 4}) {
            Games[i].SetDemoCode("FREE");
            Games[i].m_demoState = 1;
        }
        Catalog.loadIconList(List, 5);
    }
    static SKivTouch tap(float x, float y) { return {3, x, y, x, y, 1}; }

    KivGame Games[5];
    KivGame* List[5];
    KivCatalog Catalog;
};

TEST_F(KivCatalogTest, TheRightListHoldsTheFreeEditionsInListOrder)
{
    EXPECT_EQ(Catalog.rowCount(), 5);
    EXPECT_EQ(Catalog.gameIndexOfRow(3), 3);
    EXPECT_EQ(Catalog.rating(Games[3]), 3);
    // Rows start at y 80 and are 70 high, so y 230 falls in row (230 - 80) / 70 = 2.
    EXPECT_EQ(Catalog.handleTouch(tap(100, 80 + 70 * 2 + 10)), 2);
    EXPECT_EQ(Catalog.handleTouch(tap(100, 60)), -1) << "the list switch";
    ASSERT_FALSE(Catalog.leftSelected());
    EXPECT_EQ(Catalog.rowCount(), 2);
    EXPECT_EQ(Catalog.gameIndexOfRow(0), 1);
    EXPECT_EQ(Catalog.gameIndexOfRow(1), 4);
    EXPECT_EQ(Catalog.gameIndexOfRow(2), -1);
    EXPECT_EQ(Catalog.rating(Games[4]), 6);
    // The result is the game's index, not its row: y 160 hits row 1, which holds game 4.
    EXPECT_EQ(Catalog.handleTouch(tap(100, 80 + 70 + 10)), 4);
    EXPECT_EQ(Catalog.handleTouch(tap(100, 80 + 70 * 2 + 10)), -1) << "below the last row";
    Catalog.setLeftSelected();
    EXPECT_TRUE(Catalog.leftSelected());

    // Without free editions the right list is empty and takes no taps.
    KivCatalog plain;
    KivGame* none[1] = {&Games[0]};
    plain.loadIconList(none, 1);
    plain.changeTable();
    EXPECT_EQ(plain.rowCount(), 0);
    EXPECT_EQ(plain.handleTouch(tap(100, 90)), -1);
}

TEST_F(KivCatalogTest, DragsScrollWithinTheRowsAndOpenNothing)
{
    KivGame more[10];
    KivGame* list[10];
    for (int i = 0; i < 10; ++i)
        list[i] = &more[i];
    Catalog.loadIconList(list, 10);
    Catalog.handleTouch({0, 100, 300, 100, 300, 1});
    Catalog.handleTouch({1, 100, 300, 100, 200, 1});
    EXPECT_FLOAT_EQ(Catalog.scroll(), 100);
    EXPECT_EQ(Catalog.handleTouch({3, 100, 200, 100, 200, 1}), -1) << "a drag is no tap";
    Catalog.handleTouch({0, 100, 400, 100, 400, 1});
    // Moving up by 400 from a scroll of 100 would give 500, so the limit of 350 cuts in.
    Catalog.handleTouch({1, 100, 400, 100, 0, 1});
    EXPECT_FLOAT_EQ(Catalog.scroll(), 10 * 70 - 350) << "stops at the last row";
    Catalog.handleTouch({1, 100, 0, 100, 900, 1});
    EXPECT_FLOAT_EQ(Catalog.scroll(), 0);
    Catalog.handleTouch({0, 100, 300, 100, 300, 1});
    Catalog.handleTouch({1, 100, 300, 100, 230, 1});
    // A new press is needed here, or the release would still end the drag and open nothing. With
    // 70 scrolled, y 90 is row (90 - 80 + 70) / 70 = 1.
    Catalog.handleTouch({0, 100, 90, 100, 90, 1});
    EXPECT_EQ(Catalog.handleTouch(tap(100, 90)), 1) << "row 1 scrolled under the top";
}

} // namespace
