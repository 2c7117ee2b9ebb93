// Reads the input as the body of a DoABC tag into a movie of a fresh player,
// then calls every method of the block with an instruction budget.
#include "tests/fuzz/FuzzTarget.h"

#include "swf/base/bq_file.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/player.h"
#include "swf/script/abc_def.h"
#include "swf/script/action_buffer.h"
#include "swf/script/as_3_function.h"
#include "swf/script/fn_call.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/AbcWriter.h"
#include "tools/swf/BitWriter.h"

// The bytes become the body of a tag with code 82, which define_abc_loader parses into def; the
// block found there is then run method by method in index order. The same code goes to the writer
// and to the loader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace swfplayer;
    // Declared before def, so destroyed after it: def was made with this runner's player.
    test::ScriptRunner runner;
    smart_ptr<movie_def_impl> def =
        SWF_NEW movie_def_impl(runner.player(), DO_LOAD_BITMAPS, DO_LOAD_FONT_SHAPES);
    tools::swf::BitWriter tag;
    tag.tag(82, std::vector<uint8_t>(data, data + size), true);
    bq_file* file = test::MovieFiles::open(tag.take());
    {
        // The stream reads from file, so its scope has to end before file is deleted.
        stream in(file);
        in.open_tag();
        define_abc_loader(&in, 82, def.get_ptr());
        in.close_tag();
    }
    delete file;

    // The loop condition and the check after it both allow for a null block, so the cleanup below
    // runs either way.
    abc_def* abc = def->get_abc();
    action_buffer::set_instruction_budget(5000);
    for (int i = 0; abc && i < abc->m_method.size(); ++i) {
        const as_value self(runner.movie());
        as_value result;
        (*abc->m_method[i])(fn_call(&result, runner.movie(), &self, &runner.env(), 0, -1));
    }
    if (abc)
        abc->get_class_constructor("");
    // The budget is static and outlives this call; without this the next input's runner would be
    // made under the limit left here.
    action_buffer::set_instruction_budget(-1);
    runner.player()->set_as_garbage();
    runner.player()->clear_garbage();
    return 0;
}

// Each seed is a tag body without its header, since the target adds that itself: a 32-bit value, a
// name, then the block.
std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using tools::swf::AbcTrait;
    using tools::swf::AbcWriter;
    using tools::swf::Avm2Assembler;
    using tools::swf::BitWriter;
    std::vector<std::vector<uint8_t>> seeds;

    // Every implemented opcode over every pool, one class and a script.
    AbcWriter w;
    const uint32_t trace = w.qname("trace");
    const uint32_t v = w.qname("v");
    const uint32_t init = w.method({w.qname("int")}, w.string("init"), 0x08, {{1, 3}});
    const uint32_t run = w.method();
    AbcTrait slot;
    slot.Name = v;
    slot.ValueIndex = 1;
    slot.ValueKind = 3;
    AbcTrait method;
    method.Name = w.qname("run");
    method.TraitKind = AbcTrait::Method;
    method.Index = run;
    method.Attributes = 0x4;
    // Entry 0 is the metadata added just below; both only have to be there once the block is
    // written out.
    method.Metadata = {0};
    w.metadata(w.string("Meta"), {{1, 2}});
    // Two methods fill three roles: init serves the instance and the script, run serves the class.
    w.instance(w.qname("Main"), 0, init, {slot, method}, 0x08, 1, {v});
    w.classInfo(run, {slot});
    w.script(init, {method});
    Avm2Assembler a;
    // Operands are pool indices made while assembling, so this has to come before w.bytes().
    a.getLocal(0).pushScope().pushByte(-3).pushString(w.string("s")).pushInt(w.integer(9));
    a.pushDouble(w.number(0.5)).constructSuper(1).findPropStrict(trace).findProperty(v);
    a.getLex(w.qname("Math")).getProperty(w.qname("PI")).getLocal(0).getLocal(3);
    a.initProperty(v).callPropVoid(trace, 1).returnVoid();
    w.body(init, a, 2, {{0, 4, 5, 0, 0}}, {slot});
    w.body(run, Avm2Assembler().getLocal(0).callPropVoid(w.qname("run"), 0).op(0xA0));
    const std::vector<uint8_t> block = w.bytes();
    seeds.push_back(BitWriter().u32(1).string("main").bytes(block).take());

    // The same block under an empty name, and an empty block.
    seeds.push_back(BitWriter().u32(0).string("").bytes(block).take());
    seeds.push_back(BitWriter().u32(1).string("e").bytes(AbcWriter().bytes()).take());
    return seeds;
}
