/*
 * Checks the default element factory of the GUI environment: it lists creatable types by index and
 * by type value, and makes nothing for names or types it does not know. The fixture takes the
 * factory from the test environment, whose child list then shows whether anything was attached.
 */
#include <gtest/gtest.h>

#include "engine/gui/CDefaultGUIElementFactory.h"
#include "tests/support/GUITest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

struct FactoryTest : test::GUITest
{
    IGUIElementFactory* factory() { return Env->getDefaultGUIElementFactory(); }
};

} // namespace

TEST_F(FactoryTest, KnowsTheTwentyTwoTypesByName)
{
    IGUIElementFactory* f = factory();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getCreatableGUIElementTypeCount(), 22);
    struct Case
    {
        s32 Index;
        EGUI_ELEMENT_TYPE Type;
        const char* Name;
    };
    // Each number serves both as an index and as a type value, so the enum has to run in the
    // factory's order. 22 is one past the end, and the other two lie far outside on either side.
    const Case cases[] = {
        {0, EGUIET_BUTTON, "button"},  {13, EGUIET_MODAL_SCREEN, "modalScreen"},
        {21, EGUIET_WINDOW, "window"}, {22, EGUIET_ELEMENT, nullptr},
        {-1, EGUIET_ELEMENT, nullptr}, {1 << 30, EGUIET_ELEMENT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(f->getCreateableGUIElementType(c.Index), c.Type);
        const c8* byIndex = f->getCreateableGUIElementTypeName(c.Index);
        const c8* byType =
            f->getCreateableGUIElementTypeName(static_cast<EGUI_ELEMENT_TYPE>(c.Index));
        if (c.Name) {
            EXPECT_STREQ(byIndex, c.Name);
            EXPECT_STREQ(byType, c.Name);
        } else {
            EXPECT_EQ(byIndex, nullptr);
            EXPECT_EQ(byType, nullptr);
        }
    }
}

TEST_F(FactoryTest, UnknownNamesMakeNothing)
{
    // Names must match whole and in case: "button" is known, "Button" and "buttons" are not.
    for (const c8* name : {"Button", "", "element", "buttons", "root"})
        EXPECT_EQ(factory()->addGUIElement(name), nullptr) << name;
    // The cast gives null a pointer type, which picks the overload taking a name.
    EXPECT_EQ(factory()->addGUIElement(static_cast<const c8*>(nullptr)), nullptr);
    EXPECT_EQ(factory()->addGUIElement(EGUIET_ELEMENT), nullptr);
    EXPECT_TRUE(Env->getChildren().empty());
}
