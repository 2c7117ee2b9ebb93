/*
 * Tests the AVM2 half of the script engine: decoding of variable-length integers, and method
 * bodies assembled on the spot and run against an object. load() writes a one-method block, reads
 * it into Block and hangs the method on a fresh object in Self; run() then calls it by name. A
 * body reports back by initialising properties of its this, which member() reads, or through the
 * runner's log. Bodies are built both from assembler calls and from raw bytes, since damaged code
 * is part of what is tested.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "swf/base/swf_memory.h"
#include "swf/script/action_buffer.h"
#include "swf/script/as_3_function.h"
#include "swf/script/fn_call.h"
#include "tests/support/AbcBlock.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/AbcWriter.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::AbcWriter;
using tools::swf::ActionAssembler;
using tools::swf::Avm2Assembler;

namespace
{

//! A block of one method with a body, read for the runner's player; the
//! method is stored as member "run" of a new object, on which tests call it.
class Avm2 : public ::testing::Test
{
protected:
    //! Builds the block; code writes the body with the writer at hand.
    void load(const std::function<void(AbcWriter&, Avm2Assembler&)>& code, uint32_t locals = 1)
    {
        AbcWriter w;
        const uint32_t m = w.method();
        Avm2Assembler a;
        // The callback needs the writer as well as the assembler: names, strings and numbers go
        // into the block's constant pools first, and the code refers to them by the index the
        // writer returns.
        code(w, a);
        w.body(m, a, locals);
        Block = test::readAbcBlock(w.bytes(), R.player());
        // A failure here returns from load() alone, before Self is replaced.
        ASSERT_FALSE(Block->is_broken());
        Self = SWF_NEW as_object(R.player());
        // A new Self for every load() means that members stored by an earlier body cannot satisfy
        // the checks on the next one in a table of cases.
        Self->set_member("run", as_value(Block->get_method(0)));
    }
    as_value run() { return R.call(as_value(Self.get_ptr()), "run", {}); }
    as_value member(const char* name)
    {
        as_value v;
        Self->get_member(name, &v);
        return v;
    }

    // Declared first and so destroyed last: the references in Block and Self are released while
    // the runner's player still exists.
    ScriptRunner R;
    smart_ptr<abc_def> Block;
    smart_ptr<as_object> Self;
};

} // namespace

// Seven bits per byte, lowest group first: 0x80 0x01 gives 0 + (1 << 7) = 128 in two bytes. The
// fifth byte is shifted by 28, so 0xFF there leaves only 0xF0000000 in 32 bits. In the last case
// 0x05 has no continuation bit, and the 0x80 after it must stay unread.
TEST(ReadVu30, DecodesSevenBitGroupsAndStopsAtTheEnd)
{
    const struct
    {
        std::vector<uint8_t> bytes;
        uint32_t value;
        int used;
    } cases[] = {
        {{0x7F}, 127, 1},
        {{0x80, 0x01}, 128, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFF, 5},
        {{0x80, 0x80, 0x80, 0x80, 0xFF}, 0xF0000000, 5}, // the fifth byte whole: bits lost
        {{0x05, 0x80}, 5, 1},
    };
    for (const auto& c : cases) {
        uint32_t v = 0;
        std::vector<uint8_t> padded = c.bytes;
        // The call below passes no end pointer, so the buffer is filled up to five bytes, the
        // longest encoding in the table.
        padded.resize(5);
        EXPECT_EQ(c.used, read_vu30(&v, padded.data())) << c.value;
        EXPECT_EQ(c.value, v);
    }
    // Both bytes announce a successor that lies beyond the end, which is reported as 0 bytes used.
    const uint8_t open[] = {0x80, 0x80};
    uint32_t v = 0;
    EXPECT_EQ(0, read_vu30(&v, open, open + 2));
}

TEST_F(Avm2, BodyCallsTheMethodOfTheScopeObjectThatHasIt)
{
    // ping traces; run's body: push this, push it as scope, find ping, call it, return.
    R.run(ActionAssembler()
              .push("o")
              .newObject("Object", {})
              .setVariable()
              .getVariable("o")
              .push("ping")
              .defineFunction("", {}, [](ActionAssembler& f) { f.push("ping").trace(); })
              .setMember()
              .code());
    // findPropStrict searches the scope stack, so this has to be pushed as a scope first; the
    // object it finds is the receiver callPropVoid takes from the stack.
    load([](AbcWriter& w, Avm2Assembler& a) {
        const uint32_t ping = w.qname("ping");
        a.getLocal(0).pushScope().findPropStrict(ping).callPropVoid(ping, 0).returnVoid();
    });
    R.clearLog();
    // Self is pointed at the script's object "o", the one that has ping; the object load() made
    // does not.
    Self = R.get("o").to_object();
    Self->set_member("run", as_value(Block->get_method(0)));
    // returnvoid clears whatever the result held.
    as_value result(5);
    // The function is invoked directly rather than through run(), because only then can the result
    // be given a value beforehand and be seen to change.
    const as_value self(Self.get_ptr());
    (*Block->get_method(0))(fn_call(&result, Self.get_ptr(), &self, &R.env(), 0, -1));
    EXPECT_TRUE(result.is_undefined());
    EXPECT_EQ(1, R.logged("ping\n"));
}

TEST_F(Avm2, PushesConstantsAndInitialisesProperties)
{
    // initProperty takes the value and, beneath it, the object, so each group starts by pushing
    // this. A byte operand sits in the code itself, while the string, int and double operands are
    // pool indexes.
    load([](AbcWriter& w, Avm2Assembler& a) {
        const uint32_t s = w.string("text");
        const uint32_t i = w.integer(-42);
        const uint32_t d = w.number(2.5);
        a.getLocal(0).pushByte(-1).initProperty(w.qname("b"));
        a.getLocal(0).pushString(s).initProperty(w.qname("s"));
        a.getLocal(0).pushInt(i).initProperty(w.qname("i"));
        a.getLocal(0).pushDouble(d).initProperty(w.qname("d"));
        // getlex and getproperty: this.copy = Math.PI through the global scope.
        a.getLocal(0).getLex(w.qname("Math")).getProperty(w.qname("PI"));
        a.initProperty(w.qname("pi"));
    });
    run();
    // The operand is one byte, read as signed: 0xFF has to arrive as -1, not 255.
    EXPECT_EQ(-1, member("b").to_number());
    EXPECT_STREQ("text", member("s").to_string());
    EXPECT_EQ(-42, member("i").to_number());
    EXPECT_EQ(2.5, member("d").to_number());
    EXPECT_DOUBLE_EQ(3.141592653589793, member("pi").to_number());
}

TEST_F(Avm2, UnknownOpcodeEndsTheRunWithALogLine)
{
    load([](AbcWriter& w, Avm2Assembler& a) {
        a.getLocal(0).pushByte(1).initProperty(w.qname("before"));
        a.op(0xA0);
        a.getLocal(0).pushByte(1).initProperty(w.qname("after"));
    });
    run();
    EXPECT_EQ(1, R.logged("TODO opcode 0xA0\n"));
    EXPECT_EQ(1, member("before").to_number());
    // Undefined here shows that the run stopped at the opcode and did not skip it and carry on.
    EXPECT_TRUE(member("after").is_undefined());
}

// The code of a case leaves this and one doubtful value on the stack, and the common ending stores
// that value as v. The pools hold only a few entries, so index 99 lies past their end.
TEST_F(Avm2, MissingValuesReadAsUndefinedAndNothingIsReadOutsideTheArrays)
{
    const struct
    {
        const char* what;
        std::function<void(AbcWriter&, Avm2Assembler&)> code;
        uint32_t locals;
    } cases[] = {
        {"string index", [](AbcWriter& w, Avm2Assembler& a) { a.getLocal(0).pushString(99); }, 1},
        {"int index", [](AbcWriter& w, Avm2Assembler& a) { a.getLocal(0).pushInt(99); }, 1},
        {"double index", [](AbcWriter& w, Avm2Assembler& a) { a.getLocal(0).pushDouble(99); }, 1},
        {"missing local", [](AbcWriter& w, Avm2Assembler& a) { a.getLocal(0).getLocal(3); }, 1},
        {"huge local count", [](AbcWriter& w, Avm2Assembler& a) { a.getLocal(0).getLocal(2); },
         0x7FFFFFFF},
        {"name index",
         [](AbcWriter& w, Avm2Assembler& a) { a.getLocal(0).getLocal(0).getProperty(99); }, 1},
        {"no such member",
         [](AbcWriter& w, Avm2Assembler& a) {
             a.getLocal(0).getLocal(0).getProperty(w.qname("zz"));
         },
         1},
        {"popped empty",
         [](AbcWriter& w, Avm2Assembler& a) {
             a.pushScope().pushScope().getProperty(w.qname("x")).pushScope(); // all from nothing
             a.getLocal(0).getLex(99);
         },
         1},
    };
    for (const auto& c : cases) {
        load(
            [&](AbcWriter& w, Avm2Assembler& a) {
                const uint32_t v = w.qname("v");
                c.code(w, a);
                a.initProperty(v);
            },
            c.locals);
        run();
        ASSERT_NE(nullptr, Self->get_members()) << c.what;
        // An undefined result alone would also fit a body that stopped early. Finding v among the
        // members proves that the run got as far as the final initProperty.
        EXPECT_GE(Self->get_members()->find("v"), 0) << c.what;
        EXPECT_TRUE(member("v").is_undefined()) << c.what;
    }
}

// Bodies given as raw bytes, as they are cut short or carry counts that do not fit the stack. The
// count 0xE8 0x07 decodes to 0x68 + (7 << 7) = 104 + 896 = 1000.
TEST_F(Avm2, CountsAndOperandsAreBoundedByTheStackAndTheCode)
{
    const std::vector<std::vector<uint8_t>> bodies = {
        {0x2C},                                     // operand missing
        {0x2C, 0x80},                               // operand running off the end
        {0x24},                                     // pushbyte without its byte
        {0x4F, 0x01},                               // second operand missing
        {0xD0, 0x49, 0xE8, 0x07},                   // constructsuper of 1000 on one value
        {0xD0, 0x4F, 0x01, 0xE8, 0x07},             // callpropvoid of 1000 arguments
        {0x68, 0x01, 0x66, 0x01, 0x30, 0x5D, 0x63}, // pops from nothing; a bad name
    };
    for (const auto& body : bodies) {
        load([&](AbcWriter& w, Avm2Assembler& a) { a.raw(body); });
        run();
        // The log is not cleared between bodies, so it has to stay empty over the whole table:
        // these bodies end without a message.
        EXPECT_TRUE(R.log().empty()) << body.size();
    }
}

TEST_F(Avm2, CallsCountAgainstTheNestingCap)
{
    // this.again() calls the method itself, without end.
    load([](AbcWriter& w, Avm2Assembler& a) { a.getLocal(0).callPropVoid(w.qname("again"), 0); });
    // The same function under a second name, so the call inside the body leads back to the body.
    Self->set_member("again", as_value(Block->get_method(0)));
    R.clearLog();
    run();
    // One line only: the innermost call is skipped, and the outer bodies, which hold no further
    // call, simply return.
    EXPECT_EQ(1, R.logged("error: scripts nested 200 deep; call skipped\n"));
}

TEST_F(Avm2, EveryFunctionHasAPrototypeOfItsOwn)
{
    // The methods get no bodies, because they are only inspected and not called.
    AbcWriter w;
    w.method();
    w.method();
    Block = test::readAbcBlock(w.bytes(), R.player());
    as_value a, b;
    ASSERT_TRUE(Block->get_method(0)->get_member("prototype", &a));
    ASSERT_TRUE(Block->get_method(1)->get_member("prototype", &b));
    EXPECT_NE(nullptr, a.to_object());
    // Two distinct objects: with a shared prototype, a member added for one function would show up
    // on the other.
    EXPECT_NE(a.to_object(), b.to_object());
    // The type test has to answer for the function's own type and for the general function type,
    // on which other code may decide whether a value can be called.
    EXPECT_TRUE(Block->get_method(0)->is(AS_3_FUNCTION));
    EXPECT_TRUE(Block->get_method(0)->is(AS_FUNCTION));
}
