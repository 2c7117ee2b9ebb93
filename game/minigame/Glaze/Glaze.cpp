/*
 * Runs a game in which the player dips a brush in a bowl and spreads sauce over a bun until enough
 * of its top is covered. init() resolves the scene nodes and builds a render target and a coverage
 * grid. After that update() drives two state machines: phase, for the dipping cycle, and
 * controller.state, for the brush in the player's hand. While phase is 7, paint() samples the
 * brush tip, and tipOnePos() marks grid cells and queues a dab that DrawToTexture() draws into the
 * bun's texture. The share of marked cells feeds the progress bar, the verdicts, the end of the
 * game and the rank.
 */
#include "game/minigame/Glaze/Glaze.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ViriroreDevice.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/render/S_RenderTarget.h"
#include "game/scene/SceneUtilities.h"
#include "game/scene/SpriteNode.h"
#include "game/sound/SoundPlayer.h"

namespace
{

using viz::core::vector2df;
using viz::core::vector3df;

// The spreading sound is chosen as SFX_KNIFE_SPREAD_1 plus 0 or 1, so the id after it, 95, is
// played too.
enum Sound
{
    SFX_KNIFE_REFILL_SAUCE = 67,
    SFX_KNIFE_SPREAD_1 = 94
};

// Scene units per unit of dt: a dt of 40 moves the brush by 2.
const float BrushSpeed = 0.05f;
const int JudgeWindow = 2000;
// Dabs over which a dip would fade to nothing. tipOnePos() calls for a new dip once 60% of them
// are used.
const int DipCapacity = 200;
const float StrokeSoundReach = 3.0f;

Application* hub()
{
    return Application::GetInstance();
}

viz::video::IVideoDriver* driver()
{
    viz::ViriroreDevice* device = hub()->m_Device;
    return device ? device->getVideoDriver() : nullptr;
}

using minigame::firstMesh;
using minigame::putTexture;

// An empty handle gives null, so init() can look up all its nodes first and report a lacking one
// afterwards.
viz::scene::ISceneNode* node(const GameObjectHandle& object, const char* name)
{
    return object ? object->getRootNode()->getSceneNodeFromName(name) : nullptr;
}

} // namespace

Minigame* Glaze::create()
{
    return new Glaze();
}

// A starting plane only: init() replaces it once the bowl's Knife_Point has its final place.
Glaze::Glaze() : dragPlane(vector3df(0.f, 1.f, 0.f), 0.f)
{}

Glaze::~Glaze()
{
    releaseDabs();
    S_RenderTarget::destroyRTT(renderTarget);
}

// The list holds the reference each dab got from new, so dropping it here is what gives the dab
// up.
void Glaze::releaseDabs()
{
    for (SpriteNode* dab : pendingDabs)
        dab->drop();
    pendingDabs.clear();
}

// completeScale is the share of the top that counts as done: with 0.8, a cover of 0.4 gives 50.
// The result can pass 100, so callers cap it.
float Glaze::coverPercent() const
{
    return cover * 100.f / completeScale;
}

