#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/core/IUpdatable.h"
#include "game/menus/MenuEffectRender.h"
#include "game/menus/OP.h"

class DavevuVA;
class Loader;
class MenuBase;

namespace viz::video
{
class ITexture;
}

namespace swfplayer
{
template <class T> class array;
}

//! The owner of every menu controller: the registry of menus (name, movie,
//! factory, loading group), the main stack and the popup stack of registry
//! positions, and the queue of menu operations applied at the next update.
//! It also builds and unloads the menus' movies and tracks their textures
//! per loading group.
class MenuManager : public IUpdatable, public IDrawable
{
public:
    typedef MenuBase* (*Factory)();

    //! One registry entry.
    struct MenuAlise
    {
        //! Loading groups: 1 front-end, 2 running game, 4 splash.
        unsigned int group = 0;
        //! 1 registered, 2 built, 0 built with its exported textures dropped.
        int state = 1;
        std::string name;
        std::string path;
        Factory factory = nullptr;
        bool blocking = false;
        std::shared_ptr<MenuBase> menu;
        MenuManager* manager = nullptr;
    };

    //! One row of the registry the constructor builds.
    struct Registration
    {
        const char* name;
        const char* path;
        Factory factory;
        unsigned int group;
    };
    //! The menus registered at construction, after the empty entry.
    static const std::vector<Registration>& registrations();

    MenuManager();
    ~MenuManager() override;
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    void update(long frameTime) override;
    void draw() const override;
    int getDrawingLayer() const override { return 1; }

    // Queued operations, applied at the next update.
    void switchMenu(const char* name, void* userData = nullptr, unsigned long size = 0);
    void pushMenu(const char* name, void* userData = nullptr, unsigned long size = 0);
    void pushEmptyMenu(void* userData = nullptr, unsigned long size = 0);
    void popMenu(void* userData = nullptr, unsigned long size = 0);
    void rollbackTo(const char* name, void* userData = nullptr, unsigned long size = 0);
    void popAllMenus(void* userData = nullptr, unsigned long size = 0);
    void pushPopupMenu(const char* name, bool blocking, void* userData = nullptr,
                       unsigned long size = 0);
    void popPopupMenu(void* userData = nullptr, unsigned long size = 0);
    void notifyLanguagePackChanged();

    void registerMenu(const char* name, const char* path, Factory factory, unsigned int group);
    //! A menu on either stack stays registered (log line); the positions
    //! behind the removed entry move down on both stacks.
    void unregisterMenu(const char* name);
    bool isRegistered(const char* name) const { return find(name) >= 0; }
    bool isCurrentMenu(const char* name) const;

    // Movies, textures and loading.
    static std::shared_ptr<DavevuVA> allocFx(const std::string& path);
    //! Adds the movie's exported textures (none null) to the set.
    static void addExportedTextures(DavevuVA& fx, std::set<viz::video::ITexture*>& into);
    void construct(MenuAlise& entry);
    void destruct(MenuAlise& entry);
    void constructOnlyTextures(MenuAlise& entry);
    void destructOnlyTextures(MenuAlise& entry);
    void preloadAllExternalTextures(MenuAlise& entry);
    void collectAllExportedTextures(MenuAlise& entry);
    //! Removes the set's textures that only the driver's cache and the
    //! sets still hold, from the driver and from every set.
    void cleanupTextures(int key);
    void alsoRemoveTexturesFromOthers(int key, viz::video::ITexture* texture);
    void unloadAllMenuTextures(unsigned int group);
    void unloadAllMenus(unsigned int group);
    void unloadMenu(const char* name);
    void preloadAllRegisteredMenus(unsigned int mask);
    void setupMenuLoader(unsigned int mask, Loader* loader, bool cleanGlyphs);
    //! The loader step that builds one menu; manager is the MenuManager.
    static void constructMenu_(void* manager, const char* name);

    // Read access for the game and tests.
    const std::vector<MenuAlise>& menus() const { return m_menus; }
    const std::vector<int>& stack() const { return m_stack; }
    const std::vector<int>& popups() const { return m_popups; }
    size_t queuedOps() const { return m_ops.size(); }
    const std::map<int, std::set<viz::video::ITexture*>>& textures() const { return m_textures; }
    //! The first entry of that name, or -1.
    int find(const char* name) const;
    //! The controller on top of the main stack, or null.
    MenuBase* currentMenu() const;
    //! Whether the controller of that serial is on either stack.
    bool isOpen(unsigned long serial) const;
    //! A dialog is asked for over the top menu: from now on the menu hears
    //! neither touches nor its movie's commands, until the dialogs close.
    //! Answers the menu's serial, 0 without a menu.
    unsigned long holdTopForDialog();

    //! Records applied in one update at most; the rest wait for the next.
    static constexpr size_t s_maxOpsPerPass = 256;

    //! While set (by the loading state), update returns at once.
    bool m_suspended = false;

    //! Forgets that an update happened, so that nothing is drawn until the
    //! next one (for a fresh run in tests).
    static void resetDrawMark();

private:
    void queue(const OP& op);
    //! Shows the save store's next notice when the player can read it at
    //! leisure: over a front-end menu other than the language menu (not
    //! over the splash, a game or a section), with no dialog up and no menu
    //! change pending.
    void tellSaveNotice();
    //! Tells the menu on top when the save store has replaced the save.
    void followSaveReplacement();
    void handleMenuOps();
    int findOrEmpty(const std::string& name);
    void pause_(int position, const OP* op);
    void resume_(int position, const OP* op);
    //! Resumes the top of the main stack, held while a dialog is up.
    void resumeTop_(const OP* op);
    //! Attaches the top of the main stack, held while a dialog is up.
    void attachTop_(const OP* op);
    //! A dialog is up: the top of the main stack hears nothing.
    void holdUnderDialog_(const OP* op);
    void detach_(int position, const OP* op);
    void pauseInput_(int position, const OP* op);
    void resumeInput_(int position, const OP* op);
    void update_(int position, long frameTime);
    void draw_(int position, bool front) const;
    void l10n_(int position);
    void attach_(int position, const OP* op);
    //! Applies one queued record.
    void apply(const OP* op);
    //! Puts the texture into the set of the key, which then holds a
    //! reference to it until it leaves the set.
    void holdTexture(int key, viz::video::ITexture* texture);
    //! The exported textures of every built movie.
    std::set<viz::video::ITexture*> texturesInUse() const;
    //! Takes the top menu off the main or the popup stack.
    void removeTop_(std::vector<int>& stack, const OP* op);
    //! Adds the exported textures of the entry's movie, if built, to the set.
    static void addExportedTextures(const MenuAlise& entry, std::set<viz::video::ITexture*>& into);

    std::vector<MenuAlise> m_menus;
    std::vector<int> m_stack;
    std::vector<int> m_popups;
    // A deque keeps the record a hook holds in place while hooks queue more.
    std::deque<OP> m_ops;
    //! The record being applied, -1 outside the pass; earlier ones are done.
    long m_handling = -1;
    MenuEffectRender m_defaultEffect;
    MenuEffectRender* m_frontEffect;
    MenuEffectRender* m_backEffect;
    std::map<int, std::set<viz::video::ITexture*>> m_textures;
    //! The save store's replacements the menus have followed.
    int m_saveReplacements = 0;
};

//! The loader step that resets the glyph texture caches of the default
//! player context; both arguments are ignored.
void CleanUpGlyphCache(void* user, const char* name);
