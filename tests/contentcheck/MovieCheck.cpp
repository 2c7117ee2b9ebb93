#include "tests/contentcheck/MovieCheck.h"

#include <algorithm>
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
        for (const auto& line : byBaseline)
            punctuation(line.second, name, where);
        const int lines = static_cast<int>(byBaseline.size());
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
    //! with what keeps with the text after it.
    void punctuation(const std::vector<uint32_t>& line, const std::string& name,
                     const std::string& where)
    {
        if (line.empty())
            return;
        if (std::all_of(line.begin(), line.end(), edit_text_character::keeps_with_previous)) {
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

//! A button or a slider as a page shows it, in stage pixels.
struct SItem
{
    bool Visible = false;
    swfplayer::rect Area;
};
typedef std::map<std::string, SItem> Page;

bool isSlider(const std::string& name)
{
    return std::find(std::begin(Sliders), std::end(Sliders), name) != std::end(Sliders);
}

//! The buttons and sliders below the character.
void collect(character* ch, character* top, bool visible, Page& page)
{
    if (!isSprite(ch))
        return;
    swfplayer::display_list& children =
        static_cast<swfplayer::sprite_instance*>(ch)->get_display_list();
    for (int i = 0; i < children.size(); ++i) {
        character* child = children.get_character(i);
        if (!child || !child->get_name().c_str()[0])
            continue;
        const bool shown = visible && child->get_visible();
        const std::string name = child->get_name().c_str();
        if (name.find("btn") != std::string::npos || isSlider(name)) {
            SItem item;
            item.Visible = shown;
            child->get_bound(&item.Area);
            ch->get_world_matrix().transform(&item.Area);
            page[pathOf(child, top)] = item;
            continue;
        }
        collect(child, top, shown, page);
    }
}

bool overlap(const swfplayer::rect& a, const swfplayer::rect& b)
{
    return a.x_min < b.x_max && b.x_min < a.x_max && a.y_min < b.y_max && b.y_min < a.y_max;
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
            checkButtons(movie);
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
        std::vector<edit_text_character*> fields;
        fieldsBelow(m.Top, fields);
        for (edit_text_character* field : fields) {
            const std::string name = pathOf(field, m.Top);
            const std::string own = field->get_name().c_str();
            check.check(field, name, own.find("LC_") != std::string::npos ? own : "its own text");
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
            }
        }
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

    //! The buttons and sliders of the first frame and after each function.
    void checkButtons(const std::string& movie)
    {
        const std::string path = "gfx/2d/" + movie;
        std::vector<Page> pages;
        std::vector<std::string> functions;
        {
            SMovie m(path);
            if (!m.Top)
                return;
            Page first;
            collect(m.Top, m.Top, m.Top->get_visible(), first);
            pages.push_back(first);
            if (swfplayer::as_object::member_hash* members = m.Top->get_members()) {
                for (auto it = members->begin(); it != members->end(); ++it)
                    if (it->second.is_function())
                        functions.push_back(it->first.c_str());
            }
        }
        std::sort(functions.begin(), functions.end());
        for (const std::string& function : functions) {
            SMovie m(path);
            // Five calls: a list function then holds as many copies as a
            // level has recipes and the career levels.
            for (int i = 0; i < 5; ++i)
                m.Fx->InvokeASCallback(m.Top, function.c_str(), nullptr, 0);
            Page page;
            collect(m.Top, m.Top, m.Top->get_visible(), page);
            pages.push_back(page);
        }

        // Shown by turns: one shown without the other on some page.
        const auto byTurns = [&](const std::string& a, const std::string& b) {
            for (const Page& page : pages) {
                const auto i = page.find(a), j = page.find(b);
                if (i != page.end() && j != page.end() && i->second.Visible != j->second.Visible)
                    return true;
            }
            return false;
        };
        std::set<std::pair<std::string, std::string>> reported;
        for (const Page& page : pages) {
            for (auto i = page.begin(); i != page.end(); ++i) {
                for (auto j = std::next(i); j != page.end(); ++j) {
                    if (!i->second.Visible || !j->second.Visible ||
                        !overlap(i->second.Area, j->second.Area))
                        continue;
                    const std::string last = j->first.substr(j->first.rfind('.') + 1);
                    const std::string first = i->first.substr(i->first.rfind('.') + 1);
                    if (isSlider(first) && isSlider(last))
                        continue;
                    if (byTurns(i->first, j->first) ||
                        !reported.insert({i->first, j->first}).second)
                        continue;
                    Report(Movies + movie, i->first + ", " + j->first,
                           std::string(isSlider(first) || isSlider(last) ? "a slider and a button"
                                                                         : "two buttons") +
                               " overlap");
                }
            }
        }
    }

    std::string Dir;
    const SCareerTexts& Texts;
    const MovieCheck::Fault& Report;
};

} // namespace

void MovieCheck::run(const std::string& applicationDirectory, const SCareerTexts& texts,
                     const Fault& fault)
{
    CMovies(applicationDirectory, texts, fault).run();
}

} // namespace test
