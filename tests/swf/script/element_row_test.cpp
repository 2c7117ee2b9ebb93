#include "swf/script/element_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/movie/player.h"
#include "swf/script/as_array.h"
#include "swf/script/as_c_function.h"
#include "swf/script/as_environment.h"
#include "swf/script/fn_call.h"
#include "tests/support/ScriptRunner.h"

using namespace swfplayer;
using test::ScriptRunner;

namespace
{

void lengthGetter(const fn_call& fn)
{
    fn.result->set_double(99);
}

void countingSetter(const fn_call& fn)
{
    fn.this_ptr->set_member("setterRan", as_value(true));
}

//! A watch that doubles the value stored.
void doubleWhileWatched(const fn_call& fn)
{
    fn.result->set_double(fn.arg(2).to_number() * 2); // after the name and the old value
}

enum Op
{
    PUSH,        // n values pushed, each its index times ten
    SET,         // name = value
    SET_FLAGGED, // name = a value that carries the hidden flag, as one read from a hidden member
    GET_AND_SET, // a value read back from name stored again under name
    ERASE,       // delete
    POP,
    HIDE,           // the member's flags from the table, as ASSetPropFlags changes them
    WATCH,          // watch(name, doubleWhileWatched)
    PROTO_PROPERTY, // a prototype whose member name is a property with a setter
    SELF,           // name = the array itself
};

struct Step
{
    Op op;
    const char* name;
    double value;
};

struct Case
{
    const char* what;
    std::vector<Step> steps;
    //! Whether the values are still kept in a row after the steps.
    bool row;
};

//! One operation on one array.
void apply(ScriptRunner& r, as_array* a, const Step& s)
{
    const as_value self(a);
    switch (s.op) {
    case PUSH:
        for (int i = 0; i < s.value; ++i)
            r.call(self, "push", {as_value(a->size() * 10.0)});
        break;
    case SET:
        a->set_member(s.name, as_value(s.value));
        break;
    case SET_FLAGGED: {
        as_value v(s.value);
        v.set_flags(as_value::DONT_ENUM);
        a->set_member(s.name, v);
        break;
    }
    case GET_AND_SET: {
        as_value v;
        a->get_member(s.name, &v);
        a->set_member(s.name, v);
        break;
    }
    case ERASE:
        a->erase_member(s.name);
        break;
    case POP:
        r.call(self, "pop", {});
        break;
    case HIDE: {
        as_object::member_hash* members = a->get_members();
        const int slot = members ? members->find(s.name) : -1;
        if (slot >= 0)
            a->set_member_flags(&members->entry_at(slot).second, as_value::DONT_ENUM);
        break;
    }
    case WATCH: {
        // The watch holds its function weakly: a global member holds it here.
        as_function* watcher = SWF_NEW as_c_function(r.player(), doubleWhileWatched);
        r.player()->get_global()->set_member("watcher", as_value(watcher));
        a->watch(s.name, watcher, as_value());
        break;
    }
    case PROTO_PROPERTY: {
        as_object* proto = SWF_NEW as_object(r.player());
        proto->set_member(s.name, as_value(as_value(lengthGetter), as_value(countingSetter)));
        a->set_proto(proto);
        break;
    }
    case SELF:
        a->set_member(s.name, self);
        break;
    }
}

//! What a script can see of an array without for-in: its length and the
//! members 0 to length + 2 and "setterRan", with their flags.
std::string reads(ScriptRunner& r, as_array* a)
{
    std::string out = "length " + std::to_string(a->size()) + ":";
    out += r.call(as_value(a), "length", {}).to_string();
    std::vector<std::string> names = {"setterRan"};
    for (int i = 0; i < a->size() + 3; ++i)
        names.push_back(std::to_string(i));
    for (const std::string& name : names) {
        as_value v;
        const bool found = a->get_member(name.c_str(), &v);
        // An array's text would be built from its member table.
        const std::string text = v.is_object() ? "object" : v.to_string();
        out += " " + name + "=" + (found ? text : "-") + "/" + std::to_string(v.get_flags());
    }
    return out;
}

//! The names for-in lists, in its order.
std::vector<std::string> enumerated(ScriptRunner& r, as_array* a)
{
    as_environment& env = r.env();
    const int before = env.get_stack_size();
    a->enumerate(&env);
    std::vector<std::string> names;
    while (env.get_stack_size() > before)
        names.push_back(env.pop().to_string());
    return names;
}

} // namespace

