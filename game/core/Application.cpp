/*
 * Drives the program from start-up to teardown. init_iphone builds the input objects and calls
 * Init, after which Update runs one loading step per tick while m_LoadingStep is 0 to 10, then
 * switches to game frames. The steps build on one another: managers made in one are used unchecked
 * in later ones, so their order is part of the contract. A game frame updates the registered
 * updatables, then the scene, then draws. Pause and Resume measure the time away so that the next
 * frame can leave it out, and deleteManagers takes everything down in an order of its own.
 */
#include "game/core/Application.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <lua.h>
}

#include "engine/ViriroreDevice.h"
#include "engine/io/IFileSystem.h"
#include "engine/os.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/gles/CCommonGLDriver.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/CameraManip.h"
#include "game/core/ContentPath.h"
#include "game/core/GSLoading.h"
#include "game/core/GameLog.h"
#include "game/core/Loader.h"
#include "game/core/LoadingFX.h"
#include "game/core/Paths.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "game/core/StateMachine.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/io/FileSystemIPhone.h"
#include "game/lua/luna.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MenuManager.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/minigame/Baking/Baking.h"
#include "game/minigame/Boiling/Boiling.h"
#include "game/minigame/Coating/Coating.h"
#include "game/minigame/Cut/Cut.h"
#include "game/minigame/DeepFry/DeepFry.h"
#include "game/minigame/EggBreak/EggBreak.h"
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoning.h"
#include "game/minigame/Flambe/Flambe.h"
#include "game/minigame/Glaze/Glaze.h"
#include "game/minigame/Grill/Grill.h"
#include "game/minigame/KneadingAndRollingDough/KneadingAndRollingDough.h"
#include "game/minigame/MeltingButter/MeltingButter.h"
#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/MinigameManager.h"
#include "game/minigame/Mixing/Mixing.h"
#include "game/minigame/Peeling/Peeling.h"
#include "game/minigame/Pouring/Pouring.h"
#include "game/minigame/Saute/Saute.h"
#include "game/minigame/Seasoning/Seasoning.h"
#include "game/minigame/Stirring/Stirring.h"
#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "game/music/cMediaPlayer.h"
#include "game/objects/GameObjectManager.h"
#include "game/render/GameMaterialRenderers.h"
#include "game/render/RenderPasses.h"
#include "game/render/S_RenderProxy.h"
#include "game/save/GameSetting.h"
#include "game/sound/MP3SoundPlayer.h"
#include "game/sound/SoundPlayer.h"
#include "game/text/StringManager.h"
#include "platform/IInputSource.h"
#include "swf/text/glyph_provider.h"

long s_frameUpdateTime = 0;

namespace
{

//! The last updatable of every frame: clears the frame's tap and gesture
//! flags once every other updatable has seen them.
class PostUpdater : public IUpdatable
{
public:
    void update(long) override
    {
        if (TouchScreenBase* screen = Application::GetInstance()->m_TouchScreen)
            screen->postUpdate();
        DefaultTouchGesture.postUpdate();
    }
};

PostUpdater s_postUpdater;

// Takes the pointer by reference and nulls it, so a second teardown, such as reset after Quit,
// deletes nothing twice.
template <typename T> void destroy(T*& object)
{
    delete object;
    object = nullptr;
}

bool igmShown(const MenuHUDWidgets* hud)
{
    return hud && (hud->m_visibilityMask & MenuHUDWidgets::s_igmFlagBit) != 0;
}

} // namespace

Application* Application::GetInstance()
{
    // Never destroyed: an exit() called by a library mid-run (Xlib's, when
    // the display goes) runs the static destructors, and a hub torn down
    // among them would reach statics made after it and already gone. Every
    // orderly end quits the hub before main returns.
    static Application* const instance = new Application();
    return instance;
}

viz::video::IVideoDriver* Application::videoDriver() const
{
    return m_Device ? m_Device->getVideoDriver() : nullptr;
}

viz::scene::ISceneManager* Application::sceneManager() const
{
    return m_Device ? m_Device->getSceneManager() : nullptr;
}

