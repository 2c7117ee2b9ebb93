/*
 * Keeps a registry of named menus and two stacks, one of menus and one of dialogs, whose entries
 * are positions in that registry. Requests such as pushMenu only queue a record; update applies
 * the records in order, then updates the open dialogs and the top menu, and draw shows the result
 * once. A menu's controller and movie are built when first needed and destroyed when it leaves its
 * stack, while its registry entry remains. Textures outlive their movies in reference-holding sets
 * keyed by group, until cleanupTextures finds them unused.
 */
#include "game/menus/MenuManager.h"

#include <algorithm>

#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/Loader.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuAbout.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuDoneAndScore.h"
#include "game/menus/MenuGameMenu.h"
#include "game/menus/MenuIGM.h"
#include "game/menus/MenuInfo.h"
#include "game/menus/MenuInstant.h"
#include "game/menus/MenuLang.h"
#include "game/menus/MenuLevel.h"
#include "game/menus/MenuMainMenu.h"
#include "game/menus/MenuMusic.h"
#include "game/menus/MenuOptions.h"
#include "game/menus/MenuPopupMenu.h"
#include "game/menus/MenuRecipeBook.h"
#include "game/menus/MenuRecipeMenu.h"
#include "game/menus/MenuResult.h"
#include "game/menus/MenuSplash.h"
#include "game/menus/MenuTrophy.h"
#include "game/menus/MenuUnlock.h"
#include "game/menus/SaveNotice.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/save/GameSetting.h"
#include "swf/base/array.h"
#include "swf/menufx/DavevuVA.h"

namespace
{

//! Draws the menus behind the front-most one.
class MenuBackgroundRenderer : public MenuEffectRender
{
public:
    void draw(const std::shared_ptr<DavevuVA>& fx) const override { fx->Render(); }
};

MenuBackgroundRenderer s_backgroundRenderer;

//! Set by update and cleared by draw: menus are drawn once per update.
bool s_drawmark = false;

//! The set of the textures found in a menu's movie; a menu's external
//! textures use the key of group & 3, as only groups 1 and 2 keep them.
int exportedKey(unsigned int group)
{
    // The lowest of the three bits wins: group 3 (PopupMenu) gives set 1 and group 4 (Splash)
    // gives set 4. For external textures 4 & 3 is 0, which means no set holds them.
    return (group & 1) ? 1 : (group & 2) ? 2 : (group & 4) ? 4 : 0;
}

} // namespace

// Each row gives a menu's name, movie path, factory and group bits. The constructor registers the
// rows in this order, right after the empty menu at position 0.
const std::vector<MenuManager::Registration>& MenuManager::registrations()
{
    // The in-game and result menus are plain controllers until their own
    // classes take their rows.
    static const std::vector<Registration> table = {
        {"Trophy", "gfx/2d/Menu/Trophies.S", MenuTrophy::construct, 1},
        {"MenuLang", "gfx/2d/Menu/Language.S", MenuLang::construct, 1},
        {"MainMenu", "gfx/2d/Menu/MM2.S", MenuMainMenu::construct, 1},
        {"Options", "gfx/2d/Menu/OPTIONS.S", MenuOptions::construct, 1},
        {"LevelMenu", "gfx/2d/Menu/LevelMenu2.S", MenuLevel::construct, 1},
        {"RecipeMenu", "gfx/2d/Menu/RecipeMenu2.S", MenuRecipeMenu::construct, 1},
        {"GameMenu", "gfx/2d/Menu/GameMenu2.S", MenuGameMenu::construct, 1},
        {"FinalResult", "gfx/2d/Menu/FinalResult2.S", MenuResult::construct, 1},
        {"UnlockMenu", "gfx/2d/Menu/Unlock.S", MenuUnlock::construct, 1},
        {"MenuInstant", "gfx/2d/Menu/InstantPlay.S", MenuInstant::construct, 1},
        {"RecipeBook", "gfx/2d/Menu/book2.S", MenuRecipeBook::construct, 1},
        {"Splash", "gfx/2d/Menu/sp.S", MenuSplash::construct, 4},
        {"About", "gfx/2d/Menu/About.S", MenuAbout::construct, 1},
        {"Info", "gfx/2d/Menu/Info.S", MenuInfo::construct, 1},
        {"DoneAndScore", "gfx/2d/Menu/Score_done2.S", MenuDoneAndScore::construct, 2},
        {"IGM", "gfx/2d/InGameMenu/IGM_2.S", MenuIGM::construct, 2},
        {"MusicMenu", "gfx/2d/InGameMenu/music2.S", MenuMusic::construct, 2},
        {"PopupMenu", "gfx/2d/Menu/PopupMenu2.S", MenuPopupMenu::construct, 3},
    };
    return table;
}

