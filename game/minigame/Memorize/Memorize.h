#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CMatrix4.h"
#include "game/minigame/Minigame.h"

class ConfigTable;
class DavevuVA;
class HUDMachineHint;
class HUDMemorize;
class MemorizeCondiment;
class MemorizeContainer;
class MemorizeGameFlow;
class MemorizeListener;
class MemorizeObject;
class MemorizeProp;

//! Rise speeds read from the mixing object's table by every new memorising
//! game: of the mixing object, and of a condiment's rising part.
extern float SPEED_ALLMIX;
extern float SPEED_RISEOBJ;

//! The memorising mini-game: a row of pictures shows the recipe's steps,
//! then the player repeats them from memory on the kitchen's condiments and
//! props, each step judged when its action begins; play ends when as many
//! actions have finished as there are steps, or at the time limit.
class Memorize : public Minigame
{
public:
    //! The factory registered as "Creator.Memorize".
    static Minigame* create();

    Memorize();
    ~Memorize() override;

    bool onTouchEvent(const TouchScreenBase::TouchInfo&, const TouchScreenBase::TouchMap&) override
    {
        return false;
    }
    //! Reads the time limit and builds the objects and the flow; -1, with
    //! the game and the key logged, when the script's data will not do.
    int init() override;
    //! 0 to 100: right steps of all steps.
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    //! The clock stands still until play has started.
    void incGameTime(long dt) override;
    void timeOver() override;
    //! Only the containers and the mixing object stay in view.
    void onEpilogueInit() override;

    //! The memorising phase; true once play has started.
    bool checkIsGameStart(long dt);
    //! mapped: 1, 2 and 3 are sounds 53, 54 and 64; else the id itself.
    void playSound(int sound, bool mapped);
    //! Back to rest after an operation: start position, flags cleared,
    //! "idle" played, state 0 (8 once poured into the bowl).
    void resetObjAttribute(MemorizeObject* object);
    //! The task and hint movies, the feedback and progress widgets and the
    //! time limit, prepared as the main phase begins.
    void loadTaskFlash();
    //! The hint movie prompting the waiting condiment's action, or hidden.
    void showHint(bool visible);
    //! A step counts from now: its GREAT window opens.
    void renewGreatDeadline();
    //! An action has ended: counted, the next step's window open, the
    //! progress shown.
    void actionFinished();
    //! The time the morph of the mixing object has advanced, in ms.
    static int s_MorphClock;

    // Building from the script tables; false when refused.
    bool loadResources();
    bool createMixObject();
    bool createCondiment(const std::string& name);
    bool createContainer(const std::string& name);
    bool createProp(const std::string& name);
    void createGameFlow();
    void destoryAllObjects();

    std::vector<MemorizeObject*> allObjects;
    std::vector<MemorizeListener*> listeners;
    std::vector<MemorizeCondiment*> condiments;
    std::vector<MemorizeObject*> ingredients;
    std::vector<MemorizeContainer*> containers;
    std::vector<MemorizeProp*> props;
    std::vector<MemorizeObject*> feedbackObjects;
    std::vector<MemorizeGameFlow*> flows;
    std::vector<MemorizeObject*> traceObjects;
    std::list<MemorizeObject*> selection;
    MemorizeObject* selectedObject = nullptr;
    MemorizeObject* mixObject = nullptr;
    bool mixRising = false;
    viz::core::matrix4 localMatrix;
    int memorizeTime = 0;
    int gameTime = 0;
    int totalSteps = 0;
    int memorizeElapsed = 0;
    int actionsFinished = 0;
    bool ended = false;
    bool busy = false;
    bool tilting = false;
    bool started = false;
    bool finished = false;
    int wrongSteps = 0;
    int correctSteps = 0;
    int actionsPerformed = 0;
    int greatDeadline = 0;
    int lastStepTick = 0;
    std::shared_ptr<HUDMemorize> taskWidget;
    std::shared_ptr<HUDMachineHint> hintWidget;
    bool arrowShown = false;

private:
    //! Play starts: the task movie goes, the blink parts glow.
    void startPlay();
    //! The blink part of the object's table, hidden and blinking; false
    //! when the table names a part the scene lacks.
    bool setupBlink(MemorizeObject* object, ConfigTable& table);
    //! The loaded scene object the table's "Mesh" names, used as it is,
    //! and its picture; false when refused.
    bool readPlacedObject(MemorizeObject* object, ConfigTable& table);
    //! Whether the object's scene object has the clip; refused otherwise.
    bool needClip(MemorizeObject* object, ConfigTable& table, const char* clip);
    //! The task movie, or null.
    DavevuVA* taskMovie() const;
};
