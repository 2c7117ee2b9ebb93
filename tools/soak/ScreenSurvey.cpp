/*
 * Takes a snapshot of what the game shows and of the places a touch would land on, for a script
 * that drives it. surveyScreen fills an SScreen with the menus, the mini-game and the online or
 * promotion state; when targets are asked for, it also fills in the games behind list items and a
 * list of STarget points. An open promotion is handled first and returns early, then an open
 * online section, and only after those come the menu movies and the mini-game's scene nodes. Each
 * source has its own coordinates, so each helper works and hit-tests in those and turns the point
 * to the script's upright picture as a last step. The walks over movies, scene nodes and page
 * elements are capped, which bounds the cost of one survey.
 */
#include "tools/soak/ScreenSurvey.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/IGUIElement.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuInstant.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuRecipeBook.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/MinigameManager.h"
#include "game/objects/GameObjectManager.h"
#include "game/save/GameSetting.h"
#include "online/game/CVantor.h"
#include "online/game/VantorState.h"
#include "online/game/states/VantorStateChat.h"
#include "online/game/states/VantorStateFriends.h"
#include "online/game/states/VantorStateLogin.h"
#include "online/game/states/VantorStateMenu.h"
#include "online/game/states/VantorStateProfile.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/platform/VantorPlatform.h"
#include "promo/KIV.h"
#include "promo/KivGame.h"
#include "promo/KivGui.h"
#include "promo/KivPoints.h"
#include "swf/base/matrix.h"
#include "swf/base/rect.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/character.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "swf/render/render_handler.h"