MenuManager::MenuManager() : m_frontEffect(&m_defaultEffect), m_backEffect(&s_backgroundRenderer)
{
    // No menu is attached yet to hold single touch.
    MenuBase::resetSingleTouch();
    // Position 0 belongs to the nameless empty menu, the fallback of findOrEmpty. Its group has
    // all bits set, so it matches any nonzero mask; the unload loops start at 1 to leave it out.
    MenuAlise empty;
    empty.group = ~0u;
    empty.manager = this;
    m_menus.push_back(empty);
    for (const Registration& r : registrations())
        registerMenu(r.name, r.path, r.factory, r.group);
}

// Movies go before the sets let go of their textures, so no texture loses a set's reference while
// a movie here may still draw it.
MenuManager::~MenuManager()
{
    for (size_t i = 0; i < m_menus.size(); ++i)
        destruct(m_menus[i]);
    // The sets' own references; the driver keeps its textures.
    for (auto& set : m_textures) {
        for (viz::video::ITexture* texture : set.second)
            texture->drop();
    }
}

void MenuManager::resetDrawMark()
{
    // Until the next update, draw then shows nothing.
    s_drawmark = false;
}

// Queued operations.

void MenuManager::queue(const OP& op)
{
    // Nothing happens to the stacks here: the record waits for handleMenuOps, so a menu can ask
    // for its own removal from inside one of its hooks.
    m_ops.push_back(op);
}

void MenuManager::switchMenu(const char* name, void* userData, unsigned long size)
{
    queue(OP(OP::OP_SWITCH, name ? name : "", false, userData, size));
}

void MenuManager::pushMenu(const char* name, void* userData, unsigned long size)
{
    queue(OP(OP::OP_PUSH, name ? name : "", false, userData, size));
}

void MenuManager::pushEmptyMenu(void* userData, unsigned long size)
{
    queue(OP(OP::OP_PUSH, "", false, userData, size));
}

void MenuManager::popMenu(void* userData, unsigned long size)
{
    queue(OP(OP::OP_POP, "", false, userData, size));
}

// Pops waiting at the end of the queue are dropped, as the rollback removes menus by itself until
// it reaches the named one. Outside a pass m_handling is -1 and the whole queue may be trimmed;
// with m_handling at 2, records 0 to 2 stay, because apply still reads record 2.
void MenuManager::rollbackTo(const char* name, void* userData, unsigned long size)
{
    // Records already applied in the running pass stay where they are.
    while (static_cast<long>(m_ops.size()) > m_handling + 1 && m_ops.back().type == OP::OP_POP)
        m_ops.pop_back();
    queue(OP(OP::OP_ROLLBACK, name ? name : "", false, userData, size));
}

// Drops the waiting records of every type, not just pops, but keeps the one being applied. Records
// queued after this call still take effect, so a push that follows it opens on an empty stack.
void MenuManager::popAllMenus(void* userData, unsigned long size)
{
    while (static_cast<long>(m_ops.size()) > m_handling + 1)
        m_ops.pop_back();
    queue(OP(OP::OP_POP_ALL, "", false, userData, size));
}

void MenuManager::pushPopupMenu(const char* name, bool blocking, void* userData, unsigned long size)
{
    // While a blocking dialog is open, update does not reach the menu under the dialogs.
    queue(OP(OP::OP_PUSH_POPUP, name ? name : "", blocking, userData, size));
}

void MenuManager::popPopupMenu(void* userData, unsigned long size)
{
    queue(OP(OP::OP_POP_POPUP, "", false, userData, size));
}

void MenuManager::notifyLanguagePackChanged()
{
    queue(OP(OP::OP_LANGUAGE_CHANGED, "", false, nullptr, 0));
}

// Registry.

