#include "game/menus/MenuHUDWidgets.h"

#include <algorithm>
#include <set>

#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MovieRoot.h"
#include "game/sound/SND.h"
#include "game/text/Localisation.h"
#include "game/text/StringManager.h"
#include "swf/script/as_value.h"

std::shared_ptr<HUDStopWatch> MenuHUDWidgets::s_stopwatch;
std::shared_ptr<HUDVisualFeedback> MenuHUDWidgets::s_feedback;
std::shared_ptr<HUDIGM> MenuHUDWidgets::s_igm;
std::shared_ptr<HUDCountDown> MenuHUDWidgets::s_countdown;
std::shared_ptr<HUDArrows> MenuHUDWidgets::s_arrow;
std::shared_ptr<HUDProgress> MenuHUDWidgets::s_progress;
uint32_t MenuHUDWidgets::s_igmFlagBit = 0;

namespace
{

//! The widget's movie hidden and no longer reporting to anyone.
void hideAndUnlisten(const HUDWidget& widget)
{
    if (const std::shared_ptr<DavevuVA>& movie = widget.getDavevuVA()) {
        utils::setRootVisible(*movie, false);
        movie->SetEventListener(nullptr);
    }
}

} // namespace

void HUDWidget::invoke(const char* character, const char* method,
                       const swfplayer::as_value* arguments, int count)
{
    // A character or function the movie lacks makes the call do nothing.
    if (m_Movie)
        m_Movie->InvokeASCallback(character, method, arguments, count);
}

void HUDStopWatch::setTime(long ms)
{
    const swfplayer::as_value argument(static_cast<double>(ms));
    invoke("StopWatch", "setTime", &argument, 1);
}

void HUDVisualFeedback::setPrompt(const char* method, const char* text)
{
    const swfplayer::as_value argument(text);
    invoke("GameScore", method, &argument, 1);
}

void HUDVisualFeedback::setGreatPrompt(const char* text)
{
    setPrompt("setGreatPrompt", text);
}

void HUDVisualFeedback::setGoodPrompt(const char* text)
{
    setPrompt("setGoodPrompt", text);
}

void HUDVisualFeedback::setBadPrompt(const char* text)
{
    setPrompt("setBadPrompt", text);
}

void HUDVisualFeedback::prompt(const char* text, const viz::core::position2d<viz::s32>& position,
                               const char* kind)
{
    const swfplayer::as_value arguments[4] = {
        swfplayer::as_value(kind), text ? swfplayer::as_value(text) : swfplayer::as_value(),
        swfplayer::as_value(position.X), swfplayer::as_value(position.Y)};
    invoke("GameScore", "setPrompt", arguments, 4);
}

void HUDVisualFeedback::great(const viz::core::position2d<viz::s32>& position)
{
    prompt(nullptr, position, "GREAT");
}

void HUDVisualFeedback::good(const viz::core::position2d<viz::s32>& position)
{
    prompt(nullptr, position, "GOOD");
}

void HUDVisualFeedback::bad(const viz::core::position2d<viz::s32>& position)
{
    prompt(nullptr, position, "BAD");
}

void HUDCountDown::setTimeSheet(const int* sheet)
{
    for (; sheet && sheet[0] != -1; sheet += 2)
        m_TimeSheet.push(Action(sheet[0], sheet[1]));
    m_Clock = 0;
}

void HUDCountDown::incTime(long ms)
{
    if (m_TimeSheet.empty())
        return;
    m_Clock += ms;
    if (m_TimeSheet.top().first > m_Clock)
        return;
    const int action = m_TimeSheet.top().second;
    m_TimeSheet.pop();
    static const char* const texts[] = {"Go", "One", "Two", "Three"};
    if (action < 1 || action > 4)
        return;
    const swfplayer::as_value argument(texts[action - 1]);
    invoke("count", "playCountDown", &argument, 1);
    MenuBase::playSound(SND::getSoundId(action == 1 ? "SFX_COUNTER_GO" : "SFX_COUNTER_321"));
}

