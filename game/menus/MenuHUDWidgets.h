#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"
#include "game/core/IUpdatable.h"
#include "swf/menufx/DavevuVA.h"

class Minigame;

//! One HUD widget and the movie it shows (none for the arrows).
class HUDWidget
{
public:
    HUDWidget() = default;
    explicit HUDWidget(std::shared_ptr<DavevuVA> movie) : m_Movie(std::move(movie)) {}
    virtual ~HUDWidget() {}
    virtual void onUpdate(long /*ms*/) {}
    virtual void onPreloadAllText() {}

    void setDavevuVA(std::shared_ptr<DavevuVA> movie) { m_Movie = std::move(movie); }
    const std::shared_ptr<DavevuVA>& getDavevuVA() const { return m_Movie; }

    std::shared_ptr<DavevuVA> m_Movie;

protected:
    //! Calls the function on the character of the movie; nothing without one.
    void invoke(const char* character, const char* method, const swfplayer::as_value* arguments,
                int count);
};

//! The time left of a timed mini-game, on the character "StopWatch".
class HUDStopWatch : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
    virtual void setTime(long ms);
};

//! The GREAT, GOOD and BAD prompts of the movie "GameScore2.S".
class HUDVisualFeedback : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
    virtual void setGreatPrompt(const char* text);
    virtual void setGoodPrompt(const char* text);
    virtual void setBadPrompt(const char* text);
    //! Shows the prompt of the kind at the position; null text keeps the
    //! one last set for the kind.
    virtual void prompt(const char* text, const viz::core::position2d<viz::s32>& position,
                        const char* kind);
    void great(const viz::core::position2d<viz::s32>& position);
    void good(const viz::core::position2d<viz::s32>& position);
    void bad(const viz::core::position2d<viz::s32>& position);

private:
    //! Gives the movie's function of one kind's prompt its text.
    void setPrompt(const char* method, const char* text);
};

//! The start countdown: a sheet of (time, action) pairs played one a step
//! as its clock reaches them. Actions 4 to 1 show "Three", "Two", "One" and
//! "Go" with their sounds; any other only ends its pair.
class HUDCountDown : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
    //! Adds the pairs up to the time -1 and restarts the clock at 0.
    void setTimeSheet(const int* sheet);
    //! Advances the clock while pairs are pending and plays at most the
    //! earliest one that is due.
    void incTime(long ms);
    //! The countdown is over when nothing is pending.
    bool hasPendingActions() const { return !m_TimeSheet.empty(); }
    long getClock() const { return m_Clock; }

private:
    typedef std::pair<long, int> Action;
    //! Earliest time first; equal times by smaller action.
    std::priority_queue<Action, std::vector<Action>, std::greater<Action>> m_TimeSheet;
    long m_Clock = 0;
};

//! The in-game-menu button; its movie's FS commands reach the HUD manager.
class HUDIGM : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
};

//! The kinds of 3-D hint arrow, each with its own model.
enum ARROW_TYPE
{
    ARROW_ROTATE = 0,
    ARROW_VERTICAL = 1,
    ARROW_HORIZONTAL = 2,
    ARROW_UP_TO_DOWN = 4,
    ARROW_DETACH = 5,
    ARROW_FOUR_DIRECTIONS = 6,
    ARROW_TWO_DIRECTIONS = 7,
    ARROW_3D_ROTATE = 8,
    ARROW_1D_ROTATE = 11
};

//! The 3-D hint arrows; they live in the scene, so the widget has no movie.
class HUDArrows : public HUDWidget
{
public:
    HUDArrows() = default;
    //! Shows the arrow of the type at the position of the running
    //! mini-game's frame, turned by the angles (radians), and plays it.
    virtual void showArrow(ARROW_TYPE /*type*/, const viz::core::vector3df& /*position*/,
                           bool /*loop*/, float /*x*/, float /*y*/, float /*z*/)
    {}
    //! Stops and hides the arrow; nothing when it is not shown.
    virtual void stopArrow(ARROW_TYPE /*type*/) {}
    virtual bool isAnimEnd(ARROW_TYPE /*type*/) const { return true; }
};

//! The progress meter of a mini-game.
class HUDProgress : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
    //! At 0 at once.
    virtual void reset() {}
    //! Moves to the percent over 500 ms.
    virtual void setPercentMesureByHandred(int /*percent*/) {}
};

//! The heads-up display of a running mini-game: the widgets the game shows
//! with one visibility bit each, the cache of the widgets' movies, and the
//! common widgets every mini-game may use.
class MenuHUDWidgets : public DavevuVA::EventListener, public IUpdatable
{
public:
    MenuHUDWidgets() = default;
    ~MenuHUDWidgets() override;
    MenuHUDWidgets(const MenuHUDWidgets&) = delete;
    MenuHUDWidgets& operator=(const MenuHUDWidgets&) = delete;

    void OnEvent(DavevuVA::Event& /*event*/) override {}
    void OnFSCommand(const char* /*command*/, const char* /*arguments*/) override {}
    bool CanHandleEvent(DavevuVA::Event& /*event*/) override { return true; }

    //! Advances the movie and the hook of every shown widget.
    void update(long frameTime) override;
    //! Draws the movie of every shown widget, later ones on top.
    void draw() const;

    //! The cached movie of the file, loaded (hidden) on first use.
    std::shared_ptr<DavevuVA> load(const char* name);

    //! Lists the widget shown, its movie reporting to the listener (this
    //! manager for null); its index, or 0 when null or already listed.
    int addWidgetToGame(const std::shared_ptr<HUDWidget>& widget,
                        DavevuVA::EventListener* listener);
    //! Hides and unlists the widget; the mask is left as it is.
    void removeWidgetFromGame(const std::shared_ptr<HUDWidget>& widget);
    //! Lists a plain widget over the cached movie holding a character of
    //! that instance name, its events going to the listener; that movie, or
    //! null with a log line when no cached movie holds one.
    std::shared_ptr<DavevuVA> addWidgetToGame(const char* instanceName,
                                              DavevuVA::EventListener* listener);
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

    const std::vector<std::shared_ptr<HUDWidget>>& widgets() const { return m_widgets; }
    const std::map<std::string, std::shared_ptr<DavevuVA>>& movies() const { return m_movies; }
    bool hasCommonHUDs() const { return m_commonHUDs; }

    //! Bit i set: the widget at index i is shown.
    uint32_t m_visibilityMask = 0;

    static std::shared_ptr<HUDStopWatch> s_stopwatch;
    static std::shared_ptr<HUDVisualFeedback> s_feedback;
    static std::shared_ptr<HUDIGM> s_igm;
    static std::shared_ptr<HUDCountDown> s_countdown;
    static std::shared_ptr<HUDArrows> s_arrow;
    static std::shared_ptr<HUDProgress> s_progress;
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
