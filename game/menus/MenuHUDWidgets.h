#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/IUpdatable.h"
#include "game/menus/HUDArrows.h"
#include "game/menus/HUDCountDown.h"
#include "game/menus/HUDIGM.h"
#include "game/menus/HUDProgress.h"
#include "game/menus/HUDStopWatch.h"
#include "game/menus/HUDVisualFeedback.h"
#include "game/menus/HUDWidget.h"
#include "swf/menufx/DavevuVA.h"

class Minigame;

//! The heads-up display of a running mini-game: the widgets the game shows
//! with one visibility bit each, masks saved by the pause menus, the cache
//! of the widgets' movies, and the common widgets every mini-game may use.
class MenuHUDWidgets : public DavevuVA::EventListener, public IUpdatable
{
public:
    MenuHUDWidgets() = default;
    ~MenuHUDWidgets() override;
    MenuHUDWidgets(const MenuHUDWidgets&) = delete;
    MenuHUDWidgets& operator=(const MenuHUDWidgets&) = delete;

    void OnEvent(DavevuVA::Event& /*event*/) override {}
    //! "openIGM" opens the in-game menu, "openMusic" the music chooser.
    void OnFSCommand(const char* command, const char* arguments) override;
    bool CanHandleEvent(DavevuVA::Event& /*event*/) override { return true; }

    //! Advances the movie and the hook of every shown widget.
    void update(long frameTime) override;
    //! Draws the movie of every shown widget, later ones on top.
    void draw() const;

    //! The cached movie of the file, loaded (hidden) on first use; null,
    //! with a log line and nothing cached, when the file does not load.
    std::shared_ptr<DavevuVA> load(const char* name);
    //! The first cached movie, in file-name order, holding a character of
    //! that instance name; null when none does.
    std::shared_ptr<DavevuVA> findByInstanceName(const char* name);

    //! Lists the widget shown, its movie reporting to the listener (this
    //! manager for null); its index, or 0 when null, already listed or the
    //! mask has no bit left for it.
    int addWidgetToGame(const std::shared_ptr<HUDWidget>& widget,
                        DavevuVA::EventListener* listener);
    //! A new plain widget over the cached movie holding the instance name,
    //! listed as above; the movie, or null (nothing listed) when no cached
    //! movie holds the name.
    std::shared_ptr<DavevuVA> addWidgetToGame(const char* instanceName,
                                              DavevuVA::EventListener* listener);
    //! Hides and unlists the widget; the mask is left as it is.
    void removeWidgetFromGame(const std::shared_ptr<HUDWidget>& widget);
    void removeAllWidgetsFromGame();
    //! addWidgetToGame for a common widget; for s_igm its bit is recorded.
    void useCommonHUD(const std::shared_ptr<HUDWidget>& widget, DavevuVA::EventListener* listener);
    void removeCommonHUD(const std::shared_ptr<HUDWidget>& widget);
    //! Creates the common widgets for the first game given; later calls do
    //! nothing until the HUD is unloaded.
    void initializeWidgetsForGame(Minigame* game);
    void initializeCommonHUDs();
    void uninitializeCommonHUDs();
    //! Removes every widget, unloads the cached movies, frees the textures
    //! only they held and resets the masks.
    void unloadAllHuds();

    //! Every listed widget shown, its movie's touch cursor resumed.
    void showAll();
    //! Every movie's touch cursor paused, nothing shown.
    void hideAll();
    //! The current mask saved on the stack, then hideAll (the pause menus).
    void saveStatesAndHideAll();
    //! Back to the mask on top of the stack, pausing and resuming the
    //! cursors of the widgets that change; nothing on an empty stack.
    void popStates();

    const std::vector<std::shared_ptr<HUDWidget>>& widgets() const { return m_widgets; }
    const std::map<std::string, std::shared_ptr<DavevuVA>>& movies() const { return m_movies; }
    bool hasCommonHUDs() const { return m_commonHUDs; }
    bool hasGame() const { return m_game != nullptr; }

    //! Masks saved by the pause menus; the last is the top.
    std::vector<uint32_t> m_savedMasks;
    //! Bit i set: the widget at index i is shown.
    uint32_t m_visibilityMask = 0;

    static const int s_maxWidgets = 32;

    static std::shared_ptr<HUDStopWatch> s_stopwatch;
    static std::shared_ptr<HUDProgress> s_progress;
    static std::shared_ptr<HUDVisualFeedback> s_feedback;
    static std::shared_ptr<HUDIGM> s_igm;
    static std::shared_ptr<HUDCountDown> s_countdown;
    static std::shared_ptr<HUDArrows> s_arrow;
    //! The bit of the in-game-menu button while it is listed, else 0.
    static uint32_t s_igmFlagBit;
    //! Every common widget released and the flag bit cleared (tests).
    static void resetStatics();

private:
    std::map<std::string, std::shared_ptr<DavevuVA>> m_movies;
    std::vector<std::shared_ptr<HUDWidget>> m_widgets;
    bool m_commonHUDs = false;
    //! Only tested against null.
    Minigame* m_game = nullptr;
};

//! Gathers the movie's exported textures for unloadAllHuds, each held until
//! it has been judged; null does nothing.
void collectAllExportedTextures(const std::shared_ptr<DavevuVA>& movie);
