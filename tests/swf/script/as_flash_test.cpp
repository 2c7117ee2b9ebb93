/*
 * Checks that the flash package resolves by path to the geometry classes and the mouse event
 * class, whatever the letter case of the path. Paths are read through the runner first and then
 * from assembled bytecode.
 */
#include <gtest/gtest.h>

#include "swf/script/action_code.h"
#include "swf/script/as_mouse_event.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;

TEST(FlashPackage, LeadsToTheGeometryClassesAndMouseEventInAnyCase)
{
    ScriptRunner r;
    for (const char* path : {"flash.geom.Point", "flash.geom.Matrix", "flash.geom.Transform",
                             "flash.geom.ColorTransform", "flash.Events.MouseEvent",
                             "flash.events.MouseEvent", "FLASH.GEOM.point"})
        EXPECT_TRUE(r.get(path).is_object()) << path;
    EXPECT_TRUE(r.get("flash.geom.Point").is_function());

    as_object* mouse = r.get("flash.events.MouseEvent").to_object();
    ASSERT_NE(nullptr, mouse);
    EXPECT_TRUE(mouse->is(AS_MOUSE_EVENT));
    EXPECT_TRUE(mouse->is(AS_EVENT));
    // The package object flash.Events is itself an event object, though not a mouse event.
    EXPECT_TRUE(r.get("flash.Events").to_object()->is(AS_EVENT));
    EXPECT_FALSE(r.get("flash.Events").to_object()->is(AS_MOUSE_EVENT));

    ActionAssembler a;
    a.push("click").getVariable("flash.Events.MouseEvent").getMember("CLICK").setVariable();
    r.run(a.code());
    EXPECT_EQ("click", r.text("click"));

    // for-in over the packages lists nothing.
    for (const char* package : {"flash", "flash.geom", "flash.Events", "flash.Events.MouseEvent"}) {
        // The environment lasts across runs, so its stack is emptied to count only what this
        // enumeration leaves. A size of 1 is the end marker alone, with no name above it.
        r.env().set_stack_size(0);
        r.run(ActionAssembler().push(package).op(ACTION_ENUMERATE).code());
        EXPECT_EQ(1, r.env().get_stack_size()) << package;
    }
}
