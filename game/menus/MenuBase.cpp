/*
 * Runs one menu screen around its movie. attach localises the movie, listens to it, gives it a
 * touch cursor and preloads its glyphs; pause and resume switch that cursor, and detach takes
 * cursor and listener away again. These and update do the movie's part first and then call the
 * matching hook, which runs even without a movie. Button events and FS commands come back from the
 * movie through OnEvent and OnFSCommand. The count of single touch holds is shared by all menus.
 */
#include "game/menus/MenuBase.h"

#include <vector>

#include <cstring>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuEffectRender.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MovieRoot.h"
#include "game/minigame/MinigameManager.h"
#include "game/sound/SND.h"
#include "game/sound/SoundPlayer.h"
#include "game/text/Localisation.h"
#include "game/text/StringManager.h"
#include "swf/base/rect.h"
#include "swf/movie/character.h"

namespace
{

bool contains(const char* text, const char* part)
{
    return std::strstr(text, part) != nullptr;
}

} // namespace

unsigned long MenuBase::s_lastSerial = 0;
int MenuBase::s_singleTouchHolds = 0;
bool MenuBase::s_multiTouchBefore = true;

// Two menus may hold at once: the first hold saves the setting, the second only raises the count
// to 2, and the setting returns when the count is back at 0. Saving on every hold would store the
// switched-off state. A release without a hold changes nothing.
void MenuBase::holdSingleTouch(bool hold)
{
    if (hold) {
        if (s_singleTouchHolds++ == 0)
            s_multiTouchBefore = multipleTouchEnabled;
        EnableMultiTouch(false);
    } else if (s_singleTouchHolds > 0 && --s_singleTouchHolds == 0) {
        EnableMultiTouch(s_multiTouchBefore);
    }
}

void MenuBase::resetSingleTouch()
{
    s_singleTouchHolds = 0;
    s_multiTouchBefore = true;
}

void MenuBase::playSound(int id)
{
    if (SoundPlayer* player = Application::GetInstance()->m_SoundPlayer)
        player->Play(id, -1, 1.0f, 0);
}

void MenuBase::playSound(const std::string& name)
{
    playSound(SND::getSoundId(name.c_str()));
}

void MenuBase::stopSound(const std::string& name)
{
    const int id = SND::getSoundId(name.c_str());
    SoundPlayer* player = Application::GetInstance()->m_SoundPlayer;
    if (player && id >= 0)
        player->Stop(id);
}

void MenuBase::playOnce(const char* name)
{
    SoundPlayer* player = Application::GetInstance()->m_SoundPlayer;
    const int id = SND::getSoundId(name);
    if (player && id >= 0)
        player->Play(id, 1, 1.0f, 0);
}

std::string MenuBase::localized(const std::string& key)
{
    const StringManager* strings = Application::GetInstance()->m_Strings;
    const char* text = strings ? strings->getStringURI(key.c_str()) : nullptr;
    return text ? text : key;
}

bool MenuBase::invokeOnRoot(const char* function,
                            std::initializer_list<swfplayer::as_value> arguments)
{
    return invokeOnRoot(function, arguments.begin(), static_cast<int>(arguments.size()));
}

void MenuBase::replaceTexture(const std::string& exportName, const std::string& fileName)
{
    // A name of 63 characters passes; one of 64 is logged and refused, and the bitmap is left as
    // it was.
    if (fileName.size() > 63) {
        gameLog("%s: texture name too long: %.64s...\n", m_name.c_str(), fileName.c_str());
        return;
    }
    if (m_fx)
        m_fx->ReplaceExportedTexture(exportName.c_str(), fileName.c_str());
}

swfplayer::character* MenuBase::findChild(const char* path) const
{
    if (!m_fx || !path)
        return nullptr;
    // The menu's own clip is searched first, so a name that also occurs elsewhere in the movie
    // resolves to this menu's character.
    swfplayer::character* found = m_root ? m_fx->Find(path, m_root) : nullptr;
    return found ? found : m_fx->Find(path);
}

void MenuBase::enableCharacters(const char* namePart, bool enable)
{
    if (!m_fx || !m_fx->GetMovie())
        return;
    // The layer's array is refilled by its next search: copy it first.
    const swfplayer::array<swfplayer::character*>& found =
        m_fx->FindCharacters(m_fx->GetMovie(), namePart, 5);
    std::vector<swfplayer::character*> characters;
    for (int i = 0; i < found.size(); ++i)
        characters.push_back(found[i]);
    for (swfplayer::character* ch : characters)
        m_fx->SetEnabled(ch, enable);
}

