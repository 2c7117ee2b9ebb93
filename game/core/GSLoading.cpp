#include "game/core/GSLoading.h"

#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/core/LoadingFX.h"
#include "game/menus/MenuManager.h"
#include "game/text/Localisation.h"
#include "platform/IInputSource.h"

int loadingTime = 3000;
int curTime = 0;
LoadingFX& loadingFX = *new LoadingFX();

void GSLoading::ctor(const StateMachine*)
{
    if (m_ShowMovie) {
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
    curTime = 0;
}

void GSLoading::dtor(const StateMachine*)
{
    if (m_ShowMovie)
        loadingFX.Unload();
}

void GSLoading::update(StateMachine* machine, int frameTime)
{
    curTime += frameTime;
    if (m_ShowMovie)
        loadingFX.Update(frameTime, false);
    if (m_Loader && m_Loader->hasNext()) {
        m_Loader->advance();
        return;
    }
    if (curTime < loadingTime)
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
