#pragma once

#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"
#include "game/minigame/OrderedStepsListener.h"

class BowObject;
class FillingAndSeasoning;
class FillingAndSeasoningObject;
class IngredientObject;

//! Once a frame of play, walks the pie-filling game's objects kind by kind:
//! runs their clip callbacks and checks them under the touch cursor.
//! Bowls hand out one ingredient at a time; the ingredient rises, follows
//! the finger over the pie, is laid, turned, carried again or dropped.
class FillingAndSeasoningListener : public OrderedStepsListener
{
public:
    explicit FillingAndSeasoningListener(FillingAndSeasoning* owner);

    //! Ingredients, bowls, the feedback object, condiments, then pies.
    void updateSelf(int dt);

    virtual void onIdtStateChange(int dt);
    virtual void onBowStateChange(int dt);
    virtual void onFeedBackStateChange(int dt);
    virtual void onCdtStateChange(int dt);
    virtual void onPieStateChange(int dt);
    virtual void onTargetStateChange(int dt);

    //! The object's state when its check reported a change, else 0; nothing
    //! once the game is over.
    int checkIsStateChange(FillingAndSeasoningObject* object, int dt);
    bool checkCdtState(FillingAndSeasoningObject* condiment, viz::core::line3df& line,
                       viz::core::plane3df& plane);
    bool checkBowState(BowObject* bowl, viz::core::line3df& line);
    bool checkIdtState(IngredientObject* ingredient, viz::core::line3df& line,
                       viz::core::plane3df& plane, int x, int y, int dt);

    //! The end of an ingredient's rise: it is carried from then on.
    static void afterIdleTopCallBack(void* ingredient);

    FillingAndSeasoning* game;
    //! An ingredient is in hand: no bowl can be taken.
    bool holding = false;
    //! The direction a turn is measured from: the first non-zero offset of
    //! the finger from a laid ingredient in this game.
    viz::core::vector3df axlis;
    bool axisSet = false;

private:
    //! The laid ingredient turns towards the finger.
    void turn(IngredientObject* ingredient, viz::core::line3df& line,
              const viz::core::plane3df& plane, int x, int y);
};