viz::u32 Application::getTick()
{
    return viz::os::Timer::getTime();
}

viz::u32 Application::getRealTick()
{
    return viz::os::Timer::getRealTime();
}

void Application::init_iphone(viz::ViriroreDevice* device, TouchProducerIPhone** producerSlot)
{
    m_FileSystem = new FileSystemIPhone();
    m_TouchScreen = new TouchScreenBase();
    m_TouchProducer = new TouchProducerIPhone();
    // Touches flow from the producer to the screen, and Init adds the gesture as the screen's
    // consumer; that is why Init comes last here.
    m_TouchProducer->addConsumer(m_TouchScreen);
    m_ProducerSlot = producerSlot;
    // The caller's slot is remembered as well as filled, so that teardown can empty it.
    if (producerSlot)
        *producerSlot = m_TouchProducer;
    m_Accelerometer = new AccelerometerIPhone();
    cMediaPlayer::Initialize();
    m_MediaPlayer = new cMediaPlayer(2, 3);
    Init(device);
}

void Application::Init(viz::ViriroreDevice* device)
{
    m_Device = device;
    if (device) {
        device->setEventReceiver(this);
        // This archive is mounted before any loading step; "data.pak" follows in step 1, after
        // step 0 has loaded the logo.
        device->getFileSystem()->addZipFileArchive(extractPath("data3.pak"), true, false);
    }
    if (viz::video::IVideoDriver* driver = videoDriver()) {
        if (auto* null = dynamic_cast<viz::video::CNullDriver*>(driver))
            null->setTextureFullPathMode(false);
        // The 3D and the flat view take the same turn; changing just one would set the scene and
        // the menus at odds.
        driver->setOrientation3D(viz::video::EOO_270);
        driver->setOrthoOrientation(viz::video::EOO_270);
    }
    // Null when Init is called without init_iphone.
    if (m_TouchScreen)
        m_TouchScreen->addConsumer(&DefaultTouchGesture);
    m_LoadingStep = 0;
}

void Application::Update()
{
    if (m_Quit)
        return;
    viz::video::IVideoDriver* driver = videoDriver();
    // Steps 0 to 10 are loading; 11 means done. The eleventh call runs step 10, which raises the
    // count to 11, shows the logo a last time and unloads it below. The call after that is the
    // first game frame.
    if (m_LoadingStep <= 10) {
        globalDataLoadingUpdate();
        if (driver)
            driver->beginScene();
        // The logo moves on by a fixed step: loading frames take what they take.
        m_Logo.Update(15, false);
        m_Logo.Render();
        if (driver)
            driver->endScene();
        // Comes after endScene, so the logo's textures are not removed while the scene that shows
        // them is still open.
        if (m_LoadingStep == 11)
            deleteLogo();
        return;
    }

    if (driver)
        driver->beginScene();
    const viz::u32 now = getTick();
    // The unsigned difference survives a wrap of the clock: with a last time of 4294967290 and a
    // present time of 5 it gives 11.
    long frameTime = static_cast<long>(static_cast<viz::s32>(now - m_LastFrameTime));
    // Takes the time spent paused out of one frame. With 5000 ms since the last frame and 4980 ms
    // paused, 20 ms remain; a longer pause than the measured time gives 0, so updatables do not
    // get a negative step from it.
    if (m_PausedDuration > 0) {
        frameTime -= m_PausedDuration;
        if (frameTime < 0)
            frameTime = 0;
        m_PausedDuration = 0;
    }
    // Set before the updates, so code that reads the global sees the same time as the argument
    // passed to update.
    s_frameUpdateTime = frameTime;

    if (m_SoundPlayer)
        m_SoundPlayer->Update(static_cast<int>(frameTime));
    // By index over this frame's list: an update may register another
    // updatable (it runs from the next frame) or unregister one (its slot is
    // emptied, then dropped).
    const size_t count = m_Updatables.size();
    for (size_t i = 0; i < count; ++i)
        if (IUpdatable* updatable = m_Updatables[i])
            updatable->update(frameTime);
    m_Updatables.erase(std::remove(m_Updatables.begin(), m_Updatables.end(), nullptr),
                       m_Updatables.end());
    viz::scene::ISceneManager* smgr = sceneManager();
    // The scene stands still while a mini-game sleeps or its score is showing; the drawing below
    // goes on regardless.
    if (m_Minigames && !m_Minigames->m_Asleep && !m_Minigames->m_ScoreShowing && smgr)
        smgr->update(static_cast<viz::f32>(frameTime), false);
    // The list is walked by iterator, so a drawable must not register another one from its draw.
    for (IDrawable* drawable : m_Drawables)
        drawable->draw();

    // The time taken at the start of the frame is stored, so the frame's own work counts in the
    // next one: starts at 1000 and 1016 give 16 ms, however long the work between them took.
    m_LastFrameTime = now;
    if (driver)
        driver->endScene();
}

