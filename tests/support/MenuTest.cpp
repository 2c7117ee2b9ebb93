/*
 * Brings up the menu layer over a GL test and takes it down again. SetUp starts the services, then
 * the layer, then the in-memory files and the hub's players; TearDown undoes this roughly in
 * reverse, since each stage builds on the one before. loadMovie needs the files and the layer in
 * place.
 */
#include "tests/support/MenuTest.h"

#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuManager.h"
#include "game/menus/SwfTextureLoader.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/text/glyph_provider.h"

namespace test
{

void MenuTest::SetUp()
{
    GLDrawTest::SetUp();
    if (HasFatalFailure())
        return;
    Services.start();
    initializeMenuLayer(Driver);
    // Registered after the layer's own opener: the test's files win.
    Files.emplace();
    Application* hub = Application::GetInstance();
    Sounds = new RecordingSoundPlayer();
    hub->m_SoundPlayer = Sounds;
    hub->m_TouchScreen = new TouchScreenBase();
}

void MenuTest::TearDown()
{
    Application* hub = Application::GetInstance();
    // These three are shared by the whole program, so they are put back for the next test.
    MenuCursorUpdater::detachAll();
    MenuManager::resetDrawMark();
    DavevuVA::m_inCancel = false;
    delete hub->m_TouchScreen;
    hub->m_TouchScreen = nullptr;
    Files.reset();
    swfplayer::register_fontfile_callback(nullptr);
    DavevuVA::Finalize();
    setSwfTextureDriver(nullptr);
    Services.stop();
    GLDrawTest::TearDown();
}

std::shared_ptr<DavevuVA> MenuTest::loadMovie(const std::string& path, std::vector<uint8_t> bytes)
{
    Files->add(path, std::move(bytes));
    std::shared_ptr<DavevuVA> fx = std::make_shared<DavevuVA>();
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // reported and the movie is still returned.
    EXPECT_NE(fx->Load(path.c_str(), nullptr), nullptr);
    fx->SetViewport(0, 0, 480, 320);
    return fx;
}

} // namespace test
