#include "tests/contentcheck/MovieCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

#include "engine/ViriroreDevice.h"
#include "engine/video/IImage.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/gles/CCommonGLDriver.h"
#include "game/core/Application.h"
#include "game/menus/SaveNotice.h"
#include "game/save/GameSetting.h"
#include "game/text/Localisation.h"
#include "game/text/StringManager.h"
#include "platform/gl/GLDispatch.h"
#include "swf/base/cxform.h"
#include "swf/base/matrix.h"
#include "swf/base/rect.h"
#include "swf/base/swf_memory.h"
#include "swf/base/utf8.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/character.h"
#include "swf/movie/effect.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/as_value.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/edit_text_character_def.h"
#include "swf/text/font.h"
#include "swf/text/text.h"
#include "tests/support/Contrast.h"

namespace fs = std::filesystem;
using swfplayer::character;
using swfplayer::edit_text_character;

namespace test
{

namespace
{

const char* const Movies = "data2/gfx/2d/";
const char* const Languages[6] = {"English", "Japanese", "German", "French", "Italian", "Spanish"};
//! The areas the options read a finger's place in.
const char* const Sliders[] = {"MusicVolumeRect", "SoundVolumeRect", "MusicRect", "SoundRect"};
//! Twips the player's line breaking keeps free at a field's right.
const float RightAllowance = 80;
//! The contrast a text needs against what it stands on.
const double MinimumContrast = 4.5;

//! The fields the menus write the career's texts and their messages into:
//! the movie below "data2/gfx/2d/", the field's path in the top clip and
//! what it is given, string keys or the names of lists of SCareerTexts.
struct SFilled
{
    const char* Movie;
    const char* Field;
    const char* Texts;
};
const SFilled Filled[] = {
    {"InGameMenu/GameScore2.S", "Great.Text", "LC_GAME_INFO_GREAT"},
    {"InGameMenu/GameScore2.S", "Good.Text", "LC_GAME_INFO_GOOD"},
    {"InGameMenu/GameScore2.S", "Bad.Text",
     "LC_GAME_INFO_OOPS LC_GAME_INFO_NOT_HARD_ENOUGH LC_GAME_INFO_TOO_SLOW LC_GAME_INFO_BURNT "
     "LC_GAME_INFO_WRONG_ORDER LC_GAME_INFO_TOO_HOT LC_GAME_INFO_TOO_COOL LC_GAME_INFO_MISSED "
     "LC_GAME_INFO_TOO_FAST"},
    {"InGameMenu/GameScore2.S", "Prompt.Text", "LC_GAME_INFO_MISSED LC_GAME_INFO_STICKING"},
    {"Menu/GameMenu2.S", "Recipe.Title", "RecipeTitles"},
    {"Menu/GameMenu2.S", "RecipeTitle.Title", "GameTitles LevelTitles"},
    {"Menu/GameMenu2.S", "RecipeDesc.Desc", "GameDescriptions LevelDescriptions"},
    {"Menu/LevelMenu2.S", "Title.Content", "LevelTitles"},
    {"Menu/LevelMenu2.S", "Desc.Content", "LevelDescriptions LC_MENU_LOCK_MESSAGE"},
    {"Menu/RecipeMenu2.S", "Title.Content", "RecipeTitles"},
    {"Menu/RecipeMenu2.S", "Desc.Content", "RecipeDescriptions"},
    {"Menu/InstantPlay.S", "Title", "RecipeTitles"},
    {"Menu/InstantPlay.S", "Desc", "RecipeDescriptions"},
    {"Menu/Score_done2.S", "Title", "GameTitles"},
    {"Menu/Score_done2.S", "RecipeTitle", "RecipeTitles"},
    {"Menu/FinalResult2.S", "RecipeName", "RecipeTitles"},
    {"Menu/Unlock.S", "Titles.Title", "LevelTitles LC_MENU_LOCK_ALL_TITLE"},
    {"Menu/Unlock.S", "Titles.Message", "LC_MENU_INFO_UNLOCK LC_MENU_LOCK_ALL_MESSAGE"},
    {"Menu/PopupMenu2.S", "Prompt",
     "LC_MENU_INFO_RETRY LC_MENU_INFO_TRY_AGAIN LC_MENU_IGM_RESTART_1 LC_MENU_IGM_QUIT "
     "LC_MENU_RESET_PROFILE LC_MENU_BACK_STAGE"},
    {"Menu/book2.S", "Title", "RecipeTitles"},
    {"Menu/book2.S", "Ingredients", "RecipeIngredients"},
    {"Menu/book2.S", "Servings", "Servings"},
    {"Menu/book2.S", "Directions", "Directions"},
    {"Menu/book2.S", "Directions2", "MoreDirections"},
};

std::string pixels(float twips)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.0f", twips / 20);
    return text;
}

bool isSprite(character* ch)
{
    return ch && ch->is(swfplayer::AS_SPRITE);
}

std::string utf8(uint32_t code)
{
    char bytes[8];
    int length = 0;
    swfplayer::encode_unicode_character(bytes, &length, code);
    return std::string(bytes, static_cast<size_t>(length));
}

//! A movie file read once for all the check's loads of it. A definition
//! holds the flags its text fields' instances change (their text, border,
//! lines, wrapping, type), the frame rate a script sets and the classes
//! scripts register: they are put back as read before each new instance, so
//! that each is the same as a fresh load. A movie of ActionScript 3 or with
//! imports, whose definition is bound to its player further, is loaded
//! afresh each time.
class CDefinition
{
public:
    explicit CDefinition(const std::string& path)
    {
        Reader = SWF_NEW swfplayer::player(DavevuVA::GetDefaultContext());
        const size_t slash = path.find_last_of("/\\");
        if (slash != std::string::npos)
            Reader->set_workdir(path.substr(0, slash + 1).c_str());
        swfplayer::movie_definition* read = Reader->create_movie(path.c_str());
        Unreadable = !read;
        if (!read || !read->is(swfplayer::AS_MOVIE_DEF_IMPL))
            return;
        swfplayer::movie_def_impl* def = static_cast<swfplayer::movie_def_impl*>(read);
        SImports imports;
        def->visit_imported_movies(&imports);
        if (def->get_abc() || imports.Any || def->get_registered_class_constructor())
            return;
        for (int id = 0; id < 65536; ++id) {
            swfplayer::character_def* ch = def->get_character_def(id);
            if (!ch)
                continue;
            if (ch->get_registered_class_constructor())
                return;
            Characters.push_back(ch);
            if (auto* field = dynamic_cast<swfplayer::edit_text_character_def*>(ch))
                Fields.push_back({field, field->m_default_text, field->m_border, field->m_multiline,
                                  field->m_word_wrap, field->m_readonly});
        }
        FrameRate = def->get_frame_rate();
        Def = def;
    }
    CDefinition(const CDefinition&) = delete;
    CDefinition& operator=(const CDefinition&) = delete;

    //! Whether the file cannot be read as a movie: no load of it makes one.
    bool unreadable() const { return Unreadable; }
    //! The definition as read, null when the movie is loaded afresh.
    swfplayer::movie_def_impl* restored()
    {
        if (!Def)
            return nullptr;
        for (const SFieldFlags& f : Fields) {
            f.Def->m_default_text = f.Text;
            f.Def->m_border = f.Border;
            f.Def->m_multiline = f.Multiline;
            f.Def->m_word_wrap = f.WordWrap;
            f.Def->m_readonly = f.ReadOnly;
        }
        for (swfplayer::character_def* ch : Characters)
            ch->set_registered_class_constructor(static_cast<swfplayer::as_function*>(nullptr));
        Def->set_registered_class_constructor(static_cast<swfplayer::as_function*>(nullptr));
        Def->set_frame_rate(FrameRate);
        return Def;
    }

private:
    struct SImports : swfplayer::movie_definition::import_visitor
    {
        void visit(const char*) override { Any = true; }
        bool Any = false;
    };
    struct SFieldFlags
    {
        swfplayer::edit_text_character_def* Def;
        swfplayer::bq_string Text;
        bool Border, Multiline, WordWrap, ReadOnly;
    };