void Application::globalDataLoadingUpdate()
{
    viz::video::IVideoDriver* driver = videoDriver();
    switch (m_LoadingStep) {
    case 0:
        // A menu layer set up before (by a test) stays its owner's.
        if (driver && !DavevuVA::GetDefaultContext()) {
            initializeMenuLayer(driver);
            // Tells deleteManagers that the layer is the hub's to finalize.
            m_MenuLayerUp = true;
        }
        // Registered ahead of the first movie load, so the callback is in place for the logo too.
        swfplayer::register_fontfile_callback(get_fontfile);
        if (DavevuVA::GetDefaultContext()) {
            m_Logo.Load("gfx/2d/Menu/Logo.S", DavevuVA::GetDefaultContext());
            m_Logo.SetViewport(0, 0, platform::kViewWidth, platform::kViewHeight);
        }
        break;
    case 1:
        if (m_Device)
            m_Device->getFileSystem()->addZipFileArchive(extractPath("data.pak"), true, false);
        break;
    case 2:
        initScript();
        break;
    // Steps 3 and 6 do no work, but still count and use up one tick behind the logo.
    case 3:
        break;
    case 4: {
        m_StateMachine = new StateMachine();
        m_Strings = new StringManager();
        m_GameObjects = new GameObjectManager(sceneManager());
        m_GameObjects->initialize();
        RenderPasses::setKitchenNodes(m_GameObjects);
        m_Minigames = new MinigameManager();
        m_Levels = new Levels();
        m_Recipes = new RecipeManager();
        m_Loader = new Loader();
        m_RenderProxy = new S_RenderProxy();
        RenderPasses::initialize(driver, sceneManager());
        // The screen effects (veils, camera fades) work on the hub's proxy.
        RenderPasses::setProxy(m_RenderProxy);
        RenderPasses::useDefaultPass(m_RenderProxy);
        m_Settings = new GameSetting();
        // The settings must be open before their language and rotation are passed on in the next
        // lines, and before steps 7 and 8 read volumes and language.
        m_Settings->open();
        KIV_SendInfo(m_Settings->language);
        EnableAutorotate(m_Settings->autoReorient);
        break;
    }
    // The managers are used without a null check because step 4 has made them. The levels and
    // recipes also follow the script state of step 2.
    case 5:
        initializeCustomRenderers();
        m_Levels->initLevels("data2/Levels");
        m_Recipes->initRecipes();
        MinigameManager::registerFactory("Memorize", Memorize::create);
        MinigameManager::registerFactory("VerticalOrder", VerticalOrder::create);
        MinigameManager::registerFactory("FillingAndSeasoning", FillingAndSeasoning::create);
        MinigameManager::registerFactory("Pouring", Pouring::create);
        MinigameManager::registerFactory("Cut", Cut::create);
        MinigameManager::registerFactory("Peeling", Peeling::create);
        MinigameManager::registerFactory("KneadingAndRollingDough",
                                         KneadingAndRollingDough::create);
        MinigameManager::registerFactory("Coating", Coating::create);
        MinigameManager::registerFactory("EggBreak", EggBreak::create);
        MinigameManager::registerFactory("Glaze", Glaze::create);
        MinigameManager::registerFactory("Stirring", Stirring::create);
        MinigameManager::registerFactory("Seasoning", Seasoning::create);
        MinigameManager::registerFactory("Mixing", Mixing::create);
        MinigameManager::registerFactory("Baking", Baking::create);
        MinigameManager::registerFactory("Grill", Grill::create);
        MinigameManager::registerFactory("Flambe", Flambe::create);
        MinigameManager::registerFactory("Boiling", Boiling::create);
        MinigameManager::registerFactory("Saute", Saute::create);
        MinigameManager::registerFactory("DeepFry", DeepFry::create);
        MinigameManager::registerFactory("MeltingButter", MeltingButter::create);
        // Comes after the registrations, so every factory named above is known when the manager
        // sets itself up.
        m_Minigames->initMinigames();
        break;
    case 6:
        break;
    case 7:
        m_SoundPlayer = new MP3SoundPlayer();
        m_SoundPlayer->Init();
        m_SoundPlayer->SetMusicVolume(m_Settings ? m_Settings->musicVolume : 50);
        m_SoundPlayer->SetSoundEffectVolume(m_Settings ? m_Settings->soundVolume : 50);
        break;
    case 8: {
        m_Menus = new MenuManager();
        m_HUD = new MenuHUDWidgets();
        m_Menus->popAllMenus(nullptr);
        // A language of -1, also assumed without settings, selects the English pack and opens
        // "MenuLang" with "Splash" as its argument. Any other value is used as the pack number and
        // goes to "Splash" directly. The pack is switched before the menu in both cases.
        const int language = m_Settings ? m_Settings->language : -1;
        if (language == -1) {
            m_Strings->switchPack(StringManager::EN);
            m_Menus->switchMenu("MenuLang", const_cast<char*>("Splash"));
        } else {
            m_Strings->switchPack(static_cast<StringManager::LanguagePack>(language));
            m_Menus->switchMenu("Splash", nullptr);
        }
        break;
    }
    case 9:
        m_Menus->preloadAllRegisteredMenus(1);
        break;
    case 10:
        // Updates run in the order of these calls: input first, then the menus and the state
        // machine that may react to it, and the post updater at the end, because it clears the tap
        // and gesture flags. Moving it up would hide taps from those after it.
        RegisterForUpdate(m_TouchScreen);
        RegisterForUpdate(&DefaultTouchGesture);
        RegisterForUpdate(m_Accelerometer);
        RegisterForUpdate(m_Menus);
        RegisterForUpdate(m_StateMachine);
        RegisterForUpdate(&s_cameraManip);
        RegisterForUpdate(&s_postUpdater);
        RegisterForDrawing(m_Menus);
        RegisterForDrawing(m_StateMachine);
        // Starts the frame clock here, so the first game frame is not charged with the whole
        // loading time.
        m_LastFrameTime = getTick();
        break;
    // From step 11 on the call changes nothing, as it returns before the count is raised.
    default:
        return;
    }
    ++m_LoadingStep;
}