MenuHUDWidgets::~MenuHUDWidgets()
{
    unloadAllHuds();
}

void MenuHUDWidgets::resetStatics()
{
    s_stopwatch.reset();
    s_feedback.reset();
    s_igm.reset();
    s_countdown.reset();
    s_arrow.reset();
    s_progress.reset();
    s_igmFlagBit = 0;
}

std::shared_ptr<DavevuVA> MenuHUDWidgets::load(const char* name)
{
    const std::string key = name ? name : "";
    auto found = m_movies.find(key);
    if (found != m_movies.end() && found->second)
        return found->second;
    std::shared_ptr<DavevuVA> movie = std::make_shared<DavevuVA>();
    movie->Load(key.c_str(), nullptr);
    movie->SetViewport(0, 0, 320, 480);
    movie->Update(0, false);
    utils::setRootVisible(*movie, false);
    m_movies[key] = movie;
    if (movie->GetRoot())
        utils::processL10N(movie.get(), nullptr, nullptr);
    return movie;
}

int MenuHUDWidgets::addWidgetToGame(const std::shared_ptr<HUDWidget>& widget,
                                    DavevuVA::EventListener* listener)
{
    if (!widget)
        return 0;
    if (const std::shared_ptr<DavevuVA>& movie = widget->getDavevuVA()) {
        movie->SetEventListener(listener ? listener : this);
        utils::setRootVisible(*movie, true);
    }
    if (std::find(m_widgets.begin(), m_widgets.end(), widget) != m_widgets.end())
        return 0;
    m_widgets.push_back(widget);
    const int index = static_cast<int>(m_widgets.size()) - 1;
    if (index < 32)
        m_visibilityMask |= 1u << index;
    return index;
}

std::shared_ptr<DavevuVA> MenuHUDWidgets::addWidgetToGame(const char* instanceName,
                                                          DavevuVA::EventListener* listener)
{
    for (const auto& entry : m_movies) {
        const std::shared_ptr<DavevuVA>& movie = entry.second;
        if (movie && instanceName && movie->Find(instanceName)) {
            addWidgetToGame(std::make_shared<HUDWidget>(movie), listener);
            return movie;
        }
    }
    gameLog("MenuHUDWidgets: no HUD movie holds %s\n", instanceName ? instanceName : "(null)");
    return nullptr;
}

void MenuHUDWidgets::removeWidgetFromGame(const std::shared_ptr<HUDWidget>& widget)
{
    auto found = std::find(m_widgets.begin(), m_widgets.end(), widget);
    if (found == m_widgets.end())
        return;
    hideAndUnlisten(*widget);
    m_widgets.erase(found);
}

void MenuHUDWidgets::removeAllWidgetsFromGame()
{
    if (!m_game)
        return;
    for (const std::shared_ptr<HUDWidget>& widget : m_widgets)
        hideAndUnlisten(*widget);
    m_widgets.clear();
    uninitializeCommonHUDs();
    m_game = nullptr;
}

void MenuHUDWidgets::useCommonHUD(const std::shared_ptr<HUDWidget>& widget,
                                  DavevuVA::EventListener* listener)
{
    if (!widget)
        return;
    const int index = addWidgetToGame(widget, listener);
    if (widget == s_igm)
        s_igmFlagBit = index < 32 ? 1u << index : 0;
}

void MenuHUDWidgets::removeCommonHUD(const std::shared_ptr<HUDWidget>& widget)
{
    if (widget && widget == s_igm)
        s_igmFlagBit = 0;
    removeWidgetFromGame(widget);
}

void MenuHUDWidgets::initializeWidgetsForGame(Minigame* game)
{
    if (m_game)
        return;
    initializeCommonHUDs();
    m_game = game;
}

