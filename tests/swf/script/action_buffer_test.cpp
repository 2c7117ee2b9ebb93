/*
 * Assembles ActionScript bytecode and checks what the interpreter leaves behind: stack, variables,
 * log lines and the callbacks it makes. ActionAssembler builds the records, ScriptRunner runs them
 * on a player, and a table of small programs covers opcodes that leave one value. Budgets, the
 * fscommand callback, registered plug-in classes and shared libraries are global to the process,
 * so a test that changes one puts it back. Some later tests run the same actions in two encodings,
 * one that the interpreter may join and one that it cannot, and compare the stacks under a range
 * of budgets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "swf/base/stream.h"
#include "swf/movie/do_action.h"
#include "swf/movie/player.h"
#include "swf/movie/sprite_definition.h"
#include "swf/script/action_buffer.h"
#include "swf/script/as_object.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/MemoryBqFile.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;
using tools::swf::PushValue;

namespace
{

// Stores the value on the stack in the variable.
ActionAssembler& storeTo(ActionAssembler& a, const char* name)
{
    return a.push(name).op(ACTION_STACK_SWAP).setVariable(); // the name under the value
}

struct FsCommand
{
    std::string command;
    std::string args;
    int calls = 0;
};
// The callback is a plain function with no pointer for the caller's data, so it records into this
// global. A test assigns a fresh FsCommand before use.
FsCommand s_fs;

void recordFsCommand(swfplayer::character*, const char* command, const char* args)
{
    s_fs.command = command;
    s_fs.args = args;
    ++s_fs.calls;
}

} // namespace

TEST(ActionBuffer, SetsAGlobalMember)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push("_global").op(ACTION_GET_VARIABLE).push("score").push(42).op(ACTION_SET_MEMBER);
    r.run(a.code());
    swfplayer::as_value v;
    ASSERT_TRUE(r.player()->get_global()->get_member("score", &v));
    EXPECT_EQ(42, v.to_number());
    EXPECT_EQ(42, r.number("score")); // a plain name falls back on the global object
}

TEST(ActionBuffer, DefineFunction2TakesRegisterParametersAndPreloads)
{
    ScriptRunner r;
    // function f(a /*register 3*/): this in r1, arguments in r2 (flags 0x0005).
    const ActionAssembler::Body body = [](ActionAssembler& b) {
        // With a = 7 and one argument the sum is 8. The second half compares this with undefined
        // and inverts the answer, so the AND is true only when the sum is truthy and register 1
        // holds something other than undefined.
        b.push(PushValue::reg(3))
            .push(PushValue::reg(2))
            .push("length")
            .op(ACTION_GET_MEMBER) // arguments.length
            .op(ACTION_ADD2)       // a + arguments.length
            .push(PushValue::reg(1))
            .push(PushValue::undefined())
            .op(ACTION_EQUALS2) // this == undefined
            .op(ACTION_NOT)     // true when this was preloaded
            .op(ACTION_AND)
            .op(ACTION_RETURN);
    };
    ActionAssembler a;
    // The 4 is the register count. The flag bits 0x1 and 0x4 ask for this and arguments to be
    // preloaded, which fill registers from 1 upwards, so the parameter goes to 3 to stay clear of
    // them.
    a.defineFunction2("f", 4, 0x0005, {{3, "a"}}, body);
    a.push(7).push(1).push("f").op(ACTION_CALL_FUNCTION);
    storeTo(a, "result");
    r.run(a.code());
    // 7 + 1 is truthy, and this was preloaded (the target).
    EXPECT_TRUE(r.get("result").to_bool());

    ActionAssembler sum;
    // The AND above gives only a truth value; this second function returns the sum itself, so that
    // 7 + 1 can be checked as a number.
    sum.defineFunction2("g", 4, 0x0005, {{3, "a"}}, [](ActionAssembler& b) {
        b.push(PushValue::reg(3))
            .push(PushValue::reg(2))
            .push("length")
            .op(ACTION_GET_MEMBER)
            .op(ACTION_ADD2)
            .op(ACTION_RETURN);
    });
    sum.push(7).push(1).push("g").op(ACTION_CALL_FUNCTION);
    storeTo(sum, "sum");
    r.run(sum.code());
    EXPECT_EQ(8, r.number("sum"));
}

TEST(ActionBuffer, GetUrlDeliversFsCommands)
{
    ScriptRunner r;
    s_fs = FsCommand();
    swfplayer::register_fscommand_callback(recordFsCommand);
    ActionAssembler a;
    a.getUrl("FSCommand:quit", "now");
    // The URL and the target lie on the stack here, while getUrl carries both in its record; the
    // stack check below shows that this form pops both.
    a.push("FSCommand:play").push("x").record(ACTION_GET_URL2, {0});
    a.getUrl("fscommand:lower", "no"); // a movie URL, not a command
    r.run(a.code());
    EXPECT_EQ(2, s_fs.calls);
    EXPECT_EQ("play", s_fs.command);
    EXPECT_EQ("x", s_fs.args);
    EXPECT_EQ(0, r.env().get_stack_size());
    swfplayer::register_fscommand_callback(nullptr);
}

TEST(ActionBuffer, UnimplementedOpcodesLogAndLeaveTheStack)
{
    ScriptRunner r;
    for (action_code code :
         {ACTION_TOGGLE_QUALITY, ACTION_THROW, ACTION_IMPLEMENTS_OP, ACTION_MB_STRING_LENGTH,
          ACTION_MB_STRING_EXTRACT, ACTION_MB_ASCII_TO_CHAR, ACTION_TARGET_PATH}) {
        r.clearLog();
        ActionAssembler a;
        a.push(1).op(code);
        r.run(a.code());
        char line[32];
        std::snprintf(line, sizeof(line), "todo opcode: %02X\n", code);
        EXPECT_EQ(1, r.logged(line)) << line;
        EXPECT_EQ(1, r.env().get_stack_size());
        // The runner is shared by the loop, so the value left by one opcode must go before the
        // next is counted.
        r.env().set_stack_size(0);
    }
}

struct ValueCase
{
    const char* name;
    std::vector<uint8_t> code; // leaves one value on the stack
    const char* text;          // its text
};

