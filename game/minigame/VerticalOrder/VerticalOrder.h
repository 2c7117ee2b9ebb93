#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CMatrix4.h"
#include "engine/core/vector3d.h"
#include "game/minigame/Minigame.h"

class ConfigTable;
class VerticalOrderContainer;
class VerticalOrderGameFlow;
class VerticalOrderIngredient;
class VerticalOrderListener;
class VerticalOrderObject;

//! The stacking mini-game: after a demonstration of the order, the player
//! drags the ingredients from their side plates onto the stack in the
//! recipe's order; each placement is judged as it falls, wrong layers with
//! nothing on them can be taken back, and the top piece closes the stack.
class VerticalOrder : public Minigame
{
public:
    //! The factory registered as "Creator.VerticalOrder".
    static Minigame* create();

    VerticalOrder();
    ~VerticalOrder() override;

    //! Reads the time limit, builds the objects and puts the base on its
    //! drop zone; -1, with the game and the key logged, when the script's
    //! data will not do.
    int init() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void timeOver() override;
    void onEndingInit() override;
    //! Intro, prologue (the demonstration), countdown, play and the rest.
    void setupScenario(Director* director) override;
    void prologueInit() override;
    bool prologueUpdate(long dt) override;

    //! mapped: the sound types 1 to 5 (55, 56, 65, 66, 75); else the id.
    void playSound(int sound, bool mapped);
    //! Puts upper on lower, or the base on its drop zone without a lower;
    //! false without an upper.
    bool stackRules(VerticalOrderObject* lower, VerticalOrderIngredient* upper);
    //! Sends the ingredient home to its plate.
    void resetObjAttribute(VerticalOrderIngredient* ingredient);
    void updateListener(long dt);
    //! The stack is complete: play is over, done, the plates go.
    void completeStack();

    bool showDemo(long dt);
    bool showPlaySteps(long dt);
    bool moveIngredientsBack(long dt);

    // Building from the script tables; false or null when refused.
    bool loadResources();
    VerticalOrderIngredient* createIngredient(const std::string& name, bool inPlay);
    VerticalOrderContainer* createContainer(const std::string& name);
    void createGameFlow();

    //! The running stacking game, for the animation-event sounds.
    static VerticalOrder* s_VerticalOrderPtr;

    viz::core::vector3df stackPos;
    bool pieceFalling = false;
    std::vector<VerticalOrderObject*> objects;
    std::vector<VerticalOrderListener*> listeners;
    std::vector<VerticalOrderIngredient*> ingredients;
    std::vector<VerticalOrderIngredient*> basePieces;
    VerticalOrderIngredient* base = nullptr;
    VerticalOrderIngredient* topPiece = nullptr;
    std::vector<VerticalOrderContainer*> containers;
    std::vector<VerticalOrderObject*> props;
    std::vector<VerticalOrderObject*> feedbacks;
    std::vector<VerticalOrderGameFlow*> flows;
    //! Index in the last flow's remaining steps of the one demonstrated.
    size_t demoCursor = 0;
    std::vector<VerticalOrderIngredient*> demoStack;
    std::vector<VerticalOrderContainer*> dropZones;
    std::list<VerticalOrderIngredient*> picked;
    VerticalOrderIngredient* held = nullptr;
    VerticalOrderObject* stackTop = nullptr;
    VerticalOrderIngredient* dropped = nullptr;
    viz::core::matrix4 worldToLocal;
    int totalTime = 0;
    int totalSteps = 0;
    int placedCount = 0;
    bool started = false;
    bool finished = false;
    bool stackGrabbed = false;
    int wrongSteps = 0;
    int correctSteps = 0;
    int placementsDone = 0;
    float stackHeight = 0.f;
    bool demoStarted = false;
    bool demoArranged = false;
    bool demoOver = false;
    int demoEndWait = 1000;
    int greatDeadline = 0;

private:
    //! The first ingredient in play of that name, or null.
    VerticalOrderIngredient* ingredientNamed(const std::string& name) const;
    //! Its extents along x, y and z; false, with the table refused, without
    //! a mesh node.
    bool measure(VerticalOrderObject* object, ConfigTable& table, viz::core::vector3df& size);
    //! Arranges the demonstration's stack once.
    void arrangeDemo();
    //! One step of a demonstrated drop: the sound 500 ms in, the timeline on.
    void demoDrop(VerticalOrderIngredient* ingredient, int advance);

    //! Every object made, deleted once with the game.
    std::vector<std::unique_ptr<VerticalOrderObject>> m_Owned;
};

//! The animation events of the ingredients: the burger and kebab drop
//! sounds, heard once the demonstration is over.
void playSliceDownSound(const char* event);
