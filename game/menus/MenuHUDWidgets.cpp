/*
 * Keeps the widgets of a running mini-game's display and the movies behind them. load caches
 * movies by file name, and addWidgetToGame lists a widget and sets the bit of its place in
 * m_visibilityMask. update and draw walk the list and skip the widgets whose bit is clear, while
 * hiding and showing also pause and resume the movies' touch cursors. The common widgets are
 * static and are built and released with the game's HUD, whereas the cached movies stay until
 * unloadAllHuds, which lets go of widgets, movies and textures in that order.
 */
#include "game/menus/MenuHUDWidgets.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MovieRoot.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/sound/SoundPlayer.h"
#include "game/text/Localisation.h"
#include "game/text/StringManager.h"
#include "swf/script/as_value.h"

std::shared_ptr<HUDStopWatch> MenuHUDWidgets::s_stopwatch;
std::shared_ptr<HUDProgress> MenuHUDWidgets::s_progress;
std::shared_ptr<HUDVisualFeedback> MenuHUDWidgets::s_feedback;
std::shared_ptr<HUDIGM> MenuHUDWidgets::s_igm;
std::shared_ptr<HUDCountDown> MenuHUDWidgets::s_countdown;
std::shared_ptr<HUDArrows> MenuHUDWidgets::s_arrow;
uint32_t MenuHUDWidgets::s_igmFlagBit = 0;

namespace
{

//! Textures of the movies being unloaded, each grabbed once while listed.
std::set<viz::video::ITexture*> s_textures;

//! The widget's movie hidden and no longer reporting to anyone.
void hideAndUnlisten(const HUDWidget& widget)
{
    // The movie stays in the cache after its widget goes, so a listener left set would still be
    // called, perhaps after its own end.
    if (const std::shared_ptr<DavevuVA>& movie = widget.getDavevuVA()) {
        utils::setRootVisible(*movie, false);
        movie->SetEventListener(nullptr);
    }
}

uint32_t bit(size_t index)
{
    // Index 3 gives 8. An index of 32 or more gives 0, because shifting a 32-bit value that far is
    // undefined.
    return index < static_cast<size_t>(MenuHUDWidgets::s_maxWidgets) ? 1u << index : 0u;
}

} // namespace

void collectAllExportedTextures(const std::shared_ptr<DavevuVA>& movie)
{
    if (!movie)
        return;
    std::set<viz::video::ITexture*> found;
    MenuManager::addExportedTextures(*movie, found);
    // A texture shared by two movies is grabbed only on its first insertion. unloadAllHuds drops
    // each one once and counts on exactly one hold from here.
    for (viz::video::ITexture* texture : found) {
        if (s_textures.insert(texture).second)
            texture->grab();
    }
}

MenuHUDWidgets::~MenuHUDWidgets()
{
    // Unloading asks the application hub for the driver and the menus, so the hub has to outlive
    // this object.
    unloadAllHuds();
}

void MenuHUDWidgets::resetStatics()
{
    s_stopwatch.reset();
    s_progress.reset();
    s_feedback.reset();
    s_igm.reset();
    s_countdown.reset();
    s_arrow.reset();
    s_igmFlagBit = 0;
}

std::shared_ptr<DavevuVA> MenuHUDWidgets::load(const char* name)
{
    const std::string key = name ? name : "";
    auto found = m_movies.find(key);
    if (found != m_movies.end() && found->second)
        return found->second;
    std::shared_ptr<DavevuVA> movie = std::make_shared<DavevuVA>();
    // A failure returns before the cache is written, so the next call for the same name tries
    // again.
    if (!movie->Load(key.c_str(), nullptr) || !movie->GetRoot()) {
        gameLog("MenuHUDWidgets: movie %s not loaded\n", key.c_str());
        return nullptr;
    }
    movie->SetViewport(0, 0, 320, 480);
    movie->Update(0, false);
    // The root stays hidden until addWidgetToGame shows it.
    utils::setRootVisible(*movie, false);
    m_movies[key] = movie;
    utils::processL10N(movie.get(), nullptr, nullptr);
    return movie;
}

std::shared_ptr<DavevuVA> MenuHUDWidgets::findByInstanceName(const char* name)
{
    if (!name)
        return nullptr;
    // No entry is null, since load stores a movie only once it has loaded with a root.
    for (const auto& entry : m_movies) {
        if (entry.second->Find(name))
            return entry.second;
    }
    return nullptr;
}

int MenuHUDWidgets::addWidgetToGame(const std::shared_ptr<HUDWidget>& widget,
                                    DavevuVA::EventListener* listener)
{
    if (!widget)
        return 0;
    const bool listed = std::find(m_widgets.begin(), m_widgets.end(), widget) != m_widgets.end();
    // The mask has one bit a widget: a widget beyond it could never show.
    if (!listed && m_widgets.size() >= static_cast<size_t>(s_maxWidgets)) {
        gameLog("MenuHUDWidgets: no room for a widget beyond %d\n", s_maxWidgets);
        return 0;
    }
    // Done for an already listed widget too: a second call changes its listener and shows its root
    // again, but adds no entry and leaves the mask alone.
    if (const std::shared_ptr<DavevuVA>& movie = widget->getDavevuVA()) {
        movie->SetEventListener(listener ? listener : this);
        utils::setRootVisible(*movie, true);
    }
    if (listed)
        return 0;
    m_widgets.push_back(widget);
    // The bit follows the place in the list: the fourth widget gets index 3 and sets 8 in the
    // mask.
    const int index = static_cast<int>(m_widgets.size()) - 1;
    m_visibilityMask |= bit(static_cast<size_t>(index));
    return index;
}

