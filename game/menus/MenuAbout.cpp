/*
 * Scrolls the credits by rewriting one character's matrix every frame. onAttach copies the matrix
 * the movie gave the text, and onUpdate builds each new one from that copy plus the whole scroll
 * distance, so rounding errors do not pile up in the matrix. The Back command pops the menu, and
 * the version is filled in through the localisation hook.
 */
#include "game/menus/MenuAbout.h"

#include <cmath>
#include <cstring>

#include "game/core/Application.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "swf/base/matrix.h"
#include "swf/movie/character.h"

void MenuAbout::OnFSCommand(const char* command, const char* arguments)
{
    if (command && std::strcmp(command, "Back") == 0) {
        if (m_manager)
            m_manager->popMenu();
        return;
    }
    MenuBase::OnFSCommand(command, arguments);
}

void MenuAbout::onAttach(const OP*)
{
    m_text = findChild("TextContent");
    if (m_text) {
        const swfplayer::matrix& m = m_text->get_matrix();
        const float values[6] = {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2]};
        std::memcpy(m_textMatrix, values, sizeof(values));
    }
    m_scrollMax = 62000.0f;
    m_scroll = 0.0f;
    m_scrollSpeed = 0.8f;
}

void MenuAbout::onUpdate(long frameTime)
{
    if (!m_text)
        return;
    // A 16 ms frame moves the text by 12.8 twips; the distance passes 62000 and starts again at 0
    // after about 77.5 seconds.
    m_scroll -= static_cast<float>(frameTime) * m_scrollSpeed;
    if (std::fabs(m_scroll) > m_scrollMax)
        m_scroll = 0.0f;
    const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    swfplayer::matrix m;
    m.m[0][0] = m_textMatrix[0];
    m.m[0][1] = m_textMatrix[1];
    // The scroll runs along the text's own y axis, so a sheared text also shifts in x.
    m.m[0][2] = finite(m_textMatrix[2] + m_textMatrix[1] * m_scroll);
    m.m[1][0] = m_textMatrix[3];
    m.m[1][1] = m_textMatrix[4];
    m.m[1][2] = finite(m_textMatrix[5] + m_textMatrix[4] * m_scroll);
    m_text->set_matrix(m);
}

const char* MenuAbout::localizeFormat(const char* text)
{
    m_formatted = text ? text : "";
    const size_t at = m_formatted.find("x.x.x");
    if (at == std::string::npos)
        return text;
    const GameSetting* settings = Application::GetInstance()->m_Settings;
    if (settings)
        m_formatted.replace(at, 5, settings->getVersion());
    // Points into m_formatted, so the result holds only until the next call.
    return m_formatted.c_str();
}