void Application::RegisterForUpdate(IUpdatable* updatable)
{
    if (updatable)
        m_Updatables.push_back(updatable);
}

// Empties the slot instead of erasing it, since erasing would shift the entries Update is still
// indexing. The null stays in the list until the next game frame drops it. A pointer registered
// twice loses both slots.
void Application::UnregisterForUpdate(IUpdatable* updatable)
{
    std::replace(m_Updatables.begin(), m_Updatables.end(), updatable,
                 static_cast<IUpdatable*>(nullptr));
}

void Application::RegisterForDrawing(IDrawable* drawable)
{
    if (!drawable)
        return;
    m_Drawables.push_back(drawable);
    // Sorting at registration keeps the list in drawing order, so Update can simply walk it.
    std::stable_sort(m_Drawables.begin(), m_Drawables.end(), IDrawable::comp);
}

bool Application::OnEvent(const viz::SEvent& event)
{
    bool taken = false;
    // The call stands left of the "or", so a receiver still gets the event after an earlier one
    // took it; swapped, the first taker would cut off the rest. Receivers must not change the list
    // from here, as it is being iterated.
    for (viz::IEventReceiver* receiver : m_EventReceivers)
        taken = receiver->OnEvent(event) || taken;
    return taken;
}

void Application::initScript()
{
    m_Script = lunaCreate(nullptr);
    if (!m_Script) {
        gameLog("%s\n", lunaGetError());
        return;
    }
    // The module paths are set before the configuration loads, so that scripts it requires can be
    // found.
    lunaSetModulePath(m_Script, extractPath("."));
    lunaAddModulePath(m_Script, extractPath("data2/RecipeAndMinigameScripts/tca"));
    // A failure is logged and start-up goes on with the state as it is.
    if (!lunaLoad(m_Script, extractPath("data2/config/config.L")))
        gameLog("%s\n", lunaGetError());
    lunaParam params[2];
    params[0].type = 4;
    params[0].value.string = "IPHONE";
    // The type -1 closes the parameter list, so the script function gets one argument, the text of
    // type 4 before it.
    params[1].type = -1;
    lunaCallv(m_Script, "SetPlatform", params, nullptr);
    lunaSetmf(m_Script, "Application", "tick", this, &Application::s_tick);
}

