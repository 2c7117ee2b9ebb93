#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "swf/base/stream.h"
#include "swf/movie/do_action.h"
#include "swf/movie/player.h"
#include "swf/movie/sprite_definition.h"
#include "swf/script/action_buffer.h"
#include "swf/script/as_object.h"
#include "tests/support/ActionBuilder.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/MemoryBqFile.h"
#include "tests/support/ScriptRunner.h"

using test::ActionBuilder;
using test::ScriptRunner;

namespace
{

// Stores the value on the stack in the variable.
ActionBuilder& storeTo(ActionBuilder& a, const char* name)
{
    a.pushString(name).op(0x4D).op(0x1D); // swap name under value, SetVariable
    return a;
}

struct FsCommand
{
    std::string command;
    std::string args;
    int calls = 0;
};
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
    ActionBuilder a;
    a.pushString("_global").op(0x1C).pushString("score").pushInt(42).op(0x4F).end();
    r.run(a.bytes());
    swfplayer::as_value v;
    ASSERT_TRUE(r.player()->get_global()->get_member("score", &v));
    EXPECT_EQ(42, v.to_number());
    EXPECT_EQ(42, r.number("score")); // a plain name falls back on the global object
}

TEST(ActionBuffer, DefineFunction2TakesRegisterParametersAndPreloads)
{
    ScriptRunner r;
    // function f(a /*register 3*/): this in r1, arguments in r2 (flags 0x0005).
    ActionBuilder body;
    body.pushRegister(3)
        .pushRegister(2)
        .pushString("length")
        .op(0x4E) // arguments.length
        .op(0x47) // a + arguments.length
        .pushRegister(1)
        .pushUndefined()
        .op(0x49) // this == undefined
        .op(0x12) // true when this was preloaded
        .op(0x10)
        .op(0x3E);
    ActionBuilder a;
    a.defineFunction2("f", 4, 0x0005, {{3, "a"}}, body);
    a.pushInt(7).pushInt(1).pushString("f").op(0x3D);
    storeTo(a, "result").end();
    r.run(a.bytes());
    // 7 + 1 is truthy, and this was preloaded (the target).
    EXPECT_TRUE(r.get("result").to_bool());

    ActionBuilder sum;
    sum.defineFunction2(
        "g", 4, 0x0005, {{3, "a"}},
        ActionBuilder().pushRegister(3).pushRegister(2).pushString("length").op(0x4E).op(0x47).op(
            0x3E));
    sum.pushInt(7).pushInt(1).pushString("g").op(0x3D);
    storeTo(sum, "sum").end();
    r.run(sum.bytes());
    EXPECT_EQ(8, r.number("sum"));
}

TEST(ActionBuffer, GetUrlDeliversFsCommands)
{
    ScriptRunner r;
    s_fs = FsCommand();
    swfplayer::register_fscommand_callback(recordFsCommand);
    ActionBuilder a;
    a.getUrl("FSCommand:quit", "now");
    a.pushString("FSCommand:play").pushString("x").record(0x9A, {0});
    a.getUrl("fscommand:lower", "no"); // a movie URL, not a command
    a.end();
    r.run(a.bytes());
    EXPECT_EQ(2, s_fs.calls);
    EXPECT_EQ("play", s_fs.command);
    EXPECT_EQ("x", s_fs.args);
    EXPECT_EQ(0, r.env().get_stack_size());
    swfplayer::register_fscommand_callback(nullptr);
}