std::shared_ptr<DavevuVA> MenuHUDWidgets::addWidgetToGame(const char* instanceName,
                                                          DavevuVA::EventListener* listener)
{
    std::shared_ptr<DavevuVA> movie = findByInstanceName(instanceName);
    if (!movie) {
        gameLog("MenuHUDWidgets: no HUD movie holds %s\n", instanceName ? instanceName : "(null)");
        return nullptr;
    }
    addWidgetToGame(std::make_shared<HUDWidget>(movie), listener);
    return movie;
}

void MenuHUDWidgets::removeWidgetFromGame(const std::shared_ptr<HUDWidget>& widget)
{
    auto found = std::find(m_widgets.begin(), m_widgets.end(), widget);
    if (found == m_widgets.end())
        return;
    // Comes before the erase, which would invalidate both the iterator and an argument that refers
    // to an element of m_widgets.
    hideAndUnlisten(*widget);
    m_widgets.erase(found);
}

void MenuHUDWidgets::removeAllWidgetsFromGame()
{
    // m_game marks that a HUD is set up, so a second call returns here.
    if (!m_game)
        return;
    for (const std::shared_ptr<HUDWidget>& widget : m_widgets)
        hideAndUnlisten(*widget);
    m_widgets.clear();
    // The list has let go of the common widgets by now, so this gives up the manager's remaining
    // hold on them. Their movies stay cached for the next game.
    uninitializeCommonHUDs();
    m_game = nullptr;
}

void MenuHUDWidgets::useCommonHUD(const std::shared_ptr<HUDWidget>& widget,
                                  DavevuVA::EventListener* listener)
{
    if (!widget)
        return;
    const int index = addWidgetToGame(widget, listener);
    if (widget == s_igm)
        s_igmFlagBit = bit(static_cast<size_t>(index));
}

void MenuHUDWidgets::removeCommonHUD(const std::shared_ptr<HUDWidget>& widget)
{
    // The first test keeps a null widget from matching an s_igm that has not been created.
    if (widget && widget == s_igm)
        s_igmFlagBit = 0;
    removeWidgetFromGame(widget);
}

void MenuHUDWidgets::initializeWidgetsForGame(Minigame* game)
{
    // The first game keeps the HUD until removeAllWidgetsFromGame clears m_game.
    if (m_game)
        return;
    initializeCommonHUDs();
    m_game = game;
}

void MenuHUDWidgets::initializeCommonHUDs()
{
    if (m_commonHUDs)
        return;
    m_commonHUDs = true;
    s_stopwatch = std::make_shared<HUDStopWatch>(load("gfx/2d/InGameMenu/Clock.S"));
    s_progress = std::make_shared<HUDProgress>(load("gfx/2d/InGameMenu/Progress.S"));
    s_feedback = std::make_shared<HUDVisualFeedback>(load("gfx/2d/InGameMenu/GameScore2.S"));
    s_feedback->preload();
    s_igm = std::make_shared<HUDIGM>(load("gfx/2d/InGameMenu/IGM_ICON.S"));
    // If the movie did not load, the widget has none and this set-up is skipped.
    if (DavevuVA* igm = s_igm->getDavevuVA().get()) {
        // The cache outlives a single game, so the movie may come back at the frame where an
        // earlier game left it.
        utils::rewind(*igm, swfplayer::character::PLAY);
        if (IsFW2())
            igm->InvokeASCallback("IGM", "hideMusicMenu", nullptr, 0);
    }
    s_countdown = std::make_shared<HUDCountDown>(load("gfx/2d/InGameMenu/Countdown.S"));
    if (DavevuVA* countdown = s_countdown->getDavevuVA().get()) {
        const StringManager* strings = Application::GetInstance()->m_Strings;
        // Without a string manager the language of pack 0 is used.
        const swfplayer::as_value language(
            StringManager::getLangStr(strings ? strings->currentPack : 0));
        countdown->InvokeASCallback("count", "setGo", &language, 1);
    }
    s_arrow = std::make_shared<HUDArrows>();
}

void MenuHUDWidgets::uninitializeCommonHUDs()
{
    if (!m_commonHUDs)
        return;
    m_commonHUDs = false;
    s_stopwatch.reset();
    s_progress.reset();
    s_feedback.reset();
    // The cursor must be detached before the reset, which gives up the widget that leads to the
    // movie.
    if (s_igm)
        MenuCursorUpdater::detach(s_igm->getDavevuVA());
    s_igm.reset();
    s_countdown.reset();
    s_arrow.reset();
}

