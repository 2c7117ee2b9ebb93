/*
 * Checks the base element's layout, clipping, hit testing, ownership, tab order, attributes and
 * event passing, on bare elements without an environment. Children live by the reference their
 * parent takes, so removing one that nobody else holds frees it. Layout tests set alignments or
 * limits on a child, then resize the root or set the child's rectangle, and read back where the
 * edges went. Extreme values are fed in as well, to see that results clamp instead of wrapping.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/gui/IGUIElement.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUITest.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;

// A detached root at the origin and elements below it; the root owns them.
struct ElementTree : ::testing::Test
{
    test::Ref<IGUIElement> Root{
        new IGUIElement(EGUIET_ELEMENT, nullptr, nullptr, 0, R(0, 0, 100, 100))};

    IGUIElement* add(const R& rect, IGUIElement* parent = nullptr, s32 id = -1)
    {
        IGUIElement* e =
            new IGUIElement(EGUIET_ELEMENT, nullptr, parent ? parent : Root.get(), id, rect);
        // The parent took its own reference in the constructor, so the creator's is given up at
        // once. The pointer handed back is good only while the element stays in the tree or is
        // grabbed.
        e->drop();
        return e;
    }
    // Resizes the root and lays the tree out again.
    void resizeRoot(s32 w, s32 h) { Root->setDesiredRect(R(0, 0, w, h)); }
};

} // namespace

TEST_F(ElementTree, EdgesFollowTheParentBySize)
{
    struct Case
    {
        const char* Name;
        EGUI_ALIGNMENT Left, Right;
        s32 NewWidth;
        s32 WantLeft, WantRight;
    };
    // The child starts at 10 to 40 in a root 100 wide. Growing to 110 moves a centred edge by 10 /
    // 2 = 5. Shrinking to 97 moves it by -3 / 2 = -1, where rounding down would give -2.
    const Case cases[] = {
        {"upper-left stays", EGUIA_UPPERLEFT, EGUIA_UPPERLEFT, 110, 10, 40},
        {"lower-right moves by the change", EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, 110, 10, 50},
        {"centre moves by half", EGUIA_CENTER, EGUIA_CENTER, 110, 15, 45},
        {"centre of a shrink truncates toward zero", EGUIA_CENTER, EGUIA_CENTER, 97, 9, 39},
        {"both lower-right keep the width", EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, 130, 40, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Back to 100 before the child is made, so that its change is not measured from the
        // previous case's width.
        resizeRoot(100, 100);
        IGUIElement* child = add(R(10, 10, 40, 40));
        child->setEdgeAlignments(c.Left, c.Right, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
        resizeRoot(c.NewWidth, 100);
        EXPECT_EQ(child->getRelativeRect(), R(c.WantLeft, 10, c.WantRight, 40));
        child->remove();
    }
}

TEST_F(ElementTree, ScaledEdgesKeepTheirFraction)
{
    IGUIElement* child = add(R(25, 0, 50, 10));
    child->setEdgeAlignments(EGUIA_SCALE, EGUIA_SCALE, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
    resizeRoot(101, 100);
    EXPECT_EQ(child->getRelativeRect().UpperLeftCorner.X, 25); // 0.25 × 101 truncated
    EXPECT_EQ(child->getRelativeRect().LowerRightCorner.X, 50);
    // The fraction is kept from the original layout and not taken from the truncated pixels: 0.25
    // × 400 = 100, while 25 / 101 × 400 would end at 99.
    resizeRoot(400, 100);
    EXPECT_EQ(child->getRelativeRect(), R(100, 0, 200, 10));
}

TEST(GUIElementLayout, ScaleUnderAParentWithoutWidthIsZero)
{
    // A root made without a screen has no extent; fractions of it are 0, not infinite.
    test::Ref<IGUIElement> root(new IGUIElement(EGUIET_ELEMENT, nullptr, nullptr, 0, R()));
    IGUIElement* child = new IGUIElement(EGUIET_ELEMENT, nullptr, root.get(), 1, R(25, 5, 50, 10));
    child->drop();
    child->setEdgeAlignments(EGUIA_SCALE, EGUIA_SCALE, EGUIA_SCALE, EGUIA_SCALE);
    // Dividing 25 by a width of 0 would give an infinite fraction. It has to count as 0, so that
    // every edge is still 0 once the root grows to 200 by 100.
    child->setDesiredRect(R(25, 5, 50, 10));
    root->setDesiredRect(R(0, 0, 200, 100));
    EXPECT_EQ(child->getRelativeRect(), R(0, 0, 1, 1)); // the minimum size keeps it visible
}

TEST_F(ElementTree, SizeLimitsApplyBeforeRepair)
{
    struct Case
    {
        const char* Name;
        R Desired;
        core::dimension2d<s32> Min, Max;
        R Want;
    };
    // Limits act on the signed size, right minus left. For 40 to 20 that is -20, below the minimum
    // of 1, so the right edge becomes 40 + 1 = 41. Swapping the edges into order first would give
    // 20 to 40 instead. The upper-left corner stays put in every row.
    const Case cases[] = {
        {"zero width takes the minimum of 1", R(5, 5, 5, 20), {1, 1}, {0, 0}, R(5, 5, 6, 20)},
        {"maximum 0 never limits", R(0, 0, 90, 90), {1, 1}, {0, 0}, R(0, 0, 90, 90)},
        {"maximum cuts", R(0, 0, 90, 90), {1, 1}, {30, 20}, R(0, 0, 30, 20)},
        {"minimum grows", R(0, 0, 5, 5), {12, 8}, {0, 0}, R(0, 0, 12, 8)},
        {"inverted takes the minimum from its left edge",
         R(40, 10, 20, 30),
         {1, 1},
         {0, 0},
         R(40, 10, 41, 30)},
        {"inverted height likewise", R(0, 30, 5, 10), {1, 4}, {0, 0}, R(0, 30, 5, 34)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        IGUIElement* child = add(R(0, 0, 10, 10));
        child->setMinSize(c.Min);
        child->setMaxSize(c.Max);
        child->setDesiredRect(c.Desired);
        EXPECT_EQ(child->getRelativeRect(), c.Want);
        child->remove();
    }
}

TEST_F(ElementTree, ClippingFollowsTheFlags)
{
    IGUIElement* box = add(R(10, 10, 50, 50));
    IGUIElement* child = add(R(30, 30, 80, 80), box); // partly outside its parent
    EXPECT_EQ(child->getAbsoluteRect(), R(40, 40, 90, 90));
    EXPECT_EQ(child->getAbsoluteClipRect(), R(40, 40, 50, 50));
    EXPECT_TRUE(child->isPointInside(core::position2di(50, 50))); // edges count
    EXPECT_TRUE(child->isPointInside(core::position2di(40, 40)));
    // The point is inside the child's own rectangle but outside its clipped part, and the clipped
    // part decides.
    EXPECT_FALSE(child->isPointInside(core::position2di(51, 45)));

    child->setNoClip(true); // clipped by the root instead
    child->updateAbsolutePosition();
    EXPECT_EQ(child->getAbsoluteClipRect(), R(40, 40, 90, 90));
    child->setDesiredRect(R(30, 30, 120, 120));
    EXPECT_EQ(child->getAbsoluteClipRect(), R(40, 40, 100, 100));

    test::Ref<io::CAttributes> attr(new io::CAttributes);
    // The full set is written out first and one flag changed in it, because reading a list with
    // entries absent would reset those to zero or false.
    child->serializeAttributes(attr.get());
    attr->setAttribute("IgnoreAllClipping", true);
    child->deserializeAttributes(attr.get());
    EXPECT_EQ(child->getAbsoluteClipRect(), R(40, 40, 130, 130));
}

TEST_F(ElementTree, FrontMostVisibleElementIsHit)
{
    IGUIElement* back = add(R(0, 0, 50, 50));
    IGUIElement* front = add(R(25, 25, 75, 75));
    IGUIElement* inner = add(R(0, 0, 10, 10), back);
    const core::position2di overlap(30, 30);
    // Both elements cover the point and the later child is in front. bringToFront makes back the
    // last child, which turns the answer round.
    EXPECT_EQ(Root->getElementFromPoint(overlap), front);
    EXPECT_TRUE(Root->bringToFront(back));
    EXPECT_EQ(Root->getElementFromPoint(overlap), back);
    EXPECT_EQ(Root->getElementFromPoint(core::position2di(5, 5)), inner);
    EXPECT_FALSE(Root->bringToFront(inner)); // not a child of the root
    EXPECT_EQ(Root->getElementFromPoint(core::position2di(99, 99)), Root.get());
    EXPECT_EQ(Root->getElementFromPoint(core::position2di(101, 5)), nullptr);

    back->setVisible(false);
    EXPECT_EQ(Root->getElementFromPoint(core::position2di(5, 5)), Root.get());
    EXPECT_EQ(Root->getElementFromPoint(overlap), front);
}

TEST(GUIElementDrawing, InvisibleParentsHideTheirChildren)
{
    test::Ref<IGUIElement> root(
        new IGUIElement(EGUIET_ELEMENT, nullptr, nullptr, 0, R(0, 0, 9, 9)));
    test::TestElement* parent = new test::TestElement(nullptr, root.get(), 1, R(0, 0, 5, 5));
    test::TestElement* child = new test::TestElement(nullptr, parent, 2, R(0, 0, 5, 5));
    parent->drop();
    child->drop();
    root->draw();
    root->OnPostRender(77);
    EXPECT_EQ(child->Draws, 1);
    EXPECT_EQ(child->LastPostRender, 77u);
    parent->setVisible(false);
    // A hidden parent holds back both the draw and the post-render call from its children, so the
    // child keeps its old count and time.
    root->draw();
    root->OnPostRender(99);
    EXPECT_EQ(child->Draws, 1);
    EXPECT_EQ(child->LastPostRender, 77u);
}

TEST_F(ElementTree, ChildrenMoveBetweenParentsAlive)
{
    IGUIElement* first = add(R(0, 0, 10, 10));
    IGUIElement* second = add(R(50, 50, 60, 60));
    IGUIElement* child = add(R(1, 1, 2, 2), first);
    child->grab();
    // Two references at this point: the parent's link and the grab above. The move gives up one
    // link and takes another, so the count must not change.
    const s32 count = child->getReferenceCount();
    second->addChild(child);
    EXPECT_TRUE(first->getChildren().empty());
    ASSERT_EQ(second->getChildren().size(), 1u);
    EXPECT_EQ(child->getParent(), second);
    EXPECT_EQ(child->getReferenceCount(), count);

    second->addChild(child); // already there: stays the one child
    EXPECT_EQ(second->getChildren().size(), 1u);
    child->remove();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1);
    child->drop();
}

TEST_F(ElementTree, AddingAnAncestorBelowItselfIsRefused)
{
    IGUIElement* a = add(R(0, 0, 10, 10));
    IGUIElement* b = add(R(0, 0, 10, 10), a);
    IGUIElement* c = add(R(0, 0, 10, 10), b);
    c->addChild(a); // would make a cycle
    c->addChild(c);
    EXPECT_EQ(a->getParent(), Root.get());
    EXPECT_TRUE(c->getChildren().empty());
    // Any depth counts, as c sits three levels below the root, but an element is not its own
    // child.
    EXPECT_TRUE(Root->isMyChild(c));
    EXPECT_FALSE(c->isMyChild(c));
    EXPECT_FALSE(c->isMyChild(nullptr));
    Root->updateAbsolutePosition(); // finishes: no endless recursion
}

TEST_F(ElementTree, ElementsAreFoundByIdentifier)
{
    IGUIElement* a = add(R(0, 0, 1, 1), nullptr, 1);
    IGUIElement* deep = add(R(0, 0, 1, 1), a, 7);
    IGUIElement* later = add(R(0, 0, 1, 1), nullptr, 7);
    // Without the second argument only direct children are compared, so deep is passed over.
    EXPECT_EQ(Root->getElementFromId(7), later);
    EXPECT_EQ(Root->getElementFromId(7, true), deep);    // depth first
    EXPECT_EQ(Root->getElementFromId(0, true), nullptr); // the root itself is not compared
}

TEST_F(ElementTree, TabOrderNumbersAutomatically)
{
    Root->setTabGroup(true);
    IGUIElement* stops[3];
    for (IGUIElement*& e : stops) {
        e = add(R(0, 0, 1, 1));
        e->setTabStop(true);
        // A negative order asks for a number: the highest among the group's stops plus 1. The
        // first stop finds only its own 0 and gets 1, and the third gets 2 + 1 = 3.
        e->setTabOrder(-1);
    }
    // A stop counts itself, with order 0, among the stops of its group.
    EXPECT_EQ(stops[0]->getTabOrder(), 1);
    EXPECT_EQ(stops[2]->getTabOrder(), 3);

    stops[0]->setTabOrder(0);
    stops[1]->setTabOrder(1);
    stops[2]->setTabOrder(2);
    IGUIElement* next = add(R(0, 0, 1, 1));
    next->setTabStop(true);
    next->setTabOrder(-1);
    EXPECT_EQ(next->getTabOrder(), 3);

    test::Ref<IGUIElement> lonely(new IGUIElement(EGUIET_ELEMENT, nullptr, nullptr, 0, R()));
    lonely->setTabStop(true);
    lonely->setTabOrder(-5);
    EXPECT_EQ(lonely->getTabOrder(), 0); // no tab group above it

    next->setTabOrder(INT_MAX);
    IGUIElement* after = add(R(0, 0, 1, 1));
    after->setTabStop(true);
    after->setTabOrder(-1);
    // INT_MAX + 1 would overflow, so the number stays at the limit and two stops then share it.
    EXPECT_EQ(after->getTabOrder(), INT_MAX); // saturated, not wrapped
}

TEST_F(ElementTree, NextElementSearchFindsNeighbours)
{
    const s32 orders[] = {4, 0, 9, 2};
    // Added out of order, with the identifier equal to the tab order, so that results can be named
    // by number.
    for (s32 order : orders) {
        IGUIElement* e = add(R(0, 0, 1, 1), nullptr, order);
        e->setTabStop(true);
        e->setTabOrder(order);
    }
    struct Case
    {
        s32 Start;
        bool Reverse;
        s32 Closest, First; // identifiers, -1 for none
        bool Exact;
    };
    // Exact means that the very next number, Start + 1 or in reverse Start - 1, was found.
    // Otherwise Closest is the nearest stop beyond Start, and First is the lowest one going
    // forward or the highest in reverse, where a search can wrap to. From 4 forward there is no 5,
    // so Closest is 9 and First is 0.
    const Case cases[] = {
        {-1, false, 0, 0, true},  {0, false, 2, 0, false},  {4, false, 9, 0, false},
        {9, false, -1, 0, false}, {9, true, 4, 9, false},   {3, true, 2, 9, true},
        {0, true, -1, 9, false},  {-1, true, -1, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.Start << (c.Reverse ? " back" : ""));
        IGUIElement* first = nullptr;
        IGUIElement* closest = nullptr;
        EXPECT_EQ(Root->getNextElement(c.Start, c.Reverse, false, first, closest), c.Exact);
        EXPECT_EQ(closest ? closest->getID() : -1, c.Closest);
        // An exact hit can end the search before every stop has been seen, so First is not
        // compared then.
        if (!c.Exact) {
            EXPECT_EQ(first ? first->getID() : -1, c.First);
        }
    }
}

TEST_F(ElementTree, CommonAttributesRoundTrip)
{
    IGUIElement* e = add(R(3, 4, 30, 40), nullptr, 12);
    e->setName("pot");
    e->setText(L"Boil");
    // The element is 27 by 36, between these limits, so they leave its rectangle alone and the
    // copy must end up with the same one.
    e->setMinSize(core::dimension2d<s32>(5, 6));
    e->setMaxSize(core::dimension2d<s32>(70, 80));
    e->setNoClip(true);
    e->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_CENTER, EGUIA_SCALE, EGUIA_UPPERLEFT);
    e->setEnabled(false);
    e->setTabStop(true);
    e->setTabGroup(true);
    e->setTabOrder(6);

    test::Ref<io::CAttributes> out(new io::CAttributes);
    e->serializeAttributes(out.get());
    const char* keys[] = {"Id",       "Name",        "Caption",           "Rect",      "MinSize",
                          "MaxSize",  "NoClip",      "IgnoreAllClipping", "LeftAlign", "RightAlign",
                          "TopAlign", "BottomAlign", "Visible",           "Enabled",   "TabStop",
                          "TabGroup", "TabOrder"};
    ASSERT_EQ(out->getAttributeCount(), 17u);
    // The order of the entries matters as well as their names, since the loop further down pairs
    // the two lists by index.
    for (u32 i = 0; i < 17; ++i)
        EXPECT_STREQ(out->getAttributeName(static_cast<s32>(i)), keys[i]);

    IGUIElement* copy = add(R(0, 0, 1, 1));
    copy->deserializeAttributes(out.get());
    test::Ref<io::CAttributes> again(new io::CAttributes);
    copy->serializeAttributes(again.get());
    for (u32 i = 0; i < 17; ++i)
        EXPECT_EQ(again->getAttributeAsString(static_cast<s32>(i)),
                  out->getAttributeAsString(static_cast<s32>(i)))
            << keys[i];
    EXPECT_EQ(copy->getRelativeRect(), R(3, 4, 30, 40));
}

TEST_F(ElementTree, MissingAttributesReadAsTheListAnswers)
{
    IGUIElement* e = add(R(3, 4, 30, 40), nullptr, 12);
    e->setMinSize(core::dimension2d<s32>(9, 9));
    test::Ref<io::CAttributes> empty(new io::CAttributes);
    // Absent entries are applied, not skipped: Visible and Enabled read as false, and Id becomes 0
    // in place of 12.
    e->deserializeAttributes(empty.get());
    EXPECT_FALSE(e->isVisible());
    EXPECT_FALSE(e->isEnabled());
    EXPECT_EQ(e->getID(), 0);
    EXPECT_EQ(e->getRelativeRect(), R(0, 0, 1, 1)); // minimum size back to 1 by 1
}

TEST_F(ElementTree, HugeRectanglesSaturate)
{
    // The width from INT_MIN to INT_MAX does not fit in s32, and signed overflow is undefined in
    // C++, so the layout has to clamp its sums and differences.
    IGUIElement* e = add(R(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    e->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_CENTER, EGUIA_SCALE);
    e->setDesiredRect(R(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    IGUIElement* child = add(R(INT_MAX - 1, 0, INT_MAX, 1), e);
    resizeRoot(INT_MAX, INT_MAX);
    e->move(core::position2di(INT_MAX, INT_MAX));
    EXPECT_EQ(child->getAbsoluteRect().LowerRightCorner.X, INT_MAX);
    EXPECT_LE(child->getAbsoluteClipRect().UpperLeftCorner.X,
              child->getAbsoluteClipRect().LowerRightCorner.X);
}

TEST_F(ElementTree, EventsClimbToTheRoot)
{
    test::GUIEventLog log;
    // Stands at the top of the tree and hands each event to the log. It keeps only a reference, so
    // the log is declared before top and outlives it.
    struct Top : IGUIElement
    {
        Top(test::GUIEventLog& l)
            : IGUIElement(EGUIET_ELEMENT, nullptr, nullptr, 0, R(0, 0, 9, 9)), Log(l)
        {}
        bool OnEvent(const SEvent& e) override { return Log.OnEvent(e); }
        test::GUIEventLog& Log;
    };
    test::Ref<IGUIElement> top(new Top(log));
    log.Absorb = true;
    IGUIElement* middle = add(R(0, 0, 5, 5), top.get());
    IGUIElement* leaf = add(R(0, 0, 5, 5), middle);
    SEvent e = test::keyEvent(KEY_KEY_A);
    // Neither leaf nor middle handles the key, so each passes it up. The log sees it once, and its
    // answer of true comes back down.
    EXPECT_TRUE(leaf->OnEvent(e));
    EXPECT_EQ(log.OtherEvents, 1);
    test::Ref<IGUIElement> alone(new IGUIElement(EGUIET_ELEMENT, nullptr, nullptr, 0, R()));
    EXPECT_FALSE(alone->OnEvent(e));
}

TEST(GUIElementTypes, NamesFollowTheTable)
{
    EXPECT_STREQ(GUIElementTypeNames[EGUIET_BUTTON], "button");
    EXPECT_STREQ(GUIElementTypeNames[EGUIET_STATIC_TEXT], "staticText");
    EXPECT_STREQ(GUIElementTypeNames[EGUIET_WINDOW], "window");
    // A null follows the last type, and the names stand in the order of the enum, so a new type
    // needs its name at the matching place and a new count below.
    EXPECT_EQ(GUIElementTypeNames[EGUIET_COUNT], nullptr);
    EXPECT_EQ(EGUIET_COUNT, 22);
    test::Ref<IGUIElement> e(new IGUIElement(EGUIET_TAB_CONTROL, nullptr, nullptr, 0, R()));
    EXPECT_STREQ(e->getTypeName(), "tabControl");
}