    //! Keeps the definition alive.
    swfplayer::smart_ptr<swfplayer::player> Reader;
    swfplayer::movie_def_impl* Def = nullptr;
    std::vector<swfplayer::character_def*> Characters;
    std::vector<SFieldFlags> Fields;
    float FrameRate = 0;
    bool Unreadable = false;
};

//! A movie loaded by the menu layer as the menus load theirs, and its top
//! clip, the root's one named clip.
struct SMovie
{
    SMovie(const std::string& path, CDefinition& definition)
    {
        Fx = std::make_shared<DavevuVA>();
        if (swfplayer::movie_def_impl* def = definition.restored())
            Fx->LoadInstance(path.c_str(), def, nullptr);
        else if (!definition.unreadable())
            Fx->Load(path.c_str(), nullptr);
        // The first frame's actions define the functions and hide clips.
        Fx->Update(0, false);
        swfplayer::root* root = Fx->GetRoot();
        character* movie = root ? root->get_root_movie() : nullptr;
        if (!isSprite(movie))
            return;
        swfplayer::display_list& children =
            static_cast<swfplayer::sprite_instance*>(movie)->get_display_list();
        for (int i = 0; i < children.size() && !Top; ++i) {
            character* child = children.get_character(i);
            if (isSprite(child) && child->get_name().c_str()[0])
                Top = child;
        }
    }
    //! The character at the path in the top clip, or null.
    character* find(const std::string& path) const
    {
        return Top ? Fx->Find(path.c_str(), Top) : nullptr;
    }

    std::shared_ptr<DavevuVA> Fx;
    character* Top = nullptr;
};

//! Names a character by its path from the top clip.
std::string pathOf(character* ch, character* top)
{
    std::string path;
    for (character* c = ch; c && c != top; c = c->get_parent())
        path = c->get_name().c_str() + (path.empty() ? "" : "." + path);
    return path;
}

class CTextCheck
{
public:
    CTextCheck(const std::string& movie, const std::string& language,
               const MovieCheck::Fault& fault)
        : Movie(movie), Language(language), Report(fault)
    {}

    //! Whether the text laid out in the field fits it; key names the text.
    void check(edit_text_character* field, const std::string& name, const std::string& key)
    {
        swfplayer::edit_text_character_def* def = field->get_def();
        const edit_text_character::text_attributes attributes = field->base_attributes();
        swfplayer::font* f = attributes.m_font.get_ptr();
        if (!def || !f)
            return;
        const std::string where = key + " in " + Language;
        const float width = def->m_rect.x_max - def->m_rect.x_min;
        const float height = def->m_rect.y_max - def->m_rect.y_min;
        const float size = static_cast<float>(attributes.m_size);

        // The words, measured as the player lays them out.
        float scale = size / 1024;
        if (f->m_zone_table.size() > 0)
            scale /= 20;
        const float limit = width - def->m_right_margin - RightAllowance;
        std::string word;
        float wordWidth = 0;
        int previous = -1;
        bool reported = false;
        const auto endWord = [&]() {
            if (!reported && wordWidth >= limit) {
                Report(Movie, name,
                       where + ": the word \"" + word + "\" (" + pixels(wordWidth) +
                           " px) is wider than the field's line (" + pixels(limit) +
                           " px) and is broken");
                reported = true;
            }
            word.clear();
            wordWidth = 0;
        };
        const std::string text = plain(field->get_text().c_str());
        const char* p = text.c_str();
        for (;;) {
            const char* at = p;
            const uint32_t code = swfplayer::decode_next_unicode_character(&p);
            if (code == 0)
                break;
            if (code == ' ' || code == '|' || code == '\n' || code == '\r' || code == '\t') {
                endWord();
                previous = static_cast<int>(code);
                continue;
            }
            if (previous >= 0 &&
                edit_text_character::breaks_between(static_cast<uint32_t>(previous), code))
                endWord();
            wordWidth += f->get_kerning_adjustment(previous, static_cast<int>(code)) * scale;
            previous = static_cast<int>(code);
            swfplayer::glyph g;
            const uint16_t placed = static_cast<uint16_t>(code == 160 ? ' ' : code);
            if (!f->get_glyph(&g, placed, attributes.m_size / 20))
                g.m_advance = 512;
            wordWidth += g.m_advance * scale;
            word.append(at, p);
        }
        endWord();

        // The lines the player made, one baseline each, and their characters.
        std::map<float, std::vector<uint32_t>> byBaseline;
        for (const swfplayer::text_glyph_record& record : field->get_records()) {
            if (record.m_glyphs.size() == 0)
                continue;
            std::vector<uint32_t>& codes = byBaseline[record.m_y_offset];
            for (const swfplayer::glyph& g : record.m_glyphs)
                if (g.m_code != ' ')
                    codes.push_back(g.m_code);
        }
        const int lines = static_cast<int>(byBaseline.size());
        for (const auto& line : byBaseline)
            punctuation(line.second, name, where, lines > 1);
        const float lineHeight = edit_text_character::line_height(attributes);
        const float spacing = field->line_spacing(attributes);
        const float needed = lines * lineHeight + (lines > 1 ? (lines - 1) * spacing : 0);
        if (lines > 0 && needed > height)
            Report(Movie, name,
                   where + ": " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                       " of " + pixels(lineHeight + (lines > 1 ? spacing : 0)) +
                       " px run past the field's " + pixels(height) + " px");
    }

private:
    //! A line that starts with what keeps with the text before it, or ends
    //! with what keeps with the text after it; a line of one character out
    //! of a text of several lines.
    void punctuation(const std::vector<uint32_t>& line, const std::string& name,
                     const std::string& where, bool alone)
    {
        if (line.empty())
            return;
        if (alone && line.size() == 1 && !edit_text_character::keeps_with_previous(line[0])) {
            Report(Movie, name, where + ": \"" + utf8(line[0]) + "\" is alone on its line");
        } else if (std::all_of(line.begin(), line.end(),
                               edit_text_character::keeps_with_previous)) {
            std::string marks;
            for (uint32_t code : line)
                marks += utf8(code);
            Report(Movie, name, where + ": \"" + marks + "\" stands alone on a line");
        } else if (edit_text_character::keeps_with_previous(line.front())) {
            Report(Movie, name, where + ": a line starts with \"" + utf8(line.front()) + "\"");
        }
        if (line.size() > 1 && edit_text_character::keeps_with_next(line.back()))
            Report(Movie, name, where + ": a line ends with \"" + utf8(line.back()) + "\"");
    }

    //! The text without HTML tags, non-breaking spaces as code 160: the
    //! menus give fields their localised texts as HTML.
    static std::string plain(const char* text)
    {
        std::string out;
        for (const char* p = text; *p; ++p) {
            if (*p == '<') {
                while (*p && *p != '>')
                    ++p;
                if (!*p)
                    break;
                continue;
            }
            if (std::strncmp(p, "&nbsp;", 6) == 0) {
                out += "\xc2\xa0";
                p += 5;
                continue;
            }
            out += *p;
        }
        return out;
    }

    std::string Movie, Language;
    const MovieCheck::Fault& Report;
};

//! What a page shows besides texts: buttons, sliders and drawn pictures.
enum class EItem
{
    Button,
    Slider,
    Picture
};

//! An item as a page shows it, in twips of the stage.
struct SItem
{
    bool Visible = false;
    swfplayer::rect Area;
    EItem Kind = EItem::Button;
    //! Where its origin lies.
    float X = 0, Y = 0;
};

//! A text field as a page shows it: where its lines go on the stage, the
//! colour transform its letters are drawn through, and what they stand on
//! besides the movie: an opaque outline, or the field's own ground.
struct SField
{
    bool Visible = false;
    swfplayer::matrix World;
    swfplayer::cxform Cx;
    bool Outlined = false;
    swfplayer::rgba Outline{0, 0, 0, 255};
    bool OwnGround = false;
    swfplayer::rgba Ground{0, 0, 0, 255};
};

//! The items and the fields of a page, by path from the top clip; a
//! picture without a named clip of its own is named by its place.
struct SPage
{
    std::map<std::string, SItem> Items;
    std::map<std::string, SField> Fields;

