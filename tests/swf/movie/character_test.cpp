/*
 * Tests clips that are built directly, without loading a movie. The fixture makes a player and one
 * sprite definition shared by the clips, and add hangs a new clip under a parent through the
 * parent's display list. Properties such as _x go through get_member and set_member, as script
 * values do, and are compared with the matrix behind them. A test first makes a top clip without a
 * parent where it needs a tree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "swf/base/swf_memory.h"
#include "swf/movie/player.h"
#include "swf/movie/sprite_definition.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/standard_members.h"

using namespace swfplayer;

namespace
{

class Character : public ::testing::Test
{
protected:
    Character() : owner(SWF_NEW player(nullptr)), def(SWF_NEW sprite_definition(owner, nullptr))
    {
        // The method map is global, so each test fills it before use and empties it in the
        // destructor.
        standard_method_map_init();
    }
    ~Character() override { clear_standard_method_map(); }

    //! A clip of one empty frame, named, at a depth of the parent's list.
    sprite_instance* add(sprite_instance* parent, const char* name, int depth, bool replace = false)
    {
        smart_ptr<sprite_instance> clip = SWF_NEW sprite_instance(owner, def, nullptr, parent, 0);
        clip->set_name(name);
        parent->get_display_list().add_display_object(clip.get_ptr(), depth, replace, nullptr,
                                                      nullptr, nullptr, 0, 0);
        // The local smart pointer ends here. The raw pointer stays usable because the parent's
        // display list holds the clip.
        return clip.get_ptr();
    }
    double number(character* ch, const char* member)
    {
        as_value v;
        ch->get_member(member, &v);
        return v.to_number();
    }
    std::string text(character* ch, const char* member)
    {
        as_value v;
        ch->get_member(member, &v);
        return v.to_string();
    }

    // The owner must be declared before the definition: members are initialised in this order, and
    // the definition is built from the owner.
    smart_ptr<player> owner;
    smart_ptr<sprite_definition> def;
};

} // namespace

TEST_F(Character, TargetsFollowTheParents)
{
    smart_ptr<sprite_instance> top = SWF_NEW sprite_instance(owner, def, nullptr, nullptr, -1);
    sprite_instance* a = add(top, "a", 16385);
    // An empty name shows up as "noname" in the path.
    sprite_instance* unnamed = add(a, "", 16385);
    EXPECT_EQ("/", text(top, "_target"));
    EXPECT_EQ("/a", text(a, "_target"));
    EXPECT_EQ("/a/noname", text(unnamed, "_target"));
    // A stored member wins over the computed one.
    a->set_member("_target", as_value("mine"));
    EXPECT_EQ("mine", text(a, "_target"));
}

TEST_F(Character, DisplayPropertiesKeepTheMatrixFinite)
{
    smart_ptr<sprite_instance> clip = SWF_NEW sprite_instance(owner, def, nullptr, nullptr, 0);
    clip->set_member("_x", as_value(12.5));
    EXPECT_EQ(12.5, number(clip, "_x"));
    // The matrix holds twips: 12.5 * 20 = 250.
    EXPECT_EQ(250, clip->get_matrix().m[0][2]);
    clip->set_member("_x", as_value(NAN));
    EXPECT_EQ(0, number(clip, "_x"));
    // This number is finite, yet far too large for a position, and becomes 0 just as NAN does.
    clip->set_member("_y", as_value(1e300));
    EXPECT_EQ(0, number(clip, "_y"));

    matrix mirrored;
    mirrored.m[0][0] = -2;
    clip->set_matrix(mirrored);
    // The scale keeps its sign, so a factor of -2 reads as -200 percent.
    EXPECT_DOUBLE_EQ(-200, number(clip, "_xscale"));
    EXPECT_DOUBLE_EQ(100, number(clip, "_yscale"));

    // A clip without children measures 0 and keeps its scale.
    EXPECT_EQ(0, number(clip, "_width"));
    clip->set_member("_width", as_value(-5));
    EXPECT_DOUBLE_EQ(-200, number(clip, "_xscale"));

    clip->set_member("_alpha", as_value(50));
    EXPECT_DOUBLE_EQ(50, number(clip, "_alpha"));
    clip->set_member("_visible", as_value(false));
    EXPECT_FALSE(clip->get_visible());
}

TEST_F(Character, WorldMatricesFollowTheirParents)
{
    smart_ptr<sprite_instance> top = SWF_NEW sprite_instance(owner, def, nullptr, nullptr, -1);
    sprite_instance* child = add(top, "c", 16385);
    child->set_member("_x", as_value(10));
    EXPECT_EQ(200, child->get_world_matrix().m[0][2]);
    // Only the parent moves, by 5 px = 100 twips, and the child's 200 must become 300 without
    // being touched itself.
    top->set_member("_x", as_value(5));
    EXPECT_EQ(300, child->get_world_matrix().m[0][2]);
}

TEST_F(Character, DisplayListOrdersByDepthAndNames)
{
    smart_ptr<sprite_instance> top = SWF_NEW sprite_instance(owner, def, nullptr, nullptr, -1);
    display_list& list = top->get_display_list();
    sprite_instance* old = add(top, "twin", 16390);
    // The second twin shares the depth and is placed before the first, so the order is low, added,
    // old. The search by depth returns the new one, the search by name the old one.
    sprite_instance* added = add(top, "twin", 16390);
    add(top, "low", 16385);
    EXPECT_EQ(added, list.get_character_at_depth(16390));
    EXPECT_EQ(old, list.get_character(2));
    EXPECT_EQ(old, list.get_character_by_name_i("TWIN"));
    // This is the next free depth, one above the highest in use.
    EXPECT_EQ(16391, list.get_highest_depth());

    list.remove_display_object(added);
    // The two name searches are not interchangeable: after this removal only the one without _i
    // still finds the remaining twin.
    EXPECT_EQ(nullptr, list.get_character_by_name_i("twin"));
    EXPECT_EQ(old, list.get_character_by_name("twin"));

    // With replace set, the new clip takes the place of the old one at that depth, which leaves
    // two clips instead of three.
    sprite_instance* replacing = add(top, "new", 16390, true);
    EXPECT_EQ(replacing, list.get_character_at_depth(16390));
    EXPECT_EQ(2, list.size());

    // A child found by name shadows a stored member of that name.
    top->set_member("low", as_value(1));
    // The lookup ignores case, and an object instead of the stored number 1 shows that the child
    // was found first.
    as_value v;
    top->get_member("LOW", &v);
    EXPECT_TRUE(v.to_object() != nullptr);
}