class ActionValues : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(ActionValues, LeaveTheExpectedValue)
{
    ScriptRunner r;
    std::vector<uint8_t> code = GetParam().code;
    // The table's code comes from records(), which adds no end action; the zero byte is that end.
    code.push_back(0);
    r.run(code);
    ASSERT_EQ(1, r.env().get_stack_size());
    EXPECT_STREQ(GetParam().text, r.env().top(0).to_string());
}

// Each program must leave precisely one value, since the test asserts a stack of one before it
// compares text. Operands are pushed left to right, so a number 10, then the text 9, then Less2
// asks whether 10 < 9. Counts larger than the stack are cut to what is there: InitArray with a 1
// under a count of 1000000 makes an array of one and prints 1.
std::vector<ValueCase> valueCases()
{
    using B = ActionAssembler;
    // Some results follow from the bytes. A Push double has its high word first: 0x3FF00000, then
    // zero, is 1.0. The integer cut to 34 12 reads as 0x1234 = 4660. Shift counts are not wrapped
    // at 32: 1 << 32 is 0 and -8 >> 40 is -1. ToInteger floors -1.5 to -2, while the modulo keeps
    // the sign of the left side, so -7 % 3 is -1. The bytes C3 A9 are one character, which the
    // length counts once and the extraction counts as two.
    return {
        {"DoubleHighWordFirst",
         B().record(ACTION_PUSH, {6, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0}).records(), "1"},
        {"UnknownPushTypeSkipped", B().record(ACTION_PUSH, {10, 3}).records(), "undefined"},
        {"IntegerCutShortReadsZeros", B().record(ACTION_PUSH, {7, 0x34, 0x12}).records(), "4660"},
        {"ConstantIndexCutShortIsEntryZero",
         B().constantPool({"zero", "one"}).record(ACTION_PUSH, {8}).records(), "zero"},
        {"Less2OfNumbers", B().push(1).push(2).op(ACTION_LESS2).records(), "true"},
        {"GreaterOfNumbers", B().push(1).push(2).op(ACTION_GREATER).records(), "false"},
        {"CallMethodLeavesItsResultAlone",
         B().push(-4)
             .push(1)
             .push("Math")
             .op(ACTION_GET_VARIABLE)
             .push("abs")
             .op(ACTION_CALL_METHOD)
             .records(),
         "4"},
        {"Add2OfStringAndNumber", B().push("1").push(2).op(ACTION_ADD2).records(), "12"},
        {"Add2OfNumbers", B().push(1).push(2).op(ACTION_ADD2).records(), "3"},
        {"AddOfStrings", B().push("1").push("2").op(ACTION_ADD).records(), "3"},
        {"Less2ComparesTextWhenS1IsAString", B().push("10").push(9).op(ACTION_LESS2).records(),
         "true"},
        {"Less2ComparesNumbersOtherwise", B().push(10).push("9").op(ACTION_LESS2).records(),
         "false"},
        {"ModuloByZero", B().push(7).push(0).op(ACTION_MODULO).records(), "undefined"},
        {"ModuloNegative", B().push(-7).push(3).op(ACTION_MODULO).records(), "-1"},
        {"ToIntegerFloors", B().push(-1.5).op(ACTION_TO_INTEGER).records(), "-2"},
        {"ToIntegerOfNaN", B().push(PushValue::undefined()).op(ACTION_TO_INTEGER).records(), "0"},
        {"ToIntegerSaturates", B().push(1e10).op(ACTION_TO_INTEGER).records(), "2147483647"},
        {"LeftShiftBy32", B().push(1).push(32).op(ACTION_BIT_LSHIFT).records(), "0"},
        {"RightShiftBy40", B().push(-8).push(40).op(ACTION_BIT_RSHIFT).records(), "-1"},
        {"UnsignedShiftByZero", B().push(-1).push(0).op(ACTION_BIT_URSHIFT).records(),
         "4294967295"},
        {"UnsignedShiftBy28", B().push(-1).push(28).op(ACTION_BIT_URSHIFT).records(), "15"},
        {"StringLengthCountsCharacters", B().push("h\xC3\xA9").op(ACTION_STRING_LENGTH).records(),
         "2"},
        {"StringExtractCountsBytes",
         B().push("h\xC3\xA9llo").push(2).push(2).op(ACTION_STRING_EXTRACT).records(), "\xC3\xA9"},
        {"StringExtractFromIndexZero",
         B().push("abcde").push(0).push(2).op(ACTION_STRING_EXTRACT).records(), "ab"},
        {"StringExtractFromTheLowestIndex",
         B().push("abcde").push(-2147483647 - 1).push(2).op(ACTION_STRING_EXTRACT).records(), "ab"},
        {"StringExtractPastTheEnd",
         B().push("abcde").push(9).push(2).op(ACTION_STRING_EXTRACT).records(), ""},
        {"AsciiToCharLowByte", B().push(321).op(ACTION_ASCII_TO_CHAR).records(), "A"},
        {"AsciiToCharZero", B().push(0).op(ACTION_ASCII_TO_CHAR).records(), ""},
        {"CharToAscii", B().push("A").op(ACTION_CHAR_TO_ASCII).records(), "65"},
        {"RandomOfZero", B().push(0).op(ACTION_RANDOM_NUMBER).records(), "0"},
        {"StringLessPopsOne", B().push("a").push("b").op(ACTION_STRING_LESS).records(), "true"},
        // Names longer than a string keeps inside itself, as variables, as
        // locals defined twice and from the dictionary, and a number as a name.
        {"LongVariableNamesSetAndRead",
         B().push("aVeryLongVariableName")
             .push("x")
             .op(ACTION_SET_VARIABLE)
             .push("aVeryLongVariableName")
             .op(ACTION_GET_VARIABLE)
             .push("aVeryLongVariableName")
             .op(ACTION_GET_VARIABLE)
             .op(ACTION_ADD2)
             .records(),
         "xx"},
        {"LongLocalNamesInAFunction",
         B().defineFunction("f", {},
                            [](B& f) {
                                // The first name gets 5, the second 5 + 2 = 7, then the first is
                                // defined again with the second's 7, so the function returns 7 + 7
                                // = 14. Outside the call the first name is unknown and its type
                                // text is appended, giving 14undefined. The names reach the
                                // lookups both from the dictionary and as literals.
                                f.constantPool({"aVeryLongLocalNameOne", "aVeryLongLocalNameTwo"})
                                    .push(PushValue::constant(0))
                                    .push(5)
                                    .op(ACTION_DEFINE_LOCAL)
                                    .push(PushValue::constant(1))
                                    .push(PushValue::constant(0))
                                    .op(ACTION_GET_VARIABLE)
                                    .push(2)
                                    .op(ACTION_ADD2)
                                    .op(ACTION_DEFINE_LOCAL)
                                    .push("aVeryLongLocalNameOne")
                                    .push(PushValue::constant(1))
                                    .op(ACTION_GET_VARIABLE)
                                    .op(ACTION_DEFINE_LOCAL)
                                    .push(PushValue::constant(1))
                                    .op(ACTION_GET_VARIABLE)
                                    .push("aVeryLongLocalNameOne")
                                    .op(ACTION_GET_VARIABLE)
                                    .op(ACTION_ADD2)
                                    .op(ACTION_RETURN);
                            })
             .push(0)
             .push("f")
             .op(ACTION_CALL_FUNCTION)
             .push("aVeryLongLocalNameOne")
             .op(ACTION_GET_VARIABLE)
             .op(ACTION_TYPE_OF)
             .op(ACTION_ADD2)
             .records(),
         "14undefined"},
        {"NumberAsVariableName",
         B().push(7).push(5).op(ACTION_SET_VARIABLE).push(7).op(ACTION_GET_VARIABLE).records(),
         "5"},
        {"TypeOfFunction", B().push("trace").op(ACTION_GET_VARIABLE).op(ACTION_TYPE_OF).records(),
         "function"},
        {"DictionaryEntry",
         B().constantPool({"zero", "one"}).push(PushValue::constant(1)).records(), "one"},
        {"DictionaryOutOfRange",
         B().constantPool({"a", "b", "c"}).push(PushValue::constant(5)).records(), "0"},
        {"InitArrayPrints", B().push(3).push(2).push(1).push(3).op(ACTION_INIT_ARRAY).records(),
         "1,2,3"},
        {"UnderflowReadsUndefined", B().op(ACTION_ADD).records(), "NaN"},
        {"CountBeyondTheStack", B().push(1).push(1000000).op(ACTION_INIT_ARRAY).records(), "1"},
        {"ArgumentCountBeyondTheStack",
         B().push(5).push(1000000).push("String").op(ACTION_CALL_FUNCTION).records(), "5"},
        {"InitObjectPairsBeyondTheStack",
         B().push("a")
             .push(1)
             .push(9)
             .op(ACTION_INIT_OBJECT)
             .push("a")
             .op(ACTION_GET_MEMBER)
             .records(),
         "1"},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, ActionValues, ::testing::ValuesIn(valueCases()),
                         [](const ::testing::TestParamInfo<ValueCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ActionBuffer, RegistersOutsideTheFrameAreIgnored)
{
    ScriptRunner r;
    ActionAssembler a;
    // StoreRegister leaves its value on the stack, hence the Pop. The Push of a bad register still
    // pushes one undefined, which keeps the stack depth that later actions count on.
    a.push(5).storeRegister(9).op(ACTION_POP).push(PushValue::reg(200));
    r.run(a.code());
    EXPECT_EQ(1, r.logged("store_register[9] -- register out of bounds!"));
    EXPECT_EQ(1, r.logged("push register[200] -- register out of bounds!\n"));
    ASSERT_EQ(1, r.env().get_stack_size());
    EXPECT_TRUE(r.env().top(0).is_undefined());

    // Inside a DefineFunction2 body a register past the call's block reads
    // undefined too.
    ActionAssembler f;
    f.defineFunction2("f", 2, 0, {}, [](ActionAssembler& b) {
        b.push(3).storeRegister(250).push(PushValue::reg(250)).op(ACTION_RETURN);
    });
    f.push(0).push("f").op(ACTION_CALL_FUNCTION);
    storeTo(f, "v");
    r.run(f.code());
    EXPECT_TRUE(r.get("v").is_undefined());
}

TEST(ActionBuffer, BranchesAndJumpsStayInTheBuffer)
{
    ScriptRunner r;
    // If landing exactly on the end: no log line.
    ActionAssembler exact;
    // A branch offset counts from the end of its own record, so 0 names the first byte after the
    // last record. records() is used because the end action that code() adds would itself be a
    // place to land.
    exact.push(true).branchIfTrueBy(0);
    r.run(exact.records());
    EXPECT_TRUE(r.log().empty());

    ActionAssembler past;
    past.push(true).branchIfTrueBy(1);
    r.run(past.records());
    EXPECT_EQ(1u, r.log().size());

    // A jump before the start of the buffer ends the run.
    r.clearLog();
    ActionAssembler before;
    // The second Push must not run: a depth of one shows that the jump stopped the script rather
    // than falling through.
    before.push(1).jumpBy(-100).push(2);
    r.env().set_stack_size(0);
    r.run(before.code());
    EXPECT_EQ(1, r.env().get_stack_size());
    EXPECT_EQ(1u, r.log().size());

    // A record whose length runs past the buffer ends it.
    r.env().set_stack_size(0);
    // The length field 0x40 claims 64 bytes where five follow, so nothing is pushed although the
    // integer 1 is complete.
    r.run({0x96, 0x40, 0x00, 0x07, 1, 0, 0, 0});
    EXPECT_EQ(0, r.env().get_stack_size());
}

TEST(ActionBuffer, LoopsUntilTheConditionFails)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push(0).storeRegister(0).op(ACTION_POP);
    // Register 0 is raised and then tested against 100 with the stored copy still on the stack;
    // Less2 uses that copy up, so the stack does not grow with each pass. At 100 the test fails
    // and the loop ends.
    a.label("loop")
        .push(PushValue::reg(0))
        .op(ACTION_INCREMENT)
        .storeRegister(0)
        .push(100)
        .op(ACTION_LESS2)
        .branchIfTrue("loop");
    a.push(PushValue::reg(0));
    storeTo(a, "n");
    r.run(a.code());
    EXPECT_EQ(100, r.number("n"));
}

TEST(ActionBuffer, FunctionBodyPastTheBufferIsCut)
{
    ScriptRunner r;
    // DefineFunction "f" with no parameters claiming a body of 500 bytes.
    std::vector<uint8_t> code = {0x9B, 6, 0, 'f', 0, 0, 0, 0xF4, 0x01, 0x96, 2, 0, 5, 1, 0};
    // In the header F4 01 is 500, while six bytes remain behind it. The body is cut to those, one
    // line is logged, and the function is still defined.
    r.run(code);
    EXPECT_EQ(1u, r.log().size());
    EXPECT_TRUE(r.get("f").is_function());
}

TEST(ActionBuffer, EndlessRecursionStopsWithALogLine)
{
    ScriptRunner r;
    ActionAssembler a;
    // f calls itself with no way out. At the depth limit the call is skipped and the callers
    // return one after another, so the Push of 1 after the outer call still runs and survived is
    // set.
    a.defineFunction(
         "f", {},
         [](ActionAssembler& b) { b.push(0).push("f").op(ACTION_CALL_FUNCTION).op(ACTION_RETURN); })
        .push(0)
        .push("f")
        .op(ACTION_CALL_FUNCTION)
        .op(ACTION_POP)
        .push(1);
    storeTo(a, "survived");
    r.run(a.code());
    EXPECT_EQ(1, r.number("survived"));
    char line[80];
    std::snprintf(line, sizeof(line), "error: scripts nested %d deep; call skipped\n",
                  swfplayer::action_buffer::s_max_call_depth);
    EXPECT_GE(r.logged(line), 1);
}

TEST(ActionBuffer, InstructionBudgetStopsRunawayScripts)
{
    ScriptRunner r;
    // The loop has no exit of its own, so the run ends when the budget is used up. It must read 0
    // afterwards rather than pass below, because -1, set again at the end, means no limit.
    swfplayer::action_buffer::set_instruction_budget(1000);
    ActionAssembler a;
    a.label("top").jump("top");
    r.run(a.records());
    EXPECT_EQ(0, swfplayer::action_buffer::get_instruction_budget());
    swfplayer::action_buffer::set_instruction_budget(-1);
}

TEST(ActionBuffer, ReturnStoresThePoppedTop)
{
    ScriptRunner r;
    ActionAssembler a;
    // Return pops the 2 into the result and ends the run: the 3 is not pushed and the 1 stays,
    // hence a stack of one.
    a.push(1).push(2).op(ACTION_RETURN).push(3);
    swfplayer::action_buffer buffer;
    const std::vector<uint8_t> code = a.code();
    buffer.append(code.data(), static_cast<int>(code.size()));
    swfplayer::as_value result;
    const swfplayer::array<swfplayer::with_stack_entry> none;
    buffer.execute(&r.env(), 0, buffer.get_length(), &result, none, false);
    EXPECT_EQ(2, result.to_number());
    EXPECT_EQ(1, r.env().get_stack_size());
}

TEST(ActionBuffer, ConstantPoolTwiceAtAnotherPositionKeepsTheFirst)
{
    ScriptRunner r;
    ActionAssembler a;
    a.constantPool({"first"}).constantPool({"second"}).push(PushValue::constant(0));
    storeTo(a, "v");
    r.run(a.code());
    EXPECT_EQ("first", r.text("v"));
    EXPECT_EQ(1u, r.log().size());

    // A pool whose second string lacks its terminator.
    r.clearLog();
    // The pool declares three entries in 6 bytes: a with its end, then b and c with no end before
    // the record stops. The Push that follows asks for entry 2, which was not filled and reads as
    // the invalid marker.
    r.run({0x88, 6, 0, 3, 0, 'a', 0, 'b', 'c', 0x96, 2, 0, 8, 2, 0});
    EXPECT_EQ(1, r.logged("error: action buffer dict length exceeded\n"));
    EXPECT_STREQ("<invalid>", r.env().top(0).to_string());
}

TEST(ActionBuffer, WithBlocksNestEightDeep)
{
    ScriptRunner r;
    // Nine objects, each with x = its depth; the innermost read sees the
    // eighth, the ninth being popped without a block.
    ActionAssembler inner;
    inner.push("x").op(ACTION_GET_VARIABLE);
    storeTo(inner, "seen");
    ActionAssembler block = inner;
    // The blocks are built from the inside out, so depth 9 is the innermost object and 1 the
    // outermost.
    for (int depth = 9; depth >= 1; --depth) {
        ActionAssembler outer;
        outer.push("x")
            .push(depth)
            .push(1)
            .op(ACTION_INIT_OBJECT)
            .with([&block](ActionAssembler& b) { b.raw(block.records()); });
        // Replaced only after outer has taken the records, since the lambda reads block by
        // reference.
        block = outer;
    }
    r.run(block.code());
    EXPECT_EQ(8, r.number("seen"));
}

TEST(ActionBuffer, DefiningTheSameFunctionAgainKeepsTheObject)
{
    ScriptRunner r;
    ActionAssembler a;
    // Register 0 counts the passes. Each pass defines f and leaves its function value on the
    // stack, so after two passes Equals2 has two values to compare; the test fails at 2 < 2 and
    // ends the loop.
    a.push(0).storeRegister(0).op(ACTION_POP);
    a.label("loop");
    a.defineFunction("f", {}, [](ActionAssembler& b) { b.push(1).op(ACTION_RETURN); });
    a.push("f").op(ACTION_GET_VARIABLE);
    a.push(PushValue::reg(0)).op(ACTION_INCREMENT).storeRegister(0).op(ACTION_POP);
    a.push(PushValue::reg(0)).push(2).op(ACTION_LESS2).branchIfTrue("loop");
    a.op(ACTION_EQUALS2); // the two function values pushed are the same object
    storeTo(a, "same");
    r.run(a.code());
    EXPECT_TRUE(r.get("same").to_bool());
}

TEST(ActionBuffer, ObjectActionsLogTheirFaultsAndKeepTheStackBalanced)
{
    ScriptRunner r;
    ActionAssembler a;
    // CallFunction of a name holding a number.
    a.push(5);
    storeTo(a, "five");
    // The call takes its argument 7, the count and the name off the stack and leaves undefined in
    // their place, as do the two failed constructions below; those are the three values counted at
    // the end.
    a.push(7).push(1).push("five").op(ACTION_CALL_FUNCTION);
    // NewObject of a class that no variable names, twice.
    a.push(0).push("Foo").op(ACTION_NEW_OBJECT).push(0).push("Foo").op(ACTION_NEW_OBJECT);
    // The super-constructor form on an object under no construction.
    a.push(0).push(0).op(ACTION_INIT_OBJECT).push("").op(ACTION_CALL_METHOD).op(ACTION_POP);
    r.run(a.code());
    int constructor_lines = 0;
    // The constructor line ends in a hexadecimal number that the test cannot know, so only its
    // beginning is compared.
    for (const std::string& line : r.log())
        constructor_lines += line.rfind("error: call_method can't call constructor 0x", 0) == 0;
    EXPECT_EQ(1, constructor_lines);
    EXPECT_EQ(1, r.logged("error in call_function: 'five' is not a function\n"));
    EXPECT_EQ(2, r.logged("can't create object with unknown class 'Foo'\n"));
    ASSERT_EQ(3, r.env().get_stack_size());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(r.env().top(i).is_undefined());
    swfplayer::clear_shared_libs();
}

TEST(ActionBuffer, NewObjectLoadsOnlyPluginClassesTheApplicationRegistered)
{
    // Names that would leave the plug-in folder or the library name's form.
    for (const std::string& name :
         {std::string(), std::string("../evil"), std::string("a/b"), std::string("lib.so"),
          std::string("a b"), std::string("x\n"), std::string(65, 'a')})
        EXPECT_FALSE(action_buffer::register_plugin_class(name.c_str())) << name;
    ASSERT_TRUE(action_buffer::register_plugin_class(std::string(64, 'a').c_str()));
    ASSERT_TRUE(action_buffer::register_plugin_class("Widget_2"));

    struct Case
    {
        const char* class_name;
        bool registered;
    };
    const Case cases[] = {
        {"Foo", false}, {"../evil", false}, {"widget_2", false}, {"Widget_2", true}};
    for (const Case& c : cases) {
        ScriptRunner r;
        ActionAssembler a;
        a.push(0).push(c.class_name).op(ACTION_NEW_OBJECT);
        // The loader prints its failure to standard output instead of the log, so the output is
        // captured for the run.
        testing::internal::CaptureStdout();
        r.run(a.code());
        const std::string printed = testing::internal::GetCapturedStdout();
        const std::string refused = std::string("error: '") + c.class_name +
                                    "' is not a registered plug-in class; nothing loaded\n";
        EXPECT_EQ(c.registered ? 0 : 1, r.logged(refused)) << c.class_name;
        // Only a registered class reaches the loader, which loads nothing here.
        EXPECT_EQ(c.registered
                      ? std::string("can't load shared library 'lib") + c.class_name + ".so'\n"
                      : "",
                  printed);
        EXPECT_EQ(c.registered ? 1 : 0, swfplayer::get_shared_libs()->size()) << c.class_name;
        EXPECT_EQ(1, r.logged(std::string("can't create object with unknown class '") +
                              c.class_name + "'\n"));
        ASSERT_EQ(1, r.env().get_stack_size());
        EXPECT_TRUE(r.env().top(0).is_undefined());
        // The library table counts the failed load too, and it is global, so it is emptied before
        // the next case.
        swfplayer::clear_shared_libs();
    }
    action_buffer::clear_plugin_classes();
}

TEST(ActionBuffer, InitObjectMembersAreHiddenFromForIn)
{
    ScriptRunner r;
    ActionAssembler a;
    // The members given to InitObject are left out of the walk, whereas c, set by SetMember, is
    // listed. Enumerate pushes a null end marker first and then the names, which puts c on top and
    // the marker under it.
    a.push("a").push(1).push("b").push(2).push(2).op(ACTION_INIT_OBJECT);
    storeTo(a, "o");
    a.push("o").op(ACTION_GET_VARIABLE).push("c").push(3).op(ACTION_SET_MEMBER);
    a.push("o").op(ACTION_ENUMERATE);
    r.run(a.code());
    // The marker and "c" only.
    ASSERT_EQ(2, r.env().get_stack_size());
    EXPECT_STREQ("c", r.env().top(0).to_string());
    EXPECT_TRUE(r.env().top(1).to_object() == nullptr);
}

TEST(ActionBuffer, GetMemberFallsBackOnResolve)
{
    ScriptRunner r;
    // The resolver gets the name that was asked for as its parameter and returns it with a mark,
    // so the final text shows both that it was called and what it was given.
    const ActionAssembler::Body resolver = [](ActionAssembler& b) {
        b.push("name").op(ACTION_GET_VARIABLE).push("!").op(ACTION_ADD2).op(ACTION_RETURN);
    };
    ActionAssembler a;
    a.push(0).op(ACTION_INIT_OBJECT);
    storeTo(a, "o");
    // SetMember needs object, name and value pushed in that order; the function defined with no
    // name leaves itself on the stack as the value.
    a.push("o").op(ACTION_GET_VARIABLE).push("__resolve");
    a.defineFunction("", {"name"}, resolver).op(ACTION_SET_MEMBER);
    a.push("o").op(ACTION_GET_VARIABLE).push("missing").op(ACTION_GET_MEMBER);
    storeTo(a, "v");
    r.run(a.code());
    EXPECT_EQ("missing!", r.text("v"));
}

TEST(ActionBuffer, PropertyNumbersOutsideTheTableLog)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push("").push(19).op(ACTION_GET_PROPERTY).push("").push(22).op(ACTION_GET_PROPERTY);
    r.run(a.code());
    EXPECT_EQ(1, r.logged("error: invalid property query, property number 22\n"));
    ASSERT_EQ(2, r.env().get_stack_size());
    EXPECT_TRUE(r.env().top(0).is_undefined());
    EXPECT_TRUE(r.env().top(1).is_undefined());
}