TEST(ActionBuffer, UnimplementedOpcodesLogAndLeaveTheStack)
{
    ScriptRunner r;
    for (uint8_t code : {0x08, 0x2A, 0x2C, 0x31, 0x35, 0x37, 0x45}) {
        r.clearLog();
        ActionBuilder a;
        a.pushInt(1).op(code).end();
        r.run(a.bytes());
        char line[32];
        std::snprintf(line, sizeof(line), "todo opcode: %02X\n", code);
        EXPECT_EQ(1, r.logged(line)) << line;
        EXPECT_EQ(1, r.env().get_stack_size());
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
    code.push_back(0);
    r.run(code);
    ASSERT_EQ(1, r.env().get_stack_size());
    EXPECT_STREQ(GetParam().text, r.env().top(0).to_string());
}

std::vector<ValueCase> valueCases()
{
    using B = ActionBuilder;
    return {
        {"DoubleHighWordFirst", B().pushRaw({6, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0}).bytes(), "1"},
        {"UnknownPushTypeSkipped", B().pushRaw({10, 3}).bytes(), "undefined"},
        {"Add2OfStringAndNumber", B().pushString("1").pushInt(2).op(0x47).bytes(), "12"},
        {"Add2OfNumbers", B().pushInt(1).pushInt(2).op(0x47).bytes(), "3"},
        {"AddOfStrings", B().pushString("1").pushString("2").op(0x0A).bytes(), "3"},
        {"Less2ComparesTextWhenS1IsAString", B().pushString("10").pushInt(9).op(0x48).bytes(),
         "true"},
        {"Less2ComparesNumbersOtherwise", B().pushInt(10).pushString("9").op(0x48).bytes(),
         "false"},
        {"ModuloByZero", B().pushInt(7).pushInt(0).op(0x3F).bytes(), "undefined"},
        {"ModuloNegative", B().pushInt(-7).pushInt(3).op(0x3F).bytes(), "-1"},
        {"ToIntegerFloors", B().pushDouble(-1.5).op(0x18).bytes(), "-2"},
        {"ToIntegerOfNaN", B().pushUndefined().op(0x18).bytes(), "0"},
        {"ToIntegerSaturates", B().pushDouble(1e10).op(0x18).bytes(), "2147483647"},
        {"LeftShiftBy32", B().pushInt(1).pushInt(32).op(0x63).bytes(), "0"},
        {"RightShiftBy40", B().pushInt(-8).pushInt(40).op(0x64).bytes(), "-1"},
        {"UnsignedShiftByZero", B().pushInt(-1).pushInt(0).op(0x65).bytes(), "4294967295"},
        {"UnsignedShiftBy28", B().pushInt(-1).pushInt(28).op(0x65).bytes(), "15"},
        {"StringLengthCountsCharacters", B().pushString("h\xC3\xA9").op(0x14).bytes(), "2"},
        {"StringExtractCountsBytes",
         B().pushString("h\xC3\xA9llo").pushInt(2).pushInt(2).op(0x15).bytes(), "\xC3\xA9"},
        {"StringExtractFromIndexZero",
         B().pushString("abcde").pushInt(0).pushInt(2).op(0x15).bytes(), "ab"},
        {"StringExtractPastTheEnd", B().pushString("abcde").pushInt(9).pushInt(2).op(0x15).bytes(),
         ""},
        {"AsciiToCharLowByte", B().pushInt(321).op(0x33).bytes(), "A"},
        {"AsciiToCharZero", B().pushInt(0).op(0x33).bytes(), ""},
        {"CharToAscii", B().pushString("A").op(0x32).bytes(), "65"},
        {"RandomOfZero", B().pushInt(0).op(0x30).bytes(), "0"},
        {"StringLessPopsOne", B().pushString("a").pushString("b").op(0x29).bytes(), "true"},
        {"TypeOfFunction", B().pushString("trace").op(0x1C).op(0x44).bytes(), "function"},
        {"DictionaryEntry", B().constantPool({"zero", "one"}).pushConstant(1).bytes(), "one"},
        {"DictionaryOutOfRange", B().constantPool({"a", "b", "c"}).pushConstant(5).bytes(), "0"},
        {"InitArrayPrints", B().pushInt(3).pushInt(2).pushInt(1).pushInt(3).op(0x42).bytes(),
         "1,2,3"},
        {"UnderflowReadsUndefined", B().op(0x0A).bytes(), "NaN"},
        {"CountBeyondTheStack", B().pushInt(1).pushInt(1000000).op(0x42).bytes(), "1"},
        {"ArgumentCountBeyondTheStack",
         B().pushInt(5).pushInt(1000000).pushString("String").op(0x3D).bytes(), "5"},
        {"InitObjectPairsBeyondTheStack",
         B().pushString("a").pushInt(1).pushInt(9).op(0x43).pushString("a").op(0x4E).bytes(), "1"},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, ActionValues, ::testing::ValuesIn(valueCases()),
                         [](const ::testing::TestParamInfo<ValueCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ActionBuffer, RegistersOutsideTheFrameAreIgnored)
{
    ScriptRunner r;
    ActionBuilder a;
    a.pushInt(5).storeRegister(9).op(0x17).pushRegister(200).end();
    r.run(a.bytes());
    EXPECT_EQ(1, r.logged("store_register[9] -- register out of bounds!"));
    EXPECT_EQ(1, r.logged("push register[200] -- register out of bounds!\n"));
    ASSERT_EQ(1, r.env().get_stack_size());
    EXPECT_TRUE(r.env().top(0).is_undefined());

    // Inside a DefineFunction2 body a register past the call's block reads
    // undefined too.
    ActionBuilder f;
    f.defineFunction2("f", 2, 0, {},
                      ActionBuilder().pushInt(3).storeRegister(250).pushRegister(250).op(0x3E));
    f.pushInt(0).pushString("f").op(0x3D);
    storeTo(f, "v").end();
    r.run(f.bytes());
    EXPECT_TRUE(r.get("v").is_undefined());
}

TEST(ActionBuffer, BranchesAndJumpsStayInTheBuffer)
{
    ScriptRunner r;
    // If landing exactly on the end: no log line.
    ActionBuilder exact;
    exact.pushBool(true).branchIfBy(0);
    r.run(exact.bytes());
    EXPECT_TRUE(r.log().empty());

    ActionBuilder past;
    past.pushBool(true).branchIfBy(1);
    r.run(past.bytes());
    EXPECT_EQ(1u, r.log().size());

    // A jump before the start of the buffer ends the run.
    r.clearLog();
    ActionBuilder before;
    before.pushInt(1).jumpBy(-100).pushInt(2).end();
    r.env().set_stack_size(0);
    r.run(before.bytes());
    EXPECT_EQ(1, r.env().get_stack_size());
    EXPECT_EQ(1u, r.log().size());

    // A record whose length runs past the buffer ends it.
    r.env().set_stack_size(0);
    r.run({0x96, 0x40, 0x00, 0x07, 1, 0, 0, 0});
    EXPECT_EQ(0, r.env().get_stack_size());
}

TEST(ActionBuffer, LoopsUntilTheConditionFails)
{
    ScriptRunner r;
    ActionBuilder a;
    a.pushInt(0).storeRegister(0).op(0x17);
    a.label("loop").pushRegister(0).op(0x50).storeRegister(0).pushInt(100).op(0x48).branchIf(
        "loop");
    a.pushRegister(0);
    storeTo(a, "n").end();
    r.run(a.bytes());
    EXPECT_EQ(100, r.number("n"));
}

TEST(ActionBuffer, FunctionBodyPastTheBufferIsCut)
{
    ScriptRunner r;
    // DefineFunction "f" with no parameters claiming a body of 500 bytes.
    std::vector<uint8_t> code = {0x9B, 6, 0, 'f', 0, 0, 0, 0xF4, 0x01, 0x96, 2, 0, 5, 1, 0};
    r.run(code);
    EXPECT_EQ(1u, r.log().size());
    EXPECT_TRUE(r.get("f").is_function());
}

TEST(ActionBuffer, EndlessRecursionStopsWithALogLine)
{
    ScriptRunner r;
    ActionBuilder body;
    body.pushInt(0).pushString("f").op(0x3D).op(0x3E);
    ActionBuilder a;
    a.defineFunction("f", {}, body).pushInt(0).pushString("f").op(0x3D).op(0x17).pushInt(1);
    storeTo(a, "survived").end();
    r.run(a.bytes());
    EXPECT_EQ(1, r.number("survived"));
    char line[80];
    std::snprintf(line, sizeof(line), "error: scripts nested %d deep; call skipped\n",
                  swfplayer::action_buffer::s_max_call_depth);
    EXPECT_GE(r.logged(line), 1);
}

TEST(ActionBuffer, InstructionBudgetStopsRunawayScripts)
{
    ScriptRunner r;
    swfplayer::action_buffer::set_instruction_budget(1000);
    ActionBuilder a;
    a.label("top").jump("top");
    r.run(a.bytes());
    EXPECT_EQ(0, swfplayer::action_buffer::get_instruction_budget());
    swfplayer::action_buffer::set_instruction_budget(-1);
}

TEST(ActionBuffer, ReturnStoresThePoppedTop)
{
    ScriptRunner r;
    ActionBuilder a;
    a.pushInt(1).pushInt(2).op(0x3E).pushInt(3).end();
    swfplayer::action_buffer buffer;
    const std::vector<uint8_t> code = a.bytes();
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
    ActionBuilder a;
    a.constantPool({"first"}).constantPool({"second"}).pushConstant(0);
    storeTo(a, "v").end();
    r.run(a.bytes());
    EXPECT_EQ("first", r.text("v"));
    EXPECT_EQ(1u, r.log().size());

    // A pool whose second string lacks its terminator.
    r.clearLog();
    r.run({0x88, 6, 0, 3, 0, 'a', 0, 'b', 'c', 0x96, 2, 0, 8, 2, 0});
    EXPECT_EQ(1, r.logged("error: action buffer dict length exceeded\n"));
    EXPECT_STREQ("<invalid>", r.env().top(0).to_string());
}

TEST(ActionBuffer, WithBlocksNestEightDeep)
{
    ScriptRunner r;
    // Nine objects, each with x = its depth; the innermost read sees the
    // eighth, the ninth being popped without a block.
    ActionBuilder inner;
    inner.pushString("x").op(0x1C);
    storeTo(inner, "seen");
    ActionBuilder block = inner;
    for (int depth = 9; depth >= 1; --depth) {
        ActionBuilder outer;
        outer.pushString("x").pushInt(depth).pushInt(1).op(0x43).with(block);
        block = outer;
    }
    block.end();
    r.run(block.bytes());
    EXPECT_EQ(8, r.number("seen"));
}

TEST(ActionBuffer, DefiningTheSameFunctionAgainKeepsTheObject)
{
    ScriptRunner r;
    ActionBuilder a;
    a.pushInt(0).storeRegister(0).op(0x17);
    a.label("loop");
    a.defineFunction("f", {}, ActionBuilder().pushInt(1).op(0x3E));
    a.pushString("f").op(0x1C);
    a.pushRegister(0).op(0x50).storeRegister(0).op(0x17);
    a.pushRegister(0).pushInt(2).op(0x48).branchIf("loop");
    a.op(0x49); // the two function values pushed are the same object
    storeTo(a, "same").end();
    r.run(a.bytes());
    EXPECT_TRUE(r.get("same").to_bool());
}

TEST(ActionBuffer, ObjectActionsLogTheirFaultsAndKeepTheStackBalanced)
{
    ScriptRunner r;
    ActionBuilder a;
    // CallFunction of a name holding a number.
    a.pushInt(5);
    storeTo(a, "five");
    a.pushInt(7).pushInt(1).pushString("five").op(0x3D);
    // NewObject of a class that no variable names, twice.
    a.pushInt(0).pushString("Foo").op(0x40).pushInt(0).pushString("Foo").op(0x40);
    // The super-constructor form on an object under no construction.
    a.pushInt(0).pushInt(0).op(0x43).pushString("").op(0x52).op(0x17);
    a.end();
    r.run(a.bytes());
    int constructor_lines = 0;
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

TEST(ActionBuffer, InitObjectMembersAreHiddenFromForIn)
{
    ScriptRunner r;
    ActionBuilder a;
    a.pushString("a").pushInt(1).pushString("b").pushInt(2).pushInt(2).op(0x43);
    storeTo(a, "o");
    a.pushString("o").op(0x1C).pushString("c").pushInt(3).op(0x4F);
    a.pushString("o").op(0x46).end();
    r.run(a.bytes());
    // The marker and "c" only.
    ASSERT_EQ(2, r.env().get_stack_size());
    EXPECT_STREQ("c", r.env().top(0).to_string());
    EXPECT_TRUE(r.env().top(1).to_object() == nullptr);
}

TEST(ActionBuffer, GetMemberFallsBackOnResolve)
{
    ScriptRunner r;
    ActionBuilder resolver;
    resolver.pushString("name").op(0x1C).pushString("!").op(0x47).op(0x3E);
    ActionBuilder a;
    a.pushInt(0).op(0x43);
    storeTo(a, "o");
    a.pushString("o").op(0x1C).pushString("__resolve");
    a.defineFunction("", {"name"}, resolver).op(0x4F);
    a.pushString("o").op(0x1C).pushString("missing").op(0x4E);
    storeTo(a, "v").end();
    r.run(a.bytes());
    EXPECT_EQ("missing!", r.text("v"));
}

TEST(ActionBuffer, PropertyNumbersOutsideTheTableLog)
{
    ScriptRunner r;
    ActionBuilder a;
    a.pushString("").pushInt(19).op(0x22).pushString("").pushInt(22).op(0x22).end();
    r.run(a.bytes());
    EXPECT_EQ(1, r.logged("error: invalid property query, property number 22\n"));
    ASSERT_EQ(2, r.env().get_stack_size());
    EXPECT_TRUE(r.env().top(0).is_undefined());
    EXPECT_TRUE(r.env().top(1).is_undefined());
}

TEST(ActionBuffer, ReadStopsAtTheEndOfItsTag)
{
    // A DoAction tag of 9 bytes whose Push record claims 64 bytes of data.
    test::ByteWriter w;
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
    const std::vector<uint8_t> code = ActionBuilder().pushInt(1).end().bytes();
    w.u16(static_cast<uint16_t>((12 << 6) | code.size())).bytes(code);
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
    EXPECT_EQ(2 + static_cast<int>(code.size()) + 4, movie->tags[1]->get_action_offset());
}

TEST(ActionBuffer, PropertiesAreReadThroughTheirGetters)
{
    ScriptRunner r;
    ActionBuilder a;
    a.pushInt(0).op(0x43);
    storeTo(a, "o");
    // o.addProperty("p", function() { return 41; }, null)
    a.pushNull();
    a.defineFunction("", {}, ActionBuilder().pushInt(41).op(0x3E));
    a.pushString("p").pushInt(3).pushString("o").op(0x1C).pushString("addProperty").op(0x52);
    a.op(0x17);
    a.pushString("o").op(0x1C).pushString("p").op(0x4E).op(0x50);
    storeTo(a, "v").end();
    r.run(a.bytes());
    EXPECT_EQ(42, r.number("v"));
}
