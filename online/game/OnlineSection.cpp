/*
 * Lets the shell run the online section through a table of calls: VantorCreate makes the CVantor,
 * the caller hands that pointer back to the other entries, and VantorDelete ends it.
 * VantorNotifyTrophy needs no section, since it calls a static function.
 */
#include "online/game/OnlineSection.h"

#include "engine/SEvent.h"
#include "game/core/Application.h"
#include "game/core/EAGLView.h"
#include "game/core/GameNameHereAppDelegate.h"
#include "game/core/ShellServices.h"
#include "online/game/CVantor.h"

void plugOnlineSection(SSectionEntries& entries)
{
    // The caller owns the new object until it passes it to VantorDelete.
    entries.VantorCreate = [](int language) {
        return new CVantor(Application::GetInstance(), GameNameHereAppDelegateInstance, g_view,
                           language, nullptr, false);
    };
    // The section must not be null here; only VantorDelete accepts null, as delete does.
    entries.VantorSetInviteToPlay = [](CVantor* section, bool invite) {
        section->SetInviteToPlay(invite);
    };
    entries.VantorSetOrientation = [](CVantor* section, int landscapeRight) {
        section->SetOrientation(landscapeRight);
    };
    entries.VantorUpdate = [](CVantor* section) { return section->Update(); };
    entries.VantorHandleTouch = [](CVantor* section, float x, float y, bool pressed,
                                   bool cancelled) {
        section->handleTouch(x, y, pressed, cancelled);
    };
    entries.VantorHandleKey = [](CVantor* section, const viz::SEvent& event) {
        return section->handleKey(event);
    };
    entries.VantorDelete = [](CVantor* section) { delete section; };
    entries.VantorNotifyTrophy = [](int trophy) { return CVantor::NotifyTrophy(trophy); };
}
