/*
 * Runs one piece of food through the frying game as a state machine that Update steps once per
 * call. A touch lifts the piece from the plate, a release over the pan drops it into the oil, and
 * from then on the growing m_fryTime decides its textures, its clips and its grade. Pieces meet
 * through the game object, whose m_holding lets one piece be held at a time and whose m_inOil
 * counts those in the oil, and through two statics, the kick clock and the next serving slot. init
 * has to succeed before Update, which uses the object and the body unchecked.
 */
#include "game/minigame/DeepFry/DeepFryFood.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/menus/MenuBase.h"
#include "game/minigame/DeepFry/DeepFry.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/physics/b2Body.h"
#include "game/physics/b2World.h"

namespace
{

using viz::core::vector3df;

const viz::core::position2d<viz::s32> kCentre(240, 160);
const char* const Idel = "idle";
const char* const FallToSurfaceAni = "drop";
const char* const MoveDownAni = "drop_underwater";
const char* const MoveUpAni = "up_underwater";
const char* const StaySurfaceAni = "up_abovewater";
const char* const BurntFloatAni = "up_abovewater02";

//! Place and turn of a plate slot, relative to the plate.
bool slotPlace(const DeepFry& game, int index, vector3df& position, viz::core::quaternion& turn)
{
    viz::scene::ISceneNode* node = game.slot(index);
    if (!node)
        return false;
    // The two positions are simply added, so a slot follows the plate when it moves but not when
    // it turns. When there is no such slot, both outputs stay untouched.
    position = node->getPosition() + game.m_plate->getPosition();
    turn = node->getRotation();
    return true;
}

} // namespace

int DeepFryFood::FinishPosId = 0;
long DeepFryFood::BrownClock = 0;

bool DeepFryFood::init(int index, float halfWidth, float halfHeight, DeepFry* game)
{
    m_burntStep = 0;
    m_state = OnPlate;
    m_game = game;
    m_grade = 2;
    m_firstStage = m_secondStage = m_thirdStage = false;
    m_fryTime = 0;
    GameObjectManager* objects = Application::GetInstance()->m_GameObjects;
    m_object = objects ? objects->clone(game->m_foodTemplate, nullptr) : GameObjectHandle();
    // Mesh 0 has to exist because its lighting is switched off below without another check. The
    // failing returns all come before CreateBody, so a failed init leaves no body behind in the
    // world.
    if (!m_object || !m_object->getMeshNode(0)) {
        gameLog("DeepFry: the food template cannot be copied\n");
        return false;
    }
    m_bubbles = m_object->getRootNode()->getSceneNodeFromName("VizPCloud01");
    m_fadeMesh = m_object->getRootNode()->getSceneNodeFromType(viz::collada::ESNT_COLLADA_MESH);
    // The chain stops at the first thing missing. Its last test also does work: slotPlace fills
    // m_startPos and m_startRot, the place a piece returns to when it is let go outside the pan.
    const char* missing = !m_bubbles                                         ? "VizPCloud01"
                          : !m_fadeMesh                                      ? "a mesh"
                          : !slotPlace(*game, index, m_startPos, m_startRot) ? "a plate slot"
                                                                             : nullptr;
    if (missing) {
        gameLog("DeepFry: the piece %d has no %s\n", index, missing);
        return false;
    }
    m_object->getMeshNode(0)->setMaterialFlag(viz::video::EMF_LIGHTING, false);
    m_object->setPosition(m_startPos);
    m_object->setRotation(m_startRot);
    m_object->getRootNode()->setVisible(true);
    m_object->playAnim(Idel, true);
    m_bubbles->setVisible(false);
    // A turn of about 65 degrees round X: w comes last, and twice the arcsine of 0.537 is 65
    // degrees.
    m_bubbles->setRotation(viz::core::quaternion(0.537029f, 0.f, 0.f, 0.843564f));
    if (viz::video::SMaterial* material = m_fadeMesh->getMaterial(0)) {
        // A negative type means the game has none to offer, and the material keeps its own.
        if (game->m_alphaScaleType >= 0)
            material->setMaterialType(game->m_alphaScaleType);
        material->setParam1(1.f);
    }

    phys2d::b2BodyDef bd;
    bd.linearDamping = 2.f;
    bd.angularDamping = 50.f;
    bd.allowSleep = true;
    bd.isBullet = true;
    m_body = game->m_world->CreateBody(&bd);
    phys2d::b2PolygonDef pd;
    pd.SetAsBox(halfWidth, halfHeight);
    // The density must not be zero, or SetMassFromShapes would leave the body without mass and the
    // kicks could not move it.
    pd.density = 1.f;
    pd.friction = 0.2f;
    m_body->CreateShape(&pd);
    m_body->SetMassFromShapes();
    // The body sleeps while the piece is on the plate or in the hand; the end of the first drop
    // wakes it.
    m_body->PutToSleep();
    return true;
}

