#include "swf/script/as_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "swf/movie/player.h"
#include "swf/script/as_c_function.h"
#include "swf/script/fn_call.h"
#include "tests/support/ScriptRunner.h"

using namespace swfplayer;
using test::ScriptRunner;

namespace
{

//! The enumerable members counted one by one.
int walkedSize(as_object* a)
{
    int n = 0;
    if (as_object::member_hash* members = a->get_members())
        for (as_object::member_hash::iterator it = members->begin(); it != members->end(); ++it)
            if (!(it->second.get_flags() & as_value::DONT_ENUM))
                ++n;
    return n;
}

//! A watch that stores another member of the array while one is set, and
//! lets the new value through.
void storeWhileWatched(const fn_call& fn)
{
    fn.this_ptr->set_member("fromWatch", as_value(1));
    *fn.result = fn.arg(2); // after the name and the old value
}

enum Step
{
    PUSH,
    POP,
    SET,        // name = value
    SET_HIDDEN, // a member for-in does not list
    DELETE,     // what the interpreter's delete does: the member becomes undefined
    HIDE,       // ASSetPropFlags(a, [name, name], 1, 0)
    SHOW,       // ASSetPropFlags(a, [name, name], 0, 1)
    HIDE_ALL,   // ASSetPropFlags(a, null, 1, 0)
    WATCH,      // watch(name, storeWhileWatched)
};

struct Case
{
    Step step;
    const char* name;
    double value;
    int expectedLength;
};

} // namespace

TEST(ArrayLength, KeptCountMatchesAWalkAfterEveryStep)
{
    const std::vector<Case> steps = {
        {PUSH, "", 10, 1},
        {PUSH, "", 11, 2},
        {SET, "5", 1, 3},  // a gap: the count is of members, not the top index
        {PUSH, "", 12, 4}, // stored as "3"
        {SET, "3", 13, 4},
        {SET, "label", 1, 5}, // every enumerable member counts
        {SET_HIDDEN, "hidden", 1, 5},
        {SET_HIDDEN, "0", 9, 4}, // an assignment brings the value's flags
        {SET, "0", 10, 5},
        {DELETE, "1", 0, 5}, // undefined, still a member
        {HIDE, "1", 0, 4},
        {HIDE, "1", 0, 4},
        {SHOW, "hidden", 0, 5},
        {SET, "1", 2, 6},
        {POP, "", 0, 5}, // "5"
        {POP, "", 0, 5}, // "4": none
        {WATCH, "7", 0, 5},
        {SET, "7", 7, 7}, // the watch stores "fromWatch" on the way
        {SET, "7", 8, 7},
        {HIDE_ALL, "", 0, 0},
        {PUSH, "", 1, 1}, // over the hidden "0"
        {SHOW, "3", 0, 2},
        {POP, "", 0, 2}, // "1", hidden but found
        {SHOW, "label", 0, 3},
        {POP, "", 0, 3}, // "2": none
        {SHOW, "3", 0, 3},
    };
    ScriptRunner r;
    smart_ptr<as_array> a = SWF_NEW as_array(r.player());
    const as_value self(a.get_ptr());
    as_value global(r.player()->get_global());
    smart_ptr<as_function> watcher = SWF_NEW as_c_function(r.player(), storeWhileWatched);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Case& c = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << " " << c.name);
        switch (c.step) {
        case PUSH:
            r.call(self, "push", {as_value(c.value)});
            break;
        case POP:
            r.call(self, "pop", {});
            break;
        case SET:
            a->set_member(c.name, as_value(c.value));
            break;
        case SET_HIDDEN:
            a->builtin_member(c.name, as_value(c.value));
            break;
        case DELETE:
            a->set_member(c.name, as_value());
            break;
        case HIDE:
        case SHOW:
            r.call(global, "ASSetPropFlags",
                   {self, r.call(global, "Array", {as_value(c.name), as_value(c.name)}),
                    as_value(c.step == HIDE ? 1 : 0), as_value(c.step == HIDE ? 0 : 1)});
            break;
        case HIDE_ALL:
            r.call(global, "ASSetPropFlags", {self, as_value(), as_value(1), as_value(0)});
            break;
        case WATCH:
            a->watch(c.name, watcher.get_ptr(), as_value());
            break;
        }
        EXPECT_EQ(a->size(), walkedSize(a.get_ptr()));
        EXPECT_EQ(a->size(), c.expectedLength);
        EXPECT_EQ(r.call(self, "length", {}).to_number(), c.expectedLength);
    }
}
