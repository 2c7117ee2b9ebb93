/*
 * Places a button in a small movie, plays it and hands it events directly through on_event,
 * without a simulated mouse. The pixel test draws the movie and reads points back, while the
 * others look at bounds, hit tests or root variables that the button's actions increment. Those
 * variables get their 0 from the actions of the first frame, so that frame has to run before an
 * event is sent; the fixture's play does this with one step. Shapes, matrices, bounds and hit
 * points are in twips, 20 to the pixel, whereas readPixel takes pixels.
 */
#include "swf/movie/button_character_instance.h"

#include <cfloat>
#include <string>
#include <vector>

#include "swf/base/rect.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/event_id.h"
#include "tests/support/MovieDrawTest.h"
#include "tests/support/MovieRunner.h"
#include "tools/swf/Button.h"
#include "tools/swf/MovieWriter.h"
#include "tools/swf/Shape.h"

using namespace swfplayer;
using test::SPixel;
using tools::swf::ActionAssembler;
using tools::swf::Button;
using tools::swf::MovieWriter;
using tools::swf::Rect;
using tools::swf::Shape;

namespace
{

const SPixel Red{255, 0, 0, 255};
const SPixel Green{0, 255, 0, 255};
const SPixel Blue{0, 0, 255, 255};

//! Adds one to the root variable n.
ActionAssembler bump(const std::string& name = "n")
{
    // The name is pushed first and stays below the value on the stack, because setVariable at the
    // end needs both: the name to store under and the incremented value.
    ActionAssembler a;
    a.push(name.c_str()).getVariable(name).increment().setVariable();
    return a;
}

//! The movie with n = 0 and the button, named "b", placed at depth 1.
std::vector<uint8_t> movieWith(const Button& b, const Rect& frame = Rect::pixels(320, 480))
{
    MovieWriter movie(frame);
    const uint16_t id = movie.defineButton(b);
    // Setting n in the frame itself makes an expected "0" mean that no action ran, not that the
    // variable is missing.
    movie.doAction(ActionAssembler().setVariable("n", 0)).place(id, 1, {}, "b").showFrame();
    return movie.bytes();
}

//! A movie with shapes 1 (red, 0..100 px), 2 (green, 0..100 px) and 3 (blue,
//! 200..300 px) defined before the button.
MovieWriter shapesMovie()
{
    // The writer numbers definitions in order from 1, and the records in the tests name the shapes
    // by these numbers. A shape inserted before them would shift the ids.
    MovieWriter movie(Rect::pixels(320, 480));
    movie.defineShape(Shape::filledRect({0, 2000, 0, 2000}, {255, 0, 0}));
    movie.defineShape(Shape::filledRect({0, 2000, 0, 2000}, {0, 255, 0}));
    movie.defineShape(Shape::filledRect({4000, 6000, 4000, 6000}, {0, 0, 255}));
    return movie;
}

class ButtonOnScreen : public test::MovieDrawTest
{
};

class ButtonInstance : public ::testing::Test, protected test::MovieRunner
{
protected:
    // The step runs the first frame, which sets the variables and places the button. The casts are
    // unchecked, so "b" must name a button, and callers assert that the result is not null before
    // they use it.
    button_character_instance* play(const std::vector<uint8_t>& bytes)
    {
        MovieRunner::play(bytes);
        step();
        character* ch = static_cast<sprite_instance*>(Movie->get_root_movie())
                            ->get_display_list()
                            .get_character_by_name("b");
        return static_cast<button_character_instance*>(ch);
    }
    bool send(button_character_instance* b, event_id::id_code code)
    {
        return b->on_event(event_id(code));
    }
};

} // namespace

TEST_F(ButtonOnScreen, UpOverAndDownShapesFollowTheEvents)
{
    MovieWriter movie = shapesMovie();
    Button b;
    // All three states land on the same square of 100..200 px: shapes 1 and 2 move by 2000 twips =
    // 100 px, and shape 3 moves back from 200..300 px by the same amount. The colour at (150, 150)
    // therefore tells which state is drawn.
    b.addRecord(Button::EBS_UP | Button::EBS_HIT, 1, 1, tools::swf::Matrix::translate(2000, 2000));
    b.addRecord(Button::EBS_OVER, 2, 2, tools::swf::Matrix::translate(2000, 2000));
    b.addRecord(Button::EBS_DOWN, 3, 3, tools::swf::Matrix::translate(-2000, -2000));
    const uint16_t id = movie.defineButton(b);
    movie.place(id, 1, {}, "b").showFrame();
    ASSERT_NE(show(movie.bytes()), nullptr);
    character* button = child("b");
    ASSERT_NE(button, nullptr);

    // No event has been sent yet, so this is the state a button starts in.
    EXPECT_EQ(readPixel(150, 150), Red);
    EXPECT_EQ(readPixel(50, 50), Background);

    struct Step
    {
        event_id::id_code Event;
        SPixel AtShape; // pixel (150, 150)
    };
    // Each step starts from the state the one before it left. DRAG_OVER comes straight after
    // ROLL_OUT, with no press between, and still shows the down shape; DRAG_OUT goes to the over
    // shape, not to the up shape.
    const Step steps[] = {
        {event_id::ROLL_OVER, Green},     {event_id::PRESS, Blue},     {event_id::RELEASE, Green},
        {event_id::ROLL_OUT, Red},        {event_id::DRAG_OVER, Blue}, {event_id::DRAG_OUT, Green},
        {event_id::RELEASE_OUTSIDE, Red},
    };
    for (const Step& s : steps) {
        button->on_event(event_id(s.Event));
        redraw();
        EXPECT_EQ(readPixel(150, 150), s.AtShape) << "after event " << int(s.Event);
        EXPECT_EQ(readPixel(50, 50), Background);
    }
}