TEST(ActionBuffer, ReadStopsAtTheEndOfItsTag)
{
    // A DoAction tag of 9 bytes whose Push record claims 64 bytes of data.
    test::ByteWriter w;
    // A short tag header has the tag's code in the upper ten bits and its length in the lower six.
    // The 9 bytes are the action code, two of length, one type byte, four for the integer and an
    // end byte.
    w.u16(static_cast<uint16_t>((12 << 6) | 9));
    w.u8(0x96).u16(64).u8(7).u32(1).u8(0);
    w.u8(0x06).u8(0x07).u8(0); // bytes after the tag
    test::MemoryBqFile file(w.take());
    swfplayer::stream in(file.file());
    ASSERT_EQ(12, in.open_tag());
    ScriptRunner r;
    swfplayer::action_buffer buffer;
    buffer.read(&in);
    EXPECT_EQ(1, r.logged("error: action record of 64 bytes runs past its tag\n"));
    // The record that does not fit is dropped whole, leaving one byte, so running the buffer
    // pushes nothing. The bytes after the tag must not be read as the record's data.
    EXPECT_EQ(1, buffer.get_length());
    buffer.execute(&r.env());
    EXPECT_EQ(0, r.env().get_stack_size());
}

namespace
{

// Keeps what the loaders hand a movie being read.
class RecordingMovie : public swfplayer::sprite_definition
{
public:
    RecordingMovie() : swfplayer::sprite_definition(nullptr, nullptr) {}
    // The movie owns the tags passed to it, so it deletes them; the test holds the movie in a
    // smart_ptr and must read the tags before that goes.
    ~RecordingMovie() override
    {
        for (swfplayer::execute_tag* t : tags)
            delete t;
    }
    swfplayer::root* create_instance() override { return nullptr; }
    void add_execute_tag(swfplayer::execute_tag* tag) override { tags.push_back(tag); }
    void add_init_action(int sprite_id, swfplayer::execute_tag* tag) override
    {
        init_sprite = sprite_id;
        tags.push_back(tag);
    }
    std::vector<swfplayer::execute_tag*> tags;
    int init_sprite = -1;
};

} // namespace

