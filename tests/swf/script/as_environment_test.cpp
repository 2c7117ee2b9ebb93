/*
 * Tests the environment that scripts run in: variable lookup, locals and call frames, with blocks,
 * target paths, registers, the value stack and the loading of files. The fixture builds a small
 * world of a root movie with two members, the clip "child" and the ordinary object "plain", and
 * makes the movie the target. Names are resolved through the environment, while member_of() reads
 * an object directly to show where a write landed. Display operations and log lines are recorded
 * rather than carried out, so that they can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/base/log.h"
#include "swf/movie/character.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/script/as_environment.h"

using namespace swfplayer;

namespace
{

// The log callback is a plain function without a context argument, so its lines are collected at
// file scope; the fixture empties the list before each test.
std::vector<std::string> s_log;

void record_log(bool is_error, const char* text)
{
    s_log.push_back(text);
}

// A character that records the display operations asked of it.
class recording_clip : public character
{
public:
    recording_clip(player* owner, character* parent) : character(owner, parent, 1) {}

    // The overrides do not call the base class. The child therefore stays where it is, and later
    // calls can name it again.
    void remove_display_object(character* ch) override { removed.push_back(ch); }
    void clear_display_objects() override { ++cleared; }

    std::vector<character*> removed;
    int cleared = 0;
};

class AsEnvironment : public testing::Test
{
protected:
    AsEnvironment() : movie_root(&owner), env(&owner)
    {
        s_log.clear();
        movie = SWF_NEW recording_clip(&owner, nullptr);
        movie_root.set_root_movie(movie.get_ptr());
        owner.set_root(&movie_root);
        child = SWF_NEW recording_clip(&owner, movie.get_ptr());
        movie->set_member("child", as_value(child.get_ptr()));
        plain = SWF_NEW as_object(&owner);
        movie->set_member("plain", as_value(plain.get_ptr()));
        // Names that no with block or local answers are looked up on the target, so most tests
        // rely on this being the movie.
        env.set_target(movie.get_ptr());
    }
    // The callback is global state and would otherwise go on receiving lines after the test.
    ~AsEnvironment() override { register_log_callback(nullptr); }

    as_value get(const char* name) { return env.get_variable(name, no_with); }
    void set(const char* name, const as_value& val) { env.set_variable(name, val, no_with); }
    as_value member_of(as_object* obj, const char* name)
    {
        as_value val;
        obj->get_member(name, &val);
        return val;
    }

    // First of the members, because the root and the environment are built with its address and
    // are destroyed before it.
    player owner;
    root movie_root;
    as_environment env;
    smart_ptr<recording_clip> movie;
    smart_ptr<recording_clip> child;
    smart_ptr<as_object> plain;
    array<with_stack_entry> no_with;
};

} // namespace

// Locals share one list in which a barrier takes a slot of its own: the caller's "shared" is 0,
// the barrier 1, the callee's "shared" 2 and "fresh" 3. Plain reads look past the barrier, but a
// declaration or assignment of a local only concerns the part above it.
TEST_F(AsEnvironment, CalleeSeesCallerLocalsButDeclaresItsOwn)
{
    env.set_local("shared", as_value("caller"));
    env.push_frame_barrier();
    EXPECT_STREQ("caller", get("shared").to_string());
    // The flag decides whether the search may cross the barrier.
    EXPECT_EQ(-1, env.find_local("shared", false));
    EXPECT_EQ(0, env.find_local("shared", true));

    env.set_local("shared", as_value("callee"));
    EXPECT_STREQ("callee", get("shared").to_string());
    // Declaring a name that the frame already has keeps its value and adds no slot, which is why
    // "fresh" lands on 3.
    env.declare_local("shared");
    EXPECT_STREQ("callee", get("shared").to_string());
    env.declare_local("fresh");
    EXPECT_TRUE(get("fresh").is_undefined());
    EXPECT_EQ(3, env.find_local("fresh", false));

    // Cutting the list back to one entry is how a call ends: the barrier and the callee's locals
    // go, and the caller's value shows again.
    env.set_local_frame_size(1);
    EXPECT_STREQ("caller", get("shared").to_string());
}

TEST_F(AsEnvironment, LocalsCompareExactlyAndMembersIgnoreCase)
{
    env.add_local("Count", as_value(1));
    movie->set_member("count", as_value(2));
    EXPECT_EQ(1, get("Count").to_number());
    // "COUNT" does not match the local "Count", so the search goes on to the movie, whose member
    // "count" matches in spite of the case.
    EXPECT_EQ(2, get("COUNT").to_number());
    set("COUNT", as_value(3));
    EXPECT_EQ(3, member_of(movie.get_ptr(), "count").to_number());
    EXPECT_EQ(1, get("Count").to_number());
}

TEST_F(AsEnvironment, WithBlockObjectAnswersItsOwnMembers)
{
    smart_ptr<as_object> with_obj = SWF_NEW as_object(&owner);
    with_obj->set_member("x", as_value(1));
    array<with_stack_entry> with_stack;
    with_stack.push_back(with_stack_entry(with_obj.get_ptr(), 100));
    env.add_local("x", as_value("local"));
    env.add_local("y", as_value("local"));

    EXPECT_EQ(1, env.get_variable("x", with_stack).to_number());
    env.set_variable("x", as_value(2), with_stack);
    EXPECT_EQ(2, member_of(with_obj.get_ptr(), "x").to_number());
    // The with object has no y, so the assignment passes on to the local and does not create a
    // member on the with object.
    env.set_variable("y", as_value(3), with_stack);
    EXPECT_EQ(3, get("y").to_number());
    EXPECT_TRUE(member_of(with_obj.get_ptr(), "y").is_undefined());
    // Nobody has a z: the new member is created on the target, not on the with object.
    env.set_variable("z", as_value(4), with_stack);
    EXPECT_EQ(4, member_of(movie.get_ptr(), "z").to_number());
}

TEST_F(AsEnvironment, StandardNamesFallBackOnTheMovie)
{
    owner.get_global()->set_member("globalOnly", as_value(5));
    const struct
    {
        const char* name;
        as_value expected;
    } cases[] = {
        {"_root", as_value(movie.get_ptr())},
        {"_ROOT", as_value(movie.get_ptr())},
        {"_level0", as_value(movie.get_ptr())},
        {"_global", as_value(owner.get_global())},
        {"this", as_value(movie.get_ptr())},
        {"globalOnly", as_value(5)},
        {"nothing", as_value()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(get(c.name) == c.expected) << c.name;

    // Anything that answers the name first wins.
    env.add_local("_root", as_value("shadow"));
    EXPECT_STREQ("shadow", get("_root").to_string());
}

TEST_F(AsEnvironment, PathsReadAndWriteThroughCharactersOnly)
{
    child->set_member("x", as_value(7));
    plain->set_member("x", as_value(8));
    EXPECT_EQ(7, get("child:x").to_number());
    EXPECT_EQ(7, get("child.x").to_number());
    EXPECT_EQ(7, get("/child:x").to_number());
    // Reading by a dotted path works through an ordinary object too; the write below does not, and
    // the 8 stays.
    EXPECT_EQ(8, get("plain.x").to_number());

    set("child.x", as_value(9));
    EXPECT_EQ(9, member_of(child.get_ptr(), "x").to_number());
    set("plain.x", as_value(10));
    EXPECT_EQ(8, member_of(plain.get_ptr(), "x").to_number());

    // A path the target cannot resolve is tried from the global object.
    smart_ptr<as_object> settings = SWF_NEW as_object(&owner);
    settings->set_member("volume", as_value(11));
    owner.get_global()->set_member("settings", as_value(settings.get_ptr()));
    // The movie has no "settings", so the path is resolved a second time starting from the global
    // object.
    EXPECT_EQ(11, get("settings.volume").to_number());
    EXPECT_TRUE(get("missing.volume").is_undefined());
}

// A colon takes precedence over a dot: "a:b.c" splits into "a" and "b.c" although the dot comes
// later. A slash before the colon is dropped, as in "/a/:x", unless it is the whole path.
TEST_F(AsEnvironment, ParsePathSplitsAtTheLastColonOrDot)
{
    const struct
    {
        const char* input;
        bool split;
        const char* path;
        const char* var;
    } cases[] = {
        {"/a/b:x", true, "/a/b", "x"}, {"/:x", true, "/", "x"},     {"/a/:x", true, "/a", "x"},
        {"a.b.c", true, "a.b", "c"},   {"a:b.c", true, "a", "b.c"}, {"name", false, "-", "-"},
        {"/a/b", false, "-", "-"},
    };
    for (const auto& c : cases) {
        // The dashes are markers: when there is nothing to split, both outputs must be left as
        // they were.
        bq_string path("-");
        bq_string var("-");
        EXPECT_EQ(c.split, as_environment::parse_path(c.input, &path, &var)) << c.input;
        EXPECT_STREQ(c.path, path.c_str()) << c.input;
        EXPECT_STREQ(c.var, var.c_str()) << c.input;
    }
}

TEST_F(AsEnvironment, SetTargetFollowsPathsToCharacters)
{
    register_log_callback(record_log);
    env.set_target(as_value("child"), movie.get_ptr());
    EXPECT_EQ(child.get_ptr(), env.get_target());
    // The path resolves, but to an object that is no character, so the target stays. The single
    // log line checked below shows that this refusal is silent.
    env.set_target(as_value("/plain"), movie.get_ptr());
    EXPECT_EQ(child.get_ptr(), env.get_target());
    env.set_target(as_value("nowhere"), movie.get_ptr());
    EXPECT_EQ(child.get_ptr(), env.get_target());
    EXPECT_EQ(std::vector<std::string>{"can't find target nowhere\n"}, s_log);
    // An empty path selects the original target passed as the second argument.
    env.set_target(as_value(""), movie.get_ptr());
    EXPECT_EQ(movie.get_ptr(), env.get_target());
    env.set_target(as_value(child.get_ptr()), movie.get_ptr());
    EXPECT_EQ(child.get_ptr(), env.get_target());
    // A number names no target and changes nothing.
    env.set_target(as_value(3), movie.get_ptr());
    EXPECT_EQ(child.get_ptr(), env.get_target());
}

// Raising the count from 2 to 5 stands for a call that gets three registers of its own. Lowering
// it to 2 ends that call, and the outer value must have survived the inner writes.
TEST_F(AsEnvironment, RegistersCountFromTheTopOfTheCallBlock)
{
    env.set_local_register_count(2);
    env.set_register(0, as_value("outer0"));
    env.set_local_register_count(5);
    env.set_register(1, as_value("inner1"));
    EXPECT_STREQ("inner1", env.get_register(1).to_string());
    env.set_local_register_count(2);
    EXPECT_STREQ("outer0", env.get_register(0).to_string());

    // With two registers the valid numbers are 0 and 1; writes outside them are dropped and reads
    // give undefined.
    env.set_register(2, as_value("lost"));
    env.set_register(-1, as_value("lost"));
    EXPECT_TRUE(env.get_register(2).is_undefined());
    EXPECT_TRUE(env.get_register(-1).is_undefined());
    EXPECT_TRUE(env.pop().is_undefined());
    env.push(as_value(1));
    // Dropping more values than there are stops at an empty stack instead of going below zero.
    env.drop(3);
    EXPECT_EQ(0, env.get_stack_size());
}

TEST_F(AsEnvironment, ClearRefsCutsEveryHoldOfADyingObject)
{
    // Held only by a raw pointer here, so the references stored in the environment are what keep
    // the clip alive.
    recording_clip* dying = SWF_NEW recording_clip(nullptr, nullptr);
    weak_ptr<as_object> watch = dying;
    env.push(as_value(dying));
    env.add_local("d", as_value(dying));
    env.global_register(2) = as_value(dying);
    env.set_local_register_count(1);
    env.set_register(0, as_value(dying));
    env.set_target(dying);
    as_object::visited_set visited;
    env.clear_refs(&visited, dying);
    // The clip is destroyed only when the last reference goes, so this also covers the local and
    // the local register, which are not checked one by one.
    EXPECT_EQ(nullptr, watch.get_ptr());
    EXPECT_EQ(nullptr, env.get_target());
    // The stack entry itself stays in place; only its value is cleared.
    EXPECT_TRUE(env.bottom(0).is_undefined());
    EXPECT_TRUE(env.global_register(2).is_undefined());
}

TEST_F(AsEnvironment, LoadFileUnloadsOrLogsWhatItCannotLoad)
{
    register_log_callback(record_log);
    // An empty URL means unload: for a child its parent is asked to remove it, while for the root
    // movie, which has no parent, the display list is cleared.
    env.load_file("", as_value("child"));
    EXPECT_EQ(std::vector<character*>{child.get_ptr()}, movie->removed);
    env.load_file("", as_value(""));
    EXPECT_EQ(1, movie->cleared);

    env.load_file("picture.JPG", as_value("child"));
    env.load_file("model.3ds", as_value("child"));
    env.load_file("notes.txt", as_value("child"));
    env.load_file("picture.jpg", as_value("plain"));
    // Exactly two lines for four calls: an unknown extension is passed over silently, and so is a
    // target that is no character.
    EXPECT_EQ((std::vector<std::string>{
                  "swfplayer is not linked to jpeglib -- can't load jpeg image data!\n",
                  "swfplayer is not linked to lib3ds -- can't load 3DS file\n"}),
              s_log);
}

TEST(AsEnvironmentUrls, FileTypeAndFullUrl)
{
    // The extension is matched without regard to case and needs a name before it, so ".swf" alone
    // has type 0, the same as an unknown type.
    const struct
    {
        const char* url;
        int type;
    } types[] = {
        {".swf", 0},  {"a.swf", 1}, {"menus/Main.SWF", 1}, {"x.jpg", 2}, {"m.3DS", 3},
        {"a.png", 0}, {"", 0},
    };
    for (const auto& t : types)
        EXPECT_EQ(t.type, get_file_type(t.url)) << t.url;

    // The base directory is put in front only of relative names; a leading slash or a colon marks
    // the URL as complete.
    EXPECT_STREQ("data/menu.swf", get_full_url("data/", "menu.swf").c_str());
    EXPECT_STREQ("/abs.swf", get_full_url("data/", "/abs.swf").c_str());
    EXPECT_STREQ("c:menu.swf", get_full_url("data/", "c:menu.swf").c_str());
}