int DeepFryFood::fadeValue(float progress, bool sinking)
{
    // Clamping keeps the result within 100 to 255 even if the tick lies outside the clip. Halfway
    // through, both directions give 0.5 * 155 + 100 = 177.5, cut to 177.
    const float p = progress < 0.f ? 0.f : progress > 1.f ? 1.f : progress;
    return static_cast<int>((sinking ? 1.f - p : p) * 155.f + 100.f);
}

void DeepFryFood::fade(bool sinking)
{
    const int length = m_object->getCurrentAnimLength();
    // A clip without length counts as finished, which avoids a division by zero.
    const float p =
        length > 0
            ? static_cast<float>(m_object->getAnimTimlineTick() - m_object->getCurrentAnimStart()) /
                  static_cast<float>(length)
            : 1.f;
    viz::video::SMaterial* material = m_fadeMesh->getMaterial(0);
    const float value = static_cast<float>(fadeValue(p, sinking)) / 255.f;
    if (material && material->Param1 != value)
        material->setParam1(value);
}

void DeepFryFood::applyTexture(int stage)
{
    // A negative stage turns into a huge index here, so one comparison rejects both ends of the
    // range.
    const size_t index = static_cast<size_t>(stage);
    if (index < m_game->m_stageTextures.size())
        minigame::putTexture(m_object->getRootNode(), m_game->m_stageTextures[index].c_str());
}

viz::core::aabbox3df DeepFryFood::drawnBox() const
{
    // The whole object's box is just a fallback for when no mesh is visible; the first visible
    // mesh replaces it instead of being added to it.
    viz::core::aabbox3df box = m_object->getTransformedBoundingBox(false);
    bool first = true;
    for (int i = 0; const viz::scene::ISceneNode* node = m_object->getMeshNode(i); ++i) {
        if (!node->isVisible())
            continue;
        if (first)
            box = node->getTransformedBoundingBox();
        else
            box.addInternalBox(node->getTransformedBoundingBox());
        first = false;
    }
    return box;
}

bool DeepFryFood::touched() const
{
    // Only where the finger comes down: a finger sliding from the plate to
    // the oil would otherwise take whatever lies on its way, and the grab
    // area would reach out on the side the drags come from.
    return m_game->m_touch.pressed && !m_game->m_holding &&
           drawnBox().intersectsWithLine(m_game->m_ray);
}

void DeepFryFood::take()
{
    m_game->m_held = this;
    m_game->m_holding = true;
    m_object->setRotation(viz::core::quaternion(0.f, 0.f, 0.f, 1.f));
    m_object->playAnim(Idel, true);
}

void DeepFryFood::follow()
{
    m_object->setPosition(m_game->fingerPoint());
}

bool DeepFryFood::overPan() const
{
    const vector3df d = m_object->getPosition() - m_game->m_pan->getPosition();
    // Depth is ignored: an offset of (3, 4) is 5 away and counts as over the pan, while (6, 0)
    // does not.
    return std::sqrt(d.X * d.X + d.Y * d.Y) < 6.f;
}

void DeepFryFood::takeOut(int grade)
{
    // The old clip is stopped before take, since take starts the idle clip, which has to keep
    // playing.
    m_object->stopAnim();
    take();
    --m_game->m_inOil;
    m_bubbles->setVisible(false);
    m_state = CarriedOut;
    m_grade = grade;
}

void DeepFryFood::MoveBrown(long dt)
{
    // Every piece in the oil adds its dt to the same clock, and the one whose call takes it past
    // 250 gets the kick. Two pieces at 50 ms per frame reach 300 on the sixth call, in the third
    // frame.
    BrownClock += dt;
    if (BrownClock <= 250)
        return;
    // One random number gives both values: 12345 yields speed 5 and 1234 tenths of a degree, or
    // 123.4 degrees.
    const int r = std::rand();
    const float speed = static_cast<float>(r % 10);
    const float angle = static_cast<float>((r / 10) % 3600) * 6.2831853f / 3600.f;
    m_body->SetLinearVelocity(phys2d::b2Vec2(speed * std::sin(angle), speed * std::cos(angle)));
    BrownClock = 0;
}