TEST_F(ButtonInstance, TransitionsRunTheActionsOfTheirConditionBits)
{
    struct Case
    {
        const char* Name;
        uint16_t TagType;
        uint16_t Conditions;
        std::vector<event_id::id_code> Events;
        const char* Count;
    };
    // Conditions combine as bits. 0x0006 has two bits set, so its one list runs once for ROLL_OUT
    // and once for PRESS, which gives "2", while ROLL_OVER and RELEASE match neither bit. In the
    // drag out case only the first of the two events matches, hence "1".
    const std::vector<Case> cases = {
        // DefineButton runs its one list on release only.
        {"define-button press", 7, 0, {event_id::PRESS}, "0"},
        {"define-button release", 7, 0, {event_id::RELEASE}, "1"},
        {"0x0006 roll out and press", 34, 0x0006, {event_id::ROLL_OUT, event_id::PRESS}, "2"},
        {"0x0006 roll over and release", 34, 0x0006, {event_id::ROLL_OVER, event_id::RELEASE}, "0"},
        {"drag out", 34, 0x0010, {event_id::DRAG_OUT, event_id::DRAG_OVER}, "1"},
        {"release outside", 34, 0x0040, {event_id::RELEASE_OUTSIDE}, "1"},
    };
    for (const Case& c : cases) {
        Button b;
        b.TagType = c.TagType;
        // Id 0 belongs to no definition in the movie. The actions have to run even though the
        // button has nothing to draw.
        b.addRecord(Button::EBS_UP | Button::EBS_HIT, 0, 1);
        b.addAction(c.Conditions, bump());
        button_character_instance* button = play(movieWith(b));
        ASSERT_NE(button, nullptr) << c.Name;
        for (event_id::id_code e : c.Events)
            send(button, e);
        EXPECT_EQ(c.Count, var("n")) << c.Name;
    }
}

TEST_F(ButtonInstance, ZeroActionOffsetMeansNoActions)
{
    Button b;
    b.addRecord(Button::EBS_UP, 0, 1);
    b.addAction(Button::EBC_OVER_UP_TO_OVER_DOWN, bump());
    // The tag body is built by hand so that single bytes can be changed before it goes into the
    // movie. It starts with the 16-bit id 1, which the place call below must repeat.
    tools::swf::BitWriter body;
    body.u16(1);
    b.write(body);
    std::vector<uint8_t> bytes = body.take();
    // The action bytes stay in the tag behind the records. The zero offset alone has to keep them
    // from being read as actions.
    bytes[3] = bytes[4] = 0; // the offset field, after the id and the menu byte
    MovieWriter movie;
    movie.tag(tools::swf::ET_DEFINE_BUTTON2, bytes);
    // The raw tag brought its own id 1, so the writer has to set that number aside or its next
    // definition would get it too.
    movie.reserveId();
    movie.doAction(ActionAssembler().setVariable("n", 0)).place(1, 1, {}, "b").showFrame();
    button_character_instance* button = play(movie.bytes());
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(send(button, event_id::PRESS));
    EXPECT_EQ("0", var("n"));
}