    //! Whether the page shows the item or field.
    bool shows(const std::string& name) const
    {
        const auto item = Items.find(name);
        if (item != Items.end())
            return item->second.Visible;
        const auto field = Fields.find(name);
        return field != Fields.end() && field->second.Visible;
    }
    //! Where the item's or field's origin lies; false when the page has none.
    bool place(const std::string& name, float& x, float& y) const
    {
        const auto item = Items.find(name);
        if (item != Items.end()) {
            x = item->second.X;
            y = item->second.Y;
            return true;
        }
        const auto field = Fields.find(name);
        if (field == Fields.end())
            return false;
        x = field->second.World.m[0][2];
        y = field->second.World.m[1][2];
        return true;
    }
};

bool isSlider(const std::string& name)
{
    return std::find(std::begin(Sliders), std::end(Sliders), name) != std::end(Sliders);
}

bool isControl(const std::string& name)
{
    return name.find("btn") != std::string::npos || isSlider(name);
}

//! Whether a text field, a button or a slider lies below the character.
bool holdsControls(character* ch)
{
    if (ch->is(swfplayer::AS_EDIT_TEXT))
        return true;
    if (!isSprite(ch))
        return false;
    swfplayer::display_list& children =
        static_cast<swfplayer::sprite_instance*>(ch)->get_display_list();
    for (int i = 0; i < children.size(); ++i) {
        character* child = children.get_character(i);
        if (child && (isControl(child->get_name().c_str()) || holdsControls(child)))
            return true;
    }
    return false;
}

void grow(swfplayer::rect& area, bool& any, const swfplayer::rect& part)
{
    if (!any) {
        area = part;
        any = true;
        return;
    }
    area.expand_to_rect(part);
}

//! The stage area the character's shown pictures and shapes cover.
void drawnArea(character* ch, swfplayer::rect& area, bool& any)
{
    swfplayer::display_list& children =
        static_cast<swfplayer::sprite_instance*>(ch)->get_display_list();
    for (int i = 0; i < children.size(); ++i) {
        character* child = children.get_character(i);
        if (!child || !child->get_visible())
            continue;
        if (isSprite(child)) {
            drawnArea(child, area, any);
            continue;
        }
        swfplayer::rect part;
        child->get_bound(&part);
        if (!(part.x_max > part.x_min && part.y_max > part.y_min))
            continue;
        ch->get_world_matrix().transform(&part);
        grow(area, any, part);
    }
}

//! What the field's letters stand on besides the movie: the glow of the
//! nearest filter list (the field's or a clip's holding it), as the player
//! draws it, when it makes an opaque edge at least a pixel wide; and the
//! background a bordered field fills its box with.
void groundsOf(edit_text_character* field, SField& out)
{
    const swfplayer::array<swfplayer::filter>* filters = nullptr;
    for (character* ch = field; ch && !filters; ch = ch->get_parent())
        if (ch->get_effect().m_filters.size() > 0)
            filters = &ch->get_effect().m_filters;
    for (int i = 0; filters && i < filters->size(); ++i) {
        const swfplayer::filter& f = (*filters)[i];
        const float alpha = float(f.m_color >> 24) * float(f.m_glow_level) / 10;
        if (f.m_id == swfplayer::filter::GLOW && alpha > 254 &&
            std::max(f.m_blur_x, f.m_blur_y) >= 1) {
            out.Outlined = true;
            out.Outline = swfplayer::rgba(uint8_t(f.m_color >> 16), uint8_t(f.m_color >> 8),
                                          uint8_t(f.m_color), 255);
        }
    }
    swfplayer::as_value background;
    if (field->get_def() && field->get_def()->m_border &&
        field->get_member("backgroundColor", &background)) {
        const uint32_t rgb = uint32_t(background.to_number());
        out.OwnGround = true;
        out.Ground = swfplayer::rgba(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
    }
}

//! The buttons, sliders, pictures and text fields below the character: a
//! named clip without fields and controls below it is one picture.
void collect(character* ch, character* top, bool visible, SPage& page)
{
    if (!isSprite(ch))
        return;
    swfplayer::display_list& children =
        static_cast<swfplayer::sprite_instance*>(ch)->get_display_list();
    for (int i = 0; i < children.size(); ++i) {
        character* child = children.get_character(i);
        if (!child)
            continue;
        const bool shown = visible && child->get_visible();
        const std::string name = child->get_name().c_str();
        if (child->is(swfplayer::AS_EDIT_TEXT)) {
            SField& field = page.Fields[pathOf(child, top)];
            field.Visible = shown;
            field.World = child->get_world_matrix();
            field.Cx = child->get_world_cxform();
            groundsOf(static_cast<edit_text_character*>(child), field);
            continue;
        }
        SItem item;
        const swfplayer::matrix& world = child->get_world_matrix();
        item.X = world.m[0][2];
        item.Y = world.m[1][2];
        if (!name.empty() && isControl(name)) {
            item.Visible = shown;
            item.Kind = isSlider(name) ? EItem::Slider : EItem::Button;
            child->get_bound(&item.Area);
            ch->get_world_matrix().transform(&item.Area);
            page.Items[pathOf(child, top)] = item;
            continue;
        }
        if (isSprite(child)) {
            if (name.empty() || holdsControls(child)) {
                collect(child, top, shown, page);
                continue;
            }
            item.Kind = EItem::Picture;
            bool any = false;
            drawnArea(child, item.Area, any);
            item.Visible = shown && any;
            page.Items[pathOf(child, top)] = item;
            continue;
        }
        // A picture named by its place in its clip, which moves with the clip.
        item.Kind = EItem::Picture;
        child->get_bound(&item.Area);
        if (!(item.Area.x_max > item.Area.x_min && item.Area.y_max > item.Area.y_min))
            continue;
        const std::string clip = ch == top ? std::string() : " in " + pathOf(ch, top);
        const std::string at =
            "the picture at " + pixels(item.Area.x_min) + " " + pixels(item.Area.y_min) + clip;
        ch->get_world_matrix().transform(&item.Area);
        item.Visible = shown;
        page.Items[at] = item;
    }
}

bool overlap(const swfplayer::rect& a, const swfplayer::rect& b)
{
    return a.x_min < b.x_max && b.x_min < a.x_max && a.y_min < b.y_max && b.y_min < a.y_max;
}

//! Closer than a pixel, or overlapping.
bool touch(const swfplayer::rect& a, const swfplayer::rect& b)
{
    const float pixel = 20;
    return a.x_min < b.x_max + pixel && b.x_min < a.x_max + pixel && a.y_min < b.y_max + pixel &&
           b.y_min < a.y_max + pixel;
}

bool inside(const swfplayer::rect& a, const swfplayer::rect& b)
{
    return a.x_min >= b.x_min && a.x_max <= b.x_max && a.y_min >= b.y_min && a.y_max <= b.y_max;
}

//! A text as its field draws it: the key or what names it, its lines in
//! twips of the field and the colours of its letters.
struct SLaidOut
{
    std::string Key;
    std::vector<swfplayer::rect> Lines;
    std::vector<swfplayer::rgba> Inks = {};
};

//! Each field's texts by language, by field path.
typedef std::map<std::string, std::array<std::vector<SLaidOut>, 6>> LaidOut;

std::vector<swfplayer::rect> linesOf(edit_text_character* field)
{
    swfplayer::array<swfplayer::rect> lines;
    swfplayer::glyph_records_line_bounds(field, field->get_records(), field->get_def()->m_root_def,
                                         &lines);
    return std::vector<swfplayer::rect>(lines.begin(), lines.end());
}

std::vector<swfplayer::rgba> inksOf(edit_text_character* field)
{
    std::vector<swfplayer::rgba> inks;
    for (const swfplayer::text_glyph_record& record : field->get_records()) {
        const swfplayer::rgba& c = record.m_color;
        if (record.m_glyphs.size() > 0 &&
            std::none_of(inks.begin(), inks.end(), [&](const swfplayer::rgba& i) {
                return i.r == c.r && i.g == c.g && i.b == c.b && i.a == c.a;
            }))
            inks.push_back(c);
    }
    return inks;
}

std::vector<swfplayer::rect> onStage(const std::vector<swfplayer::rect>& lines,
                                     const swfplayer::matrix& world)
{
    std::vector<swfplayer::rect> out = lines;
    for (swfplayer::rect& line : out)
        world.transform(&line);
    return out;
}

//! A text's lines on the stage and the box around them.
struct SPlaced
{
    SPlaced() = default;
    SPlaced(const std::vector<swfplayer::rect>& lines, const swfplayer::matrix& world)
        : Lines(onStage(lines, world))
    {
        for (const swfplayer::rect& line : Lines)
            grow(Box, Any, line);
    }
    std::vector<swfplayer::rect> Lines;
    swfplayer::rect Box;
    bool Any = false;
};

//! A 64-bit FNV-1a digest of bytes.
struct SDigest
{
    void add(const void* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            Value ^= static_cast<const uint8_t*>(data)[i];
            Value *= 1099511628211ull;
        }
    }
    template <typename T> void add(const T& value) { add(&value, sizeof(value)); }

    uint64_t Value = 1469598103934665603ull;
};

//! Adds what the character and those below it draw with to the digest: the
//! characters by depth and definition, shown or not, their matrices, colour
//! transforms and frames.
void addDrawing(character* ch, SDigest& digest)
{
    digest.add(ch->get_depth());
    digest.add(ch->get_id());
    digest.add(ch->get_visible());
    digest.add(ch->get_matrix().m);
    digest.add(ch->get_cxform().m);
    digest.add(ch->get_current_frame());
    if (!isSprite(ch))
        return;
    swfplayer::display_list& children =
        static_cast<swfplayer::sprite_instance*>(ch)->get_display_list();
    digest.add(children.size());
    for (int i = 0; i < children.size(); ++i)
        if (character* child = children.get_character(i))
            addDrawing(child, digest);
}

//! The movie drawn as the game draws it, turned a quarter into the portrait
//! view, over a ground cleared to a colour, read by its landscape pixels
//! (y * 480 + x).
class CDrawn
{
public:
    CDrawn(DavevuVA& fx, const viz::video::SColor& clear)
    {
        Application* hub = Application::GetInstance();
        viz::video::IVideoDriver* driver =
            hub->m_Device ? hub->m_Device->getVideoDriver() : nullptr;
        if (!driver || driver->getScreenSize() != viz::core::dimension2d<viz::s32>(320, 480))
            return;
        const viz::video::E_ORTHO_ORIENTATION orientation = driver->getOrthoOrientation();
        driver->setOrthoOrientation(viz::video::EOO_270);
        driver->setClearColor(clear);
        driver->clearBuffers(1);
        fx.SetViewport(0, 0, 320, 480);
        fx.Render();
        driver->flush();
        // The check reads thousands of pictures: their buffers are kept for
        // the next rather than allocated afresh each time.
        if (spare().empty()) {
            Pixels.resize(size_t(320) * 480 * 3);
        } else {
            Pixels = std::move(spare().back());
            spare().pop_back();
        }
        GLint packAlignment = 4;
        platform::gl.glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        platform::gl.glReadPixels(0, 0, 320, 480, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
        platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        driver->setOrthoOrientation(orientation);
    }
    ~CDrawn()
    {
        if (!Pixels.empty())
            spare().push_back(std::move(Pixels));
    }
    CDrawn(const CDrawn&) = delete;
    CDrawn& operator=(const CDrawn&) = delete;

    bool valid() const { return !Pixels.empty(); }
    SRgb8 operator[](size_t at) const
    {
        const uint8_t* p = pixel(int(at % 480), int(at / 480));
        return {p[0], p[1], p[2]};
    }
    //! The landscape pixel (x, y): the portrait pixel (319 - y, x), GL's rows
    //! running from the bottom. The next pixel to its right lies Step bytes on.
    const uint8_t* pixel(int x, int y) const
    {
        return Pixels.data() + size_t(479 - x) * 960 + size_t(319 - y) * 3;
    }
    static constexpr std::ptrdiff_t Step = -960;

private:
    static std::vector<std::vector<uint8_t>>& spare()
    {
        static std::vector<std::vector<uint8_t>> buffers;
        return buffers;
    }
    std::vector<uint8_t> Pixels;
};

//! What a movie draws without its texts, over black and over white: a
//! pixel black over black and white over white is one the movie leaves bare,
//! where the game shows what lies behind the movie. Boxes shows each field
//! the page shows as a box of its own colour (see owner).
struct SGround
{
    bool valid() const { return OverBlack->valid() && OverWhite->valid() && Boxes->valid(); }
    bool bare(size_t at) const
    {
        const SRgb8 b = (*OverBlack)[at], w = (*OverWhite)[at];
        return b.R == 0 && b.G == 0 && b.B == 0 && w.R == 255 && w.G == 255 && w.B == 255;
    }
    //! The colour of the box of the field numbered n, from 1.
    static SRgb8 boxColour(size_t n) { return {255, 0, uint8_t(255 - n)}; }
    //! The number of the field whose box shows at the pixel, not covered by
    //! what the movie draws over it; 0 for none.
    uint16_t owner(size_t at) const { return owner(Boxes->pixel(int(at % 480), int(at / 480))); }
    static uint16_t owner(const uint8_t* box)
    {
        return box[0] == 255 && box[1] == 0 && box[2] < 255 ? uint16_t(255 - box[2]) : 0;
    }

