/*
 * Checks flash.geom.Transform as the link between a script ColorTransform and a character's
 * colour. The first tests construct Transforms and read the character's matrix after each
 * assignment, to show when values are copied and what is ignored. The last one draws a written
 * movie through the real render handler and samples pixels, so the path from script to screen is
 * covered as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/movie/movie_definition.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/render/render_handler.h"
#include "swf/render/render_handler_virirore.h"
#include "swf/script/action_code.h"
#include "swf/script/as_color_transform.h"
#include "swf/script/as_transform.h"
#include "swf/script/standard_members.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using test::ScriptRunner;
using test::SPixel;
using tools::swf::ActionAssembler;
using tools::swf::MovieWriter;
using tools::swf::Rect;
using tools::swf::Shape;

namespace
{

//! A ColorTransform whose red multiplier is the given one.
as_value colorTransform(ScriptRunner& r, double red)
{
    // The multipliers not given keep their default of 1, which the tests rely on for green.
    return r.construct("flash.geom.ColorTransform", {as_value(red)});
}

} // namespace

TEST(Transform, IsMadeForExactlyOneCharacter)
{
    ScriptRunner r;
    smart_ptr<as_object> plain = SWF_NEW as_object(r.player());
    const as_value clip(r.movie());
    EXPECT_TRUE(r.construct("flash.geom.Transform", {}).is_undefined());
    EXPECT_TRUE(r.construct("flash.geom.Transform", {clip, clip}).is_undefined());
    // A single argument that is no character gives a value of object type with a null pointer,
    // unlike a wrong count, which gives undefined.
    const as_value of_plain = r.construct("flash.geom.Transform", {as_value(plain.get_ptr())});
    EXPECT_TRUE(of_plain.is_object());
    EXPECT_EQ(nullptr, of_plain.to_object());
    const as_value made = r.construct("flash.geom.Transform", {clip});
    ASSERT_NE(nullptr, made.to_object());
    EXPECT_TRUE(made.to_object()->is(AS_TRANSFORM));
}

TEST(Transform, ColorTransformIsWrittenToTheCharacterAndReadBack)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push("t").newMethod("flash.geom", "Transform", {}).setVariable(); // no target
    // Pushed by hand because the argument is a clip and not a literal. The operation expects the
    // argument, the count, the object holding the class and the class name, in that order.
    a.push("t").getVariable("_root").push(1).getVariable("flash.geom").push("Transform");
    a.op(ACTION_NEW_METHOD).setVariable();
    a.push("before").getVariable("t").getMember("colorTransform").setVariable();
    a.push("c").newMethod("flash.geom", "ColorTransform", {0.5}).setVariable();
    // The upper-case name must reach the same member as colorTransform.
    a.getVariable("t").push("COLORTRANSFORM").getVariable("c").setMember();
    a.push("after").getVariable("t").getMember("colorTransform").setVariable();
    r.run(a.code());

    // Until something is assigned, the member reads as a null object, not as undefined.
    EXPECT_TRUE(r.get("before").is_object());
    EXPECT_EQ(nullptr, r.get("before").to_object());
    // Reading gives back the very object that was assigned, not a new one built from the
    // character.
    EXPECT_EQ(r.get("c").to_object(), r.get("after").to_object());
    // The rows are colour channels and column 0 holds the multiplier, so [0][0] is red and [1][0]
    // green. Both 0.5 and 0.25 are exact in a float, so plain equality works.
    EXPECT_EQ(0.5f, r.movie()->get_cxform().m[0][0]);
    EXPECT_EQ(1, r.movie()->get_cxform().m[1][0]);

    // Later changes to the ColorTransform stay with it until it is assigned again.
    as_object* t = r.get("t").to_object();
    as_object* c = r.get("c").to_object();
    c->set_member("greenMultiplier", as_value(0.25));
    EXPECT_EQ(1, r.movie()->get_cxform().m[1][0]);
    // Assigning the object that is already held must still copy its values again.
    t->set_member("colorTransform", as_value(c));
    EXPECT_EQ(0.25f, r.movie()->get_cxform().m[1][0]);
}

TEST(Transform, OtherValuesClearTheReferenceAndLeaveTheCharacter)
{
    ScriptRunner r;
    const as_value t = r.construct("flash.geom.Transform", {as_value(r.movie())});
    as_object* obj = t.to_object();
    obj->set_member("colorTransform", colorTransform(r, 0.5));
    smart_ptr<as_object> plain = SWF_NEW as_object(r.player());
    // A plain object, a number and undefined stand for values that are no ColorTransform.
    for (const as_value& v : {as_value(plain.get_ptr()), as_value(3), as_value()}) {
        obj->set_member("colorTransform", v);
        as_value read;
        EXPECT_TRUE(obj->get_member("colorTransform", &read));
        EXPECT_EQ(nullptr, read.to_object());
        // Dropping the reference does not undo the tint: the red multiplier from the first
        // assignment stays.
        EXPECT_EQ(0.5f, r.movie()->get_cxform().m[0][0]);
    }

    // The other four names are known, read nothing and take nothing.
    for (const char* name :
         {"matrix", "concatenatedMatrix", "concatenatedColorTransform", "pixelBounds"}) {
        // True means that the name was handled, although the value is dropped and reads back as
        // undefined.
        EXPECT_TRUE(obj->set_member(name, as_value(1)));
        as_value read;
        EXPECT_TRUE(obj->get_member(name, &read)) << name;
        EXPECT_TRUE(read.is_undefined()) << name;
    }
    // A name the Transform does not know is stored as an ordinary member.
    obj->set_member("mine", as_value(2));
    as_value mine;
    EXPECT_TRUE(obj->get_member("mine", &mine));
    EXPECT_EQ(2, mine.to_number());
}

namespace
{

//! Plays a written movie through the render handler over the engine.
class TintOnScreen : public test::GLDrawTest
{
protected:
    void SetUp() override
    {
        GLDrawTest::SetUp();
        // TearDown runs even after a fatal failure here, and it copes with the null members this
        // early return leaves.
        if (HasFatalFailure())
            return;
        // The global pointer and the method map are set up before the player, so both are in place
        // when a movie is created.
        Handler = create_render_handler_virirore(Driver);
        s_render_handler = Handler;
        standard_method_map_init();
        Owner = SWF_NEW player(nullptr);
    }
    void TearDown() override
    {
        // The movie and the player go first, while the method map and the handler still exist. The
        // global is cleared before the handler is deleted so that it does not dangle, and the base
        // class comes last because the handler draws through its driver.
        Shown = nullptr;
        Owner = nullptr;
        clear_standard_method_map();
        s_render_handler = nullptr;
        delete Handler;
        GLDrawTest::TearDown();
    }
    void show(const MovieWriter& movie)
    {
        Files.add("tint.swf", movie.bytes());
        movie_definition* def = Owner->create_movie("tint.swf");
        ASSERT_NE(nullptr, def);
        Shown = def->create_instance();
        ASSERT_NE(nullptr, Shown.get_ptr());
        // The viewport has the size the test gives its movie, so one movie pixel covers one screen
        // pixel.
        Shown->set_display_viewport(0, 0, Width, Height);
        Shown->display();
    }
    test::MovieFiles Files;
    // Owned by the fixture; the global render handler pointer merely borrows it.
    render_handler_virirore* Handler = nullptr;
    smart_ptr<player> Owner;
    smart_ptr<root> Shown;
};

} // namespace

TEST_F(TintOnScreen, TransformHalvesRedAndSetRGBTints)
{
    MovieWriter movie(Rect::pixels(Width, Height));
    // Coordinates are in twips, 20 to a pixel: the square is 100 pixels wide, and the second one,
    // shifted by 4000, starts at x = 200. The pixels read at 50 and 250 are their centres.
    const uint16_t white =
        movie.defineShape(Shape::filledRect({0, 2000, 0, 2000}, {255, 255, 255}));
    ActionAssembler a;
    a.push("t").getVariable("left").push(1).getVariable("flash.geom").push("Transform");
    a.op(ACTION_NEW_METHOD).setVariable();
    // The object and the member name wait on the stack while the ColorTransform is made on top of
    // them, which is the order setMember needs.
    a.getVariable("t").push("colorTransform");
    a.newMethod("flash.geom", "ColorTransform", {0.5}).setMember();
    a.push("c").getVariable("right").push({1, "Color"}).newObject().setVariable();
    a.callMethod("c", "setRGB", {0x00FF00}).pop();
    movie.place(white, 1, {}, "left")
        .place(white, 2, tools::swf::Matrix::translate(4000, 0), "right")
        .doAction(a)
        .showFrame();
    show(movie);

    const SPixel halved = readPixel(50, 50);
    // Half of 255 is 127.5, which may be rounded either way, hence the tolerance of 1.
    EXPECT_NEAR(128, halved.R, 1);
    EXPECT_EQ(255, halved.G);
    EXPECT_EQ(255, halved.B);
    // setRGB replaces the white entirely instead of scaling it, so red and blue drop to 0.
    EXPECT_EQ((SPixel{0, 255, 0, 255}), readPixel(250, 50));
}