void MenuHUDWidgets::initializeCommonHUDs()
{
    if (m_commonHUDs)
        return;
    m_commonHUDs = true;
    s_stopwatch = std::make_shared<HUDStopWatch>(load("gfx/2d/InGameMenu/Clock.S"));
    s_feedback = std::make_shared<HUDVisualFeedback>(load("gfx/2d/InGameMenu/GameScore2.S"));
    s_igm = std::make_shared<HUDIGM>(load("gfx/2d/InGameMenu/IGM_ICON.S"));
    utils::rewind(*s_igm->getDavevuVA(), swfplayer::character::PLAY);
    if (IsFW2())
        s_igm->getDavevuVA()->InvokeASCallback("IGM", "hideMusicMenu", nullptr, 0);
    s_countdown = std::make_shared<HUDCountDown>(load("gfx/2d/InGameMenu/Countdown.S"));
    const StringManager* strings = Application::GetInstance()->m_Strings;
    const swfplayer::as_value language(
        StringManager::getLangStr(strings ? strings->currentPack : 0));
    s_countdown->getDavevuVA()->InvokeASCallback("count", "setGo", &language, 1);
    s_arrow = std::make_shared<HUDArrows>();
    s_progress = std::make_shared<HUDProgress>();
}

void MenuHUDWidgets::uninitializeCommonHUDs()
{
    if (!m_commonHUDs)
        return;
    m_commonHUDs = false;
    s_stopwatch.reset();
    s_feedback.reset();
    if (s_igm)
        MenuCursorUpdater::detach(s_igm->getDavevuVA());
    s_igm.reset();
    s_countdown.reset();
    s_arrow.reset();
    s_progress.reset();
}

void MenuHUDWidgets::unloadAllHuds()
{
    removeAllWidgetsFromGame();
    std::set<viz::video::ITexture*> textures;
    for (auto& entry : m_movies) {
        MenuManager::addExportedTextures(*entry.second, textures);
        entry.second->Unload();
    }
    m_movies.clear();
    m_visibilityMask = 0;
    s_igmFlagBit = 0;
    // Free only what nothing but the driver's cache still holds.
    Application* hub = Application::GetInstance();
    viz::video::IVideoDriver* driver = hub->videoDriver();
    if (!driver)
        return;
    for (viz::video::ITexture* texture : textures) {
        if (texture->getReferenceCount() != 1)
            continue;
        driver->removeTexture(texture);
        if (hub->m_Menus)
            hub->m_Menus->alsoRemoveTexturesFromOthers(-1, texture);
    }
}

void MenuHUDWidgets::showAll()
{
    m_visibilityMask = 0;
    for (size_t i = 0; i < m_widgets.size(); ++i) {
        MenuCursorUpdater::resume(m_widgets[i]->getDavevuVA());
        if (i < 32)
            m_visibilityMask |= 1u << i;
    }
}

void MenuHUDWidgets::hideAll()
{
    for (const std::shared_ptr<HUDWidget>& widget : m_widgets)
        MenuCursorUpdater::pause(widget->getDavevuVA());
    m_visibilityMask = 0;
}

void MenuHUDWidgets::update(long frameTime)
{
    // A hook may change the list or the mask: both are read afresh.
    for (size_t i = 0; i < m_widgets.size() && i < 32; ++i) {
        if (!(m_visibilityMask & (1u << i)))
            continue;
        const std::shared_ptr<HUDWidget> widget = m_widgets[i];
        if (const std::shared_ptr<DavevuVA>& movie = widget->getDavevuVA())
            movie->Update(static_cast<int>(frameTime), false);
        widget->onUpdate(frameTime);
    }
}

void MenuHUDWidgets::draw() const
{
    for (size_t i = 0; i < m_widgets.size() && i < 32; ++i) {
        if (!(m_visibilityMask & (1u << i)))
            continue;
        if (const std::shared_ptr<DavevuVA>& movie = m_widgets[i]->getDavevuVA())
            movie->Render();
    }
}