void DeepFryFood::Update(long dt)
{
    auto fry = [this, dt]() {
        MoveBrown(dt);
        // Summed in 64 bits and held between 0 and 2000000000, so the int cannot overflow or go
        // negative.
        const long long sum = static_cast<long long>(m_fryTime) + dt;
        m_fryTime = static_cast<int>(sum > 2000000000 ? 2000000000 : sum < 0 ? 0 : sum);
    };
    switch (m_state) {
    case OnPlate:
        if (touched()) {
            m_game->m_plateTaken = true;
            take();
            m_state = CarriedFromPlate;
        }
        break;
    case CarriedFromPlate:
        if (m_game->m_touch.down) {
            follow();
            break;
        }
        m_game->m_holding = false;
        if (overPan()) {
            m_object->playAnim(FallToSurfaceAni, false);
            m_state = Falling;
        } else {
            m_object->setPosition(m_startPos);
            m_object->setRotation(m_startRot);
            m_object->playAnim(Idel, true);
            m_state = OnPlate;
        }
        break;
    case Falling:
        if (!m_object->isAnimEnd())
            break;
        MenuBase::playSound("SFX_DEEPFRY_DROP_INGREDIENT");
        ++m_game->m_inOil;
        m_bubbles->setVisible(true);
        m_body->WakeUp();
        {
            // The body lives in coordinates relative to the pan's centre, so the drop point is
            // converted before it is handed over.
            const vector3df d = m_object->getPosition() - m_game->m_pan->getPosition();
            m_body->SetXForm(phys2d::b2Vec2(d.X, d.Y), 0.f);
        }
        // Frying time survives being lifted out and dropped back, so a piece past 25000 goes
        // straight to the surface state.
        if (m_fryTime > 25000) {
            m_state = BurntFloating;
        } else {
            m_object->playAnim(MoveDownAni, false);
            m_state = Sinking;
        }
        break;
    case Sinking:
        fry();
        fade(true);
        if (m_object->isAnimEnd())
            m_state = Frying;
        break;
    case Frying: {
        fry();
        // The stages are noticed in this state alone; time passed while floating counts, but its
        // stage is set after the next dive. If one long step crosses several limits, say from 4000
        // to 16000, the textures go on in ascending order, the highest stays, and the piece rises
        // once.
        const bool third = m_fryTime > 25000 && !m_thirdStage;
        const bool second = m_fryTime > 15000 && !m_secondStage;
        const bool first = m_fryTime > 5000 && !m_firstStage;
        m_thirdStage = m_thirdStage || third;
        m_secondStage = m_secondStage || second;
        if (first) {
            m_firstStage = true;
            applyTexture(0);
        }
        if (second)
            applyTexture(1);
        if (third)
            applyTexture(2);
        if (first || second || third) {
            m_object->playAnim(MoveUpAni, false);
            m_state = Rising;
        }
        break;
    }
    case Rising:
        fry();
        fade(false);
        if (m_object->isAnimEnd()) {
            m_object->playAnim(StaySurfaceAni, false);
            m_state = Floating;
        }
        break;
    case Floating:
        fry();
        if (touched()) {
            // Grade 0 is great, 1 is good and 2 is bad, so the best moment is the float after the
            // third stage.
            takeOut(m_thirdStage ? 0 : m_secondStage ? 1 : 2);
        } else if (m_object->isAnimEnd()) {
            if (m_fryTime <= 28000) {
                m_object->playAnim(MoveDownAni, false);
                m_state = Sinking;
            } else {
                m_object->playAnim(BurntFloatAni, false);
                m_state = BurntFloating;
            }
        }
        break;
    case BurntFloating: {
        fry();
        const int steps[] = {30900, 31400, 31900, 32400};
        // The count guards the array. One texture, from 3 to 6, is applied per update, so a long
        // frame is caught up over the next ones.
        if (m_burntStep < 4 && m_fryTime > steps[m_burntStep]) {
            applyTexture(3 + m_burntStep);
            ++m_burntStep;
        }
        if (touched())
            takeOut(2);
        break;
    }
    case CarriedOut:
        if (m_game->m_touch.down) {
            follow();
            break;
        }
        m_game->m_holding = false;
        // The plate is tested with the finger's ray and before the pan, so a release that meets
        // both counts as serving.
        if (m_game->m_plate->getTransformedBoundingBox(false).intersectsWithLine(m_game->m_ray)) {
            if (m_grade == 0)
                m_game->great(nullptr, kCentre);
            else if (m_grade == 1)
                m_game->good(nullptr, kCentre);
            else
                m_game->bad(nullptr, kCentre);
            vector3df at;
            viz::core::quaternion turn;
            // Pieces take the slots in the order they are served, not by their starting index. If
            // the slot is absent, the piece stays where it was let go.
            if (slotPlace(*m_game, FinishPosId, at, turn)) {
                m_object->setPosition(at);
                m_object->setRotation(turn);
            }
            ++FinishPosId;
            m_state = Served;
            m_object->stopAnim();
            m_object->playAnim(Idel, true);
        } else if (!overPan()) {
            m_grade = 2;
            m_game->bad(nullptr, kCentre);
            m_object->getRootNode()->setVisible(false);
            m_state = Lost;
        } else {
            m_object->playAnim(FallToSurfaceAni, false);
            m_state = Falling;
        }
        break;
    default:
        break;
    }
}