void MenuManager::registerMenu(const char* name, const char* path, Factory factory,
                               unsigned int group)
{
    // Only describes the menu; nothing is loaded yet. State 1 means not built, 2 means ready, and
    // 0 means built but with its movie's textures dropped.
    MenuAlise entry;
    entry.group = group;
    entry.state = 1;
    entry.name = name ? name : "";
    entry.path = path ? path : "";
    entry.factory = factory;
    entry.manager = this;
    m_menus.push_back(entry);
}

void MenuManager::unregisterMenu(const char* name)
{
    const int position = find(name);
    if (position < 0)
        return;
    // A stack refers to its menus by position, so an entry still on one cannot be erased.
    for (const std::vector<int>* stack : {&m_stack, &m_popups}) {
        if (std::find(stack->begin(), stack->end(), position) != stack->end()) {
            gameLog("MenuManager: %s is on a stack and stays registered\n", name);
            return;
        }
    }
    unloadMenu(name);
    // With position 12 erased, a stack entry of 15 must become 14, or it would name the wrong
    // menu.
    m_menus.erase(m_menus.begin() + position);
    // The stacks hold positions: the entries after it moved down by one.
    for (std::vector<int>* stack : {&m_stack, &m_popups}) {
        for (int& entry : *stack) {
            if (entry > position)
                --entry;
        }
    }
}