    std::unique_ptr<CDrawn> OverBlack, OverWhite, Boxes;
    //! The shown fields' numbers, by path.
    std::map<std::string, uint16_t> Ids;
};

//! How a text reads: the contrast that nine tenths of the pixels under its
//! lines reach, and the ink and ground at that pixel; Bare when that pixel is
//! one the movie leaves bare.
struct SReading
{
    double Ratio = 21;
    SRgb8 Ink, Ground;
    bool Bare = false;
};

//! The colour laid over the ground by its alpha.
SRgb8 laidOver(const swfplayer::rgba& c, const SRgb8& ground)
{
    return test::laidOver({c.r, c.g, c.b}, c.a / 255.0, ground);
}

//! The reading of the ink over a pixel of the ground: over black or over
//! white, whichever is worse; the field's own ground, when it has one, lies
//! between.
SReading readPixel(const swfplayer::rgba& ink, const SField& field, const SGround& ground,
                   size_t at)
{
    SReading worst;
    for (const SRgb8& drawn : {(*ground.OverBlack)[at], (*ground.OverWhite)[at]}) {
        const SRgb8 under = field.OwnGround ? laidOver(field.Ground, drawn) : drawn;
        const SRgb8 top = laidOver(ink, under);
        const double ratio = contrastRatio(top, under);
        if (ratio < worst.Ratio)
            worst = {ratio, top, under, !field.OwnGround && ground.bare(at)};
    }
    return worst;
}

//! The contrast of one opaque ink over the pixels of a ground, each pixel
//! computed once: a value holds while its stamp is the generation (restarted
//! for each field on each page).
struct SRatios
{
    //! Forgets every value.
    void restart()
    {
        ++Generation;
        Known = false;
    }

