/*
 * Checks which arguments Selection.setFocus accepts and that an accepted one triggers the clip's
 * onSetFocus handler. A one-frame movie installs the handler, makes five calls and stores their
 * results in variables, which are read back after a step.
 */
#include <gtest/gtest.h>

#include "swf/script/as_selection.h"
#include "tests/support/MovieRunner.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using tools::swf::ActionAssembler;
using tools::swf::MovieWriter;
using tools::swf::PushValue;
using tools::swf::Timeline;

TEST(Selection, SetFocusSendsTheEventToACharacterOnly)
{
    test::MovieRunner r;
    MovieWriter m;
    Timeline body;
    body.showFrame();
    const uint16_t clip = m.defineSprite(body);
    ActionAssembler a;
    // c.onSetFocus traces once per call.
    a.getVariable("c").push("onSetFocus");
    a.defineFunction("", {}, [](ActionAssembler& f) {
        f.trace(); // nothing on the stack: logs undefined once per call
    });
    a.setMember();
    // A name and a path both resolve to the clip and give true. An unknown name, a missing
    // argument and a number give false.
    a.push("clip").callMethod("Selection", "setFocus", {"c"}).setVariable();
    a.push("path").callMethod("Selection", "setFocus", {"_root.c"}).setVariable();
    a.push("nothing").callMethod("Selection", "setFocus", {"nowhere"}).setVariable();
    a.push("none").callMethod("Selection", "setFocus", {}).setVariable();
    a.push("number").callMethod("Selection", "setFocus", {5}).setVariable();
    a.stop();
    m.place(clip, 1, {}, "c").doAction(a).showFrame();
    r.play(m.bytes());
    r.step();
    EXPECT_EQ("true", r.var("clip"));
    EXPECT_EQ("true", r.var("path"));
    for (const char* name : {"nothing", "none", "number"})
        EXPECT_EQ("false", r.var(name)) << name;
    // Two lines for five calls also show that the three failed ones did not run the handler.
    EXPECT_EQ(2, r.Files.logged("undefined\n")); // the handler ran for both
}