// Returns the first entry of that name, or -1. Null and the empty string both find the empty menu
// at position 0.
int MenuManager::find(const char* name) const
{
    const std::string wanted = name ? name : "";
    for (size_t i = 0; i < m_menus.size(); ++i) {
        if (m_menus[i].name == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

// An unknown name leads to the empty menu instead of an error. The entry is constructed here,
// before the caller touches its stack, so the attach that follows has a controller to work on.
int MenuManager::findOrEmpty(const std::string& name)
{
    int position = name.empty() ? 0 : find(name.c_str());
    if (position < 0)
        position = 0;
    construct(m_menus[position]);
    return position;
}

bool MenuManager::isCurrentMenu(const char* name) const
{
    return !m_stack.empty() && m_stack.back() < static_cast<int>(m_menus.size()) &&
           m_menus[m_stack.back()].name == (name ? name : "");
}

// The pointer is not owning: it is good only until the menu is destroyed, which a queued record
// can do in the next pass.
MenuBase* MenuManager::currentMenu() const
{
    if (m_stack.empty() || m_stack.back() >= static_cast<int>(m_menus.size()))
        return nullptr;
    return m_menus[m_stack.back()].menu.get();
}

// Searches both stacks by m_serial, so a caller can keep the number from holdTopForDialog and
// later ask whether that menu is still open without holding its controller.
bool MenuManager::isOpen(unsigned long serial) const
{
    for (const std::vector<int>* stack : {&m_stack, &m_popups}) {
        for (int position : *stack) {
            if (position < static_cast<int>(m_menus.size()) && m_menus[position].menu &&
                m_menus[position].menu->m_serial == serial)
                return true;
        }
    }
    return false;
}

// Cuts the top menu's input without putting anything on m_popups. The result is the menu's serial,
// or 0 when there is no menu to hold.
unsigned long MenuManager::holdTopForDialog()
{
    if (m_stack.empty())
        return 0;
    pauseInput_(m_stack.back(), nullptr);
    const MenuBase* menu = currentMenu();
    return menu ? menu->m_serial : 0;
}

// Steps on a registry position. Each holds the controller while its hooks
// run, so a hook that unloads its own menu does not pull it from under them.

namespace
{

std::shared_ptr<MenuBase> controllerAt(const std::vector<MenuManager::MenuAlise>& menus,
                                       int position)
{
    // A position out of range gives null, as does a menu that is not built, and the steps below
    // then do nothing.
    if (position < 0 || position >= static_cast<int>(menus.size()))
        return nullptr;
    return menus[position].menu;
}

} // namespace

void MenuManager::pause_(int position, const OP* op)
{
    if (std::shared_ptr<MenuBase> menu = controllerAt(m_menus, position))
        menu->pause(op);
}

void MenuManager::resume_(int position, const OP* op)
{
    if (position < 0 || position >= static_cast<int>(m_menus.size()))
        return;
    // A covered menu may have been destroyed meanwhile, by unloadAllMenus or because it was also
    // open higher up: with A, B, A on the stack, popping the upper A destroys the one controller
    // both share. It is built and attached again before it resumes.
    if (!m_menus[position].menu) {
        construct(m_menus[position]);
        attach_(position, op);
    }
    if (std::shared_ptr<MenuBase> menu = controllerAt(m_menus, position))
        menu->resume(op);
}

// Needs a stack that is not empty; apply checks this first.
void MenuManager::resumeTop_(const OP* op)
{
    const int top = m_stack.back();
    resume_(top, op);
    // A menu held under a dialog while it was covered hears its movie again
    // once it is back on top with no dialog up.
    std::shared_ptr<MenuBase> menu = controllerAt(m_menus, top);
    if (menu && menu->m_fx && m_popups.empty())
        menu->m_fx->SetEventListener(menu.get());
    holdUnderDialog_(op);
}

// A menu opened while a dialog is up loses its input right after its attach, just like one that
// was there before the dialog.
void MenuManager::attachTop_(const OP* op)
{
    attach_(m_stack.back(), op);
    holdUnderDialog_(op);
}

void MenuManager::holdUnderDialog_(const OP* op)
{
    if (!m_popups.empty() && !m_stack.empty())
        pauseInput_(m_stack.back(), op);
}

void MenuManager::detach_(int position, const OP* op)
{
    if (std::shared_ptr<MenuBase> menu = controllerAt(m_menus, position))
        menu->detach(op);
}

void MenuManager::attach_(int position, const OP* op)
{
    if (std::shared_ptr<MenuBase> menu = controllerAt(m_menus, position))
        menu->attach(op);
}

// A menu under a dialog takes no touch, and what its movie still plays out
// (a click waiting for its animation, a command in a button's frames) goes
// nowhere.
void MenuManager::pauseInput_(int position, const OP* op)
{
    std::shared_ptr<MenuBase> menu = controllerAt(m_menus, position);
    if (!menu || !menu->m_fx)
        return;
    MenuCursorUpdater::pause(menu->m_fx);
    menu->m_fx->CancelPendingClicks();
    menu->m_fx->SetEventListener(nullptr);
}

// Undoes pauseInput_: the movie reports to its controller again and the cursor works. The unlock
// command goes straight to the controller as if the movie had sent it; MenuLevel, for one, clears
// m_locked on it.
void MenuManager::resumeInput_(int position, const OP* op)
{
    if (std::shared_ptr<MenuBase> menu = controllerAt(m_menus, position)) {
        if (menu->m_fx)
            menu->m_fx->SetEventListener(menu.get());
        MenuCursorUpdater::resume(menu->m_fx);
        menu->OnFSCommand("unlock", "");
    }
}

void MenuManager::update_(int position, long frameTime)
{
    if (std::shared_ptr<MenuBase> menu = controllerAt(m_menus, position))
        menu->update(frameTime);
}

void MenuManager::draw_(int position, bool front) const
{
    if (std::shared_ptr<MenuBase> menu = controllerAt(m_menus, position))
        menu->draw(front, m_frontEffect, m_backEffect);
}

void MenuManager::l10n_(int position)
{
    // Forced, so a menu whose texts are already set in the old language is done again.
    if (std::shared_ptr<MenuBase> menu = controllerAt(m_menus, position))
        menu->processLocalization(true);
}

// The menu is detached while its movie still exists and while it is still on the stack, so its
// hook can use both. After that the movie and controller go, but the registry entry stays for the
// next time the menu is opened.
void MenuManager::removeTop_(std::vector<int>& stack, const OP* op)
{
    const int top = stack.back();
    detach_(top, op);
    if (top < static_cast<int>(m_menus.size()))
        destruct(m_menus[top]);
    stack.pop_back();
}

// The frame.

void MenuManager::update(long frameTime)
{
    if (m_suspended)
        return;
    // Records are applied first, so a menu opened by one gets its first update in this same call.
    // Whatever the updates below queue waits for the next call.
    handleMenuOps();
    followSaveReplacement();
    tellSaveNotice();
    bool blocked = false;
    for (size_t i = 0; i < m_popups.size() && !blocked; ++i) {
        const int position = m_popups[i];
        update_(position, frameTime);
        // A blocking dialog ends the loop and also keeps the top menu from being updated.
        blocked = position < static_cast<int>(m_menus.size()) && m_menus[position].blocking;
    }
    if (!blocked && !m_stack.empty())
        update_(m_stack.back(), frameTime);
    s_drawmark = true;
}

// Waits for a quiet moment: no dialog, no records left over, and a named menu with group bit 1 on
// top that is not the language menu. Position 0, the empty menu, does not count.
void MenuManager::tellSaveNotice()
{
    if (!m_popups.empty() || !m_ops.empty() || m_stack.empty() || g_kiv || g_vantor)
        return;
    const int top = m_stack.back();
    if (top <= 0 || top >= static_cast<int>(m_menus.size()))
        return;
    const MenuAlise& entry = m_menus[top];
    if (!(entry.group & 1) || entry.name == "MenuLang")
        return;
    showSaveNotice();
}

void MenuManager::followSaveReplacement()
{
    const GameSetting* settings = Application::GetInstance()->m_Settings;
    const int replacements = settings ? settings->replacements() : 0;
    // Compares a running count, so several replacements between two updates are reported to the
    // top menu once.
    if (replacements == m_saveReplacements)
        return;
    m_saveReplacements = replacements;
    // Menus below show the save again as they resume.
    if (MenuBase* menu = currentMenu())
        menu->onSaveReplaced();
}

// Draws only the top menu of m_stack, then the dialogs from the lowest up. Only the last thing
// drawn counts as front, so the menu does so only with no dialog open. A second call without an
// update in between draws nothing.
void MenuManager::draw() const
{
    if (!s_drawmark)
        return;
    s_drawmark = false;
    if (!m_stack.empty())
        draw_(m_stack.back(), m_popups.empty());
    for (size_t i = 0; i < m_popups.size(); ++i)
        draw_(m_popups[i], i + 1 == m_popups.size());
}

void MenuManager::handleMenuOps()
{
    // Hooks may queue further records; they are handled in this pass, up to
    // a bound, so that menus queueing each other in turn still end the frame.
    size_t handled = 0;
    for (; handled < m_ops.size(); ++handled) {
        // Tested before a record is applied, so at most s_maxOpsPerPass of them run; the others
        // keep their order and come first in the next pass.
        if (handled == s_maxOpsPerPass) {
            gameLog("MenuManager: %zu menu operations left for the next update\n",
                    m_ops.size() - handled);
            break;
        }
        // Tells rollbackTo and popAllMenus, when a hook calls them, how far they may trim the
        // queue.
        m_handling = static_cast<long>(handled);
        // The record is passed by address while hooks may append to m_ops, so m_ops has to be a
        // container whose elements stay in place when it grows at its end.
        apply(&m_ops[handled]);
    }
    // The range is valid even if a hook trimmed the queue, since trimming stops after the record
    // being applied. Setting m_handling back to -1 marks that no pass is running.
    m_ops.erase(m_ops.begin(), m_ops.begin() + static_cast<long>(handled));
    m_handling = -1;
}

void MenuManager::apply(const OP* op)
{
    switch (op->type) {
    // Replaces the top menu and leaves those under it alone: they are neither resumed nor paused.
    // Switching to the menu already on top does nothing, not even a hook.
    case OP::OP_SWITCH: {
        const int position = findOrEmpty(op->name);
        if (!m_stack.empty()) {
            if (m_stack.back() == position)
                break;
            removeTop_(m_stack, op);
        }
        m_stack.push_back(position);
        attachTop_(op);
        break;
    }
    // The old top is paused but stays built and on the stack, so the pop can resume it. Pushing
    // the menu that is already on top is ignored.
    case OP::OP_PUSH: {
        const int position = findOrEmpty(op->name);
        if (!m_stack.empty()) {
            if (m_stack.back() == position)
                break;
            pause_(m_stack.back(), op);
        }
        m_stack.push_back(position);
        attachTop_(op);
        break;
    }
    case OP::OP_POP:
        if (m_stack.empty())
            break;
        removeTop_(m_stack, op);
        if (!m_stack.empty())
            resumeTop_(op);
        break;
    // Removes menus until the named one is on top and resumes only that one: with MainMenu,
    // LevelMenu and RecipeMenu open, a rollback to MainMenu detaches the other two and never
    // resumes LevelMenu. If the name is not on the stack, the stack ends up empty and the menu is
    // opened afresh.
    case OP::OP_ROLLBACK: {
        if (isCurrentMenu(op->name.c_str()))
            break;
        bool found = false;
        while (!m_stack.empty()) {
            if (isCurrentMenu(op->name.c_str())) {
                resumeTop_(op);
                found = true;
                break;
            }
            removeTop_(m_stack, op);
        }
        if (!found) {
            const int position = findOrEmpty(op->name);
            m_stack.push_back(position);
            attachTop_(op);
        }
        break;
    }
    // Nothing is resumed along the way, and open dialogs stay where they are.
    case OP::OP_POP_ALL:
        while (!m_stack.empty())
            removeTop_(m_stack, op);
        break;
    // A dialog under the new one is paused, but a menu under the first dialog only loses its
    // input: it is not paused and goes on being updated unless the dialog blocks.
    case OP::OP_PUSH_POPUP: {
        const int position = findOrEmpty(op->name);
        if (!m_popups.empty()) {
            if (m_popups.back() == position)
                break;
            pause_(m_popups.back(), op);
        } else if (!m_stack.empty()) {
            pauseInput_(m_stack.back(), op);
        }
        // The flag lives in the registry entry, so it is set anew each time the dialog is opened.
        m_menus[position].blocking = op->blocking;
        m_popups.push_back(position);
        attach_(position, op);
        break;
    }
    case OP::OP_POP_POPUP:
        if (!m_popups.empty()) {
            removeTop_(m_popups, op);
            if (!m_popups.empty())
                resume_(m_popups.back(), op);
        }
        // Reached even when no dialog was open, so this record also gives back input that
        // holdTopForDialog took away.
        if (m_popups.empty() && !m_stack.empty())
            resumeInput_(m_stack.back(), op);
        break;
    case OP::OP_LANGUAGE_CHANGED:
        // The font caches are emptied before the texts are set again, so the new texts do not
        // reuse fonts from the old language. The loop covers all of m_stack, as covered menus stay
        // built and may show again without being rebuilt.
        DavevuVA::ClearFontEntities(nullptr);
        DavevuVA::ClearFonts(nullptr);
        for (size_t s = 0; s < m_stack.size(); ++s)
            l10n_(m_stack[s]);
        break;
    default:
        break;
    }
}

// Movies and textures.

std::shared_ptr<DavevuVA> MenuManager::allocFx(const std::string& path)
{
    // No path gives a controller without a movie. A failed load is not reported here; construct
    // notices it by the missing root.
    if (path.empty())
        return nullptr;
    std::shared_ptr<DavevuVA> fx = std::make_shared<DavevuVA>();
    fx->Load(path.c_str(), nullptr);
    fx->SetViewport(0, 0, 320, 480);
    return fx;
}

void MenuManager::construct(MenuAlise& entry)
{
    // The empty menu is one controller shared by all managers. It has no movie, and destruct
    // leaves it alone.
    if (entry.name.empty()) {
        static const std::shared_ptr<MenuBase> empty = std::make_shared<MenuBase>();
        entry.menu = empty;
        return;
    }
    // A built menu is left as it is, even in state 0; bringing back dropped textures is the work
    // of constructOnlyTextures.
    if (entry.menu)
        return;
    if (!entry.factory) {
        gameLog("MenuManager: menu %s has no constructor\n", entry.name.c_str());
        return;
    }
    entry.menu.reset(entry.factory());
    std::shared_ptr<DavevuVA> fx = allocFx(entry.path);
    if (fx && !fx->GetRoot()) {
        // The rest of the system assumes a loaded movie: such a menu is
        // built without one, as the empty menu is.
        gameLog("MenuManager: cannot load %s for menu %s\n", entry.path.c_str(),
                entry.name.c_str());
        fx.reset();
    }
    // The movie has to be in place before the textures are collected below, since
    // collectAllExportedTextures reads them from m_fx.
    entry.menu->setDavevuVa(entry.name, fx);
    entry.menu->m_manager = entry.manager;
    preloadAllExternalTextures(entry);
    collectAllExportedTextures(entry);
    entry.state = 2;
}

// Unloads the movie at once instead of leaving it to the last owner, because a running step may
// still hold the controller. Textures held in the sets remain until cleanupTextures.
void MenuManager::destruct(MenuAlise& entry)
{
    if (!entry.menu || entry.name.empty())
        return;
    if (entry.menu->m_fx)
        entry.menu->m_fx->Unload();
    entry.menu.reset();
    entry.state = 1;
}

void MenuManager::preloadAllExternalTextures(MenuAlise& entry)
{
    if (!entry.menu)
        return;
    MenuBase& menu = *entry.menu;
    // Cleared first, because constructOnlyTextures comes through here again with the same
    // controller and the hook fills the list anew.
    menu.m_preloadTextures.clear();
    menu.onPreloadExternalTextures();
    const int key = exportedKey(entry.group & 3);
    for (const std::string& name : menu.m_preloadTextures) {
        viz::video::ITexture* texture = SwfTextureLoader(name.c_str(), 0, 0, nullptr);
        // With key 0 the texture is still loaded, but no set takes a reference to it.
        if (texture && key != 0)
            holdTexture(key, texture);
    }
}

void MenuManager::addExportedTextures(DavevuVA& fx, std::set<viz::video::ITexture*>& into)
{
    swfplayer::array<viz::video::ITexture*> found;
    fx.GetAllExportedTextures(found);
    for (int i = 0; i < found.size(); ++i) {
        if (found[i])
            into.insert(found[i]);
    }
}

void MenuManager::addExportedTextures(const MenuAlise& entry, std::set<viz::video::ITexture*>& into)
{
    if (entry.menu && entry.menu->m_fx)
        addExportedTextures(*entry.menu->m_fx, into);
}

void MenuManager::collectAllExportedTextures(MenuAlise& entry)
{
    if (!entry.menu || !entry.menu->m_fx)
        return;
    const int key = exportedKey(entry.group);
    if (key == 0)
        return;
    std::set<viz::video::ITexture*> found;
    addExportedTextures(entry, found);
    for (viz::video::ITexture* texture : found)
        holdTexture(key, texture);
}

void MenuManager::holdTexture(int key, viz::video::ITexture* texture)
{
    // One reference per set: a texture found again in the same set is not grabbed twice, which
    // keeps the counts in cleanupTextures exact. Each grab is paired with a drop in
    // alsoRemoveTexturesFromOthers or the destructor.
    if (m_textures[key].insert(texture).second)
        texture->grab();
}

// Brings back a menu from state 0 and keeps its controller. The movie reloads its textures first,
// so that the ones collected afterwards are the new ones.
void MenuManager::constructOnlyTextures(MenuAlise& entry)
{
    if (!entry.menu)
        return;
    if (entry.menu->m_fx)
        entry.menu->m_fx->ReloadAllExportedTextures();
    entry.state = 2;
    preloadAllExternalTextures(entry);
    collectAllExportedTextures(entry);
    entry.menu->preload();
}

void MenuManager::destructOnlyTextures(MenuAlise& entry)
{
    if (!entry.menu || !entry.menu->m_fx)
        return;
    entry.menu->m_fx->DropAllExportedTextures();
    // Makes constructMenu_ reload the textures later instead of building the menu. A menu without
    // a movie returned earlier and keeps its state.
    entry.state = 0;
}

namespace
{

//! The textures the driver's cache holds, as pointers only, so a texture
//! that is gone is never touched.
std::set<viz::video::ITexture*> driverCache()
{
    std::set<viz::video::ITexture*> cached;
    viz::video::IVideoDriver* driver = swfTextureDriver();
    if (!driver)
        return cached;
    for (viz::u32 i = 0; i < driver->getTextureCount(); ++i)
        cached.insert(driver->getTextureByIndex(i));
    return cached;
}

} // namespace

// Goes through the whole registry, not just the stacks, since a preloaded menu that is not open
// still needs its textures.
std::set<viz::video::ITexture*> MenuManager::texturesInUse() const
{
    std::set<viz::video::ITexture*> inUse;
    for (const MenuAlise& entry : m_menus)
        addExportedTextures(entry, inUse);
    return inUse;
}

void MenuManager::cleanupTextures(int key)
{
    viz::video::IVideoDriver* driver = swfTextureDriver();
    // A movie's own bitmaps are held by the driver's cache alone while the
    // movie draws them, so the count cannot tell that they are in use.
    const std::set<viz::video::ITexture*> inUse = texturesInUse();
    const std::set<viz::video::ITexture*> cached = driverCache();
    // A copy, because alsoRemoveTexturesFromOthers erases from the sets while this loop runs.
    const std::set<viz::video::ITexture*> candidates = m_textures[key];
    for (viz::video::ITexture* texture : candidates) {
        if (inUse.count(texture))
            continue;
        // Counts the references known here, one for the cache and one per set. A texture in the
        // cache and in sets 1 and 2 should have 3; if it has 4, something else uses it and it
        // stays in its sets for a later cleanup.
        int holders = cached.count(texture) ? 1 : 0;
        for (const auto& set : m_textures)
            holders += static_cast<int>(set.second.count(texture));
        // Anyone else still holding it keeps it.
        if (texture->getReferenceCount() != holders)
            continue;
        // The cache lets go first, while the sets' references still keep the texture alive for
        // this call.
        if (cached.count(texture) && driver)
            driver->removeTexture(texture);
        // The last set to let go destroys it.
        alsoRemoveTexturesFromOthers(-1, texture);
    }
}

// Removes the texture from every set except key, or from all of them when key is -1. After the
// last drop the pointer may be dead, but the loop goes on only comparing its value, never reading
// through it.
void MenuManager::alsoRemoveTexturesFromOthers(int key, viz::video::ITexture* texture)
{
    for (auto& entry : m_textures) {
        if ((key == -1 || entry.first != key) && entry.second.erase(texture))
            texture->drop();
    }
}

// The group must be equal here, not just share a bit: group 1 leaves the PopupMenu with its group
// 3 alone. Controllers and movies stay, and only their textures are dropped.
void MenuManager::unloadAllMenuTextures(unsigned int group)
{
    for (size_t i = 1; i < m_menus.size(); ++i) {
        if (m_menus[i].group == group)
            destructOnlyTextures(m_menus[i]);
    }
    cleanupTextures(static_cast<int>(group));
}

// Also destroys menus that are still on a stack without removing them from it; resume_ builds such
// a menu again. The cleanup comes last, when the destroyed movies no longer count as users.
void MenuManager::unloadAllMenus(unsigned int group)
{
    for (size_t i = 1; i < m_menus.size(); ++i) {
        if (m_menus[i].group == group)
            destruct(m_menus[i]);
    }
    cleanupTextures(static_cast<int>(group));
}

void MenuManager::unloadMenu(const char* name)
{
    const int position = find(name);
    if (position >= 0)
        destruct(m_menus[position]);
}

// Here one shared bit is enough, so PopupMenu with group 3 is built for mask 1 as well as for mask
// 2.
void MenuManager::preloadAllRegisteredMenus(unsigned int mask)
{
    for (size_t i = 0; i < m_menus.size(); ++i) {
        if (m_menus[i].group & mask)
            construct(m_menus[i]);
    }
}

// Only adds steps to the loader; the menus are built when it runs them. With cleanGlyphs, the step
// that empties the glyph cache is added ahead of the menus.
void MenuManager::setupMenuLoader(unsigned int mask, Loader* loader, bool cleanGlyphs)
{
    if (!loader)
        return;
    if (cleanGlyphs)
        loader->addExternal("CleanUpGlphyCache", CleanUpGlyphCache, nullptr);
    for (const MenuAlise& entry : m_menus) {
        if (entry.group & mask)
            loader->addExternal(entry.name.c_str(), constructMenu_, this);
    }
}

void MenuManager::constructMenu_(void* manager, const char* name)
{
    MenuManager* self = static_cast<MenuManager*>(manager);
    // Looked up by name when the step runs, as a menu unregistered in the meantime would have
    // shifted the positions. A menu that is gone is skipped.
    const int position = self ? self->find(name) : -1;
    if (position < 0)
        return;
    MenuAlise& entry = self->m_menus[position];
    // A menu in state 2 is ready and needs nothing, so running the step twice does no harm.
    if (entry.state == 0)
        self->constructOnlyTextures(entry);
    else if (entry.state == 1)
        self->construct(entry);
}

// The parameters only fit the loader's callback form; neither is used.
void CleanUpGlyphCache(void* user, const char* name)
{
    DavevuVA::ClearGlyphTextureCaches(nullptr);
}
