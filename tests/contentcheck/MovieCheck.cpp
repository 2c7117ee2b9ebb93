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

#include "game/core/Application.h"
#include "game/save/GameSetting.h"
#include "game/text/Localisation.h"
#include "game/text/StringManager.h"
#include "swf/base/matrix.h"
#include "swf/base/rect.h"
#include "swf/base/utf8.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/character.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/as_value.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/font.h"
#include "swf/text/text.h"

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

//! A movie loaded by the menu layer as the menus load theirs, and its top
//! clip, the root's one named clip.
struct SMovie
{
    explicit SMovie(const std::string& path)
    {
        Fx = std::make_shared<DavevuVA>();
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

//! A text field as a page shows it: where its lines go on the stage.
struct SField
{
    bool Visible = false;
    swfplayer::matrix World;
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

//! A text as its field draws it: the key or what names it, and its lines
//! in twips of the field.
struct SLaidOut
{
    std::string Key;
    std::vector<swfplayer::rect> Lines;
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

std::vector<swfplayer::rect> onStage(const std::vector<swfplayer::rect>& lines,
                                     const swfplayer::matrix& world)
{
    std::vector<swfplayer::rect> out = lines;
    for (swfplayer::rect& line : out)
        world.transform(&line);
    return out;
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
        for (const std::string& movie : movies)
            checkPages(movie);
    }

private:
    void checkTexts(const std::string& movie, int pack)
    {
        SMovie m("gfx/2d/" + movie);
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
            laid[name][static_cast<size_t>(pack)].push_back({key, linesOf(field)});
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
                    {key, linesOf(field)});
            }
        }
        // What the functions write given the most a gauge shows, as each of
        // their arguments: a read-out at its widest.
        const swfplayer::as_value most[4] = {100.0, 100.0, 100.0, 100.0};
        for (const std::string& function : functionsOf(m.Top)) {
            std::map<edit_text_character*, std::string> before;
            for (edit_text_character* field : fields)
                before[field] = field->get_text().c_str();
            m.Fx->InvokeASCallback(m.Top, function.c_str(), most, 4);
            for (edit_text_character* field : fields) {
                if (before[field] != field->get_text().c_str())
                    check.check(field, pathOf(field, m.Top), function + "(100)");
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
    //! overlap, and texts that touch what shows with them.
    void checkPages(const std::string& movie)
    {
        const std::string path = "gfx/2d/" + movie;
        std::vector<SPage> pages;
        std::vector<std::string> functions;
        {
            SMovie m(path);
            if (!m.Top)
                return;
            SPage first;
            collect(m.Top, m.Top, m.Top->get_visible(), first);
            pages.push_back(first);
            functions = functionsOf(m.Top);
        }
        // What the functions show and where they move things given an
        // argument, as the game gives them: which child a choice shows, where
        // a list scrolls to.
        std::vector<SPage> glimpses;
        const swfplayer::as_value arguments[] = {0.0, 1.0, 2.0, 3.0, 4.0, true, false};
        for (const std::string& function : functions) {
            SMovie m(path);
            // Five calls: a list function then holds as many copies as a
            // level has recipes and the career levels.
            for (int i = 0; i < 5; ++i)
                m.Fx->InvokeASCallback(m.Top, function.c_str(), nullptr, 0);
            SPage page;
            collect(m.Top, m.Top, m.Top->get_visible(), page);
            pages.push_back(page);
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
        // What the text's lines touch on the pages that show its field, each
        // named, a field with its text that touches.
        const auto neighboursOf = [&](const std::string& field, size_t language,
                                      const SLaidOut& text) {
            std::map<std::string, std::string> out;
            for (const SPage& page : pages) {
                const auto at = page.Fields.find(field);
                if (at == page.Fields.end() || !at->second.Visible)
                    continue;
                const std::vector<swfplayer::rect> lines = onStage(text.Lines, at->second.World);
                const auto touches = [&](const swfplayer::rect& area, bool onIt) {
                    return std::any_of(
                        lines.begin(), lines.end(), [&](const swfplayer::rect& line) {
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
                    for (const SLaidOut& theirs : texts->second[language]) {
                        const bool touching = std::any_of(theirs.Lines.begin(), theirs.Lines.end(),
                                                          [&](swfplayer::rect line) {
                                                              other.second.World.transform(&line);
                                                              return touches(line, false);
                                                          });
                        if (touching && !apart(field, other.first)) {
                            out[other.first] = other.first + " (" + theirs.Key + ")";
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
};

} // namespace

void MovieCheck::run(const std::string& applicationDirectory, const SCareerTexts& texts,
                     const Fault& fault)
{
    CMovies(applicationDirectory, texts, fault).run();
}

} // namespace test