// Checks run before use: the tables, then the texture names, then the nodes. Each failure returns
// -1 with nothing later in the setup touched.
int Glaze::init()
{
    Minigame::init();
    controller.owner = this;
    GameObjectManager* objects = hub()->m_GameObjects;
    viz::video::IVideoDriver* video = driver();
    if (!hub()->m_Script || !objects || !video) {
        gameLog("Glaze: no script, scene objects or video driver\n");
        return -1;
    }
    ConfigTable game("Glaze", "Game");
    ConfigTable config("Glaze", "Game.Config");
    bun = game.loadedObject("Bun", true);
    brush = game.loadedObject("Brush", true);
    sauce = game.loadedObject("Sauce", true);
    const char* select = game.text("Select", true);
    bowl = game.loadedObject("cin", true);
    const char* target = config.text("targetTexture", true);
    const char* bowlTexture = config.text("bowlTexture", true);
    completeScale = config.number("completeScale", true, completeScale);
    dabTextures = config.texts("spriteTexture");
    if (!game.ok() || !config.ok())
        return -1;
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values; coverPercent() divides by this.
    if (!(completeScale > 0.f)) {
        gameLog("Glaze: Game.Config.completeScale %g must be above 0\n",
                static_cast<double>(completeScale));
        return -1;
    }
    // An empty list would make tipOnePos() take a remainder by zero when it picks a texture.
    if (dabTextures.empty()) {
        gameLog("Glaze: no Game.Config.spriteTexture\n");
        return -1;
    }
    for (const char* name : {target, bowlTexture}) {
        if (!isSafeContentPath(name)) {
            gameLog("Glaze: texture name \"%s\" refused\n", name);
            return -1;
        }
    }
    for (const std::string& name : dabTextures) {
        if (!isSafeContentPath(name.c_str())) {
            gameLog("Glaze: texture name \"%s\" refused\n", name.c_str());
            return -1;
        }
    }

    GameObjectHandle top = bun->getSubObject("Top_layer");
    viz::scene::ISceneNode* topMesh = top ? firstMesh(top->getRootNode()) : nullptr;
    GameObjectHandle bowlPoint = bun->getSubObject("bowl_Point");
    viz::scene::ISceneNode* glazePoint = node(brush, "Glaze_Point");
    pickBox = brush->getSubObject(select);
    m_bowlMesh = firstMesh(node(bowl, "bowl"));
    GameObjectHandle knifePoint = bowl->getSubObject("Knife_Point");
    brushPointNode = node(brush, "Point01");
    controller.tipNode = node(brush, "ketchup_01");
    hintNode = firstMesh(node(brush, "Plane01"));
    bowlGlowNode = firstMesh(node(bowl, "bowl_glow"));
    // Only the first lacking part is named. Everything listed here is dereferenced further on or
    // during play without another test, so a new required node belongs in this chain.
    const char* missing = !topMesh              ? "the bun's Top_layer mesh"
                          : !bowlPoint          ? "the bun's bowl_Point"
                          : !glazePoint         ? "the brush's Glaze_Point"
                          : !pickBox            ? "the brush's pick-up box (Game.Select)"
                          : !m_bowlMesh         ? "the bowl's bowl mesh"
                          : !knifePoint         ? "the bowl's Knife_Point"
                          : !brushPointNode     ? "the brush's Point01"
                          : !controller.tipNode ? "the brush's ketchup_01"
                          : !hintNode           ? "the brush's Plane01 mesh"
                          : !bowlGlowNode       ? "the bowl's bowl_glow mesh"
                                                : nullptr;
    if (missing) {
        gameLog("Glaze: no %s\n", missing);
        return -1;
    }

    // The render target over the bun's top.
    textureSize = 128;
    // Gives up the target of an earlier init() before the pointer is overwritten.
    S_RenderTarget::destroyRTT(renderTarget);
    renderTarget = S_RenderTarget::createRTT(
        "glaze", video, viz::core::dimension2d<viz::s32>(128, 128), video->getTexture(target));
    bun->setPosition(vector3df(0.f, 0.f, -1.f));
    // The bowl is placed from the bun's bowl_Point below, so the bun's new position has to reach
    // the absolute transforms first.
    bun->getRootNode()->updateAbsolutePosition(true);
    topMesh->setMaterialTexture(0, renderTarget->m_Texture);
    const viz::core::aabbox3df& box = topMesh->getBoundingBox();
    // The top is treated as a disc whose radius is half the mesh's width along X; the grid, the
    // tip test and dabTransform all build on it.
    topRadius = (box.MaxEdge.X - box.MinEdge.X) * 0.5f;
    if (!(topRadius * 2.f >= cellSize)) {
        gameLog("Glaze: the bun's top is narrower than one cell\n");
        return -1;
    }
    renderTarget->bind(0);
    renderTarget->unbind();

    restPosition = vector3df(9.f, 0.f, 0.f);
    brush->setPosition(restPosition);
    brush->playAnim("rest_idle", false);

    // Hung under the brush, the sauce travels with it. It stays hidden until the first dip.
    glazePoint->addChild(sauce->getRootNode());
    sauce->getRootNode()->setVisible(false);
    // The clip has to be current before its length is read; tipOnePos() uses that length to show
    // how much sauce is left.
    sauce->playAnim("start", false);
    sauce->pauseAnim();
    sauceClipLength = sauce->getCurrentAnimLength();

    // Hidden from view only: its bounding box still decides whether a tap picks up the brush.
    pickBox->getRootNode()->setVisible(false);

    vector3df bowlAt = bowlPoint->getAbsolutePosition();
    // The point is in world coordinates, while setPosition() works in the game's frame.
    m_InvWorldTransform.transformVect(bowlAt);
    bowl->setPosition(bowlAt);
    // Knife_Point moves with the bowl, so this must precede the reading of dipTarget and of the
    // drag plane's depth.
    bowl->getRootNode()->updateAbsolutePosition(true);
    SetNodeToSelfIlluminated(bowl->getRootNode());
    putTexture(m_bowlMesh, bowlTexture);
    if (GameObjectHandle morph = sauce->getSubObject("Box03-mesh-morpher"))
        putTexture(morph->getRootNode(), bowlTexture);

    dipTarget = knifePoint->getAbsolutePosition();
    m_InvWorldTransform.transformVect(dipTarget);

    // Under three dab textures the last one serves for the missing.
    if (GameObjectHandle plane = sauce->getSubObject("Plane02-mesh"))
        putTexture(plane->getRootNode(), dabTextures[0]);
    if (GameObjectHandle plane = sauce->getSubObject("Plane03-mesh"))
        putTexture(plane->getRootNode(), dabTextures[std::min<size_t>(2, dabTextures.size() - 1)]);

    // The coverage grid.
    gridSide = static_cast<int>(2.0 * static_cast<double>(topRadius) / 0.05) + 1;
    grid.assign(static_cast<size_t>(gridSide) * static_cast<size_t>(gridSide), 0);
    // Side squared times pi / 4 is the number of cells in the inscribed disc: 101 a side gives
    // 8011, so each cell adds 1/8011 to cover.
    const float disc = static_cast<float>(gridSide * gridSide) * 3.1415927f;
    const int cells = static_cast<int>(static_cast<double>(disc) * 0.25);
    coverStep = static_cast<float>(1.0 / static_cast<double>(std::max(1, cells)));
    const int half = gridSide / 2;
    // Cells outside the disc start out marked, so addOnePointCover() passes over them and they
    // never add to cover.
    for (int j = 0; j < gridSide; ++j) {
        for (int k = 0; k < gridSide; ++k) {
            const float dx = static_cast<float>(k - half) * cellSize;
            const float dy = static_cast<float>(j - half) * cellSize;
            if (std::sqrt(dx * dx + dy * dy) > topRadius)
                grid[static_cast<size_t>(k + j * gridSide)] = 1;
        }
    }
    cover = 0.f;

    controller.brush = brush;
    // A plane facing along Z at the depth of Knife_Point; followTouch() meets the touch ray with
    // it to get a position for the brush.
    dragPlane = viz::core::plane3df(vector3df(0.f, 0.f, 1.f), -knifePoint->getAbsolutePosition().Z);
    controller.hintNode = hintNode;
    minigame::startBlink(hintNode);
    hintNode->setVisible(false);
    minigame::startBlink(bowlGlowNode);
    bowlGlowNode->setVisible(false);

    feedbackPos = viz::core::position2d<viz::s32>(330, 120);
    // Scales the bun's local X and Y so that the disc spans -1 to 1, and flattens Z: with a
    // topRadius of 2, an X of 1 lands at 0.5.
    dabTransform = viz::core::CMatrix4<float>();
    dabTransform[0] = 1.f / topRadius;
    dabTransform[5] = 1.f / topRadius;
    dabTransform[10] = 0.f;
    // The matrix began as identity, so any such mark is cleared, lest the scale written by hand be
    // skipped.
    dabTransform.setDefinitelyIdentityMatrix(false);
    return 0;
}

