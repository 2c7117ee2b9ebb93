#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "game/minigame/Baking/HUDBakingCount.h"
#include "game/minigame/Baking/HUDFireBar.h"
#include "game/minigame/Baking/HUDFireBarListener.h"
#include "game/minigame/Baking/HUDSwitchKnob.h"
#include "game/minigame/Baking/HUDSwitchKnobListener.h"
#include "game/minigame/Minigame.h"

namespace viz
{
namespace video
{
class ITexture;
}
} // namespace viz

//! The oven game: the knob switches the oven on and sets its heat to the
//! size of each fire the fire bar carries to its marker; the food browns
//! by cook time, which a wrong heat pushes on or holds back.
class Baking : public Minigame
{
public:
    //! The food's doneness; 5 changes nothing on screen.
    enum STATE
    {
        Fresh = 0,
        Normal,
        Perfect,
        Fume,
        Singe,
        None
    };
    //! A fire's size; the heat it asks for.
    enum FIRE_TYPE
    {
        Small = 1,
        NormalFire = 2,
        Large = 3
    };
    struct LEVEL
    {
        int length = 0;
        int start = 0;
        int fire = Small;
    };
    struct OVEN
    {
        GameObjectHandle obj, smallSmoke, normalSmoke, largeSmoke;
        viz::scene::ISceneNode* button = nullptr;
        std::string closeIdleAnim[5];
        std::string openAnim, closeAnim;
    };
    struct BAKEING_FOOD
    {
        GameObjectHandle obj;
        viz::scene::ISceneNode* meshNode = nullptr;
        //! Fresh, normal, perfect, fume, singe.
        std::string textures[5];
        viz::video::ITexture* loaded[5] = {};
        //! Idle, start, fresh, normal, perfect, fume, singe, move-out.
        std::string clips[8];
        viz::scene::ISceneNode* position = nullptr;
    };
    //! The knob's centre on screen.
    static const int CentreX = 400;
    static const int CentreY = 242;
    //! The most fires a script may ask for.
    static const int MaxLevels = 1000;

    static Minigame* create();
    Baking();
    ~Baking() override;

    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int uninit() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void onEndingInit() override;

    //! The rank by the number of BAD events.
    static int rankForBads(int bads);
    //! Appends count slices of at least minimum and at most maximum summing
    //! to total rounded up to whole 1000 ms units; false, nothing dealt,
    //! when the rules leave no room (or count is below 1).
    static bool slice(std::vector<float>& out, float total, int count, float minimum,
                      float maximum);
    //! The fires of the slices in order, never one size twice running.
    static std::list<LEVEL> schedule(const std::vector<float>& slices);
    //! The oven time of the rules: the fires' time and the bar's crossing.
    static int totalTimeFor(int total, int barSpeed, float lastSlice);
    //! The direction of the point about the knob's centre, degrees [0, 360).
    static float knobAngle(int x, int y);
    //! The turn from a to b brought into [-180, 180]; clockwise positive.
    static float turn(float a, float b);
    //! Whole pixels from the knob's centre.
    static int knobDistance(int x, int y);
    //! The heat of a knob value.
    static int heatOf(int knobValue);
    //! The doneness of a cook time for the band length.
    static int stateFor(int cookTime, int duration);
    //! The animation event callback of the oven.
    static void playSfx(const char* text);
    //! Counts the oven's sizzle events; the first of a game is silent.
    static int ovenOpenTimes;

    //! Reads the rules and deals the fires; false refuses.
    bool loadRules();
    bool loadOven();
    bool loadFood();
    //! The baking step of phases 3 to 6.
    void bakingStep(int dt);
    void updateOven();
    void updateKnob(long dt);
    bool isTurned(long dt);
    void updateLevel(int dt);
    void setSmoke();
    void updateFoodState();
    void checkFinished();
    void checkSoundStatus();
    //! Shows or hides a widget's movie.
    static void showWidget(const std::shared_ptr<HUDWidget>& widget, bool visible);

    int m_judge = 2;
    bool m_finished = false;
    int m_cursor[2] = {0, 0};
    int m_prevCursor[2] = {0, 0};
    bool m_touching = false;
    bool m_wasTouching = false;
    int m_phase = 0;
    int m_knobDelay = 0;
    bool m_dragStarted = false;
    int m_firstPos[2] = {0, 0};
    int m_foodState = Fresh;
    int m_shownFoodState = None;
    OVEN m_oven;
    BAKEING_FOOD m_food;
    int m_stateDuration[6] = {};
    int m_ovenTime = 0;
    int m_cookTime = 0;
    int m_cookAdjust = 0;
    int m_levelCount = 0;
    int m_punishOverTime = 0;
    int m_punishLowerTime = 0;
    int m_totalTime = 0;
    int m_barSpeed = 0;
    std::list<LEVEL> m_levels;
    int m_heat = 0;
    int m_prevHeat = 0;
    //! The heat pair whose clip was started last; the clip starts once a change.
    int m_clipPair[2] = {0, 0};
    int m_knobValue = 0;
    std::shared_ptr<HUDSwitchKnob> m_knob;
    HUDSwitchKnobListener m_knobListener;
    std::shared_ptr<HUDFireBar> m_fireBar;
    HUDFireBarListener m_fireBarListener;
    std::shared_ptr<HUDBakingCount> m_bakingCount;
    int m_deadline = 0;
    float m_progress = 0.f;
    float m_progressStep = 0.f;
};