void MenuBase::moveIconStrip(float x, float minX, float maxX)
{
    // Arrow 1 is sent at the lower end, 2 at the upper end and 3 in between. With limits -40 and
    // 0, an x of -50 becomes -40 with arrow 1.
    int arrow = 3;
    if (x <= minX) {
        x = minX;
        arrow = 1;
    } else if (x >= maxX) {
        x = maxX;
        arrow = 2;
    }
    invokeOnRoot("showArrow", {arrow});
    invokeOnRoot("setIconsPosx", {x});
}

void MenuBase::pauseGameUnderMenu()
{
    Application* app = Application::GetInstance();
    MinigameManager* games = app->m_Minigames;
    // The flag keeps onSleep to one call until the game is woken, even if two pauses follow each
    // other; hiding the HUD below has no such check.
    if (games && !games->m_Asleep) {
        games->m_Asleep = true;
        games->onSleep();
    }
    if (MenuHUDWidgets* hud = app->m_HUD)
        hud->saveStatesAndHideAll();
    if (MenuHUDWidgets::s_igm)
        MenuCursorUpdater::pause(MenuHUDWidgets::s_igm->getDavevuVA());
}

void MenuBase::resumeGameUnderMenu()
{
    Application* app = Application::GetInstance();
    MinigameManager* games = app->m_Minigames;
    if (games && games->m_Asleep) {
        games->m_Asleep = false;
        games->onWakeup();
    }
    if (MenuHUDWidgets* hud = app->m_HUD)
        hud->popStates();
    if (MenuHUDWidgets::s_igm) {
        const std::shared_ptr<DavevuVA>& buttons = MenuHUDWidgets::s_igm->getDavevuVA();
        MenuCursorUpdater::resume(buttons);
        // The tap that opened the menu left its button in the look of the
        // release: the buttons come back at rest.
        if (buttons && buttons->GetMovie()) {
            const swfplayer::array<swfplayer::character*>& found =
                buttons->FindCharacters(buttons->GetMovie(), nullptr, 5);
            // The movie's root is skipped, as rewinding it would restart the whole movie, and so
            // are characters of one frame, which have no other look to leave.
            for (int i = 0; i < found.size(); ++i) {
                if (found[i] != buttons->GetMovie() && found[i]->get_frame_count() > 1)
                    found[i]->goto_frame(0);
            }
        }
    }
}

void MenuBase::closePauseMenu()
{
    // A second close before the pop is applied would pop the menu below.
    if (m_closing)
        return;
    m_closing = true;
    // Fetched before the pop: what follows popMenu uses only this local and static functions, so
    // no member is read once the menu may be gone.
    SoundPlayer* sound = Application::GetInstance()->m_SoundPlayer;
    // Popping may delete this menu.
    if (m_manager)
        m_manager->popMenu();
    if (sound)
        sound->LeaveIGM();
    playSound(std::string("SFX_MENU_UNPAUSE"));
}

bool MenuBase::pixelBounds(const char* path, float bounds[4]) const
{
    swfplayer::character* ch = findChild(path);
    if (!ch)
        return false;
    swfplayer::rect r;
    ch->get_bound(&r);
    // A twip is a twentieth of a pixel, so a bound of 400 becomes 20. When the character is not
    // found, bounds stays unwritten.
    r.twips_to_pixels();
    bounds[0] = r.x_min;
    bounds[1] = r.x_max;
    bounds[2] = r.y_min;
    bounds[3] = r.y_max;
    return true;
}

bool MenuBase::invoke(const char* function, const swfplayer::as_value* arguments, int count)
{
    return m_fx && m_fx->InvokeASCallback(m_name.c_str(), function, arguments, count);
}

bool MenuBase::invokeOnRoot(const char* function, const swfplayer::as_value* arguments, int count)
{
    return m_fx && m_root && m_fx->InvokeASCallback(m_root, function, arguments, count);
}

void MenuBase::OnEvent(DavevuVA::Event& event)
{
    const char* name = event.name ? event.name : "";
    // Sounds hang on the character's name: btnBack gives the back sound on release, btnPlay the
    // confirm sound, and btnPlay_no_sound or a name without btn gives none.
    if (contains(name, "_no_sound") || !contains(name, "btn"))
        return;
    switch (event.type) {
    case DavevuVA::EET_RELEASE:
        // The cursor updater sets m_inCancel while it ends a touch by itself; that release is no
        // click and stays silent.
        if (!DavevuVA::m_inCancel)
            playSound(contains(name, "btnBack") ? SND::SFX_MENU_BACK : SND::SFX_MENU_CONFIRM);
        break;
    case DavevuVA::EET_ROLL_OVER:
        playSound(SND::SFX_MENU_BROWSE);
        break;
    case DavevuVA::EET_PRESS:
        if (contains(name, "_pressed_sound"))
            playSound(SND::SFX_MENU_RECIPE_BROWSE);
        break;
    default:
        break;
    }
}