void Glaze::startGame()
{
    resetPrompt();
    if (MenuHUDWidgets* hud = hub()->m_HUD) {
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
        hud->useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
    }
    ConfigTable game("Glaze", "Game");
    // The field's own value is passed as the fallback. Seconds become whole milliseconds: 45.5
    // gives 45500.
    timeLimit = game.number("TimeLimit", false, timeLimit);
    setTimeLimitation(static_cast<long>(static_cast<int>(timeLimit * 1000.f)));
    if (MenuHUDWidgets::s_progress)
        MenuHUDWidgets::s_progress->reset();
}

// The order matters: phaseStep() paints from where the brush was left by the previous tick, and
// only then does the controller move it to the touch.
bool Glaze::update(long dt)
{
    // Starts a dip. Clearing active keeps the finger from moving the brush during the trip, and
    // clearing bowlOpen keeps a finger resting on the bowl from restarting it. returnPosition is
    // where phase 4 brings the brush back.
    if (bowlOpen && checkTapOnBowl()) {
        bowlGlowNode->setVisible(false);
        controller.active = false;
        bowlOpen = false;
        returnPosition = brush->getPosition();
        brush->playAnim("dipping_sauce_start", false);
        phase = 3;
    }
    // Judging needs the brush in the player's hand, not on its way to the bowl.
    if (controller.state == 3 && controller.active) {
        judgeTimer += static_cast<int>(dt);
        // Judges the cover gained in each window of smearing: from 0.10 to 0.27 is a great, to
        // 0.17 a good, to 0.11 a bad. A gain between 0.02 and 0.05 gets no verdict but still
        // starts a new window. Above 90 percent judging stops, as little is left to gain.
        if (coverPercent() <= 90.f && judgeTimer > JudgeWindow) {
            const double gain = static_cast<double>(cover) - static_cast<double>(judgedCover);
            if (gain > 0.15)
                great(nullptr, feedbackPos);
            else if (gain > 0.05)
                good(nullptr, feedbackPos);
            else if (gain < 0.02)
                bad(nullptr, feedbackPos);
            judgeTimer = 0;
            judgedCover = cover;
        }
    }
    phaseStep(dt);
    controller.updateKnifeState();
    return finished;
}