TEST(DoAction, LoadersReadTheirTagsIntoActionTags)
{
    test::ByteWriter w;
    const std::vector<uint8_t> code = ActionAssembler().push(1).code();
    w.u16(static_cast<uint16_t>((12 << 6) | code.size())).bytes(code);
    // An init action begins with the 16-bit sprite id, hence two more bytes in the length.
    w.u16(static_cast<uint16_t>((59 << 6) | (code.size() + 2))).u16(7).bytes(code);
    test::MemoryBqFile file(w.take());
    swfplayer::stream in(file.file());
    swfplayer::smart_ptr<RecordingMovie> movie(new RecordingMovie);
    ASSERT_EQ(12, in.open_tag());
    swfplayer::do_action_loader(&in, 12, movie.get_ptr());
    in.close_tag();
    ASSERT_EQ(59, in.open_tag());
    swfplayer::do_init_action_loader(&in, 59, movie.get_ptr());
    in.close_tag();
    ASSERT_EQ(2u, movie->tags.size());
    EXPECT_EQ(7, movie->init_sprite);
    for (swfplayer::execute_tag* t : movie->tags) {
        EXPECT_TRUE(t->is_action_tag());
        EXPECT_EQ(static_cast<int>(code.size()),
                  static_cast<swfplayer::do_action*>(t)->get_buffer().get_length());
    }
    // The first action's offset in the file: after the header (and the id).
    EXPECT_EQ(2, movie->tags[0]->get_action_offset());
    // The second code starts after the first tag's 2 byte header and code, its own 2 byte header
    // and the 2 byte id.
    EXPECT_EQ(2 + static_cast<int>(code.size()) + 4, movie->tags[1]->get_action_offset());
}