void MenuBase::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    if (std::strcmp(command, "lock") == 0)
        MenuCursorUpdater::pause(m_fx);
    else if (std::strcmp(command, "unlock") == 0)
        MenuCursorUpdater::resume(m_fx);
    else if (std::strcmp(command, "playsound") == 0)
        playSound(SND::getSoundId(arguments ? arguments : ""));
}

void MenuBase::setDavevuVa(const std::string& name, const std::shared_ptr<DavevuVA>& fx)
{
    m_name = name;
    m_fx = fx;
    m_root = fx ? fx->Find(m_name.c_str()) : nullptr;
}

void MenuBase::attach(const OP* op)
{
    m_closing = false;
    // The order matters: the listener is set before the zero-time update, so events raised there
    // already reach this menu, and the movie is shown and rewound before its own onAttach function
    // is called. Texts are gathered in preload, before the onAttach hook below, so
    // onPreloadAllText cannot rely on what that hook sets up.
    if (m_fx) {
        processLocalization(false);
        m_fx->SetEventListener(this);
        m_fx->Update(0, false);
        utils::setRootVisible(*m_fx, true);
        MenuCursorUpdater::attach(m_fx);
        utils::rewind(*m_fx, swfplayer::character::PLAY);
        invoke("onAttach");
        preload();
    }
    onAttach(op);
}

void MenuBase::detach(const OP* op)
{
    if (m_fx) {
        utils::rewind(*m_fx, swfplayer::character::PLAY);
        // The movie holds a plain pointer to this controller and may outlive it, so the pointer
        // must be cleared before the controller is let go.
        m_fx->SetEventListener(nullptr);
        utils::setRootVisible(*m_fx, false);
        MenuCursorUpdater::detach(m_fx);
    }
    onDetach(op);
}

void MenuBase::pause(const OP* op)
{
    if (m_fx)
        MenuCursorUpdater::pause(m_fx);
    onPause(op);
}

void MenuBase::resume(const OP* op)
{
    if (m_fx) {
        utils::rewind(*m_fx, swfplayer::character::PLAY);
        m_fx->SetFocus(m_name.c_str(), 0, true);
        MenuCursorUpdater::resume(m_fx);
        invoke("onResume");
    }
    onResume(op);
}

void MenuBase::update(long frameTime)
{
    // The movie moves first, so a hook that places characters, as the credits do, has the last
    // word before drawing.
    if (m_fx)
        m_fx->Update(static_cast<int>(frameTime), false);
    onUpdate(frameTime);
}

void MenuBase::draw(bool front, MenuEffectRender* frontDefault, MenuEffectRender* backDefault) const
{
    if (!m_fx)
        return;
    // The menu's own effect wins over the default for its side; with neither, the movie is
    // rendered directly.
    const MenuEffectRender* effect = front ? (m_frontEffect ? m_frontEffect : frontDefault)
                                           : (m_backEffect ? m_backEffect : backDefault);
    if (effect)
        effect->draw(m_fx);
    else
        m_fx->Render();
}

void MenuBase::processLocalization(bool force)
{
    // Attaching again does not repeat the work; force does it anew, for texts that must be
    // formatted again.
    if (!m_fx || (m_localized && !force))
        return;
    m_localized = true;
    utils::processL10N(m_fx.get(), textFormat, this, m_fullSizeTexts);
}

const char* MenuBase::textFormat(const char* text, void* user)
{
    // The cast is valid because processLocalization passes this as a MenuBase pointer; the virtual
    // call then reaches the concrete menu's formatting.
    return static_cast<MenuBase*>(user)->localizeFormat(text);
}

void MenuBase::preload()
{
    onPreloadAllText();
    m_textPreloader.preload(m_fx);
}

void MenuBase::appendTextForPreloading(const std::string& text, const std::string& path)
{
    // The preloader takes the field first and the text second, the reverse of this method's order.
    m_textPreloader.append(path, text);
}

void MenuBase::appendTextureForPreloading(const std::string& fileName)
{
    m_preloadTextures.insert(fileName);
}