    std::vector<float> Ratio = std::vector<float>(480 * 320);
    std::vector<uint32_t> Stamp = std::vector<uint32_t>(480 * 320);
    uint32_t Generation = 0;
    bool Known = false;
    swfplayer::rgba Ink{0, 0, 0, 0};
    //! Room for a text's pixels and their ratios, kept from text to text.
    std::vector<uint32_t> Under;
    std::vector<std::pair<float, uint32_t>> Ratios;
};

//! The reading of the text in its field (numbered id in the ground) over
//! the ground where the field shows, in its worst ink; false when nothing
//! of it shows. An outlined text stands on its outline, a text in a field
//! with a ground of its own on that ground.
bool measure(const SLaidOut& text, const SField& field, uint16_t id, const SGround& ground,
             SRatios& cache, SReading& out)
{
    if (!ground.valid() || id == 0)
        return false;
    // The pixels are written through a pointer into room for all the lines'
    // pixels, then the room is cut to those written.
    std::vector<uint32_t>& under = cache.Under;
    under.clear();
    for (const swfplayer::rect& line : onStage(text.Lines, field.World)) {
        const int x0 = std::max(0, int(std::floor(line.x_min / 20)));
        const int x1 = std::min(480, int(std::ceil(line.x_max / 20)));
        const int y0 = std::max(0, int(std::floor(line.y_min / 20)));
        const int y1 = std::min(320, int(std::ceil(line.y_max / 20)));
        if (x0 >= x1 || y0 >= y1)
            continue;
        const size_t kept = under.size();
        under.resize(kept + size_t(x1 - x0) * size_t(y1 - y0));
        uint32_t* next = under.data() + kept;
        for (int y = y0; y < y1; ++y) {
            const uint8_t* box = ground.Boxes->pixel(x0, y);
            for (int x = x0; x < x1; ++x, box += CDrawn::Step)
                if (SGround::owner(box) == id)
                    *next++ = uint32_t(y * 480 + x);
        }
        under.resize(size_t(next - under.data()));
    }
    if (under.empty())
        return false;
    bool shows = false;
    std::vector<std::pair<float, uint32_t>>& ratios = cache.Ratios;
    for (const swfplayer::rgba& ink : text.Inks) {
        const swfplayer::rgba colour = field.Cx.transform(ink);
        if (colour.a == 0)
            continue;
        shows = true;
        SReading reading;
        if (field.Outlined) {
            const SRgb8 outline{field.Outline.r, field.Outline.g, field.Outline.b};
            const SRgb8 top = laidOver(colour, outline);
            reading = {contrastRatio(top, outline), top, outline, false};
        } else {
            // An opaque ink on the movie's ground reads by the luminances alone.
            const bool plain = colour.a == 255 && !field.OwnGround;
            const double ink = relativeLuminance({colour.r, colour.g, colour.b});
            if (plain && (!cache.Known || cache.Ink.r != colour.r || cache.Ink.g != colour.g ||
                          cache.Ink.b != colour.b)) {
                cache.restart();
                cache.Known = true;
                cache.Ink = colour;
            }
            ratios.resize(under.size());
            std::pair<float, uint32_t>* next = ratios.data();
            uint32_t* stamps = cache.Stamp.data();
            float* known = cache.Ratio.data();
            for (uint32_t at : under) {
                if (!plain) {
                    *next++ = {float(readPixel(colour, field, ground, at).Ratio), at};
                    continue;
                }
                if (stamps[at] != cache.Generation) {
                    stamps[at] = cache.Generation;
                    known[at] = float(std::min(
                        luminanceContrast(ink, relativeLuminance((*ground.OverBlack)[at])),
                        luminanceContrast(ink, relativeLuminance((*ground.OverWhite)[at]))));
                }
                *next++ = {known[at], at};
            }
            const auto tenth = ratios.begin() + std::ptrdiff_t(ratios.size() / 10);
            std::nth_element(ratios.begin(), tenth, ratios.end());
            reading = readPixel(colour, field, ground, tenth->second);
        }
        if (reading.Ratio < out.Ratio)
            out = reading;
    }
    return shows;
}

std::string describe(const SReading& r, bool outlined)
{
    if (r.Bare)
        return "stands on nothing its movie draws (the game's view behind it) and has no outline";
    char line[160];
    std::snprintf(line, sizeof(line), "contrast %.1f:1, (%d,%d,%d) on %s(%d,%d,%d), under %.1f:1",
                  std::floor(r.Ratio * 10) / 10, r.Ink.R, r.Ink.G, r.Ink.B,
                  outlined ? "its outline " : "", r.Ground.R, r.Ground.G, r.Ground.B,
                  MinimumContrast);
    return line;
}

class CMovies
{
public:
    CMovies(const std::string& dir, const SCareerTexts& texts, const MovieCheck::Fault& fault)
        : Dir(dir), Texts(texts), Report(fault)
    {}

    void run()
    {
        std::vector<std::string> movies;
        std::error_code code;
        for (fs::recursive_directory_iterator it(Dir + Movies, code), end; !code && it != end;
             it.increment(code)) {
            if (it->is_regular_file() && it->path().extension() == ".S")
                movies.push_back(it->path().lexically_relative(Dir + Movies).generic_string());
        }
        std::sort(movies.begin(), movies.end());
        for (const SFilled& filled : Filled)
            if (std::find(movies.begin(), movies.end(), filled.Movie) == movies.end())
                Report(Movies + std::string(filled.Movie), filled.Field, "no movie");

        Application& hub = *Application::GetInstance();
        const int language = hub.m_Settings->language;
        for (int pack = StringManager::EN; pack <= StringManager::SP; ++pack) {
            hub.m_Settings->language = pack;
            hub.m_Strings->switchPack(static_cast<StringManager::LanguagePack>(pack));
            // The fonts are found again: Japanese has a font of its own.
            DavevuVA::ClearFonts(nullptr);
            for (const std::string& movie : movies)
                checkTexts(movie, pack);
        }
        hub.m_Settings->language = language;
        hub.m_Strings->switchPack(static_cast<StringManager::LanguagePack>(
            language >= StringManager::EN && language <= StringManager::SP ? language : 0));
        DavevuVA::ClearFonts(nullptr);
        // The pages are drawn through the game's driver over the caller's
        // context, which may hold another driver's state: it is sent again.
        if (hub.m_Device)
            viz::video::draw2DAfterForeignGL(hub.m_Device->getVideoDriver(), [] {});
        for (const std::string& movie : movies)
            checkPages(movie);
        Definitions.clear();
    }

private:
    //! The movie's definition below "gfx/2d/", read on first use.
    CDefinition& definition(const std::string& movie)
    {
        std::unique_ptr<CDefinition>& def = Definitions[movie];
        if (!def)
            def = std::make_unique<CDefinition>("gfx/2d/" + movie);
        return *def;
    }

    void checkTexts(const std::string& movie, int pack)
    {
        SMovie m("gfx/2d/" + movie, definition(movie));
        const std::string path = Movies + movie;
        if (!m.Top) {
            if (pack == StringManager::EN)
                Report(path, "", "cannot be loaded");
            return;
        }
        utils::processL10N(m.Fx.get(), nullptr, nullptr);
        CTextCheck check(path, Languages[pack], Report);
        LaidOut& laid = Laid[movie];
        std::vector<edit_text_character*> fields;
        fieldsBelow(m.Top, fields);
        for (edit_text_character* field : fields) {
            const std::string name = pathOf(field, m.Top);
            const std::string own = field->get_name().c_str();
            const std::string key = own.find("LC_") != std::string::npos ? own : "its own text";
            check.check(field, name, key);
            laid[name][static_cast<size_t>(pack)].push_back({key, linesOf(field), inksOf(field)});
        }
        for (const SFilled& filled : Filled) {
            if (movie != filled.Movie)
                continue;
            character* ch = m.find(filled.Field);
            if (!ch || !ch->is(swfplayer::AS_EDIT_TEXT)) {
                if (pack == StringManager::EN)
                    Report(path, filled.Field, "no text field");
                continue;
            }
            edit_text_character* field = static_cast<edit_text_character*>(ch);
            for (const std::string& key : keys(filled.Texts)) {
                const char* text = Application::GetInstance()->m_Strings->getStringURI(key.c_str());
                if (!text)
                    continue;
                m.Fx->SetText(field, text, false);
                check.check(field, filled.Field, key);
                laid[pathOf(field, m.Top)][static_cast<size_t>(pack)].push_back(
                    {key, linesOf(field), inksOf(field)});
            }
        }
        // The save's notices as the game writes them, with a path as long as
        // the dialog shows one.
        character* prompt = movie == "Menu/PopupMenu2.S" ? m.find("Prompt") : nullptr;
        if (prompt && prompt->is(swfplayer::AS_EDIT_TEXT)) {
            edit_text_character* field = static_cast<edit_text_character*>(prompt);
            const std::string path = "/home/someone/.var/app/a-very-long-folder-name/data/"
                                     "cookgame/record.db.damaged-20261218-101500";
            for (GameSetting::Notice notice :
                 {GameSetting::Notice::Restarted, GameSetting::Notice::Unreadable,
                  GameSetting::Notice::Unwritable, GameSetting::Notice::Copied,
                  GameSetting::Notice::Unavailable}) {
                const std::string key = "save notice " + std::to_string(static_cast<int>(notice));
                m.Fx->SetText(field, saveNoticeText(notice, path).c_str(), true);
                check.check(field, "Prompt", key);
                laid[pathOf(field, m.Top)][static_cast<size_t>(pack)].push_back(
                    {key, linesOf(field), inksOf(field)});
            }
        }
        // What the functions write given the most a gauge shows, as each of
        // their arguments: a read-out at its widest.
        const swfplayer::as_value most[4] = {100.0, 100.0, 100.0, 100.0};
        LaidOut& readOuts = ReadOuts[movie];
        for (const std::string& function : functionsOf(m.Top)) {
            std::map<edit_text_character*, std::string> before;
            for (edit_text_character* field : fields)
                before[field] = field->get_text().c_str();
            m.Fx->InvokeASCallback(m.Top, function.c_str(), most, 4);
            for (edit_text_character* field : fields) {
                if (before[field] == field->get_text().c_str())
                    continue;
                const std::string name = pathOf(field, m.Top);
                check.check(field, name, function + "(100)");
                readOuts[name][static_cast<size_t>(pack)].push_back(
                    {function + "(100)", linesOf(field), inksOf(field)});
            }
        }
    }