TEST(ActionBuffer, PropertiesAreReadThroughTheirGetters)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push(0).op(ACTION_INIT_OBJECT);
    storeTo(a, "o");
    // o.addProperty("p", function() { return 41; }, null)
    a.push(nullptr);
    // Arguments go on the stack last first: the null setter, this getter, then the property name,
    // the count, the object and the method's name.
    a.defineFunction("", {}, [](ActionAssembler& b) { b.push(41).op(ACTION_RETURN); });
    a.push("p")
        .push(3)
        .push("o")
        .op(ACTION_GET_VARIABLE)
        .push("addProperty")
        .op(ACTION_CALL_METHOD);
    a.op(ACTION_POP);
    a.push("o").op(ACTION_GET_VARIABLE).push("p").op(ACTION_GET_MEMBER).op(ACTION_INCREMENT);
    storeTo(a, "v");
    r.run(a.code());
    EXPECT_EQ(42, r.number("v"));
}

TEST(ActionBuffer, Function2RegistersReachNoFurtherThanTheirOwnFrame)
{
    // outer keeps 42 in its register 3 and calls inner, which may write and
    // then reads one register; outer answers its register 3 afterwards.
    struct Case
    {
        uint8_t InnerRegisters;
        uint16_t InnerFlags;
        bool Store;
        uint8_t Register;
        const char* Seen;
    };
    // A function with n registers may use 0 to n: with 1, registers 0 and 1 keep the 99, while 2
    // and 5 drop the write and read undefined; with 4, register 4 still works. Preloading follows
    // the same bound, so this fits in register 1 and arguments, due in register 2, is left out.
    const Case cases[] = {
        {1, 0, true, 5, "undefined"}, // outer's register 3 lies there
        {1, 0, true, 2, "undefined"},
        {1, 0, true, 1, "99"},
        {1, 0, true, 0, "99"},
        {4, 0, true, 4, "99"},
        {0, 0, true, 1, "undefined"},
        {1, 0x0005, false, 1, "[object Object]"}, // this, preloaded
        {1, 0x0005, false, 2, "undefined"},       // arguments: no room left
        {1, 0, false, 3, "undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "inner registers " << int(c.InnerRegisters)
                                        << ", register " << int(c.Register));
        ScriptRunner r;
        ActionAssembler a;
        a.defineFunction2("inner", c.InnerRegisters, c.InnerFlags, {}, [&](ActionAssembler& b) {
            if (c.Store)
                b.push(99).storeRegister(c.Register).op(ACTION_POP);
            b.push("seen").push(PushValue::reg(c.Register)).setVariable();
        });
        a.defineFunction2("outer", 4, 0, {}, [](ActionAssembler& b) {
            b.push(42).storeRegister(3).op(ACTION_POP);
            b.push(0).push("inner").op(ACTION_CALL_FUNCTION).op(ACTION_POP);
            b.push(PushValue::reg(3)).op(ACTION_RETURN);
        });
        a.push(0).push("outer").op(ACTION_CALL_FUNCTION);
        storeTo(a, "result");
        r.run(a.code());
        EXPECT_EQ(42, r.number("result"));
        EXPECT_EQ(c.Seen, r.text("seen"));
    }
}

