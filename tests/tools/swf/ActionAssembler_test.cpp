/*
 * Compares assembled ActionScript bytecode with bytes worked out by hand. Calls on an assembler
 * chain and append records, nested lambdas supply the bodies of functions and With blocks, and
 * code() returns the result with one closing End byte, while records() leaves that byte out.
 * Labels may be used before they are placed, so faults surface when the result or its status is
 * asked for. A faulty program yields no partial output: code() shrinks to the lone End and
 * records() to nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/swf/ActionAssembler.h"

using namespace tools::swf;

namespace
{

using Bytes = std::vector<uint8_t>;

TEST(ActionAssembler, PoolPushesVariablesAndLabelledBranchesMatchHandAssembly)
{
    ActionAssembler a;
    // The pool has to be declared before the push: that is what turns "x" into the two-byte
    // reference 0x08 0x00 instead of an inline string.
    a.constantPool({"x"}).push({"x", 1}).setVariable();
    // Branch offsets count from the end of the branch record. Going back to "top" crosses the
    // 5-byte If and the 5-byte Push, hence -10, stored as 0xF6 0xFF.
    a.label("top").push(true).branchIfTrue("top");
    // "out" is placed only after the jump that names it, so its offset is filled in later: +1
    // steps over the single Stop byte.
    a.jump("out").stop().label("out");
    ASSERT_TRUE(a.ok()) << a.error();
    EXPECT_EQ(a.code(), (Bytes{
                            0x88, 0x04, 0x00, 0x01, 0x00, 'x',  0x00,          // ConstantPool
                            0x96, 0x07, 0x00, 0x08, 0x00, 0x07, 1,    0, 0, 0, // Push c0, 1
                            0x1D,                                              // SetVariable
                            0x96, 0x02, 0x00, 0x05, 0x01,                      // top: Push true
                            0x9D, 0x02, 0x00, 0xF6, 0xFF,                      // If -10
                            0x99, 0x02, 0x00, 0x01, 0x00,                      // Jump +1
                            0x07,                                              // Stop
                            0x00,                                              // out: End
                        }));
}

TEST(ActionAssembler, EveryPushValueKindHasItsTypeAndPayload)
{
    ActionAssembler a;
    a.constantPool({"x", "y"});
    const size_t start = a.size();
    // All values share one Push record, whose payload adds up to 38 bytes (0x26). literal() keeps
    // "x" inline although the pool holds it, while plain "y" becomes a reference. Pool indexes
    // take one byte (type 0x08) up to 255 and two bytes (type 0x09) above; passing true to
    // constant() selects the wide form even for index 1. The double is stored with its high 32-bit
    // word first, each word little-endian.
    a.push({PushValue::literal("x"), PushValue::float32(1.5f), nullptr, PushValue::undefined(),
            PushValue::reg(2), false, 1.0, -2, PushValue::constant(0), PushValue::constant(1, true),
            "y", PushValue::constant(300)});
    const Bytes code = a.code();
    EXPECT_EQ(Bytes(code.begin() + start, code.end()),
              (Bytes{0x96, 0x26, 0x00,                                     //
                     0x00, 'x',  0x00,                                     // inline string
                     0x01, 0x00, 0x00, 0xC0, 0x3F,                         // float 1.5
                     0x02, 0x03,                                           // null, undefined
                     0x04, 0x02,                                           // register 2
                     0x05, 0x00,                                           // false
                     0x06, 0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00, // double 1.0
                     0x07, 0xFE, 0xFF, 0xFF, 0xFF,                         // integer -2
                     0x08, 0x00, 0x09, 0x01, 0x00,                         // constants 0 and 1
                     0x08, 0x01,                                           // "y" from the pool
                     0x09, 0x2C, 0x01,                                     // constant 300
                     0x00}));
}

TEST(ActionAssembler, FunctionsCarryTheirBodySize)
{
    ActionAssembler a;
    // The record length (8) covers only the header: name, parameter count, parameter and body
    // size. The body follows outside it and happens also to take 8 bytes: a 6-byte Push,
    // GetVariable and Return. It gets no End byte of its own.
    a.defineFunction("f", {"a"}, [](ActionAssembler& b) { b.getVariable("a").returnValue(); });
    // The arguments after the name are the register count (3), the flags, which combine to 0x09,
    // and parameter "p" bound to register 1. The body reads that register, so its size is 6: a
    // 5-byte Push and Return.
    a.defineFunction2("g", 3, EF2_PRELOAD_THIS | EF2_SUPPRESS_ARGUMENTS, {{1, "p"}},
                      [](ActionAssembler& b) { b.push(PushValue::reg(1)).returnValue(); });
    ASSERT_TRUE(a.ok()) << a.error();
    EXPECT_EQ(a.code(), (Bytes{0x9B, 0x08, 0x00, 'f',  0x00, 0x01, 0x00, 'a',  0x00, 0x08, 0x00, //
                               0x96, 0x03, 0x00, 0x00, 'a',  0x00, 0x1C, 0x3E,                   //
                               0x8E, 0x0C, 0x00, 'g',  0x00, 0x01, 0x00, 0x03, 0x09, 0x00,       //
                               0x01, 'p',  0x00, 0x06, 0x00,                                     //
                               0x96, 0x02, 0x00, 0x04, 0x01, 0x3E,                               //
                               0x00}));
}

TEST(ActionAssembler, MovieControlAndUrlRecords)
{
    ActionAssembler a;
    // fsCommand is encoded as a GetURL record whose address is "FSCommand:" plus the command. Its
    // length 0x13 is 14 characters, 3 for "now" and two terminators.
    a.fsCommand("quit", "now").gotoFrame(5).gotoLabel("intro").gotoFrame2(true).getUrl2();
    a.setTarget("m").play().nextFrame().previousFrame();
    Bytes expected{0x83, 0x13, 0x00};
    for (char c : std::string("FSCommand:quit"))
        expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), {0x00, 'n', 'o', 'w', 0x00});
    expected.insert(expected.end(), {0x81, 0x02, 0x00, 0x05, 0x00});
    expected.insert(expected.end(), {0x8C, 0x06, 0x00, 'i', 'n', 't', 'r', 'o', 0x00});
    expected.insert(expected.end(), {0x9F, 0x01, 0x00, 0x01, 0x9A, 0x01, 0x00, 0x00});
    expected.insert(expected.end(), {0x8B, 0x02, 0x00, 'm', 0x00, 0x06, 0x04, 0x05, 0x00});
    EXPECT_EQ(a.code(), expected);
}

TEST(ActionAssembler, CallsPushArgumentsFirstArgumentNearestTheTop)
{
    ActionAssembler a;
    // Arguments are pushed last to first, one record each, so that argument 1 ends up on top of 2.
    // The count and the name then share a record, with the name topmost.
    a.callFunction("f", {1, 2});
    // The object name is resolved with GetVariable before the method name is pushed, leaving the
    // method name above the object. An empty argument list still pushes a count of 0.
    a.callMethod("o", "m", {});
    EXPECT_EQ(a.code(),
              (Bytes{
                  0x96, 0x05, 0x00, 0x07, 2,   0,    0,    0,                  // second argument
                  0x96, 0x05, 0x00, 0x07, 1,   0,    0,    0,                  // first argument
                  0x96, 0x08, 0x00, 0x07, 2,   0,    0,    0, 0x00, 'f', 0x00, // count, name
                  0x3D,                                                        // CallFunction
                  0x96, 0x08, 0x00, 0x07, 0,   0,    0,    0, 0x00, 'o', 0x00, // count, object
                  0x1C,                                                        // GetVariable
                  0x96, 0x03, 0x00, 0x00, 'm', 0x00, 0x52,                     // CallMethod
                  0x00,
              }));
}

TEST(ActionAssembler, WithBlockSizeCoversItsBody)
{
    ActionAssembler a;
    // Pushing "o" takes 6 bytes and GetVariable one, so the With record starts at byte 7. Its body
    // of 8 bytes (6 + 1 + 1) is counted in the block size, not in the record length of 2.
    a.getVariable("o").with([](ActionAssembler& b) { b.getVariable("x").pop(); });
    const Bytes code = a.code();
    // Push "o", GetVariable, then With over Push "x", GetVariable, Pop.
    EXPECT_EQ(Bytes(code.begin() + 7, code.begin() + 12), (Bytes{0x94, 0x02, 0x00, 0x08, 0x00}));
    EXPECT_EQ(code.size(), 12u + 8 + 1);
}

TEST(ActionAssembler, RawOffsetBranchesAndRecordsWithoutEnd)
{
    ActionAssembler a;
    // The By forms take the byte offset as given and need no label: -100 is 0xFF9C, stored as 0x9C
    // 0xFF.
    a.jumpBy(-100).branchIfTrueBy(1);
    const Bytes records{0x99, 0x02, 0x00, 0x9C, 0xFF, 0x9D, 0x02, 0x00, 0x01, 0x00};
    EXPECT_EQ(a.records(), records);
    Bytes code = records;
    code.push_back(0x00);
    EXPECT_EQ(a.code(), code);

    ActionAssembler failed;
    failed.stop().jump("nowhere");
    EXPECT_TRUE(failed.records().empty());
}

TEST(ActionAssembler, LabelFaultsLeaveOnlyEnd)
{
    ActionAssembler missing;
    missing.jump("nowhere");
    // An undefined label can't be reported at the jump itself, since a later label() might still
    // supply it. Asking for the error is enough to find it; code() need not run first.
    EXPECT_EQ(missing.error(), "label 'nowhere' is not defined");
    EXPECT_EQ(missing.code(), (Bytes{0x00}));

    ActionAssembler twice;
    twice.label("a").stop().label("a");
    EXPECT_FALSE(twice.ok());
    EXPECT_EQ(twice.code(), (Bytes{0x00}));

    ActionAssembler far;
    far.label("start");
    // Each string fits a record's 16-bit length on its own, but the two records span 80010 bytes,
    // beyond the -32768 that a signed 16-bit branch offset can reach.
    far.push(std::string(40000, 'a')).push(std::string(40000, 'b'));
    far.jump("start");
    EXPECT_FALSE(far.ok());
    EXPECT_EQ(far.code(), (Bytes{0x00}));

    ActionAssembler huge;
    huge.defineFunction("f", {}, [](ActionAssembler& b) {
        // The same 80010 bytes overflow the function's unsigned 16-bit body size, whose limit is
        // 65535. One of these strings alone would still fit.
        b.push(std::string(40000, 'a')).push(std::string(40000, 'b'));
    });
    EXPECT_FALSE(huge.ok());
    EXPECT_EQ(huge.code(), (Bytes{0x00}));
}

} // namespace