    //! The functions of the top clip, by name.
    static std::vector<std::string> functionsOf(character* top)
    {
        std::vector<std::string> functions;
        if (swfplayer::as_object::member_hash* members = top->get_members()) {
            for (auto it = members->begin(); it != members->end(); ++it)
                if (it->second.is_function())
                    functions.push_back(it->first.c_str());
        }
        std::sort(functions.begin(), functions.end());
        return functions;
    }

    static void fieldsBelow(character* ch, std::vector<edit_text_character*>& out)
    {
        if (ch->is(swfplayer::AS_EDIT_TEXT)) {
            out.push_back(static_cast<edit_text_character*>(ch));
            return;
        }
        if (!isSprite(ch))
            return;
        swfplayer::display_list& children =
            static_cast<swfplayer::sprite_instance*>(ch)->get_display_list();
        for (int i = 0; i < children.size(); ++i)
            if (character* child = children.get_character(i))
                fieldsBelow(child, out);
    }

    //! The string keys of a list of keys and names of the career's texts.
    std::vector<std::string> keys(const std::string& names) const
    {
        std::vector<std::string> out;
        std::istringstream in(names);
        const size_t recipes = Texts.RecipeTitles.size();
        for (std::string name; in >> name;) {
            const std::vector<std::string>* list =
                name == "LevelTitles"          ? &Texts.LevelTitles
                : name == "LevelDescriptions"  ? &Texts.LevelDescriptions
                : name == "RecipeTitles"       ? &Texts.RecipeTitles
                : name == "RecipeDescriptions" ? &Texts.RecipeDescriptions
                : name == "RecipeIngredients"  ? &Texts.RecipeIngredients
                : name == "GameTitles"         ? &Texts.GameTitles
                : name == "GameDescriptions"   ? &Texts.GameDescriptions
                                               : nullptr;
            if (list) {
                out.insert(out.end(), list->begin(), list->end());
                continue;
            }
            // The recipe book's pages, two a recipe.
            const char* pattern = name == "Servings"         ? "LC_GAME_RECIPE_SERVINGS_%zu"
                                  : name == "Directions"     ? "LC_GAME_RECIPE_DIRECTIONS_%zu"
                                  : name == "MoreDirections" ? "LC_GAME_RECIPE_DIRECTIONS_%zu_1"
                                                             : nullptr;
            if (!pattern) {
                out.push_back(name);
                continue;
            }
            for (size_t i = 1; i <= recipes; ++i) {
                char key[64];
                std::snprintf(key, sizeof(key), pattern, i);
                out.push_back(key);
            }
        }
        return out;
    }

    //! The pages of the first frame and after each function: buttons that
    //! overlap, texts that touch what shows with them, and texts that read
    //! under the minimum contrast against what they stand on.
    void checkPages(const std::string& movie)
    {
        const std::string path = "gfx/2d/" + movie;
        std::vector<SPage> pages;
        std::vector<std::string> functions;
        SContrast contrast;
        {
            SMovie m(path, definition(movie));
            if (!m.Top)
                return;
            SPage first;
            collect(m.Top, m.Top, m.Top->get_visible(), first);
            pages.push_back(first);
            functions = functionsOf(m.Top);
            measurePage(movie, m, first, contrast);
        }
        // What the functions show and where they move things given an
        // argument, as the game gives them: which child a choice shows, where
        // a list scrolls to.
        std::vector<SPage> glimpses;
        const swfplayer::as_value arguments[] = {0.0, 1.0, 2.0, 3.0, 4.0, true, false};
        for (const std::string& function : functions) {
            SMovie m(path, definition(movie));
            // Five calls: a list function then holds as many copies as a
            // level has recipes and the career levels.
            for (int i = 0; i < 5; ++i)
                m.Fx->InvokeASCallback(m.Top, function.c_str(), nullptr, 0);
            SPage page;
            collect(m.Top, m.Top, m.Top->get_visible(), page);
            pages.push_back(page);
            measurePage(movie, m, page, contrast);
            for (const swfplayer::as_value& argument : arguments) {
                m.Fx->InvokeASCallback(m.Top, function.c_str(), &argument, 1);
                SPage glimpse;
                collect(m.Top, m.Top, m.Top->get_visible(), glimpse);
                glimpses.push_back(glimpse);
            }
        }
        checkButtons(movie, pages);
        glimpses.insert(glimpses.begin(), pages.begin(), pages.end());
        checkTouching(movie, pages, glimpses);
        measureUnseen(movie, contrast);
        for (const auto& fault : contrast.Faults)
            Report(Movies + movie, fault.first, fault.second.What);
    }

    //! A field's first text, in the order of the languages, that reads under
    //! the minimum contrast on some page.
    struct SContrastFault
    {
        size_t Language = 0, Text = 0;
        std::string What;
    };
    //! The faults by field, the fields a text was measured of, and each
    //! field's sights measured (see sight).
    struct SContrast
    {
        std::map<std::string, SContrastFault> Faults;
        std::set<std::string> Measured;
        std::set<std::pair<std::string, uint64_t>> Seen;
        //! Digests of the pages drawn (see addDrawing), with their fields.
        std::set<uint64_t> Drawn;
        bool Undrawn = false;
    };

    //! The field as a page shows it: its name and a digest of its place, its
    //! colour transform and grounds, and the movie's ground under its texts.
    static std::pair<std::string, uint64_t> sight(const LaidOut* const (&lists)[2],
                                                  const std::string& name, const SField& field,
                                                  uint16_t id, const SGround& ground)
    {
        SDigest digest;
        const auto add = [&](const void* data, size_t size) { digest.add(data, size); };
        add(field.World.m, sizeof(field.World.m));
        add(field.Cx.m, sizeof(field.Cx.m));
        const uint8_t grounds[10] = {
            field.Outlined, field.Outline.r, field.Outline.g, field.Outline.b, field.OwnGround,
            field.Ground.r, field.Ground.g,  field.Ground.b,  field.Ground.a,  ground.valid()};
        add(grounds, sizeof(grounds));
        // The area every text of the field covers, in every language.
        swfplayer::rect area;
        bool any = false;
        for (const LaidOut* list : lists) {
            const auto texts = list->find(name);
            for (size_t language = 0; texts != list->end() && language < 6; ++language)
                for (const SLaidOut& text : texts->second[language])
                    for (const swfplayer::rect& line : text.Lines)
                        grow(area, any, line);
        }
        field.World.transform(&area);
        if (any && ground.valid()) {
            const int x0 = std::max(0, int(std::floor(area.x_min / 20)));
            const int x1 = std::min(480, int(std::ceil(area.x_max / 20)));
            const int y0 = std::max(0, int(std::floor(area.y_min / 20)));
            const int y1 = std::min(320, int(std::ceil(area.y_max / 20)));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const size_t at = size_t(y * 480 + x);
                    const uint8_t shows = ground.owner(at) == id;
                    const SRgb8 black = (*ground.OverBlack)[at], white = (*ground.OverWhite)[at];
                    add(&shows, 1);
                    add(&black, sizeof(SRgb8));
                    add(&white, sizeof(SRgb8));
                }
        }
        return {name, digest.Value};
    }