int Application::s_tick(lua_State* L)
{
    lua_pushnumber(L, static_cast<lua_Number>(getTick()));
    // By Lua's convention this is the number of results left on the stack.
    return 1;
}

void Application::Pause()
{
    // The check on m_Asleep keeps onSleep from being sent again to a mini-game that already
    // sleeps.
    if (m_Minigames && m_Minigames->hasCurrentMinigame() && !m_Minigames->m_Asleep) {
        m_Minigames->m_Asleep = true;
        m_Minigames->onSleep();
    }
    if (igmShown(m_HUD) && m_SoundPlayer)
        m_SoundPlayer->EnterIGM();
    if (m_SoundPlayer)
        m_SoundPlayer->PauseAll();
    // Taken on the real clock, as is the reading in Resume that it is subtracted from.
    m_PausedAt = getRealTick();
}

void Application::Resume()
{
    // Kept for the next Update, which subtracts it once and sets it back to 0. It is stored ahead
    // of the early return below, so the pause is left out on either path.
    m_PausedDuration = static_cast<viz::s32>(getRealTick() - m_PausedAt);
    if (m_SoundPlayer)
        m_SoundPlayer->UnpauseAll();
    // With the in-game flag set the menu is pushed and the mini-game is left asleep; waking it is
    // not done on this path.
    if (igmShown(m_HUD)) {
        if (m_Menus)
            m_Menus->pushMenu("IGM", nullptr);
        return;
    }
    // Wakes a mini-game only if it sleeps and neither of the two menus nor the tutorial holds it;
    // otherwise it would run on behind them.
    if (m_Minigames && m_Minigames->hasCurrentMinigame() && m_Menus &&
        !m_Menus->isCurrentMenu("IGM") && !m_Menus->isCurrentMenu("MusicMenu") &&
        !m_Minigames->m_IGMTutorial && m_Minigames->m_Asleep) {
        m_Minigames->m_Asleep = false;
        m_Minigames->onWakeup();
    }
}

void Application::Quit()
{
    // Nothing of the promotion's runs into the teardown.
    if (g_sectionEntries.KivEnd)
        g_sectionEntries.KivEnd();
    deleteManagers();
    // The updatable and drawable lists still point at deleted managers after a quit; this flag is
    // what keeps Update from walking them.
    m_Quit = true;
}

