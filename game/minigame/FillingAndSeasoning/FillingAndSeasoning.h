#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CMatrix4.h"
#include "engine/core/aabbox3d.h"
#include "game/minigame/Minigame.h"
#include "game/objects/GameObject.h"

class BowObject;
class CondimentObject;
class ConfigTable;
class FeedBack;
class FillingAndSeasoningListener;
class FillingAndSeasoningObject;
class IngredientObject;
class PieObject;

//! The pie-filling game: each bowl touched hands out a piece of its filling,
//! which the player carries over the pie, lays, turns and drops. Landed
//! pieces cover the pie, less where they overlap; missed ones are wasted.
//! The covered share is the progress and decides the rank; a full pie ends
//! play (after the finishing object's move), else the time limit does.
class FillingAndSeasoning : public Minigame
{
public:
    //! The factory registered as "Creator.FillingAndSeasoning".
    static Minigame* create();

    FillingAndSeasoning();
    ~FillingAndSeasoning() override;

    //! Builds the objects from the script's tables; -1, with the game and
    //! the key logged, when they will not do.
    int init() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void timeOver() override;

    // Building from the script tables; false or null when refused.
    bool createCondiment(const std::string& name);
    bool createPie(const std::string& name);
    bool createBow(const std::string& name);
    void createFeedBack();
    //! During play: a piece of the bowl's filling, rising out of it; null,
    //! logged, when it cannot be made.
    IngredientObject* createIngredient(const std::string& name, BowObject* bowl);

    //! The end of an ingredient's fall: it landed or missed, is judged and
    //! covers its share of the pie.
    static void afterFallCallBack(void* ingredient);
    //! The end of the finishing object's move: play is over.
    static void afterMayonnaiseCallBack(void* object);

    std::vector<FillingAndSeasoningListener*> listeners;
    std::vector<CondimentObject*> condiments;
    std::vector<IngredientObject*> ingredients;
    //! The last one is the pie every landing is measured on.
    std::vector<PieObject*> pies;
    std::vector<BowObject*> bowls;
    std::vector<FillingAndSeasoningObject*> targets;
    std::vector<FeedBack*> feedbacks;
    //! Landed and missed ingredients, in order.
    std::vector<IngredientObject*> placed;
    std::vector<IngredientObject*> missed;
    viz::core::matrix4 worldToLocal;
    int gameTime = 0;
    bool done = false;
    //! The covered surface so far, and its share of the pie (0 to 1).
    float fillSum = 0.f;
    float fillRatio = 0.f;
    int rank = 0;
    //! The "FillNumber" of the ingredient made last; 0 for none.
    int fillNumber = 0;
    //! The drop marker, shown while an ingredient is carried.
    GameObjectHandle arrowCross;
    //! The finishing object, which moves when the pie is full; may be null.
    FillingAndSeasoningObject* mayonnaise = nullptr;

private:
    //! The object's box in the game's frame.
    viz::core::aabbox3df localBox(const GameObjectHandle& object) const;
    //! Whether each bowl's ingredient table names what an ingredient needs.
    bool checkIngredientTable(const std::string& name);
    //! The pie became full.
    void pieFull();

    //! Every object made, deleted once with the game.
    std::vector<std::unique_ptr<FillingAndSeasoningObject>> m_Owned;
};
