/*
 * Builds ABC blocks, the AVM2 bytecode container, and checks the tables that abc_def reads from
 * them. Well-formed blocks come mainly from AbcWriter and broken ones from raw, which puts a
 * version before bytes given one by one; readBlock parses either. The tests look at pools, traits,
 * methods with their bodies, and the is_broken flag with its log line. The last test plays a whole
 * movie, so that the block, the symbol and the running object are checked together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "swf/base/log.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/script/abc_def.h"
#include "swf/script/as_3_function.h"
#include "tests/support/AbcBlock.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/MovieRunner.h"
#include "tools/swf/AbcWriter.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using tools::swf::AbcTrait;
using tools::swf::AbcWriter;
using tools::swf::Avm2Assembler;

namespace
{

smart_ptr<abc_def> readBlock(const std::vector<uint8_t>& block)
{
    return test::readAbcBlock(block);
}

//! A block written byte by byte: the version, then the given bytes.
std::vector<uint8_t> raw(const std::vector<uint8_t>& afterVersion)
{
    // The version is two little-endian 16-bit numbers, minor 16 and major 46; their high bytes
    // stay zero.
    std::vector<uint8_t> b(4 + afterVersion.size());
    b[0] = 16;
    b[2] = 46;
    std::copy(afterVersion.begin(), afterVersion.end(), b.begin() + 4);
    return b;
}

//! A block with one class whose instance initialiser is method iinit, and
//! a method table of count methods.
std::vector<uint8_t> oneClass(uint32_t methods, uint32_t iinit)
{
    AbcWriter abc;
    // Nothing ties iinit to the count, so a caller can point the initialiser outside the table, as
    // oneClass(1, 7) does.
    for (uint32_t i = 0; i < methods; ++i)
        abc.method();
    abc.instance(abc.qname("Main"), 0, iinit).classInfo(0).script(0);
    return abc.bytes();
}

} // namespace

TEST(AbcDef, EmptyBlockHasEmptyTablesAndNoConstructor)
{
    test::MovieFiles log;
    smart_ptr<abc_def> abc = readBlock(AbcWriter().bytes());
    EXPECT_EQ(0, abc->m_integer.size());
    EXPECT_EQ(0, abc->m_string.size());
    EXPECT_EQ(0, abc->m_multiname.size());
    EXPECT_EQ(0, abc->m_method.size());
    EXPECT_EQ(0, abc->m_instance.size());
    EXPECT_EQ(0, abc->m_script.size());
    EXPECT_FALSE(abc->is_broken());
    EXPECT_EQ(nullptr, abc->get_class_constructor("Main"));
    EXPECT_TRUE(log.log().empty());
}

TEST(AbcDef, PoolsKeepTheirDefaultEntryAndReadTheRest)
{
    // Integers counted 1 (the default alone, no bytes), then two strings:
    // "a\0b" read as "ab", and the rest of the pools empty.
    smart_ptr<abc_def> abc =
        readBlock(raw({1, 0, 0, 3, 3, 'a', 0, 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A pool's count includes entry 0, which has no bytes in the block. A count of 1 therefore
    // reads nothing, and the string count of 3 is followed by two strings: one of length 3 and one
    // of length 0.
    ASSERT_EQ(1, abc->m_integer.size());
    EXPECT_EQ(0, abc->m_integer[0]);
    ASSERT_EQ(3, abc->m_string.size());
    EXPECT_STREQ("", abc->m_string[0].c_str());
    EXPECT_STREQ("ab", abc->m_string[1].c_str());
    EXPECT_FALSE(abc->is_broken());

    AbcWriter w;
    const uint32_t i = w.integer(-5);
    const uint32_t u = w.uinteger(0x80000000u);
    const uint32_t d = w.number(2.5);
    // The kind byte decides what the indices mean: 0x07 has namespace then name, 0x09 has name
    // then namespace set, and 0x1B has a set alone, its name being taken from the stack at run
    // time.
    const uint32_t qname = w.multiname(0x07, {3, 4});
    const uint32_t multi = w.multiname(0x09, {5, 6});
    const uint32_t late = w.multiname(0x1B, {7});
    const uint32_t set = w.nsSet({1, 2});
    abc = readBlock(w.bytes());
    EXPECT_EQ(-5, abc->m_integer[i]);
    EXPECT_EQ(0x80000000u, abc->m_uinteger[u]);
    EXPECT_EQ(2.5, abc->m_double[d]);
    EXPECT_EQ(3, abc->m_multiname[qname].m_ns);
    EXPECT_EQ(4, abc->m_multiname[qname].m_name);
    EXPECT_EQ(5, abc->m_multiname[multi].m_name);
    EXPECT_EQ(6, abc->m_multiname[multi].m_ns_set);
    EXPECT_EQ(7, abc->m_multiname[late].m_ns_set);
    // Unlike the pools, the set has no default entry of its own, so two members give size 2.
    ASSERT_EQ(2, abc->m_ns_set[set].size());
    EXPECT_EQ(2, abc->m_ns_set[set][1]);
}

TEST(AbcDef, TraitsReadTheirFieldsByKind)
{
    AbcWriter w;
    AbcTrait plain;
    plain.Name = 1;
    AbcTrait valued;
    valued.Name = 2;
    valued.TraitKind = AbcTrait::Const;
    valued.ValueIndex = 5;
    valued.ValueKind = 0x03;
    AbcTrait method;
    method.TraitKind = AbcTrait::Method;
    method.Id = 9;
    method.Index = 0;
    // Bit 0x4 says that a metadata list follows the trait; without it the list would not be read.
    method.Attributes = 0x4;
    method.Metadata = {0};
    w.method();
    w.metadata(0, {{1, 2}});
    // Flag 0x08 announces a protected namespace, here index 3; the last list names two interfaces.
    w.instance(0, 0, 0, {plain, valued, method}, 0x08, 3, {1, 2});
    w.classInfo(0, {plain});
    w.script(0, {method});
    smart_ptr<abc_def> abc = readBlock(w.bytes());
    ASSERT_FALSE(abc->is_broken());
    ASSERT_EQ(1, abc->m_instance.size());
    const instance_info& info = *abc->m_instance[0];
    EXPECT_EQ(3, info.m_protected_ns);
    EXPECT_EQ(2, info.m_interface.size());
    ASSERT_EQ(3, info.m_trait.size());
    EXPECT_EQ(0, info.m_trait[0]->m_vkind); // value index 0: no kind byte
    EXPECT_EQ(5u, info.m_trait[1]->m_vindex);
    EXPECT_EQ(0x03, info.m_trait[1]->m_vkind);
    EXPECT_EQ(9u, info.m_trait[2]->m_id);
    EXPECT_EQ(1, info.m_trait[2]->m_metadata.size());
    EXPECT_EQ(1, abc->m_class[0]->m_trait.size());
    EXPECT_EQ(1, abc->m_script[0]->m_trait.size());
    EXPECT_EQ(1, abc->m_metadata.size());
}

TEST(AbcDef, ClassConstructorIsTheFirstInstancesInitialiserWhateverTheName)
{
    // Two methods with the initialiser at 1, so that a reader that took method 0 would be caught.
    smart_ptr<abc_def> a = readBlock(oneClass(2, 1));
    smart_ptr<abc_def> b = readBlock(oneClass(1, 0));
    ASSERT_NE(nullptr, a->get_class_constructor("Anything"));
    EXPECT_EQ(1, a->get_class_constructor("Main")->get_method_index());
    EXPECT_EQ(a->get_method(1), a->get_class_constructor(""));
    EXPECT_EQ(b->get_method(0), b->get_class_constructor("Main"));
    EXPECT_NE(a->get_method(0), b->get_method(0)); // independent blocks
    // An initialiser outside the method table has no constructor.
    EXPECT_EQ(nullptr, readBlock(oneClass(1, 7))->get_class_constructor("Main"));
}

TEST(AbcDef, BodiesFindTheirMethodsAndStrayBodiesAreDropped)
{
    AbcWriter w;
    w.method();
    // Flag 0x08 announces the optional values; each is a value index and a kind, so the second
    // one's kind is 4.
    w.method({}, 0, 0x08, {{1, 3}, {2, 4}}); // two optional parameters
    w.body(7, Avm2Assembler().returnVoid()); // no method 7: read and dropped
    // The 2 is the local count, and the last of the five exception fields is the index of the
    // variable's name.
    w.body(1, Avm2Assembler().getLocal(0).pushScope(), 2, {{1, 2, 3, 4, 5}});
    smart_ptr<abc_def> abc = readBlock(w.bytes());
    ASSERT_FALSE(abc->is_broken());
    ASSERT_EQ(2, abc->m_method.size());
    const as_3_function* m = abc->get_method(1);
    EXPECT_EQ(2, m->get_options().size());
    EXPECT_EQ(4, m->get_options()[1].m_kind);
    // GetLocal 0 and PushScope take one byte each.
    EXPECT_EQ(2, m->get_code().size());
    EXPECT_EQ(2, m->get_local_count());
    ASSERT_EQ(1, m->get_exceptions().size());
    EXPECT_EQ(5, m->get_exceptions()[0]->m_var_name);
    EXPECT_EQ(0, abc->get_method(0)->get_code().size());
}

TEST(AbcDef, CountsBeyondTheTagStopReadingWithALogLine)
{
    test::MovieFiles log;
    // Each block claims more than it holds. The five bytes under integers are a variable-length
    // 4294967295, those under methods 2147483648, which does not fit a signed 32-bit int. Doubles
    // of count 3 need two entries of 8 bytes, with 8 present; the string claims 127 bytes with one
    // left. The zeros before the other counts are empty tables.
    const struct
    {
        const char* what;
        std::vector<uint8_t> block;
    } cases[] = {
        {"integers", raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},
        {"doubles", raw({0, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8})},
        {"string length", raw({0, 0, 0, 2, 0x7F, 'a'})},
        {"methods", raw({0, 0, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x08})},
        {"metadata", raw({0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0})},
        {"classes", raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 1, 1})},
        {"bodies", raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0})},
    };
    for (const auto& c : cases) {
        // Cleared for each block, so the check for one line also shows that reading stops at the
        // first bad count.
        log.clearLog();
        smart_ptr<abc_def> abc = readBlock(c.block);
        EXPECT_TRUE(abc->is_broken()) << c.what;
        EXPECT_EQ(1u, log.log().size()) << c.what;
    }

    // Every truncation of a full block reads without faults.
    AbcWriter w;
    AbcTrait t;
    t.TraitKind = AbcTrait::Slot;
    t.ValueIndex = 1;
    t.ValueKind = 1;
    const uint32_t m = w.method({w.qname("int")}, w.string("f"), 0x08, {{1, 1}});
    w.method({w.qname("int"), w.qname("String")});
    w.method();
    w.number(1.5);
    w.instance(w.qname("Main"), 0, m, {t}).classInfo(m, {t}).script(m, {t});
    w.body(m, Avm2Assembler().getLocal(0).pushScope().returnVoid(), 1, {{0, 1, 2, 0, 0}}, {t});
    const std::vector<uint8_t> full = w.bytes();
    EXPECT_FALSE(readBlock(full)->is_broken());
    // Each shorter length is tried, from no bytes to one byte less than the whole.
    for (size_t n = 0; n < full.size(); ++n) {
        smart_ptr<abc_def> abc =
            readBlock(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(n)));
        // The method table holds only methods that were begun.
        for (int i = 0; i < abc->m_method.size(); ++i)
            EXPECT_NE(nullptr, abc->get_method(i)) << n;
    }
}

TEST(AbcDef, MoviesKeepTheirLastBlockAndItsClassForTheSymbol)
{
    test::MovieRunner r;
    AbcWriter w;
    const uint32_t init = w.method();
    const uint32_t run = w.method();
    AbcTrait slot;
    slot.Name = w.qname("count");
    AbcTrait method;
    method.Name = w.qname("run");
    method.TraitKind = AbcTrait::Method;
    method.Index = run;
    // The initialiser marks the instance it runs on: this.ready = 7.
    const uint32_t ready = w.qname("ready");
    w.instance(w.qname("Main"), 0, init, {slot, method}).classInfo(init).script(init);
    w.body(init, Avm2Assembler().getLocal(0).pushByte(7).initProperty(ready).returnVoid());
    tools::swf::MovieWriter movie;
    // Both blocks hold a class Main, but the first one's initialiser has no body, so ready can
    // become 7 only through the second block. Symbol 0 is the movie's root.
    movie.doABC("first", oneClass(1, 0)).doABC("main", w.bytes()).symbolClass({{0, "Main"}});
    movie.showFrame();
    r.play(movie.bytes());
    const movie_def_impl* def =
        static_cast<movie_def_impl*>(r.Movie->get_root_movie()->get_movie_definition());
    ASSERT_NE(nullptr, def->get_abc());
    EXPECT_STREQ("main", def->get_abc_name().c_str());
    r.step();
    EXPECT_EQ("7", r.var("ready"));
    EXPECT_EQ("0", r.var("count"));
    as_value run_member;
    r.Movie->get_root_movie()->get_member("run", &run_member);
    // The member is the block's own function object, not a copy made for the instance.
    EXPECT_EQ(static_cast<as_object*>(def->get_abc()->get_method(run)), run_member.to_object());
}