TEST(ActionBuffer, RerunRecordsStopAtTheSameBudgetAsTheFirstRun)
{
    // Push 1, Push 2, Less2, If: three actions (five units of instruction
    // budget, where each pushed value counts too) end the run before the If
    // and leave the comparison's bool; one more runs it all.
    struct Case
    {
        long entry_budget;
        long instruction_budget;
        int depth_left;
    };
    // In instruction units a Push costs one for itself and one for its value: 2 + 2 + 1 = 5 before
    // the If, 6 with it. The -1 in the other column takes that limit away, so each case tests one
    // budget.
    const Case cases[] = {{3, -1, 1}, {4, -1, 0}, {-1, 5, 1}, {-1, 6, 0}};
    ActionAssembler a;
    a.push(1).push(2).op(ACTION_LESS2).branchIfTrueBy(0);
    const std::vector<uint8_t> code = a.records();
    for (const Case& c : cases) {
        ScriptRunner r;
        swfplayer::action_buffer buffer;
        buffer.append(code.data(), static_cast<int>(code.size()));
        // Runs use the budgets up, so both are set again before the second run of the same buffer.
        for (int run = 0; run < 2; ++run) {
            swfplayer::action_buffer::set_entry_budget(c.entry_budget);
            swfplayer::action_buffer::set_instruction_budget(c.instruction_budget);
            r.env().set_stack_size(0);
            buffer.execute(&r.env());
            EXPECT_EQ(c.depth_left, r.env().get_stack_size())
                << "budgets " << c.entry_budget << "/" << c.instruction_budget << ", run " << run;
            if (c.depth_left == 1) {
                EXPECT_TRUE(r.env().top(0).to_bool());
            }
        }
    }
    swfplayer::action_buffer::set_instruction_budget(-1);
    swfplayer::action_buffer::set_entry_budget(swfplayer::action_buffer::s_default_entry_budget);
}