TEST_F(ButtonInstance, KeyActionsMatchTheirKeyEvents)
{
    Button b;
    b.addRecord(Button::EBS_UP, 0, 1);
    // The conditions hold button codes, while the events sent below carry Key codes. The two agree
    // for 13 and 65, differ for 1, and 19 has no Key code at all.
    b.addAction(Button::keyPress(13), bump("enter"));
    b.addAction(Button::keyPress(19), bump("nine"));
    b.addAction(Button::keyPress(65), bump("a"));
    b.addAction(Button::keyPress(1), bump("left"));
    MovieWriter movie;
    const uint16_t id = movie.defineButton(b);
    movie
        .doAction(ActionAssembler()
                      .setVariable("enter", 0)
                      .setVariable("nine", 0)
                      .setVariable("a", 0)
                      .setVariable("left", 0))
        .place(id, 1, {}, "b")
        .showFrame();
    button_character_instance* button = play(movie.bytes());
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->has_keypress_event());

    // Each key is sent once. Key 19 must not reach "nine", although the numbers are equal, and key
    // 1 must not reach "left": if it did, that count would be 2, because key 37 raises it as well.
    // Key 66 has no action.
    for (int key : {13, 19, 65, 37, 1, 66})
        button->on_event(event_id(event_id::KEY_PRESS, static_cast<unsigned char>(key)));
    EXPECT_EQ("1", var("enter"));
    EXPECT_EQ("0", var("nine"));
    EXPECT_EQ("1", var("a"));
    EXPECT_EQ("1", var("left")); // button code 1 is the Key code 37
    // Key events run actions but leave the mouse state as it was.
    EXPECT_EQ(button_character_instance::UP, button->get_mouse_state());
}

TEST_F(ButtonInstance, HitAreaIsTheHitRecordsOfAVisibleButton)
{
    MovieWriter movie = shapesMovie();
    Button b;
    b.addRecord(Button::EBS_UP, 1, 1);                                          // 0..100 px
    b.addRecord(Button::EBS_HIT, 2, 2, tools::swf::Matrix::translate(4000, 0)); // 200..300 px
    const uint16_t id = movie.defineButton(b);
    movie.place(id, 1, {}, "b").showFrame();
    button_character_instance* button = play(movie.bytes());
    ASSERT_NE(button, nullptr);
    // The points are in twips: 1000 is 50 px, inside the up shape, and 5000 is 250 px, inside the
    // hit shape. Only the second finds the button, although nothing is drawn there.
    EXPECT_EQ(nullptr, button->get_topmost_mouse_entity(1000, 1000)) << "up shape, no hit record";
    EXPECT_EQ(button, button->get_topmost_mouse_entity(5000, 1000));
    EXPECT_TRUE(button->hit_test(5000, 1000));

    // The same point that hit above must now miss, both when the button is asked and when the
    // search starts at the root clip.
    button->set_visible(false);
    EXPECT_EQ(nullptr, button->get_topmost_mouse_entity(5000, 1000));
    EXPECT_EQ(nullptr, Movie->get_root_movie()->get_topmost_mouse_entity(5000, 1000));
}

TEST_F(ButtonInstance, BoundsCoverTheCurrentStateOnly)
{
    MovieWriter movie = shapesMovie();
    Button b;
    b.addRecord(Button::EBS_UP, 1, 1);
    b.addRecord(Button::EBS_DOWN, 3, 2);
    const uint16_t id = movie.defineButton(b);
    movie.place(id, 1, tools::swf::Matrix::translate(100, 0), "b").showFrame();
    button_character_instance* button = play(movie.bytes());
    ASSERT_NE(button, nullptr);
    rect r;
    // The bounds include the placement by 100 twips in x. The up shape gives 0..2000 + 100 =
    // 100..2100, and after PRESS the down shape gives 4000..6000 + 100 = 4100..6100. Nothing moves
    // y, so it starts at 4000.
    button->get_bound(&r);
    EXPECT_FLOAT_EQ(r.x_min, 100);
    EXPECT_FLOAT_EQ(r.x_max, 2100);
    button->on_event(event_id(event_id::PRESS));
    button->get_bound(&r);
    EXPECT_FLOAT_EQ(r.x_min, 4100);
    EXPECT_FLOAT_EQ(r.x_max, 6100);
    EXPECT_FLOAT_EQ(r.y_min, 4000);
    button->on_event(event_id(event_id::ROLL_OVER));
    button->get_bound(&r);
    // A state without records yields FLT_MAX as its minimum, so code that uses the bounds must not
    // take them for a real extent.
    EXPECT_EQ(r.x_min, FLT_MAX) << "no over records: the empty rectangle";
}

TEST_F(ButtonInstance, UnresolvedRecordsStayEmptyAndAreSkipped)
{
    MovieWriter movie = shapesMovie();
    Button b;
    b.addRecord(Button::EBS_UP | Button::EBS_HIT, 77, 1); // names nothing
    b.addRecord(Button::EBS_UP | Button::EBS_HIT, 1, 2);
    const uint16_t id = movie.defineButton(b);
    movie.place(id, 1, {}, "b").showFrame();
    button_character_instance* button = play(movie.bytes());
    ASSERT_NE(button, nullptr);
    // A record whose id resolves to nothing keeps its index and holds null, so the second record
    // is still found at index 1.
    EXPECT_EQ(nullptr, button->get_record_character(0));
    EXPECT_NE(nullptr, button->get_record_character(1));
    EXPECT_EQ(button, button->get_topmost_mouse_entity(1000, 1000));
    rect r;
    button->get_bound(&r);
    EXPECT_FLOAT_EQ(r.x_max, 2000);
    // No expectation follows these two calls. They pass if updating and drawing get past the null
    // record.
    button->advance(0.1f);
    Movie->display();
}