    //! What the movie draws as it stands, its text fields left out.
    SGround groundOf(const SMovie& m)
    {
        std::vector<edit_text_character*> fields;
        fieldsBelow(m.Top, fields);
        std::vector<bool> shown;
        for (edit_text_character* field : fields) {
            shown.push_back(field->get_visible());
            field->set_visible(false);
        }
        SGround ground;
        ground.OverBlack = std::make_unique<CDrawn>(*m.Fx, viz::video::SColor(255, 0, 0, 0));
        ground.OverWhite = std::make_unique<CDrawn>(*m.Fx, viz::video::SColor(255, 255, 255, 255));
        // Each shown field as a box of a colour of its own, its letters in
        // that colour too: where the colour shows, nothing the movie draws
        // over the field hides it.
        const swfplayer::bq_stringi members[3] = {"border", "backgroundColor", "textColor"};
        std::vector<std::array<swfplayer::as_value, 3>> kept(fields.size());
        const size_t count = std::min<size_t>(fields.size(), 254);
        for (size_t i = 0; i < count; ++i) {
            edit_text_character* field = fields[i];
            field->set_visible(shown[i]);
            for (size_t k = 0; k < 3; ++k)
                field->get_member(members[k], &kept[i][k]);
            const SRgb8 c = SGround::boxColour(i + 1);
            const double rgb = double(c.R << 16 | c.G << 8 | c.B);
            field->set_member(members[0], true);
            field->set_member(members[1], rgb);
            field->set_member(members[2], rgb);
            ground.Ids[pathOf(field, m.Top)] = uint16_t(i + 1);
        }
        ground.Boxes = std::make_unique<CDrawn>(*m.Fx, viz::video::SColor(255, 0, 0, 0));
        for (size_t i = 0; i < count; ++i)
            for (size_t k = 0; k < 3; ++k)
                fields[i]->set_member(members[k], kept[i][k]);
        for (size_t i = count; i < fields.size(); ++i)
            fields[i]->set_visible(shown[i]);
        return ground;
    }

    //! Measures the texts of the fields the page of the movie shows (those
    //! named, when named) in every language, against the page's ground.
    void measurePage(const std::string& movie, const SMovie& m, const SPage& page,
                     SContrast& contrast, const std::set<std::string>* only = nullptr)
    {
        const LaidOut* lists[] = {&Laid[movie], &ReadOuts[movie]};
        const auto measured = [&](const std::pair<const std::string, SField>& shown) {
            return shown.second.Visible && (!only || only->count(shown.first)) &&
                   std::any_of(std::begin(lists), std::end(lists),
                               [&](const LaidOut* list) { return list->count(shown.first); });
        };
        // Drawn only for a page that shows texts, and drawn differently from
        // the pages before (where its fields' sights would all be seen).
        if (std::none_of(page.Fields.begin(), page.Fields.end(), measured))
            return;
        SDigest drawing;
        addDrawing(m.Fx->GetRoot()->get_root_movie(), drawing);
        for (const auto& shown : page.Fields)
            if (measured(shown))
                drawing.add(shown.first.data(), shown.first.size() + 1);
        if (!contrast.Drawn.insert(drawing.Value).second)
            return;
        const SGround ground = groundOf(m);
        if (!ground.valid()) {
            if (!contrast.Undrawn)
                Report(Movies + movie, "", "cannot be drawn to measure its texts");
            contrast.Undrawn = true;
            return;
        }
        for (const auto& shown : page.Fields) {
            const std::string& name = shown.first;
            if (!measured(shown))
                continue;
            const auto numbered = ground.Ids.find(name);
            const uint16_t id = numbered == ground.Ids.end() ? 0 : numbered->second;
            // A field on a ground the same as on a page before reads the same.
            if (!contrast.Seen.insert(sight(lists, name, shown.second, id, ground)).second)
                continue;
            Ratios.restart();
            // Up to the field's first fault found so far.
            const auto measureField = [&]() {
                const auto known = contrast.Faults.find(name);
                for (size_t language = 0; language < 6; ++language) {
                    size_t index = 0;
                    for (const LaidOut* list : lists) {
                        const auto texts = list->find(name);
                        if (texts == list->end())
                            continue;
                        for (const SLaidOut& text : texts->second[language]) {
                            ++index;
                            if (known != contrast.Faults.end() &&
                                std::make_pair(known->second.Language, known->second.Text) <=
                                    std::make_pair(language, index))
                                return;
                            SReading reading;
                            if (!measure(text, shown.second, id, ground, Ratios, reading))
                                continue;
                            contrast.Measured.insert(name);
                            if (reading.Ratio >= MinimumContrast)
                                continue;
                            contrast.Faults[name] = {language, index,
                                                     text.Key + " in " + Languages[language] +
                                                         ": " +
                                                         describe(reading, shown.second.Outlined)};
                            return;
                        }
                    }
                }
            };
            measureField();
        }
    }

    //! Fields no page shows a text of (a badge the game shows for a while,
    //! a list's rows it scrolls in from off the stage or from under a band)
    //! are measured on the first frame with them and the clips holding them
    //! shown, what the top clip draws after them left out, and their clip
    //! moved to bring their texts onto the stage where they lie off it: the
    //! highest of them to the stage's top, or the lowest to its bottom, with
    //! the others the stage then shows.
    void measureUnseen(const std::string& movie, SContrast& contrast)
    {
        std::map<std::string, swfplayer::rect> unseen;
        for (const LaidOut* list : {&Laid[movie], &ReadOuts[movie]})
            for (const auto& field : *list) {
                if (contrast.Measured.count(field.first) || contrast.Faults.count(field.first))
                    continue;
                bool any = false;
                swfplayer::rect& area = unseen[field.first];
                for (const std::vector<SLaidOut>& texts : field.second)
                    for (const SLaidOut& text : texts)
                        for (const swfplayer::rect& line : text.Lines)
                            grow(area, any, line);
                if (!any)
                    unseen.erase(field.first);
            }
        while (!unseen.empty()) {
            SMovie m("gfx/2d/" + movie, definition(movie));
            // The texts' areas on the stage; the one leading this round.
            std::map<std::string, swfplayer::rect> areas;
            for (const auto& field : unseen) {
                if (character* ch = m.find(field.first)) {
                    swfplayer::rect area = field.second;
                    ch->get_world_matrix().transform(&area);
                    areas[field.first] = area;
                }
            }
            if (areas.empty())
                return;
            const auto lead =
                std::min_element(areas.begin(), areas.end(), [](const auto& a, const auto& b) {
                    return a.second.y_min < b.second.y_min;
                });
            const std::string name = lead->first;
            const swfplayer::rect area = lead->second;
            character* ch = m.find(name);
            character* outer = ch;
            for (character* c = ch; c && c != m.Top; c = c->get_parent()) {
                c->set_visible(true);
                outer = c;
            }
            m.Top->set_visible(true);
            swfplayer::display_list& children =
                static_cast<swfplayer::sprite_instance*>(m.Top)->get_display_list();
            bool after = false;
            for (int i = 0; i < children.size(); ++i) {
                character* child = children.get_character(i);
                if (after && child)
                    child->set_visible(false);
                after = after || child == outer;
            }
            swfplayer::matrix moved = outer->get_matrix();
            const float stage[2] = {480 * 20, 320 * 20};
            const float low[2] = {area.x_min, area.y_min}, high[2] = {area.x_max, area.y_max};
            for (int axis = 0; axis < 2; ++axis) {
                if (high[axis] > stage[axis])
                    moved.m[axis][2] -= low[axis];
                else if (low[axis] < 0)
                    moved.m[axis][2] += stage[axis] - high[axis];
            }
            outer->set_matrix(moved);
            SPage page;
            collect(m.Top, m.Top, true, page);
            std::set<std::string> names;
            for (const auto& field : unseen)
                names.insert(field.first);
            measurePage(movie, m, page, contrast, &names);
            unseen.erase(name);
            for (auto it = unseen.begin(); it != unseen.end();)
                it = contrast.Measured.count(it->first) || contrast.Faults.count(it->first)
                         ? unseen.erase(it)
                         : std::next(it);
        }
    }