TEST(ActionBuffer, RecordsCompletedByAnAppendRunAfterwards)
{
    ScriptRunner r;
    // Push of a 32-bit integer whose last two bytes are missing.
    const std::vector<uint8_t> head = {0x96, 0x05, 0x00, 0x07, 5, 0};
    const std::vector<uint8_t> tail = {0, 0, 0x00};
    swfplayer::action_buffer buffer;
    buffer.append(head.data(), static_cast<int>(head.size()));
    // The record claims 5 bytes of data and has 3, so it is logged and left unrun. The failure
    // must not stick to that position: once the other bytes are there, the same record runs from
    // offset 0.
    buffer.execute(&r.env());
    EXPECT_EQ(0, r.env().get_stack_size());
    EXPECT_EQ(1, r.logged("error: action record at 0 runs past the end of the buffer\n"));

    buffer.append(tail.data(), static_cast<int>(tail.size()));
    buffer.execute(&r.env());
    ASSERT_EQ(1, r.env().get_stack_size());
    EXPECT_EQ(5, r.env().top(0).to_number());
}

namespace
{

//! The stack after a run under an entry budget, top first, as type:text items.
std::string stackAfter(const std::vector<uint8_t>& code, long entryBudget)
{
    // A new runner for each call keeps variables and registers of one run from reaching the next.
    ScriptRunner r;
    swfplayer::action_buffer::set_entry_budget(entryBudget);
    r.run(code);
    swfplayer::action_buffer::set_entry_budget(swfplayer::action_buffer::s_default_entry_budget);
    std::string out;
    // The type is written beside the text because the number 5 and the string 5 print alike.
    for (int i = 0; i < r.env().get_stack_size(); ++i)
        out += std::string(r.env().top(i)._typeof()) + ":" + r.env().top(i).to_string() + " ";
    return out;
}

//! Writes the loop records the interpreter may run as one, or, apart, the
//! same actions in records it cannot join: a StoreRegister with a spare
//! byte and a Push with an item of unknown type after its number.
struct LoopWriter
{
    ActionAssembler& a;
    bool apart;

    LoopWriter& store(uint8_t r)
    {
        // A second data byte, which the action does not use, is enough to keep the record from
        // being joined.
        if (apart)
            a.record(ACTION_STORE_REGISTER, {r, 0});
        else
            a.storeRegister(r);
        return *this;
    }
    LoopWriter& number(uint8_t n)
    {
        // Type 7 is a 32-bit integer with its low byte first, so n fills one byte; the unknown
        // type after it adds no value.
        if (apart)
            a.record(ACTION_PUSH, {7, n, 0, 0, 0, 0xFF});
        else
            a.push(static_cast<int>(n));
        return *this;
    }
};

} // namespace

