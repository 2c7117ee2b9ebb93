#include <gtest/gtest.h>

#include "engine/gui/IGUIInOutFader.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUITest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
typedef video::SColor C;

struct FaderTest : test::GUITest
{
    IGUIInOutFader* fader() { return Env->addInOutFader(); }
    //! Draws at the time; false when nothing was drawn, else the colour.
    bool drawAt(IGUIInOutFader* f, u32 ms, C& drawn)
    {
        setTime(ms);
        Driver->Draws.clear();
        f->draw();
        if (Driver->Draws.empty())
            return false;
        EXPECT_EQ(Driver->Draws.size(), 1u);
        drawn = Driver->Draws[0].color();
        return true;
    }
};

} // namespace

TEST_F(FaderTest, ColoursMoveOverTheFade)
{
    struct Case
    {
        bool In;
        u32 At;
        bool Drawn;
        u32 Alpha;
    };
    const Case cases[] = {
        {true, 0, true, 255},    {true, 250, true, 191},  {true, 1000, true, 0},
        {true, 1001, false, 0},  {false, 0, true, 0},     {false, 500, true, 127},
        {false, 1000, true, 255}, {false, 5000, true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.In ? "in at " : "out at ") << c.At);
        Env->clear();
        setTime(0);
        IGUIInOutFader* f = fader();
        if (c.In)
            f->fadeIn(1000);
        else
            f->fadeOut(1000);
        C drawn;
        ASSERT_EQ(drawAt(f, c.At, drawn), c.Drawn);
        if (c.Drawn) {
            EXPECT_EQ(drawn, C(c.Alpha, 0, 0, 0));
            EXPECT_EQ(Driver->Draws[0].Rect, R(0, 0, 320, 480)); // the screen
            EXPECT_TRUE(Driver->Draws[0].Clipped);
        }
    }
}

TEST_F(FaderTest, AFadeInEndsByItselfAndAFadeOutDoesNot)
{
    test::TestElement* child = nullptr;
    IGUIInOutFader* f = fader();
    child = element(R(0, 0, 5, 5), f);
    C drawn;
    EXPECT_FALSE(drawAt(f, 10, drawn)); // no fade yet: nothing, children neither
    EXPECT_EQ(child->Draws, 0);

    setTime(100);
    f->fadeIn(0);
    EXPECT_TRUE(drawAt(f, 100, drawn)); // a fade of no time shows its start
    EXPECT_EQ(drawn.getAlpha(), 255u);
    EXPECT_EQ(child->Draws, 1);
    EXPECT_FALSE(drawAt(f, 101, drawn));
    EXPECT_FALSE(drawAt(f, 50, drawn)); // ended: also before its end again
    EXPECT_EQ(child->Draws, 1);

    f->fadeOut(10);
    EXPECT_TRUE(drawAt(f, 1000000, drawn));
    EXPECT_EQ(drawn.getAlpha(), 255u);
    EXPECT_TRUE(drawAt(f, 20, drawn)); // before its start it shows its start
    EXPECT_EQ(drawn.getAlpha(), 0u);
}

TEST_F(FaderTest, ReadinessAndColours)
{
    IGUIInOutFader* f = fader();
    EXPECT_FALSE(f->isReady()); // at 0, end 0
    setTime(1);
    EXPECT_TRUE(f->isReady());
    setTime(100);
    f->fadeOut(50);
    setTime(150);
    EXPECT_FALSE(f->isReady());
    setTime(151);
    EXPECT_TRUE(f->isReady());

    f->setColor(C(255, 255, 0, 0));
    EXPECT_EQ(f->getColor(), C(0, 255, 0, 0));
    // During a fade out the second colour is where it starts.
    C drawn;
    setTime(100);
    f->fadeOut(100);
    ASSERT_TRUE(drawAt(f, 100, drawn));
    EXPECT_EQ(drawn, C(0, 255, 0, 0));
    f->setColor(C(255, 0, 0, 255), C(0, 0, 255, 0)); // takes effect at once
    ASSERT_TRUE(drawAt(f, 150, drawn));
    EXPECT_EQ(drawn, C(127, 0, 127, 127));

    // Without a fade only the pair changes, and the next fade uses it.
    IGUIInOutFader* g = fader();
    g->setColor(C(255, 0, 0, 255), C(0, 0, 0, 255));
    test::Ref<io::CAttributes> attr(new io::CAttributes);
    g->serializeAttributes(attr.get());
    EXPECT_EQ(attr->getAttributeAsColor("FullColor"), C(0, 0, 0, 0));
    setTime(100);
    g->fadeIn(100);
    ASSERT_TRUE(drawAt(g, 150, drawn));
    EXPECT_EQ(drawn, C(127, 0, 0, 255));
}

TEST_F(FaderTest, AttributesSetTheRunningColours)
{
    IGUIInOutFader* f = fader();
    setTime(0);
    f->fadeOut(100);
    test::Ref<io::CAttributes> attr(new io::CAttributes);
    f->serializeAttributes(attr.get());
    EXPECT_EQ(attr->getAttributeAsColor("FullColor"), C(0, 0, 0, 0));
    EXPECT_EQ(attr->getAttributeAsColor("TransColor"), C(255, 0, 0, 0));

    attr->setAttribute("FullColor", C(255, 0, 255, 0));
    attr->setAttribute("TransColor", C(255, 0, 255, 0));
    f->deserializeAttributes(attr.get());
    C drawn;
    ASSERT_TRUE(drawAt(f, 50, drawn)); // still fading out
    EXPECT_EQ(drawn, C(255, 0, 255, 0));
    EXPECT_EQ(f->getColor(), C(0, 0, 0, 0)); // the pair is untouched
}