// Returns true when the target is less than one step away, without covering the rest; the caller
// then sets the exact position.
bool Glaze::moveBrush(const vector3df& target, long dt)
{
    const float step = static_cast<float>(dt) * BrushSpeed;
    vector3df d = target - brush->getPosition();
    if (d.getLength() < step)
        return true;
    d.normalize();
    brush->setPosition(brush->getPosition() + d * step);
    return false;
}

// The first dip runs 0, 1, 2, 3, 8, 4, 7. When the sauce runs low, 7 goes to 6 and back to 2.
// Phase 2 has no case because it waits for update() to see a touch on the bowl, which also works
// in phase 7 for an early dip.
void Glaze::phaseStep(long dt)
{
    switch (phase) {
    case 0:
        hintNode->setVisible(true);
        phase = 1;
        break;
    case 1:
        if (controller.state != 0) {
            bowlOpen = true;
            bowlGlowNode->setVisible(true);
            phase = 2;
        }
        break;
    case 3:
        // moveBrush() stands first so that the brush keeps moving while its clip is still playing.
        if (moveBrush(dipTarget, dt) && brush->isAnimEnd()) {
            brush->setPosition(dipTarget);
            minigame::playEffect(SFX_KNIFE_REFILL_SAUCE);
            brush->playAnim("dipping_sauce", false);
            sauce->getRootNode()->setVisible(true);
            // Back to the clip's first frame, since painting left the sauce at a later one.
            sauce->playAnim("start", false);
            sauce->jumpToAndStopAnim(sauce->getCurrentAnimStart());
            phase = 8;
        }
        break;
    case 8:
        if (brush->isAnimEnd()) {
            refill();
            brush->playAnim("dipping_sauce_end", false);
            phase = 4;
        }
        break;
    case 4:
        if (moveBrush(returnPosition, dt)) {
            bowlOpen = true;
            controller.active = true;
            brush->setPosition(returnPosition);
            phase = 7;
        }
        break;
    case 5:
        phase = 7;
        break;
    case 6:
        bowlOpen = true;
        bowlGlowNode->setVisible(true);
        phase = 2;
        break;
    case 7:
        paint();
        break;
    default:
        break;
    }
}