TEST_F(ButtonInstance, WithoutAParentEventsAreNotHandled)
{
    Button b;
    b.addRecord(Button::EBS_UP, 0, 1);
    b.addAction(Button::EBC_OVER_UP_TO_OVER_DOWN, bump());
    button_character_instance* placed = play(movieWith(b));
    ASSERT_NE(placed, nullptr);
    // The orphan shares the definition of the placed button, so PRESS would match its action. What
    // keeps n at 0 is the missing parent.
    smart_ptr<character> orphan =
        placed->get_character_def()->create_character_instance(nullptr, 9);
    EXPECT_FALSE(orphan->on_event(event_id(event_id::PRESS)));
    EXPECT_EQ("0", var("n"));
    EXPECT_EQ(nullptr, orphan->get_root_movie());
    // The values start at 1 so that a call which left them untouched would fail the check.
    int x = 1, y = 1, buttons = 1;
    orphan->get_mouse_state(&x, &y, &buttons);
    EXPECT_EQ(0, x + y + buttons);
}

TEST(ButtonKeys, CodesBelow32UseTheKeyTable)
{
    // A Key of -1 marks a button code that stands for no key, such as 7 or 19. The listed codes
    // from 32 up come back unchanged.
    const struct
    {
        int Button, Key;
    } table[] = {{1, 37},  {2, 39},  {3, 36},  {4, 35},  {5, 45},  {6, 46},   {8, 8},
                 {13, 13}, {14, 38}, {15, 40}, {16, 34}, {17, 33}, {18, 9},   {7, -1},
                 {19, -1}, {0, -1},  {31, -1}, {32, 32}, {65, 65}, {127, 127}};
    for (const auto& t : table)
        EXPECT_EQ(t.Key, button_character_instance::key_code_of(t.Button)) << t.Button;
}

TEST_F(ButtonInstance, ActionOffsetsNeverLeaveTheTag)
{
    Button b;
    b.addRecord(Button::EBS_UP, 0, 1);
    b.addAction(Button::EBC_OVER_UP_TO_OVER_DOWN, bump());
    b.addAction(Button::EBC_OVER_UP_TO_OVER_DOWN, bump());
    tools::swf::BitWriter body;
    body.u16(1);
    b.write(body);
    const std::vector<uint8_t> good = body.take();
    // The offset is stored low byte first at bytes 3 and 4. Since it counts from byte 3, an offset
    // of 20 would put the first action record at byte 23, and that record opens with its own
    // 16-bit size.
    const size_t offset = good[3] | good[4] << 8;
    const size_t firstSize = 3 + offset; // the offset counts from its own field

    struct Case
    {
        const char* Name;
        size_t At;
        uint16_t Value;
        const char* Count;
        const char* Log;
    };
    // At = 0 means that nothing is patched, which is free to use because no case alters the id at
    // byte 0. A bad offset loses both lists, so n stays 0. A bad size in the first record still
    // lets that record's list run and loses only the second, so n becomes 1.
    const std::vector<Case> cases = {
        {"whole", 0, 0, "2", nullptr},
        {"offset past the end", 3, 0xFFFF, "0",
         "button_character_loader: action offset 65535 runs past the tag\n"},
        {"record size past the end", firstSize, 0x7FFF, "1",
         "button_character_loader: action record of 32767 bytes runs past the tag\n"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.At != 0) {
            bytes[c.At] = static_cast<uint8_t>(c.Value);
            bytes[c.At + 1] = static_cast<uint8_t>(c.Value >> 8);
        }
        MovieWriter movie;
        movie.tag(tools::swf::ET_DEFINE_BUTTON2, bytes);
        movie.reserveId();
        movie.doAction(ActionAssembler().setVariable("n", 0)).place(1, 1, {}, "b").showFrame();
        // The message is written while the movie loads inside play, so the log has to be emptied
        // before it. Each case then counts its own message only.
        Files.clearLog();
        button_character_instance* button = play(movie.bytes());
        ASSERT_NE(button, nullptr) << c.Name;
        send(button, event_id::PRESS);
        EXPECT_EQ(c.Count, var("n")) << c.Name;
        if (c.Log) {
            EXPECT_EQ(1, Files.logged(c.Log)) << c.Name;
        }
    }
}