TEST(ElementRow, ArraysAnswerAsTheMemberTableDoesAcrossMixedOperations)
{
    const std::vector<Case> cases = {
        {"pushes past a chunk", {{PUSH, "", 2100}}, true},
        {"stores by name in order and over", {{SET, "0", 1}, {SET, "1", 2}, {SET, "0", 3}}, true},
        {"values read back and stored", {{PUSH, "", 5}, {GET_AND_SET, "3", 0}}, true},
        {"a store past the end", {{PUSH, "", 3}, {SET, "4", 4}, {PUSH, "", 2}}, false},
        {"a name that is no index", {{PUSH, "", 3}, {SET, "label", 1}, {PUSH, "", 1}}, false},
        {"names in other forms", {{PUSH, "", 3}, {SET, "01", 1}, {SET, "1 ", 2}}, false},
        {"a first member that is no index", {{SET, "x", 1}, {PUSH, "", 3}}, false},
        {"a hidden value", {{PUSH, "", 4}, {SET_FLAGGED, "1", 7}, {PUSH, "", 1}}, false},
        {"a hidden value appended", {{PUSH, "", 2}, {SET_FLAGGED, "2", 7}}, false},
        {"flags changed", {{PUSH, "", 40}, {HIDE, "17", 0}, {PUSH, "", 1}}, false},
        {"a member erased", {{PUSH, "", 40}, {ERASE, "39", 0}, {PUSH, "", 2}}, false},
        {"pops", {{PUSH, "", 40}, {POP, "", 0}, {POP, "", 0}, {PUSH, "", 1}}, false},
        {"a watch", {{PUSH, "", 4}, {WATCH, "2", 0}, {SET, "2", 5}, {SET, "4", 6}}, false},
        {"a prototype setter", {{PUSH, "", 2}, {PROTO_PROPERTY, "2", 0}, {PUSH, "", 1}}, false},
        {"itself as an element", {{PUSH, "", 2}, {SELF, "2", 0}, {SELF, "0", 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptRunner r;
        smart_ptr<as_array> row = SWF_NEW as_array(r.player());
        // A member stored and erased first makes the table at once, with
        // the same empty slots as a new one.
        smart_ptr<as_array> table = SWF_NEW as_array(r.player());
        table->set_member("x", as_value());
        table->erase_member("x");
        for (const Step& s : c.steps) {
            apply(r, row.get_ptr(), s);
            apply(r, table.get_ptr(), s);
            ASSERT_EQ(reads(r, table.get_ptr()), reads(r, row.get_ptr())) << s.name;
        }
        EXPECT_EQ(c.row, row->get_element_count() > 0);
        EXPECT_EQ(enumerated(r, table.get_ptr()), enumerated(r, row.get_ptr()));
        EXPECT_EQ(0, row->get_element_count());
        EXPECT_STREQ(table->to_string(), row->to_string());
        // Arrays that hold themselves are left to the collector.
        row->set_member("0", as_value());
        table->set_member("0", as_value());
    }
}

TEST(ElementRow, GrowsThroughChunksKeepingEveryValue)
{
    element_row row;
    for (int i = 0; i < 3000; ++i) {
        if (i == 1) {
            // A value taken from the row itself while it grows.
            row.push_back(row[0]);
            continue;
        }
        row.push_back(as_value(i));
    }
    ASSERT_EQ(3000, row.size());
    EXPECT_EQ(0, row[1].to_number());
    int wrong = 0;
    for (int i = 2; i < row.size(); ++i)
        wrong += row[i].to_number() != i;
    EXPECT_EQ(0, wrong);
}
