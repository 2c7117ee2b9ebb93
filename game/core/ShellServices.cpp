/*
 * Holds the shell's status in plain globals and opens, feeds and closes two guest sections through
 * the function pointers in g_sectionEntries. KivNew and VantorNew first check that the entries
 * their section needs are filled, then keep the created object in g_kiv or g_vantor. Those
 * pointers afterwards decide where keys go and whether an alert may also show a dialog, with an
 * open promotion taking the keys ahead of the online section. closeSections deletes what is open,
 * and resetShellState calls it before putting the globals back.
 */
#include "game/core/ShellServices.h"

#include "engine/Keycodes.h"
#include "engine/SEvent.h"

#include "game/core/Application.h"
#include "game/core/EAGLView.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuPopupMenu.h"
#include "swf/base/utf8.h"

bool g_isInterrupted = false;
int screen_rotate = 270;
int lastOrient = 270;
bool showIndicator = false;
int languageSelectedNumber = 0;
bool multipleTouchEnabled = true;
bool statusBarHidden = true;
int statusBarOrientation = 3;

SSectionEntries g_sectionEntries;
CVantor* g_vantor = nullptr;
KIV* g_kiv = nullptr;

bool SSectionEntries::onlineLinked() const
{
    // VantorHandleKey and VantorNotifyTrophy are left out because their callers test them
    // separately; the section opens without them.
    return VantorCreate && VantorSetInviteToPlay && VantorSetOrientation && VantorUpdate &&
           VantorHandleTouch && VantorDelete;
}

bool SSectionEntries::promotionLinked() const
{
    // KivSendInfo, KivHandleKey and KivEnd are not required for opening the promotion.
    return KivCreate && KivPushGameGLState && KivInitGLState && KivPopGameGLState &&
           KivMustRender && KivPaint && KivHandleTouch && KivHideNotify && KivShowNotify &&
           KivDelete;
}

// Both runs must keep the same language order, since showCannotConnect finds the message six
// places after the title.
const char* const texts[12] = {
    "OK",
    "Ok",
    "OK",
    "OK",
    "OK",
    "Acep.",
    "Cannot connect to server. No network found. Please try again later.",
    "サーバーに接続できません。ネットワークが見つかりません。のちほどもう一度お試しください。",
    "Verbindung zum Server konnte nicht hergestellt werden. Kein Netzwerk gefunden. Versuche es "
    "bitte später noch einmal.",
    "Impossible de se connecter au serveur. Aucun réseau trouvé. Veuillez réessayer plus tard.",
    "Impossibile connettersi al server. Rete non trovata. Si prega di riprovare più tardi.",
    "No se puede conectar con el servidor. No se encuentra ninguna red de conexión. Por favor, "
    "inténtalo más tarde.",
};

void EnableMultiTouch(bool enable)
{
    multipleTouchEnabled = enable;
}

void showStatusBar(bool show)
{
    statusBarOrientation = screen_rotate == 90 ? 4 : 3;
    statusBarHidden = !show;
}

void DisplayIndicator(bool show)
{
    showIndicator = show;
    gameDebug("activity indicator %s\n", show ? "shown" : "hidden");
}

void NotifyTrophy(int trophy)
{
    // Tests the entry and not g_vantor, so a trophy can be recorded while the online section is
    // closed.
    if (g_sectionEntries.VantorNotifyTrophy)
        g_sectionEntries.VantorNotifyTrophy(trophy);
    else
        gameLog("online section closed: trophy %d not recorded\n", trophy);
}

void KIV_SendInfo(int language)
{
    if (g_sectionEntries.KivSendInfo)
        g_sectionEntries.KivSendInfo(language, VERSION_NUMBER);
    else
        gameLog("promotion section closed: no launch report (language %d)\n", language);
}

void KivNew(int language)
{
    // A second call while the promotion is open keeps the running object; creating another would
    // lose the pointer needed to delete the first.
    if (g_kiv)
        return;
    if (!g_sectionEntries.promotionLinked()) {
        gameLog("promotion section closed (language %d)\n", language);
        return;
    }
    statusBarOrientation = 1;
    g_kiv = g_sectionEntries.KivCreate(language);
    if (!g_kiv)
        return;
    if (g_view)
        g_view->sectionOpened();
    // The game's GL state has to be saved before the section sets its own; closeSections puts the
    // saved state back.
    g_sectionEntries.KivPushGameGLState(g_kiv);
    g_sectionEntries.KivInitGLState(g_kiv);
    EnableAutorotate(false);
}

void VantorNew(int language)
{
    if (g_vantor)
        return;
    if (!g_sectionEntries.onlineLinked()) {
        gameLog("online section closed (language %d)\n", language);
        return;
    }
    g_vantor = g_sectionEntries.VantorCreate(language);
    if (!g_vantor)
        return;
    if (g_view)
        g_view->sectionOpened();
    g_sectionEntries.VantorSetInviteToPlay(g_vantor, false);
    g_sectionEntries.VantorSetOrientation(g_vantor, screen_rotate == 90 ? 1 : 0);
}

