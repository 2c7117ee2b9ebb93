/*
 * Connects the promotion to the shell by filling a table of function entries, so that the shell
 * can create, draw, feed input to and delete a KIV through plain calls. The table owns no KIV:
 * KivCreate hands out a new object, the other KIV entries take that pointer back, and KivDelete
 * ends its life. Network settings are loaded before the entries are filled.
 */
#include "promo/PromotionSection.h"

#include <chrono>
#include <thread>

#include "game/core/InFlight.h"
#include "game/core/ShellServices.h"
#include "promo/KIV.h"
#include "promo/KivNetwork.h"
#include "promo/KivSendInfo.h"

namespace
{

// The screenshot workers, which a scripted headless run may wait for; the
// requests count through their clients.
class CShotWorkersInFlight : public IInFlight
{
public:
    bool inFlight() const override { return KIV::shotWorkersRunning() > 0; }
    void progress(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

} // namespace

void plugPromotionSection(SSectionEntries& entries)
{
    // Static, so that the address given to registerInFlight stays valid after this function
    // returns.
    static CShotWorkersInFlight shotWorkers;
    registerInFlight(&shotWorkers);
    loadKivNetworkSettings();
    entries.KivCreate = [](int language) { return new KIV(language); };
    entries.KivPushGameGLState = [](KIV* kiv) { kiv->Push_OpenGL_Game_Vars(); };
    entries.KivInitGLState = [](KIV* kiv) { kiv->Init_KIV_OpenGL_Vars(); };
    entries.KivPopGameGLState = [](KIV* kiv) { kiv->Pop_OpenGL_Game_Vars(); };
    entries.KivMustRender = [](KIV* kiv) { return kiv->MustRender(); };
    entries.KivPaint = [](KIV* kiv) { return kiv->PaintKiv(); };
    entries.KivHandleTouch = [](KIV* kiv, const SKivTouch& touch) { kiv->handleTouch(touch); };
    entries.KivHideNotify = [](KIV* kiv) { kiv->HideNotify(); };
    entries.KivShowNotify = [](KIV* kiv) { kiv->ShowNotify(); };
    entries.KivDelete = [](KIV* kiv) { delete kiv; };
    entries.KivHandleKey = [](KIV* kiv, const viz::SEvent& event) { return kiv->handleKey(event); };
    // The screenshot workers are short: a stuck one is logged, not awaited.
    entries.KivEnd = [] { KIV::endShotWorkers(2); };
    // The sender is a temporary that is destroyed as soon as KivSendGameInfo returns.
    entries.KivSendInfo = [](int language, const char* version) {
        KivSendInfo().KivSendGameInfo(language, version);
    };
}