// Sauce left from the last dip isn't added on. dabSize is restored because tipOnePos() shrinks it.
void Glaze::refill()
{
    capacity = DipCapacity;
    dabsSinceDip = 0;
    dabSize = initialDabSize;
}

void Glaze::paint()
{
    controller.tipNode->updateAbsolutePosition(false);
    const vector3df at = controller.tipNode->getAbsolutePosition();
    const vector2df tip(at.X, at.Y);
    // The tip is sampled even while the brush is lifted, so movement is measured from the previous
    // tick and not from the end of the last stroke.
    if (firstSample) {
        lastTip = tip;
        firstSample = false;
        tipMoved = true;
    } else {
        tipMoved = (tip - lastTip).getLength() >= 0.01f;
        lastTip = tip;
    }
    if (controller.state != 3) {
        newStroke = true;
        return;
    }
    // tipOnePos() also marks the grid and queues the dab, so a resting brush, stopped by the first
    // test, uses up no sauce.
    if (tipMoved && tipOnePos(tip) && renderTarget) {
        renderTarget->bind(0);
        DrawToTexture();
        renderTarget->unbind();
    }
    // Truncation means 99.6 still counts as 99: the game ends only at a full 100, the same bound
    // evaluateRank() asks for.
    int p = static_cast<int>(coverPercent());
    if (p > 99) {
        finished = true;
        m_EndState = 0;
        p = 100;
    }
    if (MenuHUDWidgets::s_progress)
        MenuHUDWidgets::s_progress->setPercentMesureByHandred(p);
}