namespace soak
{

namespace
{

// Enough to cover every button of a menu and the objects of a mini-game
// without a survey costing more than a few frames.
constexpr size_t kMaxMovieCharacters = 4000;
// Limits the spots kept after close nodes are merged; the number of nodes walked has its own limit
// in surveyObjects.
constexpr size_t kMaxObjects = 48;

// The range is half open: 0 is on the picture, kPictureWidth and kPictureHeight are not. A NaN
// fails the comparisons and counts as off the picture.
bool onPicture(float x, float y)
{
    return x >= 0 && y >= 0 && x < kPictureWidth && y < kPictureHeight;
}

//! The game's touch space (the landscape picture as the game turns it) to
//! the script's: the other side shows the picture upside down.
void gameToScript(bool otherSide, float& x, float& y)
{
    // A half turn about the picture's centre, so applying it twice gives the point back. Widths
    // and heights stay as they are, unlike in pageToScript. A point at x = 0 lands on
    // kPictureWidth, which onPicture rejects.
    if (otherSide) {
        x = kPictureWidth - x;
        y = kPictureHeight - y;
    }
}

// The part after the last '/': "a/b/Main.S" gives "Main.S", and a path without a slash comes back
// whole.
std::string baseName(const char* path)
{
    // Building a std::string from a null pointer is undefined, so a null path becomes an empty
    // name.
    std::string name = path ? path : "";
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

//! Maps stage twips of one movie to the cursor space its touch cursor uses.
struct SMovieMapping
{
    // The scales stay zero until set succeeds. MovieSurvey::add divides by them, so it must not
    // run before that.
    float X0 = 0, Y0 = 0, ScaleX = 0, ScaleY = 0;

    // Returns false and leaves the fields untouched when the movie reports no place on the view.
    bool set(const DavevuVA& fx)
    {
        int x0, y0, width, height;
        float frameW, frameH;
        if (!fx.StageOnView(x0, y0, width, height, frameW, frameH))
            return false;
        X0 = static_cast<float>(x0);
        Y0 = static_cast<float>(y0);
        // Cursor units per stage unit. A view 480 wide over a frame of 9600 gives 0.05, so a stage
        // x of 2000 lies 100 to the right of X0.
        ScaleX = width / frameW;
        ScaleY = height / frameH;
        return true;
    }
};

// Surveys one movie: run sets up the mapping, walk goes down the display tree and add turns a
// character into at most one target. Make a new one for each movie, since the visit count is not
// reset, and keep the movie and the output list alive while it runs.
class MovieSurvey
{
public:
    MovieSurvey(DavevuVA& fx, bool otherSide, std::vector<STarget>& out)
        : m_fx(fx), m_otherSide(otherSide), m_out(out), m_prefix(baseName(fx.GetFileName()) + "/")
    {}

    // Adds nothing when the movie has no root, no top character or no mapping. The mapping is
    // tried last because walk and add rely on all three.
    void run()
    {
        swfplayer::root* root = m_fx.GetRoot();
        m_movie = m_fx.GetMovie();
        if (!root || !m_movie || !m_mapping.set(m_fx))
            return;
        walk(m_movie);
    }

private:
    // Goes depth first in display-list order. An invisible character hides everything below it and
    // is not counted; once the count passes the limit, every further call returns at once, which
    // ends the walk.
    void walk(swfplayer::character* ch)
    {
        if (!ch || !ch->get_visible() || ++m_visited > kMaxMovieCharacters)
            return;
        // The movie itself is exempt: were it taken as a target, the walk would stop there and its
        // buttons would not be found.
        if (ch != m_movie && DavevuVA::CanHandleMouseEvent(ch)) {
            add(ch);
            // The outermost character that takes touches is the one hit.
            return;
        }
        // Guards the static_cast below, since only a sprite has a display list to go through.
        if (!ch->is(swfplayer::AS_SPRITE))
            return;
        swfplayer::display_list& children =
            static_cast<swfplayer::sprite_instance*>(ch)->get_display_list();
        for (int i = 0; i < children.size(); ++i)
            walk(children.get_character(i));
    }

    // Adds a target for the character if some tried point of its visible part really hits it; a
    // character covered at every tried point gives none.
    void add(swfplayer::character* ch)
    {
        swfplayer::rect r;
        ch->get_bound(&r);
        // Written as a negated "greater than" so that NaN bounds are dropped along with empty or
        // inverted ones.
        if (!(r.x_max > r.x_min) || !(r.y_max > r.y_min))
            return;
        // The bounds are treated as lying in the parent's space, hence the parent's world matrix
        // and not the character's own. Without a parent they are used as they are.
        if (swfplayer::character* parent = ch->get_parent())
            parent->get_world_matrix().transform(&r);
        // The part on the picture, in the cursor's space: a strip's neighbour
        // shows an edge only.
        const float x0 = std::max(0.f, m_mapping.X0 + r.x_min * m_mapping.ScaleX);
        // Clipping comes before the points are chosen, so they fall on the visible part: a button
        // from -30 to 50 becomes 0 to 50 and is tried at 25, not at 10.
        const float x1 = std::min(kPictureWidth, m_mapping.X0 + r.x_max * m_mapping.ScaleX);
        const float y0 = std::max(0.f, m_mapping.Y0 + r.y_min * m_mapping.ScaleY);
        const float y1 = std::min(kPictureHeight, m_mapping.Y0 + r.y_max * m_mapping.ScaleY);
        if (!(x1 > x0) || !(y1 > y0))
            return;
        // The centre first, then a grid: the first point whose hit is the
        // character itself (another may lie over part of it).
        static const float fractions[][2] = {{.5f, .5f},   {.25f, .25f}, {.75f, .25f},
                                             {.25f, .75f}, {.75f, .75f}, {.5f, .15f},
                                             {.5f, .85f},  {.15f, .5f},  {.85f, .5f}};
        for (const auto& f : fractions) {
            const float cx = x0 + (x1 - x0) * f[0];
            const float cy = y0 + (y1 - y0) * f[1];
            // Undoes the mapping, because the hit test takes stage coordinates while the target is
            // kept in cursor space.
            const float hx = (cx - m_mapping.X0) / m_mapping.ScaleX;
            const float hy = (cy - m_mapping.Y0) / m_mapping.ScaleY;
            if (m_movie->get_topmost_mouse_entity(hx, hy) != ch)
                continue;
            STarget target;
            target.Kind = ETargetKind::MovieButton;
            target.Name = m_prefix + ch->get_name().c_str();
            target.X = cx;
            target.Y = cy;
            // The size of the whole clipped part, even when another character covers some of it or
            // the point found is not its centre.
            target.Width = x1 - x0;
            target.Height = y1 - y0;
            // Must come after the hit test, which works on the unturned point.
            gameToScript(m_otherSide, target.X, target.Y);
            m_out.push_back(target);
            return;
        }
    }

    DavevuVA& m_fx;
    bool m_otherSide;
    std::vector<STarget>& m_out;
    // The movie's base name and a slash, so that target names have the same shape as the
    // ItemPrefix values set in surveyItems, such as "InstantPlay.S/icon".
    std::string m_prefix;
    swfplayer::character* m_movie = nullptr;
    SMovieMapping m_mapping;
    // Counted over the whole tree, not for each branch.
    size_t m_visited = 0;
};

// Turns the visible scene nodes below the game's world node into targets at the projected centres
// of their boxes. Spots are gathered in a list of their own, so the merging of close ones compares
// objects with objects and not with movie buttons already in out.
void surveyObjects(Application& hub, bool otherSide, std::vector<STarget>& out)
{
    viz::scene::ISceneManager* smgr = hub.sceneManager();
    viz::scene::ISceneNode* world = hub.m_GameObjects ? hub.m_GameObjects->getWorldNode() : nullptr;
    viz::scene::ICameraSceneNode* camera = smgr ? smgr->getActiveCamera() : nullptr;
    viz::scene::ISceneCollisionManager* collision =
        smgr ? smgr->getSceneCollisionManager() : nullptr;
    if (!world || !camera || !collision)
        return;
    std::vector<viz::scene::ISceneNode*> open{world};
    std::vector<STarget> found;
    size_t visited = 0;
    // Unlike the movie walk, this count includes invisible nodes, as it goes up before the
    // visibility test.
    while (!open.empty() && ++visited < 2000) {
        viz::scene::ISceneNode* node = open.back();
        open.pop_back();
        if (!node->isVisible())
            continue;
        const auto& children = node->getChildren();
        // Pushed from last to first so that the first child is popped first. Scene order matters,
        // because the earliest of several close nodes is the one kept.
        for (size_t i = children.size(); i-- > 0;)
            open.push_back(children[i]);
        const viz::core::aabbox3df& box = node->getBoundingBox();
        const viz::core::vector3df extent = box.getExtent();
        // Runs after the children are queued, so a group node with an empty box still has its
        // children surveyed. A flat box passes, as one positive side is enough; infinite or NaN
        // extents do not.
        if (node == world || !(extent.X > 0 || extent.Y > 0 || extent.Z > 0) ||
            !std::isfinite(extent.X + extent.Y + extent.Z))
            continue;
        // The box is in the node's own space; its centre needs the absolute transformation before
        // it can be projected.
        viz::core::vector3df centre = box.getCenter();
        node->getAbsoluteTransformation().transformVect(centre);
        const viz::core::position2d<viz::s32> at =
            collision->getScreenCoordinatesFrom3DPosition(centre, camera);
        STarget target;
        target.Kind = ETargetKind::GameObject;
        target.X = static_cast<float>(at.X);
        target.Y = static_cast<float>(at.Y);
        gameToScript(otherSide, target.X, target.Y);
        if (!onPicture(target.X, target.Y))
            continue;
        const char* name = node->getName();
        target.Name = std::string("object ") + (name && name[0] ? name : "(unnamed)");
        // A fixed nominal size, not the object's projected one.
        target.Width = target.Height = 24;
        // Nodes of one object project close together: one target a spot.
        bool near = false;
        // Both distances must be under 6: with a spot at (100, 100), one at (105, 103) is dropped
        // and one at (106, 100) is kept.
        for (const STarget& other : found)
            near = near || (std::fabs(other.X - target.X) < 6 && std::fabs(other.Y - target.Y) < 6);
        if (!near)
            found.push_back(target);
        if (found.size() >= kMaxObjects)
            break;
    }
    out.insert(out.end(), found.begin(), found.end());
}

void surveyOnlineMenu(const VantorMenu& menu, SScreen& screen);

//! The menus of an online screen: its own (the fields of the sign-in
//! forms, the main menu's items, the friends' pages, the profile's, the
//! chat's) and the back and Go items of every screen.
std::vector<const VantorMenu*> onlineMenus(VantorState* state)
{
    // The state must not be null, as its m_pMenu is read at the end. Entries of the result may be
    // null, so callers test each one.
    std::vector<const VantorMenu*> menus;
    // The sign-in state gives the menu of its current sub-state, so the result changes as the
    // player moves through the forms.
    if (auto* login = dynamic_cast<VantorStateLogin*>(state))
        menus.push_back(login->SubStateMenu(login->SubState()));
    else if (auto* menu = dynamic_cast<VantorStateMenu*>(state))
        menus.push_back(menu->MainMenu());
    else if (auto* friends = dynamic_cast<VantorStateFriends*>(state))
        menus.insert(menus.end(), {friends->DetailMenu(), friends->GameMenu()});
    else if (auto* profile = dynamic_cast<VantorStateProfile*>(state))
        menus.insert(menus.end(), {profile->MainMenu(), profile->PasswordMenu()});
    else if (auto* chat = dynamic_cast<VantorStateChat*>(state))
        menus.push_back(chat->ChatMenu());
    menus.push_back(state->m_pMenu);
    return menus;
}

void surveyOnline(CVantor& section, SScreen& screen)
{
    VantorState* state = section.GetCurState();
    if (!state)
        return;
    // Set before the menus are walked, because surveyOnlineMenu builds the target names from it.
    screen.OnlineScreen = state->State();
    for (const VantorMenu* menu : onlineMenus(state))
        if (menu)
            surveyOnlineMenu(*menu, screen);
}

// Adds the centre of each visible, enabled item with a non-empty rectangle, provided it falls on
// the picture. No hit test is made here, so overlapping items each give a target.
void surveyOnlineMenu(const VantorMenu& menu, SScreen& screen)
{
    for (const VantorMenuItem* item : menu.m_pItems) {
        if (!item || !item->m_bVisible || !item->IsEnable())
            continue;
        const vantor::_TouchRect& r = item->GetRect();
        if (r.width <= 0 || r.height <= 0)
            continue;
        STarget target;
        target.Kind = ETargetKind::OnlineItem;
        target.Name = "online " + std::to_string(screen.OnlineScreen) + "/item " +
                      std::to_string(item->GetId());
        // Dividing by 2.f keeps the half for odd sizes: a width of 45 adds 22.5.
        target.X = r.x + r.width / 2.f;
        target.Y = r.y + r.height / 2.f;
        target.Width = r.width;
        target.Height = r.height;
        // The online section has its own flag for the side, apart from the screen_rotate that
        // surveyScreen uses for movies and objects.
        gameToScript(vtr_isLandscapeRight, target.X, target.Y);
        if (onPicture(target.X, target.Y))
            screen.Targets.push_back(target);
    }
}

//! Portrait points of the upright page to the script's picture.
void pageToScript(float x, float y, STarget& target)
{
    // A quarter turn: the page point (30, 200) goes to X = 200 and Y = kPictureHeight - 30. Only
    // the position is set, so callers must swap width and height themselves.
    target.X = y;
    target.Y = kPictureHeight - x;
}

// Walks the element tree from the root, which is passed along for the hit tests. The visited count
// is shared by reference, so the limit holds for the whole tree and not for each branch.
void surveyElements(viz::gui::IGUIElement* root, viz::gui::IGUIElement* element,
                    std::vector<STarget>& out, size_t& visited)
{
    if (!element || !element->isVisible() || ++visited > 2000)
        return;
    const viz::gui::EGUI_ELEMENT_TYPE type = element->getType();
    // Containers and plain decoration give no target themselves, but their children are still
    // walked below.
    const bool takesTouches =
        element != root && element->isEnabled() && type != viz::gui::EGUIET_STATIC_TEXT &&
        type != viz::gui::EGUIET_IMAGE && type != viz::gui::EGUIET_WINDOW &&
        type != viz::gui::EGUIET_MODAL_SCREEN && type != viz::gui::EGUIET_TAB_CONTROL;
    const viz::core::rect<viz::s32> r = element->getAbsoluteClipRect();
    if (takesTouches && r.getWidth() > 0 && r.getHeight() > 0) {
        // A page draws its own buttons: a large element is a grid of places.
        const int cells = r.getWidth() * r.getHeight() > 120 * 120 ? 3 : 1;
        // Uses the centres of equal cells. An element of 300 by 90 has an area of 27000, over
        // 14400, so it gets 3 by 3 places at x offsets 50, 150, 250 and y offsets 15, 45, 75. One
        // of 100 by 100 gets its centre alone.
        for (int row = 0; row < cells; ++row) {
            for (int column = 0; column < cells; ++column) {
                const viz::core::position2d<viz::s32> at(
                    r.UpperLeftCorner.X + r.getWidth() * (2 * column + 1) / (2 * cells),
                    r.UpperLeftCorner.Y + r.getHeight() * (2 * row + 1) / (2 * cells));
                // Drops a place where a child or an overlapping element would receive the touch
                // instead.
                if (root->getElementFromPoint(at) != element)
                    continue;
                STarget target;
                target.Kind = ETargetKind::PromotionElement;
                // Type, id, corner and cell together tell apart elements that share an id, and the
                // places within one element.
                target.Name = std::string("promotion/") + element->getTypeName() + " " +
                              std::to_string(element->getID()) + " " +
                              std::to_string(r.UpperLeftCorner.X) + "," +
                              std::to_string(r.UpperLeftCorner.Y) + " " + std::to_string(row) +
                              std::to_string(column);
                // Width comes from the page's height and the other way round, to match the quarter
                // turn in pageToScript.
                target.Width = static_cast<float>(r.getHeight()) / cells;
                target.Height = static_cast<float>(r.getWidth()) / cells;
                pageToScript(static_cast<float>(at.X), static_cast<float>(at.Y), target);
                if (onPicture(target.X, target.Y))
                    out.push_back(target);
            }
        }
    }
    const auto& children = element->getChildren();
    for (viz::u32 i = 0; i < children.size(); ++i)
        surveyElements(root, children[i], out, visited);
}

void surveyPromotion(KIV& promotion, SScreen& screen)
{
    // Without a GUI environment not even the back button is listed.
    if (!promotion.m_gui || !promotion.m_gui->environment())
        return;
    viz::gui::IGUIElement* root = promotion.m_gui->environment()->getRootGUIElement();
    size_t visited = 0;
    surveyElements(root, root, screen.Targets, visited);
    // The back button every page draws.
    STarget back;
    back.Kind = ETargetKind::PromotionElement;
    back.Name = "promotion/back";
    // Swapped for the same quarter turn as the page's elements.
    back.Width = kKivBackButton.h;
    back.Height = kKivBackButton.w;
    pageToScript(kKivBackButton.x + kKivBackButton.w / 2, kKivBackButton.y + kKivBackButton.h / 2,
                 back);
    screen.Targets.push_back(back);
}

//! The game's pack is a file of its own, which only the host gives.
bool fromHost(const KivGame& game)
{
    // All three conditions must hold: a non-empty file name, the game marked available, and a
    // negative pack index.
    return game.m_fileName[0] && game.m_available && game.m_packIndex < 0;
}

// Lists the kinds of content the promotion has taken, as fixed labels. Each label appears at most
// once, however many games qualify.
void surveyPromotionTakes(const KIV& promotion, SScreen& screen)
{
    if (promotion.m_configDownloaded)
        screen.PromotionTakes.push_back("configuration");
    bool pack = false, freeEdition = false;
    // Stops after 100 entries even if the count is larger, and passes over null ones.
    for (int i = 0; i < promotion.m_gameCount && i < 100; ++i) {
        const KivGame* game = promotion.m_games[i];
        if (game && fromHost(*game)) {
            pack = true;
            // Looked at only for games that pass fromHost, so "free-edition" does not appear
            // without "pack".
            freeEdition = freeEdition || game->hasDemoAndFiles();
        }
    }
    if (pack)
        screen.PromotionTakes.push_back("pack");
    if (freeEdition)
        screen.PromotionTakes.push_back("free-edition");
    const KivGame* shown = promotion.shownGame();
    if (shown && fromHost(*shown) && shown->GetScreenshot(0))
        screen.PromotionTakes.push_back("screenshots");
}

} // namespace

// Shows what is in front first: promotion, then online, then the mini-game and menus. Menus "A"
// and "B" with the mini-game "Cut" give "Cut under A > B"; without menus the text is just "Cut".
std::string SScreen::describe() const
{
    if (PromotionOpen)
        return "promotion";
    if (OnlineOpen)
        return "online " + std::to_string(OnlineScreen);
    std::string text;
    for (const std::string& menu : Menus)
        text += (text.empty() ? "" : " > ") + menu;
    if (!Minigame.empty())
        text = Minigame + (text.empty() ? "" : " under " + text);
    return text.empty() ? "(no menu)" : text;
}

namespace
{

// Returns a reference into the recipe list, so it must not be kept beyond that list. The static
// empty list gives an unknown name something valid to refer to.
const std::vector<std::string>& gamesOf(const RecipeManager& recipes, const std::string& name)
{
    static const std::vector<std::string> none;
    for (const RecipeInformation& recipe : recipes.getAllRecipes()) {
        if (recipe.name == name)
            return recipe.minigames;
    }
    return none;
}

// Null both when no menu has the name and when the one found is not a T, so callers need a single
// test.
template <typename T> const T* menuNamed(const MenuManager& menus, const char* name)
{
    for (const MenuManager::MenuAlise& alias : menus.menus()) {
        if (alias.name == name)
            return dynamic_cast<const T*>(alias.menu.get());
    }
    return nullptr;
}

//! The mini-games behind the items of the list the menu in front shows.
void surveyItems(Application& hub, const std::string& top, SScreen& screen)
{
    // Both pointers are used unchecked here; surveyScreen calls this only when the two are set.
    const MenuManager& menus = *hub.m_Menus;
    const RecipeManager& recipes = *hub.m_Recipes;
    const std::vector<RecipeInformation>& all = recipes.getAllRecipes();
    if (top == "MenuInstant") {
        const auto* instant = menuNamed<MenuInstant>(menus, "MenuInstant");
        if (!instant)
            return;
        screen.ItemPrefix = "InstantPlay.S/icon";
        // ItemGames goes by position in the strip, so an index out of range still adds an empty
        // entry; skipping it would shift the games of every later item.
        for (int index : instant->m_stripRecipes) {
            if (index >= 0 && static_cast<size_t>(index) < all.size())
                screen.ItemGames.push_back(all[static_cast<size_t>(index)].minigames);
            else
                screen.ItemGames.emplace_back();
        }
    } else if (top == "LevelMenu" && hub.m_Levels) {
        screen.ItemPrefix = "LevelMenu2.S/btnIcon_";
        // Each level gets an entry, locked ones an empty one. UnlockItem becomes the item just
        // before a locked level: with levels 0 and 1 open and 2 locked, the list holds 3 entries
        // at that point and the result is 3 - 2 = 1. A locked first level has no predecessor and
        // sets nothing.
        bool locked = false;
        for (const LevelInformation& level : hub.m_Levels->getLevelList()) {
            screen.ItemGames.emplace_back();
            // Without settings every level counts as locked.
            if (!hub.m_Settings || !hub.m_Settings->isLevelUnlocked(level.name.c_str())) {
                if (screen.UnlockItem < 0 && screen.ItemGames.size() >= 2)
                    screen.UnlockItem = static_cast<int>(screen.ItemGames.size()) - 2;
                locked = true;
                continue;
            }
            for (const std::string& recipe : level.recipes) {
                const std::vector<std::string>& games = gamesOf(recipes, recipe);
                // Joins the games of all the level's recipes in order; a game used by two recipes
                // appears twice.
                screen.ItemGames.back().insert(screen.ItemGames.back().end(), games.begin(),
                                               games.end());
            }
        }
        // With every level open, finishing the last opens it once.
        if (!locked && !screen.ItemGames.empty() && !hub.m_Levels->hadAllLevelBeenFinishedBefore())
            screen.UnlockItem = static_cast<int>(screen.ItemGames.size()) - 1;
    } else if (top == "RecipeMenu") {
        screen.ItemPrefix = "RecipeMenu2.S/btn_";
        screen.ItemSuffix = "_pressed_sound";
        // Takes getRecipes, not the full list the other menus use, so positions here do not match
        // those in all.
        for (const RecipeInformation& recipe : recipes.getRecipes())
            screen.ItemGames.push_back(recipe.minigames);
    } else if (top == "RecipeBook") {
        const auto* book = menuNamed<MenuRecipeBook>(menus, "RecipeBook");
        if (!book)
            return;
        screen.ItemPrefix = "book2.S/btnRecipe";
        for (const RecipeInformation& recipe : all)
            screen.ItemGames.push_back(recipe.minigames);
        // A recipe spans two pages: pages 4 and 5 both give index 2.
        const int index = book->m_curPage / 2;
        // The page itself is tested for being negative because integer division rounds toward
        // zero: -1 / 2 is 0 and would pass as the first recipe. PageGames is filled only if that
        // recipe's level is unlocked.
        if (book->m_curPage >= 0 && static_cast<size_t>(index) < all.size() && hub.m_Settings &&
            hub.m_Settings->isLevelUnlocked(all[static_cast<size_t>(index)].level.c_str()))
            screen.PageGames = all[static_cast<size_t>(index)].minigames;
    }
}

} // namespace

// Without targets it skips the item lists, the unlock checks and the touch points, but still
// reports menus, mini-game, promotion content and online state.
SScreen surveyScreen(bool targets)
{
    SScreen screen;
    Application* hub = Application::GetInstance();
    // After the game has quit its objects are left alone and an empty screen is returned.
    if (hub->hasQuit())
        return screen;
    if (const MenuManager* menus = hub->m_Menus) {
        // Popups go after the stack, so Menus.back() is the topmost popup if there is one. The
        // tests for "GameMenu" and the call to surveyItems depend on this order.
        for (const std::vector<int>* stack : {&menus->stack(), &menus->popups()}) {
            for (int position : *stack) {
                // Positions out of range and menus without a name are left out, so Menus may be
                // shorter than the two stacks together.
                if (position >= 0 && static_cast<size_t>(position) < menus->menus().size() &&
                    !menus->menus()[position].name.empty())
                    screen.Menus.push_back(menus->menus()[position].name);
            }
        }
    }
    if (hub->m_Minigames && hub->m_Minigames->hasCurrentMinigame())
        screen.Minigame = hub->m_Minigames->m_Current.name;
    if (hub->m_Recipes && !screen.Menus.empty() && screen.Menus.back() == "GameMenu")
        screen.RecipeGames = hub->m_Recipes->getCurrentRecipe().minigames;
    if (targets && hub->m_Recipes && hub->m_Menus && !screen.Menus.empty())
        surveyItems(*hub, screen.Menus.back(), screen);
    if (targets && hub->m_Levels && hub->m_Settings &&
        std::find(screen.Menus.begin(), screen.Menus.end(), "RecipeMenu") != screen.Menus.end()) {
        const Levels& levels = *hub->m_Levels;
        const LevelInformation* next = levels.getNextLevel(levels.getCurrentLevel());
        // True while the level after the current one is still locked. On the last level it is true
        // if all levels are unlocked but have not all been finished before.
        screen.UnlockLevel =
            next ? !hub->m_Settings->isLevelUnlocked(next->name.c_str())
                 : levels.haveAllLevelsBeenUnlocked() && !levels.hadAllLevelBeenFinishedBefore();
    }
    screen.OnlineOpen = g_vantor != nullptr;
    screen.PromotionOpen = g_kiv != nullptr;
    if (g_kiv) {
        surveyPromotionTakes(*g_kiv, screen);
        if (targets)
            surveyPromotion(*g_kiv, screen);
        // Returns before the online part, so with both open OnlineOpen is set but the online
        // screen's number is not filled in.
        return screen;
    }
    if (g_vantor) {
        CVantor& section = *g_vantor;
        if (targets) {
            surveyOnline(section, screen);
        } else if (VantorState* state = section.GetCurState()) {
            screen.OnlineScreen = state->State();
        }
        if (VantorState* state = section.GetCurState())
            for (const VantorMenu* menu : onlineMenus(state))
                if (menu && menu->m_iSelected >= 0 && !menu->m_bPressing) {
                    // Frames left until a chosen item answers, counted to 5 and held at zero: a
                    // counter of 2 gives 3, one of 7 gives 0. The smallest over the screen's menus
                    // is kept, and a negative OnlineAnswerIn means none yet.
                    const int in = std::max(0, 5 - menu->m_iFrameCounter);
                    if (screen.OnlineAnswerIn < 0 || in < screen.OnlineAnswerIn)
                        screen.OnlineAnswerIn = in;
                }
        // Menu movies and scene objects are not surveyed while the online section is open.
        return screen;
    }
    if (!targets)
        return screen;
    const bool otherSide = screen_rotate == 90;
    // Takes just the movies that currently accept the touch cursor, each with a survey, and so a
    // visit limit, of its own.
    for (const std::shared_ptr<DavevuVA>& fx : MenuCursorUpdater::acceptingMovies()) {
        if (fx)
            MovieSurvey(*fx, otherSide, screen.Targets).run();
    }
    // The objects count while the game takes touches, not under a pause menu.
    const Minigame* game = hub->m_Minigames ? hub->m_Minigames->m_Current.instance : nullptr;
    if (game && game->acceptable())
        surveyObjects(*hub, otherSide, screen.Targets);
    return screen;
}

} // namespace soak