void MenuHUDWidgets::unloadAllHuds()
{
    // Runs while the movies are still loaded, because hiding a widget reaches into its movie's
    // root.
    removeAllWidgetsFromGame();
    for (auto& entry : m_movies) {
        // Gathered before Unload, so the extra hold keeps the textures alive until they are judged
        // below.
        collectAllExportedTextures(entry.second);
        entry.second->Unload();
    }
    m_movies.clear();
    m_visibilityMask = 0;
    s_igmFlagBit = 0;
    m_savedMasks.clear();
    // Free only what nothing but the driver's cache (and our own hold)
    // still holds.
    Application* hub = Application::GetInstance();
    viz::video::IVideoDriver* driver = hub->videoDriver();
    if (!driver)
        driver = swfTextureDriver();
    for (viz::video::ITexture* texture : s_textures) {
        // A count of 2 is the driver's cache plus the hold taken in collectAllExportedTextures. At
        // 3 something else still uses the texture, so only our hold is given up.
        if (driver && texture->getReferenceCount() == 2) {
            driver->removeTexture(texture);
            if (hub->m_Menus)
                hub->m_Menus->alsoRemoveTexturesFromOthers(-1, texture);
        }
        // Dropped last, so the pointer is still valid when the other menus are told to forget the
        // texture. It runs without a driver too, to balance the grab.
        texture->drop();
    }
    s_textures.clear();
}

void MenuHUDWidgets::showAll()
{
    // Starting from zero leaves bits only for widgets now in the list.
    m_visibilityMask = 0;
    for (size_t i = 0; i < m_widgets.size(); ++i) {
        MenuCursorUpdater::resume(m_widgets[i]->getDavevuVA());
        m_visibilityMask |= bit(i);
    }
}

void MenuHUDWidgets::hideAll()
{
    // The list and the movies' roots stay as they are; the empty mask alone stops update and draw.
    for (const std::shared_ptr<HUDWidget>& widget : m_widgets)
        MenuCursorUpdater::pause(widget->getDavevuVA());
    m_visibilityMask = 0;
}

void MenuHUDWidgets::saveStatesAndHideAll()
{
    // Saved before hideAll clears it, so saves can nest: with mask 5, two calls stack 5 and 0, and
    // two popStates bring back 0, then 5.
    m_savedMasks.push_back(m_visibilityMask);
    hideAll();
}

void MenuHUDWidgets::popStates()
{
    if (m_savedMasks.empty())
        return;
    const uint32_t saved = m_savedMasks.back();
    if (saved != m_visibilityMask) {
        for (size_t i = 0; i < m_widgets.size(); ++i) {
            const uint32_t b = bit(i);
            // Only differing bits touch a cursor: going from mask 4 to a saved 5 resumes widget 0
            // and leaves widget 2 alone.
            if ((saved & b) == (m_visibilityMask & b))
                continue;
            if (m_visibilityMask & b)
                MenuCursorUpdater::pause(m_widgets[i]->getDavevuVA());
            else
                MenuCursorUpdater::resume(m_widgets[i]->getDavevuVA());
        }
        m_visibilityMask = saved;
    }
    // Popped even when the mask already matches, so each save is paired with one popStates.
    m_savedMasks.pop_back();
}

void MenuHUDWidgets::update(long frameTime)
{
    // A hook may change the list or the mask: both are read afresh.
    for (size_t i = 0; i < m_widgets.size() && m_visibilityMask; ++i) {
        if (!(m_visibilityMask & bit(i)))
            continue;
        // A copy of the handle, which keeps the widget alive if its own hook unlists it. The movie
        // is advanced first, so the hook sees it at the new time.
        const std::shared_ptr<HUDWidget> widget = m_widgets[i];
        if (const std::shared_ptr<DavevuVA>& movie = widget->getDavevuVA())
            movie->Update(static_cast<int>(frameTime), false);
        widget->onUpdate(frameTime);
    }
}

void MenuHUDWidgets::draw() const
{
    for (size_t i = 0; i < m_widgets.size() && m_visibilityMask; ++i) {
        if (!(m_visibilityMask & bit(i)))
            continue;
        if (const std::shared_ptr<DavevuVA>& movie = m_widgets[i]->getDavevuVA())
            movie->Render();
    }
}

// Reached by movies whose widget was listed with a null listener, since addWidgetToGame then sets
// this manager. Opening the in-game menu also tells the sound player, while opening the music menu
// does not.
void MenuHUDWidgets::OnFSCommand(const char* command, const char*)
{
    if (!command)
        return;
    Application* hub = Application::GetInstance();
    if (std::strcmp(command, "openIGM") == 0) {
        if (hub->m_Menus)
            hub->m_Menus->pushMenu("IGM");
        if (hub->m_SoundPlayer)
            hub->m_SoundPlayer->EnterIGM();
    } else if (std::strcmp(command, "openMusic") == 0) {
        if (hub->m_Menus)
            hub->m_Menus->pushMenu("MusicMenu");
    }
}