// Returns whether a dab was queued. Off the bun it only arms the sound again.
bool Glaze::tipOnePos(const vector2df& p)
{
    const vector3df c = bun->getAbsolutePosition();
    if ((p - vector2df(c.X, c.Y)).getLength() >= topRadius) {
        strokeSoundArmed = true;
        return false;
    }
    if (newStroke) {
        newStroke = false;
        strokeSoundArmed = true;
        strokeAnchor = p;
    }
    // One sound per stroke, and another if the tip leaves the top and comes back within reach of
    // where the stroke began.
    if (strokeSoundArmed && (strokeAnchor - p).getLength() < StrokeSoundReach) {
        minigame::playEffect(SFX_KNIFE_SPREAD_1 + strokeCounter % 2);
        ++strokeCounter;
        strokeSoundArmed = false;
    }
    // With 50 of 200 dabs laid, used is 0.25 and alpha 0.75, which sets both the dab's opacity
    // (191) and its width.
    const float used =
        capacity > 0 ? static_cast<float>(dabsSinceDip) / static_cast<float>(capacity) : 1.f;
    const float alpha = 1.f - used;
    addOnePointCover(p, alpha);
    // The sauce clip is spread over the first 60% of the capacity, so it reaches its end just as a
    // new dip is due: 60 dabs of 200 show it half way.
    const float fill = std::min(1.f, used / 0.6f);
    sauce->jumpToAndStopAnim(static_cast<int>(static_cast<float>(sauce->getCurrentAnimStart()) +
                                              static_cast<float>(sauceClipLength) * fill));
    ++dabsSinceDip;

    SpriteNode* dab = new SpriteNode(static_cast<int>(alpha * 255.f));
    dabSize = initialDabSize * alpha;
    dab->setTexture(dabTextures[static_cast<size_t>(std::rand()) % dabTextures.size()].c_str());
    // Dabs are placed in the bun's own frame, the one dabTransform scales. Without an inverse the
    // world position is used as it is.
    viz::core::CMatrix4<float> inverse;
    if (!bun->getRootNode()->getAbsoluteTransformation().getInverse(inverse))
        inverse = viz::core::CMatrix4<float>();
    vector3df local(p.X, p.Y, 0.f);
    inverse.transformVect(local);
    local.Z = 0.f;
    dab->setPosition(local);
    dab->setSize(dabSize, dabSize);
    pendingDabs.push_back(dab);

    // With a capacity of 200 this is met at the 121st dab. The next tick lights up the bowl, and
    // painting stops until the brush is dipped.
    if (static_cast<float>(dabsSinceDip) > static_cast<float>(capacity) * 0.6f) {
        phase = 6;
        dabsSinceDip = 0;
    }
    return true;
}

void Glaze::addOnePointCover(const vector2df& p, float)
{
    const vector3df c = bun->getAbsolutePosition();
    const int cx = static_cast<int>((p.X - c.X + topRadius) / cellSize);
    const int cy = static_cast<int>((p.Y - c.Y + topRadius) / cellSize);
    // Half the dab's width in cells, with two to spare; the distance test below cuts this square
    // down to a circle.
    const int h = static_cast<int>(dabSize * 0.5f / cellSize + 2.0f);
    for (int row = cy - h; row < cy + h; ++row) {
        if (row < 0)
            continue;
        if (row > gridSide - 1)
            break;
        for (int col = cx - h; col < cx + h; ++col) {
            if (col < 0 || col > gridSide - 1)
                continue;
            unsigned char& cell = grid[static_cast<size_t>(col + row * gridSide)];
            if (cell)
                continue;
            const float dx = static_cast<float>(col - cx) * cellSize;
            const float dy = static_cast<float>(row - cy) * cellSize;
            if (std::sqrt(dx * dx + dy * dy) < dabSize * 0.5f) {
                // A marked cell isn't counted again, so going over the same spot adds nothing to
                // cover.
                cell = 1;
                cover = std::min(1.f, cover + coverStep);
            }
        }
    }
}

// Must run between bind() and unbind(), as in paint(). With view and projection at identity,
// dabTransform alone maps the bun onto the target. Dabs are given up once drawn, so the texture
// itself has to keep the earlier ones.
void Glaze::DrawToTexture()
{
    viz::video::IVideoDriver* video = driver();
    if (pendingDabs.empty() || !video)
        return;
    const viz::core::CMatrix4<float> identity;
    video->setTransform(viz::video::ETS_PROJECTION, identity);
    video->setTransform(viz::video::ETS_VIEW, identity);
    video->setTransform(viz::video::ETS_WORLD, dabTransform);
    for (SpriteNode* dab : pendingDabs)
        dab->render(nullptr);
    releaseDabs();
}

// Uses the cursor and not isTap(), so dragging the brush onto the bowl starts a dip as well.
bool Glaze::checkTapOnBowl() const
{
    int x = 0, y = 0;
    TouchScreenBase* screen = hub()->m_TouchScreen;
    if (!screen || !screen->getCursor(x, y) || !m_bowlMesh)
        return false;
    return m_bowlMesh->getTransformedBoundingBox().intersectsWithLine(minigame::cameraRay(x, y));
}