    void checkButtons(const std::string& movie, const std::vector<SPage>& pages)
    {
        // Shown by turns: one shown without the other on some page.
        const auto byTurns = [&](const std::string& a, const std::string& b) {
            for (const SPage& page : pages) {
                const auto i = page.Items.find(a), j = page.Items.find(b);
                if (i != page.Items.end() && j != page.Items.end() &&
                    i->second.Visible != j->second.Visible)
                    return true;
            }
            return false;
        };
        std::set<std::pair<std::string, std::string>> reported;
        for (const SPage& page : pages) {
            for (auto i = page.Items.begin(); i != page.Items.end(); ++i) {
                for (auto j = std::next(i); j != page.Items.end(); ++j) {
                    if (i->second.Kind == EItem::Picture || j->second.Kind == EItem::Picture ||
                        !i->second.Visible || !j->second.Visible ||
                        !overlap(i->second.Area, j->second.Area))
                        continue;
                    const bool slider = i->second.Kind == EItem::Slider;
                    if (slider && j->second.Kind == EItem::Slider)
                        continue;
                    if (byTurns(i->first, j->first) ||
                        !reported.insert({i->first, j->first}).second)
                        continue;
                    Report(Movies + movie, i->first + ", " + j->first,
                           std::string(slider || j->second.Kind == EItem::Slider
                                           ? "a slider and a button"
                                           : "two buttons") +
                               " overlap");
                }
            }
        }
    }

    //! Whether the game shows the two by turns (each without the other on
    //! some glimpse) or keeps no fixed distance between them.
    static bool separate(const std::vector<SPage>& glimpses, const std::string& a,
                         const std::string& b)
    {
        bool aAlone = false, bAlone = false;
        bool placed = false;
        float dx = 0, dy = 0;
        for (const SPage& page : glimpses) {
            const bool showsA = page.shows(a), showsB = page.shows(b);
            aAlone = aAlone || (showsA && !showsB);
            bAlone = bAlone || (showsB && !showsA);
            float ax, ay, bx, by;
            if (!page.place(a, ax, ay) || !page.place(b, bx, by))
                continue;
            if (!placed) {
                dx = ax - bx;
                dy = ay - by;
                placed = true;
            } else if (std::fabs(ax - bx - dx) > 1 || std::fabs(ay - by - dy) > 1) {
                return true;
            }
        }
        return aAlone && bAlone;
    }

    //! Each field's first text, in the order of the languages, whose drawn
    //! lines come closer than a pixel to a button, a slider, a picture or
    //! another field's lines that a page shows with it. A line lying on a
    //! button or a picture (a label, a text on its panel) does not touch it.
    //! Never with the field are what the game shows by turns with it and,
    //! as the game places one of them where it likes (a list it scrolls),
    //! what keeps no fixed distance from it; the glimpses (the pages
    //! and what the functions make of arguments) tell both.
    void checkTouching(const std::string& movie, const std::vector<SPage>& pages,
                       const std::vector<SPage>& glimpses)
    {
        const LaidOut& laid = Laid[movie];
        std::map<std::pair<std::string, std::string>, bool> known;
        const auto apart = [&](const std::string& a, const std::string& b) {
            const auto at = known.find({a, b});
            if (at != known.end())
                return at->second;
            return known[{a, b}] = separate(glimpses, a, b);
        };
        // Pairs of fields named once, by the first of them.
        std::set<std::pair<std::string, std::string>> named;
        // Each text's lines on the stage as a page shows another field, in a
        // language, and the box around them: by the page's field and language.
        using SShown = std::pair<const std::string, SField>;
        std::map<std::pair<const SShown*, size_t>, std::vector<SPlaced>> placed;
        const auto placedOf = [&](const SShown& other, const std::vector<SLaidOut>& texts,
                                  size_t language) -> const std::vector<SPlaced>& {
            std::vector<SPlaced>& out = placed[{&other, language}];
            if (out.size() == texts.size())
                return out;
            out.clear();
            for (const SLaidOut& text : texts)
                out.emplace_back(text.Lines, other.second.World);
            return out;
        };
        // What the text's lines touch on the pages that show its field, each
        // named, a field with its text that touches.
        const auto neighboursOf = [&](const std::string& field, size_t language,
                                      const SLaidOut& text) {
            std::map<std::string, std::string> out;
            for (const SPage& page : pages) {
                const auto at = page.Fields.find(field);
                if (at == page.Fields.end() || !at->second.Visible)
                    continue;
                const SPlaced ours(text.Lines, at->second.World);
                // No line touches what the box around them all does not.
                const auto touches = [&](const swfplayer::rect& area, bool onIt) {
                    if (!ours.Any || !touch(ours.Box, area))
                        return false;
                    return std::any_of(
                        ours.Lines.begin(), ours.Lines.end(), [&](const swfplayer::rect& line) {
                            return touch(line, area) && !(onIt && inside(line, area));
                        });
                };
                for (const auto& item : page.Items)
                    if (item.second.Visible && !out.count(item.first) &&
                        touches(item.second.Area, true) && !apart(field, item.first))
                        out[item.first] = item.first;
                for (const auto& other : page.Fields) {
                    const auto texts = laid.find(other.first);
                    if (other.first == field || !other.second.Visible || texts == laid.end() ||
                        out.count(other.first) || named.count({other.first, field}))
                        continue;
                    const std::vector<SLaidOut>& theirTexts = texts->second[language];
                    const std::vector<SPlaced>& theirs = placedOf(other, theirTexts, language);
                    for (size_t i = 0; i < theirs.size(); ++i) {
                        const bool touching =
                            theirs[i].Any && touches(theirs[i].Box, false) &&
                            std::any_of(
                                theirs[i].Lines.begin(), theirs[i].Lines.end(),
                                [&](const swfplayer::rect& line) { return touches(line, false); });
                        if (touching && !apart(field, other.first)) {
                            out[other.first] = other.first + " (" + theirTexts[i].Key + ")";
                            break;
                        }
                    }
                }
            }
            return out;
        };
        for (const auto& field : laid) {
            bool reported = false;
            for (size_t language = 0; language < 6 && !reported; ++language) {
                for (const SLaidOut& text : field.second[language]) {
                    const std::map<std::string, std::string> neighbours =
                        neighboursOf(field.first, language, text);
                    if (neighbours.empty())
                        continue;
                    std::string names;
                    for (const auto& neighbour : neighbours) {
                        named.insert({field.first, neighbour.first});
                        names += (names.empty() ? "" : ", ") + neighbour.second;
                    }
                    Report(Movies + movie, field.first,
                           text.Key + " in " + Languages[language] + ": its lines touch " + names);
                    reported = true;
                    break;
                }
            }
        }
    }

    std::string Dir;
    const SCareerTexts& Texts;
    const MovieCheck::Fault& Report;
    //! The texts laid out in each movie's fields, by movie.
    std::map<std::string, LaidOut> Laid;
    //! The read-outs the functions write, by movie.
    std::map<std::string, LaidOut> ReadOuts;
    SRatios Ratios;
    std::map<std::string, std::unique_ptr<CDefinition>> Definitions;
};

} // namespace

void MovieCheck::run(const std::string& applicationDirectory, const SCareerTexts& texts,
                     const Fault& fault)
{
    CMovies(applicationDirectory, texts, fault).run();
}

} // namespace test
