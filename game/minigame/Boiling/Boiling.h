#pragma once

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/aabbox3d.h"
#include "engine/core/vector3d.h"
#include "game/minigame/CChannelSoundCtrl.h"
#include "game/minigame/Minigame.h"

class BlinkAnimator;
class CollectMeshSceneNode;
class DavevuVA;

namespace viz
{
namespace video
{
class ITexture;
}
} // namespace viz

//! The pot game: the lid put on heats the water, taken off cools it; the
//! boiling score grows while the temperature stays in the band, food that
//! sticks to the bottom is freed by stirring with the ladle, and a score of
//! 15 wins.
class Boiling : public Minigame
{
public:
    //! Temperature, boiling score, lid and sticking.
    class CBoiler
    {
    public:
        virtual ~CBoiler() = default;
        //! One 500 ms step of the boiling score.
        void UpdateScore();

        Boiling* m_owner = nullptr;
        float m_temperature = 4.5f;
        float m_boilScore = 0.f;
        bool m_lidOff = false;
        bool m_stuck = false;
        int m_nextStep = 500;
        int m_stickTime = 0;
    };
    //! The timed judgements; times are game ticks.
    struct STScoreManager
    {
        //! The band crossings at 7.5 and 12.5.
        void setTemperature(float temperature, Boiling& game);

        int m_goodTime = 0;
        bool m_goodGiven = false;
        int m_badTime = 0;
        int m_stickReminder = 0;
        int m_unstickGreatTime = 0;
        float m_lastTemperature = 0.f;
        bool m_firstJudgement = true;
    };
    //! Objects animated by temperature band: 2 hot, 1 mid, 0 low.
    struct STTemperatorAnimUnit
    {
        //! With an empty clip the object is shown or hidden instead.
        static void setAnimor(const std::string& clip, const GameObjectHandle& object, bool on);
        void setTemperatorState(int band);

        GameObjectHandle m_objHi, m_objMid, m_objLow;
        std::string m_clipHi, m_clipMid, m_clipLow;
        int m_band = 0;
        int m_pending = -1;
        int m_pendingTime = 0;
    };
    //! One food piece of the soup.
    struct STBoilingUnit
    {
        //! Heating; the texture stage follows the heat received.
        void addBurnCounr(float heat, int tick);
        //! The stage a heat shows with n textures; -1 none.
        static int stageFor(float heat, int n);

        CollectMeshSceneNode* m_node = nullptr;
        int m_unit = 0;
        GameObjectHandle m_object;
        float m_heat = 0.f;
        float m_spin[3] = {0.f, 0.f, 0.f};
        float m_angles[3] = {0.f, 0.f, 0.f};
        int m_pathIndex = 0;
        viz::core::vector3df m_position;
        float m_speed = 0.f;
        std::vector<viz::core::vector3df> m_path;
        bool m_loop = true;
        std::vector<viz::video::ITexture*> m_textures;
        bool m_sunk = false;
        bool m_sticking = false;
        int m_textureIndex = -1;
    };
    //! The screen point passed with every judgement.
    static const viz::core::position2d<viz::s32> c_posShowPoint;
    //! Set by the lid's event when it has closed.
    static bool c_bLidIsClosedOk;
    //! The most food pieces and textures a script may ask for.
    static const int MaxPieces = 256;
    static const int MaxTextures = 32;

    static Minigame* create();
    Boiling();
    ~Boiling() override;

    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& touches) override;
    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int uninit() override { return 0; }
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    void onWaitingForScoreEndUpdate(long) override {}
    bool update(long dt) override;
    void timeOver() override { m_timeOver = true; }
    void onEpilogueInit() override;
    bool onEpilogueUpdate(long dt) override;
    void initialInit() override;

    //! The lid's animation event.
    static void LidOnPortEnt(const char* text);
    void PlayLidOff();
    bool CheckGrabLid();
    bool CheckGrabLadle();
    bool NeedBreakUpdate();
    void StickFood();
    void UnstickFood();
    void ShowScore();
    void PlaySoupByTemperature(float temperature, long dt, bool quiet);
    void showLidGlow();
    void showLidOffGlow();
    bool initTemperatorAnimotor();
    bool initBoilingObjects();
    //! Shows or hides the kitchen's own pot, "Pot" of the kitchen scene.
    void showKitchenPot(bool visible);
    //! The drawing node of the pieces of the name; null for an object
    //! without a mesh node.
    CollectMeshSceneNode* getSceneNodeByName(const std::string& name,
                                             const GameObjectHandle& object);
    //! One frame of a soup piece.
    void updatePiece(STBoilingUnit& unit, float temperature, long dt, bool quiet, float step,
                     float target);
    //! Plays the sound of the table name on the channel; 0 stops it.
    void channel(long index, const char* name);
    //! The swirl's step in degrees for the frame; the speed fades.
    static float swirl(float& speed, float decay, long dt);
    //! The rank of a won game of the kind.
    static int rankFor(int progress, int type, int playTime, int costTime, int limit);

    int m_state = 0;
    bool m_timeOver = false;
    GameObjectHandle m_pot, m_pot2, m_lid, m_ladle, m_ladleGlow;
    std::vector<STBoilingUnit> m_units;
    std::list<STTemperatorAnimUnit> m_temperators;
    float m_top = 0.f, m_bottom = 0.f, m_radius = 0.f, m_centerX = 0.f, m_centerY = 0.f;
    float m_rotateSpeed = 0.f, m_rotateDes = 0.f;
    float m_stirSpeed = 0.f;
    std::shared_ptr<DavevuVA> m_tempMovie;
    float m_shownTemperature = 0.f;
    int m_timeLimit = 0;
    CBoiler m_boiler;
    int m_clock = 0;
    int m_playClock = 0;
    int m_stirEnd = 0;
    int m_redBubbleTime = 0;
    viz::core::aabbox3df m_lidBox;
    int m_touchId = -1;
    int m_touchStart[2] = {0, 0};
    int m_touchEnd[2] = {0, 0};
    bool m_touchReleased = false;
    int m_touchPhase = -1;
    int m_touchCount = 0;
    int m_touchHandled = 0;
    float m_bestScore = 0.f;
    STScoreManager m_scoreManager;
    GameObjectHandle m_food;
    float m_noodleAngle = 0.f;
    std::string m_pendingClip;
    CChannelSoundCtrl m_sounds;
    int m_type = 0;
    int m_lidGlowHot = 0;
    int m_lidGlowCool = 0;
    int m_ladleGlowShown = 0;
    BlinkAnimator* m_lidBlink = nullptr;
    BlinkAnimator* m_ladleBlink = nullptr;
    std::vector<std::pair<std::string, CollectMeshSceneNode*>> m_meshNodes;
};