// A tap on the pick-up box leads from 0 to 2, the end of the clip to 1, and from there a held
// touch switches to 3 and its release back to 1. Only state 3 paints. While inactive the state is
// kept, so the brush resumes as it was after a dip.
void Glaze::KnifeInfo::updateKnifeState()
{
    if (!active)
        return;
    TouchScreenBase* screen = hub()->m_TouchScreen;
    int x = 0, y = 0, tapX = 0, tapY = 0;
    const bool held = screen && screen->getCursor(x, y);
    const bool tapped = screen && screen->isTap(tapX, tapY);
    switch (state) {
    case 0:
        if (tapped && owner->pickBox &&
            owner->pickBox->getTransformedBoundingBox(false).intersectsWithLine(
                minigame::cameraRay(tapX, tapY))) {
            state = 2;
            brush->playAnim("smear", false);
            brush->setPosition(brush->getPosition() + vector3df(0.f, 0.f, 3.f));
            hintNode->setVisible(false);
        }
        break;
    case 1:
        if (held) {
            state = 3;
            // Moves at once, so the next paint() already finds the tip under the finger.
            followTouch(x, y);
        }
        break;
    case 2:
        if (brush->isAnimEnd())
            state = 1;
        break;
    case 3:
        if (held)
            followTouch(x, y);
        else
            state = 1;
        break;
    default:
        break;
    }
}

// Puts Point01, not the brush's origin, under the touch. With the origin at X 5, Point01 at 3 and
// the touch at 1, the brush goes to 3 and Point01 to 1. The transform is refreshed before, for a
// current offset, and after, for paint().
void Glaze::KnifeInfo::followTouch(int x, int y)
{
    vector3df at = minigame::onPlane(owner->dragPlane, minigame::cameraRay(x, y));
    owner->m_InvWorldTransform.transformVect(at);
    brush->getRootNode()->updateAbsolutePosition(true);
    at += brush->getAbsolutePosition() - owner->brushPointNode->getAbsolutePosition();
    brush->setPosition(at);
    brush->getRootNode()->updateAbsolutePosition(true);
}

int Glaze::uninit()
{
    bun = GameObjectHandle();
    brush = GameObjectHandle();
    controller.brush = GameObjectHandle();
    releaseDabs();
    grid.clear();
    S_RenderTarget::destroyRTT(renderTarget);
    // The destructor passes this pointer to destroyRTT() too, so it mustn't keep the target just
    // destroyed.
    renderTarget = nullptr;
    return Minigame::uninit();
}

// Leaves the bun on show. The handles are tested because they're empty when init() stopped early
// or uninit() has run.
void Glaze::onEpilogueInit()
{
    minigame::stopArrow(6);
    if (brush)
        brush->getRootNode()->setVisible(false);
    if (bowl)
        bowl->getRootNode()->setVisible(false);
}

// Capped because cover can pass completeScale: 0.9 over 0.8 would give 112.
int Glaze::evaluateProgress()
{
    if (!(completeScale > 0.f))
        return 0;
    return std::min(100, static_cast<int>(coverPercent()));
}

// An unfinished bun ranks 0. Under 45 seconds without a bad gives 3; otherwise the share of bads
// decides: 1 in 5 gives 2, 1 in 4 gives 1, 2 in 4 gives 0. With no verdicts at all the share is 0,
// hence rank 2.
int Glaze::evaluateRank()
{
    if (!(completeScale > 0.f) || coverPercent() < 100.f)
        return 0;
    const int greats = m_Score.m_Great, goods = m_Score.m_Good, bads = m_Score.m_Bad;
    if (getCostTime() <= 44999 && bads == 0)
        return 3;
    const int all = greats + goods + bads;
    const float share = all > 0 ? static_cast<float>(bads) / static_cast<float>(all) : 0.f;
    return share < 0.25f ? 2 : share < 0.5f ? 1 : 0;
}