void Application::deleteManagers()
{
    MenuCursorUpdater::detachAll();
    // The states are cleared while the other managers still exist; the machine itself is deleted
    // further down.
    if (m_StateMachine)
        m_StateMachine->__clear();
    destroy(m_Minigames);
    destroy(m_HUD);
    // The common widgets hold movies and scene objects: gone with the driver.
    MenuHUDWidgets::resetStatics();
    destroy(m_Menus);
    // A quit during loading still holds the logo, which the player's
    // set-up must outlive.
    if (m_LoadingStep <= 10)
        m_Logo.Unload();
    // So does the loading movie, which is never destroyed.
    if (loadingFX.getContext() || loadingFX.GetRoot())
        loadingFX.Unload();
    // Follows the unloading of the movies above, because the player's set-up has to outlive them.
    // A layer that the hub did not set up is left to its owner.
    if (m_MenuLayerUp) {
        DavevuVA::Finalize();
        setSwfTextureDriver(nullptr);
        m_MenuLayerUp = false;
    }
    destroy(m_Recipes);
    destroy(m_Levels);
    destroy(m_Loader);
    // The passes drop their pointer to the kitchen's objects before those are deleted.
    if (m_GameObjects)
        RenderPasses::setKitchenNodes(nullptr);
    destroy(m_GameObjects);
    destroy(m_Strings);
    destroy(m_StateMachine);
    destroy(m_FileSystem);
    destroy(m_SoundPlayer);
    destroy(m_MediaPlayer);
    destroy(m_Accelerometer);
    destroy(m_TouchScreen);
    // The settings are closed just before deletion and late in the order, so the managers
    // destroyed above can still reach them.
    if (m_Settings)
        m_Settings->close();
    destroy(m_Settings);
    // Emptied before the producer is deleted, so whoever reads the slot finds null and not a
    // dangling pointer.
    if (m_ProducerSlot)
        *m_ProducerSlot = nullptr;
    m_ProducerSlot = nullptr;
    destroy(m_TouchProducer);
    // The start-up step that made the proxy set the passes up over this hub's
    // driver: put them back while the driver still holds their pictures.
    if (m_RenderProxy)
        RenderPasses::reset();
    destroy(m_RenderProxy);
    // Closed last, so the script state is still there for the destructors above.
    if (m_Script) {
        lunaClose(m_Script);
        m_Script = nullptr;
    }
}

void Application::deleteLogo()
{
    swfplayer::array<viz::video::ITexture*> textures;
    // The textures are listed before the movie is unloaded, since the list comes from the movie.
    // Its own references are dropped next, and the driver then removes each one.
    m_Logo.GetAllExportedTextures(textures);
    m_Logo.DropAllExportedTextures();
    m_Logo.Unload();
    viz::video::IVideoDriver* driver = videoDriver();
    if (!driver)
        return;
    for (int i = 0; i < textures.size(); ++i)
        driver->removeTexture(textures[i]);
}

void Application::initializeCustomRenderers()
{
    auto* driver = dynamic_cast<viz::video::CCommonGLDriver*>(videoDriver());
    // Drivers that are not of the common GL kind get no custom renderers. The leading "::" is
    // needed because the member of the same name hides the free function.
    if (driver)
        ::initializeCustomRenderers(driver);
}

void Application::reset()
{
    deleteManagers();
    m_Updatables.clear();
    m_Drawables.clear();
    m_EventReceivers.clear();
    // The device is not the hub's to delete, so it is just forgotten. This comes after
    // deleteManagers, which may still need the driver.
    m_Device = nullptr;
    m_LastFrameTime = 0;
    m_LoadingStep = 0;
    m_PausedAt = 0;
    m_PausedDuration = 0;
    m_Quit = false;
    s_frameUpdateTime = 0;
}

// The player opens its files below the content folder "data2/"; the fonts
// sit beside that folder, in the application directory.
bool get_fontfile(const char* name, bool, bool, char* out, int size)
{
    if (!out || size <= 0)
        return false;
    // Set first, so the refusals below leave an empty text.
    out[0] = 0;
    const GameSetting* settings = Application::GetInstance()->m_Settings;
    // With language 1 the requested font name is replaced, whatever it was.
    if (settings && settings->language == 1)
        name = "test_jap";
    char relative[256];
    const int length = std::snprintf(relative, sizeof(relative), "fonts/%s.ttf", name ? name : "");
    // snprintf returns the length the full text needs, so 256 or more means it was cut off.
    // "fonts/" and ".ttf" take 10 characters: a name of 245 gives 255 and fits, one of 246 is
    // refused.
    if (!isSafeContentPath(name) || length < 0 || length >= static_cast<int>(sizeof(relative))) {
        gameLog("refused font %.64s\n", name ? name : "(null)");
        return false;
    }
    return joinContentPath(out, static_cast<size_t>(size), "../", relative);
}