TEST(ActionBuffer, LoopRecordsRunTogetherAnswerAsRecordByRecord)
{
    // Runs of Push register, Increment, StoreRegister and of Push number,
    // Less2, If are taken as one where they may be; every entry budget that
    // stops a run part way, and every value that is not a number, ends as
    // the same actions in records that cannot be joined.
    const std::vector<std::pair<const char*, std::function<void(LoopWriter&)>>> cases = {
        {"counting up",
         [](LoopWriter& w) {
             // Three actions set up the register and each pass takes six. The values 1 to 5 are
             // tested against 5, so five passes make 33 actions in all, within the range of
             // budgets tried below.
             w.a.push(0).storeRegister(1).op(ACTION_POP);
             w.a.label("top").push(PushValue::reg(1)).increment();
             w.store(1).number(5);
             w.a.less2().branchIfTrue("top");
         }},
        {"counting down from text",
         [](LoopWriter& w) {
             // The register starts as text and becomes a number at the first Decrement; 6, 5 and 4
             // are above 3, and 3 ends the loop.
             w.a.push("7").storeRegister(2).op(ACTION_POP);
             w.a.label("top").push(PushValue::reg(2)).decrement();
             w.store(2).number(3);
             w.a.greater().branchIfTrue("top");
         }},
        {"mixed operands",
         [](LoopWriter& w) {
             w.number(1); // nothing under the first test
             w.a.less2().branchIfTrueBy(0).push("x");
             w.number(2);
             w.a.less2().branchIfTrueBy(0);
             w.a.push(PushValue::reg(3)).increment();
             w.store(2); // another register
             w.a.push(PushValue::reg(9)).increment();
             w.store(9); // outside the four
         }},
        {"a jump into the middle",
         [](LoopWriter& w) {
             // The jump skips the Push, so the first Increment finds an empty stack instead of a
             // register's value.
             w.a.push(0).storeRegister(1).op(ACTION_POP).jump("middle");
             w.a.label("top").push(PushValue::reg(1)).label("middle").increment();
             w.store(1).number(2);
             w.a.less2().branchIfTrue("top");
         }},
        {"a with block ending inside",
         [](LoopWriter& w) {
             w.a.push(0).storeRegister(1).op(ACTION_POP);
             w.a.push("x").push(1).push(1).op(ACTION_INIT_OBJECT);
             // The block holds only the Push, so it ends between the Push and the Increment,
             // inside a run that could otherwise be joined.
             w.a.with([](ActionAssembler& b) { b.push(PushValue::reg(1)); });
             w.a.increment();
             w.store(1).number(4);
             w.a.less2().branchIfTrueBy(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ActionAssembler joined;
        ActionAssembler apart;
        LoopWriter joinedWriter{joined, false};
        LoopWriter apartWriter{apart, true};
        c.second(joinedWriter);
        c.second(apartWriter);
        // Budget -1 sets no limit; 0 to 39 then stop the script at one action after another, so a
        // joined run has to break off where its separate actions would.
        for (long budget = -1; budget < 40; ++budget)
            EXPECT_EQ(stackAfter(apart.code(), budget), stackAfter(joined.code(), budget))
                << "entry budget " << budget;
    }
}

namespace
{

//! Pushes a variable's name for GetVariable: in a Push the interpreter may
//! join to the GetVariable, or, apart, in a Push with an item of unknown
//! type after the name.
void readVariable(ActionAssembler& a, bool apart, const std::string& name)
{
    if (apart) {
        // Type 0 (a string), the name with its end, then the unknown type.
        std::vector<uint8_t> data(name.size() + 3, 0);
        // For a variable g the bytes are 0, g, 0 and 0xFF; the vector starts as zeros, so the type
        // and the name's end need no writing.
        std::copy(name.begin(), name.end(), data.begin() + 1);
        data.back() = 0xFF;
        a.record(ACTION_PUSH, data);
    } else {
        a.push(name);
    }
    a.getVariable();
}

} // namespace

TEST(ActionBuffer, VariableNamedByAPushAnswersAsRecordByRecord)
{
    // A Push of a name and GetVariable are taken as one where a local
    // answers; every other road, and every entry budget that stops a run
    // part way, ends as the same actions in records that cannot be joined.
    const std::string local = "aLocalNameLongerThanInline";
    const std::vector<std::pair<const char*, std::function<void(ActionAssembler&, bool)>>> cases = {
        {"locals of every kind",
         [&](ActionAssembler& a, bool apart) {
             a.push(local).push(5).op(ACTION_DEFINE_LOCAL);
             a.push("t").push("a text longer than sixteen bytes").op(ACTION_DEFINE_LOCAL);
             a.push("u").op(ACTION_DEFINE_LOCAL2);
             a.push("o").push(0).op(ACTION_INIT_OBJECT).op(ACTION_DEFINE_LOCAL);
             for (const char* name : {local.c_str(), "t", "u", "o", local.c_str()})
                 readVariable(a, apart, name);
         }},
        {"no such local",
         [&](ActionAssembler& a, bool apart) {
             a.push("g").push(7).setVariable();
             readVariable(a, apart, "g");
             readVariable(a, apart, "missing");
             readVariable(a, apart, "_root");
         }},
        {"a path",
         [&](ActionAssembler& a, bool apart) {
             // A local is given the very text of a path, so a shortcut that looked only among
             // locals might answer differently from the full lookup of _root.x.
             a.push("x").push(3).setVariable();
             a.push("_root.x").push(4).op(ACTION_DEFINE_LOCAL);
             readVariable(a, apart, "_root.x");
             readVariable(a, apart, "_root:x");
         }},
        {"a with block over the local",
         [&](ActionAssembler& a, bool apart) {
             a.push("v").push("local").op(ACTION_DEFINE_LOCAL);
             // The object in the with block has a v of its own, so inside it the local alone is
             // not enough to answer; the read after the block has no object over the local.
             a.push("v").push("member").push(1).op(ACTION_INIT_OBJECT);
             a.with([&](ActionAssembler& b) { readVariable(b, apart, "v"); });
             readVariable(a, apart, "v");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ActionAssembler joined;
        ActionAssembler apart;
        c.second(joined, false);
        c.second(apart, true);
        // Two empty scripts would compare equal under each budget and prove nothing.
        ASSERT_FALSE(joined.code().empty());
        for (long budget = -1; budget < 40; ++budget)
            EXPECT_EQ(stackAfter(apart.code(), budget), stackAfter(joined.code(), budget))
                << "entry budget " << budget;
    }
}