namespace
{

// The platform's virtual-key numbers are the engine's key codes.
static_assert(viz::KEY_BACK == 8 && viz::KEY_TAB == 9 && viz::KEY_RETURN == 13 &&
                  viz::KEY_END == 35 && viz::KEY_HOME == 36 && viz::KEY_LEFT == 37 &&
                  viz::KEY_DOWN == 40 && viz::KEY_DELETE == 46 && viz::KEY_KEY_A == 65,
              "key numbers");

//! The online section as the shown screen, when it takes keys.
bool onlineTakesKeys()
{
    return g_vantor && !g_kiv && g_sectionEntries.VantorHandleKey;
}

viz::SEvent keyInput(uint32_t key, wchar_t ch, bool shift, bool control)
{
    viz::SEvent event{};
    event.EventType = viz::EET_KEY_INPUT_EVENT;
    event.KeyInput.Char = ch;
    event.KeyInput.Key = static_cast<viz::s32>(key);
    event.KeyInput.PressedDown = true;
    event.KeyInput.Shift = shift;
    event.KeyInput.Control = control;
    return event;
}

//! The shown section's key entry: the promotion's while it is open.
void sendKey(const viz::SEvent& event)
{
    // An open promotion without a key entry swallows the key; it does not fall through to the
    // online section.
    if (g_kiv) {
        if (g_sectionEntries.KivHandleKey)
            g_sectionEntries.KivHandleKey(g_kiv, event);
    } else if (onlineTakesKeys()) {
        g_sectionEntries.VantorHandleKey(g_vantor, event);
    }
}

} // namespace

void VantorKeyPressed(uint32_t key, bool shift, bool control)
{
    // The character stays 0 here; typed characters come through VantorTextTyped, with key number 0
    // instead.
    sendKey(keyInput(key, 0, shift, control));
}

void VantorTextTyped(const char* text)
{
    if (!text || (!g_kiv && !onlineTakesKeys()))
        return;
    // The decoder moves text forward and gives 0 at the terminator, which ends the loop. Typing
    // "A", a tab and "é" sends two events, with characters 0x41 and 0xE9, because the tab (0x09)
    // lies below 0x20.
    while (const uint32_t code = swfplayer::decode_next_unicode_character(&text)) {
        if (code >= 0x20 && code != 0x7F)
            sendKey(keyInput(0, wchar_t(code), false, false));
    }
}

void closeSections()
{
    if (g_kiv) {
        // The GL state goes back before the delete, as this entry still needs the live object.
        // Clearing g_kiv afterwards lets KivNew open the section again.
        g_sectionEntries.KivPopGameGLState(g_kiv);
        g_sectionEntries.KivDelete(g_kiv);
        g_kiv = nullptr;
    }
    if (g_vantor) {
        g_sectionEntries.VantorDelete(g_vantor);
        g_vantor = nullptr;
    }
}

void PopMenu(void*, const char*)
{
    if (MenuManager* menus = Application::GetInstance()->m_Menus)
        menus->popMenu(nullptr);
}

void (*g_autoStartGameHook)(int, const char*) = nullptr;
void (*g_enterLeaderBoardHook)() = nullptr;

void autoStartGame(int mode, const char* name)
{
    if (g_autoStartGameHook)
        g_autoStartGameHook(mode, name);
}

void enterLeaderBoard()
{
    if (g_enterLeaderBoardHook)
        g_enterLeaderBoardHook();
}

void showAlert(const char* title, const char* message, const char* button)
{
    // Null arguments print as empty text, since %s must not be given null. Title "Net", message
    // "Down" and button "OK" log "[alert] Net: Down [OK]".
    gameLog("[alert] %s%s%s [%s]\n", title ? title : "", title && *title ? ": " : "",
            message ? message : "", button ? button : "");
}

void showGameAlert(const char* message, const char* button)
{
    showAlert("", message, button);
    if (!g_kiv && !g_vantor && Application::GetInstance()->m_Menus)
        MenuPopupMenu::showPromptDialogBox(message, nullptr, nullptr, true);
}

void showCannotConnect(int language)
{
    if (language < 0 || language > 5)
        language = 0;
    // Language 4 takes message 10 and title 4; language 7 has become 0 above and takes 6 and 0.
    showGameAlert(texts[6 + language], texts[language]);
}

void resetShellState()
{
    closeSections();
    // These values repeat the initialisers at the top, so a changed start value must be changed in
    // both places.
    g_isInterrupted = false;
    screen_rotate = 270;
    lastOrient = 270;
    showIndicator = false;
    languageSelectedNumber = 0;
    multipleTouchEnabled = true;
    statusBarHidden = true;
    statusBarOrientation = 3;
    g_autoStartGameHook = nullptr;
    g_enterLeaderBoardHook = nullptr;
}
