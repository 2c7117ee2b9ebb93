#include "game/menus/SaveNotice.h"

#include <cstdlib>
#include <vector>

#include "game/core/Application.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuPopupMenu.h"
#include "game/text/StringManager.h"
#include "swf/base/utf8.h"

namespace
{

//! Characters of a path the dialog shows whole: about two of its lines.
const size_t ShownLength = 64;

//! The characters of the UTF-8 text, one string each (a byte that starts
//! no character stands for itself).
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    const char* at = text.c_str();
    const char* end = at + text.size();
    while (at < end) {
        const char* start = at;
        if (swfplayer::decode_next_unicode_character(&at) == 0 || at <= start || at > end)
            at = start + 1;
        out.emplace_back(start, static_cast<size_t>(at - start));
    }
    return out;
}

//! The string key of the notice's message; null for None.
const char* messageKey(GameSetting::Notice notice)
{
    switch (notice) {
    case GameSetting::Notice::Restarted:
        return "LC_MENU_SAVE_RESTARTED";
    case GameSetting::Notice::Unreadable:
        return "LC_MENU_SAVE_UNREADABLE";
    case GameSetting::Notice::Unwritable:
        return "LC_MENU_SAVE_UNWRITABLE";
    case GameSetting::Notice::Copied:
        return "LC_MENU_SAVE_COPIED";
    case GameSetting::Notice::Unavailable:
        return "LC_MENU_SAVE_UNAVAILABLE";
    default:
        return nullptr;
    }
}

} // namespace

std::string shownSavePath(const std::string& path, const char* home)
{
    std::string shown = path;
    std::string folder = home && home[0] == '/' ? home : "";
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    if (!folder.empty() && shown.compare(0, folder.size() + 1, folder + "/") == 0)
        shown = "~" + shown.substr(folder.size());

    std::vector<std::string> parts = characters(shown);
    if (parts.size() > ShownLength) {
        // The end names the file and its folder: it stays, and the start
        // fills what room is left.
        size_t tail = parts.size();
        for (int slashes = 0; tail > 0 && slashes < 2;)
            slashes += parts[--tail] == "/";
        if (parts.size() - tail > ShownLength - 8)
            tail = parts.size() - (ShownLength - 8);
        const size_t head = ShownLength - 1 - (parts.size() - tail);
        std::vector<std::string> cut(parts.begin(), parts.begin() + static_cast<long>(head));
        cut.push_back("\xE2\x80\xA6");
        cut.insert(cut.end(), parts.begin() + static_cast<long>(tail), parts.end());
        parts.swap(cut);
    }

    std::string out;
    for (const std::string& c : parts) {
        if (c == "<")
            out += "\xE2\x80\xB9"; // single left-pointing angle quotation mark
        else if (c == "|")
            out += "\xC2\xA6"; // broken bar
        else
            out += c;
        // The text field may break a line where it finds '|'.
        if (c == "/" || c == "-")
            out += "|";
    }
    return out;
}

std::string saveNoticeText(GameSetting::Notice notice, const std::string& path)
{
    const char* key = messageKey(notice);
    if (!key)
        return std::string();
    return MenuBase::localized(key) + "\n" + shownSavePath(path, std::getenv("HOME"));
}

bool showSaveNotice()
{
    GameSetting* settings = Application::GetInstance()->m_Settings;
    std::string path;
    const GameSetting::Notice notice =
        settings ? settings->takeNotice(path) : GameSetting::Notice::None;
    if (notice == GameSetting::Notice::None)
        return false;
    const StringManager* strings = Application::GetInstance()->m_Strings;
    const int language = strings ? strings->currentPack : 0;
    const char* key = messageKey(notice);
    // The log has the message plain and the whole path.
    showAlert("", (MenuBase::localized(key) + " " + path).c_str(),
              texts[language < 0 || language > 5 ? 0 : language]);
    MenuPopupMenu::showPromptDialogBox(saveNoticeText(notice, path).c_str(), nullptr, nullptr,
                                       true);
    return true;
}
