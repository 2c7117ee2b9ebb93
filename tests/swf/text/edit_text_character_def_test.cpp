/*
 * Builds small SWF movies in memory with MovieWriter, loads or plays them through MovieRunner and
 * checks the text fields that result. The first test only loads and reads definitions back, the
 * second compares a field made by the timeline with one made by hand, and the third creates fields
 * from script. Ids returned by the writer go into place() and later find the definition in the
 * loaded movie. Tag sizes are twips, 20 to a pixel, while script arguments are pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "swf/movie/movie_def_impl.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/as_object_interface.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/edit_text_character_def.h"
#include "tests/support/MovieRunner.h"
#include "tools/swf/ActionAssembler.h"
#include "tools/swf/EditText.h"
#include "tools/swf/Font.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using tools::swf::ActionAssembler;
using tools::swf::EditText;
using tools::swf::Font;
using tools::swf::MovieWriter;
using tools::swf::Shape;

namespace
{

// Only the letters a to z get glyphs, so texts in this font should keep to them. The returned id
// goes into EditText::FontId of the same movie.
uint16_t defineTestFont(MovieWriter& movie)
{
    Font f;
    f.TagType = 48;
    f.Name = "Loaded";
    for (char c = 'a'; c <= 'z'; ++c)
        f.addGlyph(static_cast<uint16_t>(c), Shape::filledRect({0, 400, -600, 0}, {}), 512);
    return movie.defineFont(f);
}

// Gives null when the member is no object or another kind of object; the is() check has to come
// before the unchecked cast.
edit_text_character* child(test::MovieRunner& r, const char* name)
{
    as_value v;
    r.Movie->get_root_movie()->get_member(name, &v);
    as_object* o = v.to_object();
    return o && o->is(AS_EDIT_TEXT) ? static_cast<edit_text_character*>(o) : nullptr;
}

} // namespace

TEST(EditTextCharacterDef, DefineEditTextReadsEveryFieldItDeclares)
{
    MovieWriter movie;
    const uint16_t font = defineTestFont(movie);
    EditText t;
    t.Bounds = {-40, 2000, 0, 400};
    t.Text = "ab<b>c</b>";
    t.VariableName = "v";
    t.FontId = font;
    t.FontHeight = 300;
    t.TextColor = tools::swf::Rgba{10, 20, 30, 40};
    t.MaxLength = 7;
    // Alignment, left margin, right margin, indent and leading. Five different values make a swap
    // visible, and the negative indent needs a signed read.
    t.Paragraph = EditText::Layout{EditText::EA_CENTER, 11, 22, -33, 44};
    t.WordWrap = t.Multiline = t.ReadOnly = t.Border = t.Html = true;
    const uint16_t id = movie.defineEditText(t);
    EditText bare;
    // With only the bounds set, the values checked for this field at the end are the definition's
    // own defaults.
    bare.Bounds = {0, 100, 0, 100};
    const uint16_t bareId = movie.defineEditText(bare);
    movie.place(id, 1).place(bareId, 2).showFrame();

    test::MovieRunner r;
    movie_definition* def = r.loadNew(movie.bytes());
    ASSERT_NE(nullptr, def);
    auto* sub = static_cast<movie_definition_sub*>(def);
    character_def* found = sub->get_character_def(id);
    ASSERT_NE(nullptr, found);
    auto* e = static_cast<edit_text_character_def*>(found);
    EXPECT_FLOAT_EQ(-40, e->m_rect.x_min);
    EXPECT_FLOAT_EQ(2000, e->m_rect.x_max);
    EXPECT_FLOAT_EQ(400, e->m_rect.y_max);
    EXPECT_STREQ("ab<b>c</b>", e->m_default_text.c_str());
    EXPECT_STREQ("v", e->m_default_name.c_str());
    EXPECT_EQ(font, e->m_font_id);
    EXPECT_FLOAT_EQ(300, e->m_text_height);
    EXPECT_EQ(rgba(10, 20, 30, 40), e->m_color);
    EXPECT_EQ(7, e->m_max_length);
    EXPECT_EQ(2, e->m_alignment);
    EXPECT_FLOAT_EQ(11, e->m_left_margin);
    EXPECT_FLOAT_EQ(22, e->m_right_margin);
    EXPECT_FLOAT_EQ(-33, e->m_indent);
    EXPECT_FLOAT_EQ(44, e->m_leading);
    EXPECT_TRUE(e->m_word_wrap && e->m_multiline && e->m_readonly && e->m_border && e->m_html);
    EXPECT_FALSE(e->m_password || e->m_auto_size || e->m_no_select || e->m_use_outlines);

    auto* b = static_cast<edit_text_character_def*>(sub->get_character_def(bareId));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(-1, b->m_font_id);
    EXPECT_FLOAT_EQ(240, b->m_text_height);
    EXPECT_EQ(rgba(0, 0, 0, 255), b->m_color);
    EXPECT_EQ(0, b->m_max_length);
    EXPECT_STREQ("", b->m_default_text.c_str());
}

TEST(EditTextCharacterDef, PlacedFieldTakesItsFontAndLaysItsInitialTextOutAsHtml)
{
    MovieWriter movie;
    const uint16_t font = defineTestFont(movie);
    EditText t;
    t.Bounds = {0, 4000, 0, 400};
    t.Text = "ab<b>c</b>";
    t.FontId = font;
    const uint16_t id = movie.defineEditText(t);
    EditText lost = t;
    // This definition is written but not placed, so its error is logged only for the instance
    // created by hand below.
    lost.FontId = 77;
    const uint16_t lostId = movie.defineEditText(lost);
    movie.place(id, 1).showFrame();
    test::MovieRunner r;
    ASSERT_NE(nullptr, r.play(movie.bytes()));

    sprite_instance* top = static_cast<sprite_instance*>(r.Movie->get_root_movie());
    edit_text_character* f = nullptr;
    // The field was placed without a name, so it is searched for by type and not with child().
    for (int i = 0; i < top->get_display_list().size(); ++i) {
        character* ch = top->get_display_list().get_character(i);
        if (ch->is(AS_EDIT_TEXT))
            f = static_cast<edit_text_character*>(ch);
    }
    ASSERT_NE(nullptr, f);
    EXPECT_STREQ("Loaded", f->get_font()->get_name().c_str());
    // "ab" shares one record in the plain font; the bold "c" needs a second one.
    ASSERT_EQ(2, f->get_records().size());
    EXPECT_TRUE(f->get_records()[1].m_font->is_bold());

    // An undefined font: the field keeps its text and lays out nothing.
    character_def* lostDef = static_cast<movie_definition_sub*>(r.Movie->get_movie_definition())
                                 ->get_character_def(lostId);
    ASSERT_NE(nullptr, lostDef);
    // Nothing places this instance on a display list, so the smart pointer has to keep it alive
    // while o is used.
    smart_ptr<character> orphan = lostDef->create_character_instance(top, 0);
    auto* o = static_cast<edit_text_character*>(orphan.get_ptr());
    EXPECT_STREQ("ab<b>c</b>", o->get_text().c_str());
    EXPECT_EQ(0, o->get_records().size());
    EXPECT_EQ(1, r.Files.logged("error: text style with undefined font; font_id = 77\n"));
}

TEST(EditTextCharacterDef, CreateTextFieldNeedsSixArgumentsAndPlacesTheField)
{
    MovieWriter movie;
    ActionAssembler a;
    // The name pushed first stays below the call's result, which is the order setVariable takes
    // them in. The arguments are name, depth, x, y, width and height; the next call lacks the
    // height.
    a.push("made").callMethod("this", "createTextField", {"t", 5, 10, 20, 100, 30}).setVariable();
    a.push("five").callMethod("this", "createTextField", {"u", 6, 10, 20, 100}).setVariable();
    a.push("global").newObject("TextField", {}).setVariable();
    movie.doAction(a).showFrame();
    test::MovieRunner r;
    ASSERT_NE(nullptr, r.play(movie.bytes()));
    r.step();

    edit_text_character* t = child(r, "t");
    ASSERT_NE(nullptr, t);
    // Pixels become twips: 10 × 20 = 200 and 20 × 20 = 400. The size below follows the same rule,
    // 100 × 20 = 2000 by 30 × 20 = 600.
    EXPECT_FLOAT_EQ(200, t->get_matrix().m[0][2]);
    EXPECT_FLOAT_EQ(400, t->get_matrix().m[1][2]);
    // Depths given by script are shifted by 16384, so depth 5 is stored as 16389.
    EXPECT_EQ(5 + 16384, t->get_depth());
    rect bounds;
    t->get_def()->get_bound(&bounds);
    EXPECT_FLOAT_EQ(2000, bounds.x_max);
    EXPECT_FLOAT_EQ(600, bounds.y_max);
    ASSERT_NE(nullptr, t->get_font());
    EXPECT_EQ(nullptr, child(r, "u"));

    as_value v;
    r.Movie->get_root_movie()->get_member("made", &v);
    EXPECT_EQ(t, v.to_object());
    r.Movie->get_root_movie()->get_member("five", &v);
    // The refused call still leaves a result for setVariable, but one that holds no object.
    EXPECT_EQ(nullptr, v.to_object());
    EXPECT_EQ(1, r.Files.logged("createTextField: the number of arguments must be 6\n"));
    r.Movie->get_root_movie()->get_member("global", &v);
    ASSERT_NE(nullptr, v.to_object());
    EXPECT_TRUE(v.to_object()->is(AS_EDIT_TEXT));
}
