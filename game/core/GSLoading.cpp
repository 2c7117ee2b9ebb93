#include "game/core/GSLoading.h"

#include <algorithm>
#include <cmath>

#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/core/LoadingFX.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuManager.h"
#include "game/text/Localisation.h"
#include "platform/IInputSource.h"
#include "swf/script/as_value.h"

int loadingTime = 3000;
int curTime = 0;
const int clickWindow = 80;
const int tapWindow = 100;
LoadingFX& loadingFX = *new LoadingFX();

namespace
{

//! Fills the movie's bar as far as the loader's steps have come, but no
//! further than the shortest stay has passed, so that it is full as the
//! state leaves.
void showProgress(const Loader* loader, long stayed)
{
    const float steps = loader ? loader->stepFraction() : 1.0f;
    const float waited =
        loadingTime > 0 ? static_cast<float>(stayed) / static_cast<float>(loadingTime) : 1.0f;
    const float done = std::max(0.0f, std::min({steps, waited, 1.0f}));
    const swfplayer::as_value percent(std::floor(done * 100.0f));
    loadingFX.InvokeASCallback("Loading", "setProgress", &percent, 1);
}

} // namespace

void GSLoading::prepare()
{
    if (!m_ShowMovie || m_MovieLoaded)
        return;
    loadMovie();
    // Shown before its first update: its first frame, the bar empty.
    loadingFX.Update(0, false);
    showProgress(m_Loader, 0);
}

void GSLoading::loadMovie()
{
    if (m_ShowMovie && !m_MovieLoaded) {
        m_MovieLoaded = true;
        // The menus stand still behind the loading movie.
        if (MenuManager* menus = Application::GetInstance()->m_Menus)
            menus->m_suspended = true;
        DavevuVA::InitializationParameters params;
        params.glyphCacheWidth = 128;
        params.glyphCacheHeight = 64;
        params.fontsInMemory = true;
        loadingFX.Load("gfx/2d/Menu/loading.S", DavevuVA::CreateContext(params));
        utils::processL10N(&loadingFX, nullptr, nullptr);
        loadingFX.SetViewport(0, 0, platform::kViewWidth, platform::kViewHeight);
    }
}

void GSLoading::ctor(const StateMachine*)
{
    loadMovie();
    curTime = 0;
    // Asked for by a tap: the work begins at the same time after the lift,
    // counted in the game's time in the foreground, whatever the frames'
    // lengths.
    m_Held = false;
    m_Entered = false;
    m_Foreground = 0;
    long lifted = 0;
    const TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen;
    if (touches && touches->lastRelease(lifted)) {
        const long since = static_cast<long>(Application::getTick()) - lifted;
        if (since >= 0 && since < tapWindow) {
            m_Held = true;
            m_Begin = clickWindow - since;
        }
    }
}

long GSLoading::stayed() const
{
    return m_Held ? m_Foreground - m_Begin : curTime;
}

void GSLoading::dtor(const StateMachine*)
{
    if (m_ShowMovie)
        loadingFX.Unload();
    m_MovieLoaded = false;
}

void GSLoading::update(StateMachine* machine, int frameTime)
{
    curTime += frameTime;
    // The hub's frame time leaves out the time in the background; the
    // first update's frame began before the state was entered.
    if (m_Entered)
        m_Foreground += frameTime;
    m_Entered = true;
    if (m_ShowMovie)
        loadingFX.Update(frameTime, false);
    if (stayed() < 0) {
        if (m_ShowMovie)
            showProgress(m_Loader, 0);
        return;
    }
    if (m_Loader && m_Loader->hasNext()) {
        m_Loader->advance();
        if (m_ShowMovie)
            showProgress(m_Loader, stayed());
        return;
    }
    if (m_ShowMovie)
        showProgress(m_Loader, stayed());
    if (stayed() < loadingTime)
        return;
    // The end step, as a rule a menu change, runs once, in the frame the
    // state leaves.
    if (m_Loader && m_Loader->hasEndStep())
        m_Loader->advance();
    machine->popState();
    if (MenuManager* menus = Application::GetInstance()->m_Menus)
        menus->m_suspended = false;
}

void GSLoading::draw(const StateMachine*) const
{
    if (m_ShowMovie)
        loadingFX.Render();
}
