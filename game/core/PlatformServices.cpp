/*
 * Answers the game's questions about its surroundings from the environment, the file system and a
 * few settable globals. The executable's folder is found during static initialisation, while the
 * version test and the user data path are worked out on demand and cached. setSystemVersion and
 * setUserDataPath clear or replace what is cached, so the next read follows the new value.
 */
#include "game/core/PlatformServices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/Paths.h"
#include "game/save/GameSetting.h"

char g_SourcePath[1024];
char VERSION_NUMBER[32] = "1.0.0";
bool canAutorotate = true;
int OrientationTimer = 0;

namespace
{

// The executable's folder, known before main runs.
struct SourcePathInit
{
    SourcePathInit()
    {
        char exe[sizeof(g_SourcePath)];
        // readlink writes no terminator; the byte held back leaves room for the one added below.
        const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        if (length <= 0) {
            std::strcpy(g_SourcePath, "./");
            return;
        }
        exe[length] = 0;
        char* slash = std::strrchr(exe, '/');
        // Cuts after the last slash: "/opt/game/run" becomes "/opt/game/".
        slash[1] = 0;
        std::strcpy(g_SourcePath, exe);
    }
} sourcePathInit;

std::string SystemVersion = "3.0";
int FW2 = -1; // not yet computed

std::string UserDataPath;

bool makeDirectories(const std::string& path)
{
    // Starts at 1 to skip the root slash. For "/a/b/" it makes "/a", then "/a/b", then tries
    // "/a/b/", where EEXIST counts as success.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/')
            continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

const char* firstSetVariable(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return nullptr;
}

int GetDeviceLanguage()
{
    const char* locale = firstSetVariable({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
    if (!locale)
        return -1;
    // Keeps what comes before a territory, encoding, modifier or further list entry: "de_DE.UTF-8"
    // gives "de" and 2, "fr:en" gives "fr" and 3.
    const size_t length = std::strcspn(locale, "_.@:");
    const std::string code(locale, length);
    const char* codes[] = {"en", "ja", "de", "fr", "it", "es"};
    for (int i = 0; i < 6; ++i) {
        if (code == codes[i])
            return i;
    }
    return -1;
}

bool IsFW2()
{
    if (FW2 < 0)
        FW2 =
            (!SystemVersion.empty() && SystemVersion[0] >= '0' && SystemVersion[0] <= '2') ? 1 : 0;
    return FW2 == 1;
}

void setSystemVersion(const char* version)
{
    SystemVersion = version ? version : "";
    FW2 = -1;
}

const char* getSystemVersion()
{
    return SystemVersion.c_str();
}

void EnableAutorotate(bool enable)
{
    const GameSetting* settings = Application::GetInstance()->m_Settings;
    // Without a settings store the argument alone decides.
    canAutorotate = enable && (!settings || settings->autoReorient);
    OrientationTimer = 0;
}

const char* getUserDataPath()
{
    if (UserDataPath.empty()) {
        const char* data = std::getenv("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is passed over and the home folder used instead.
        if (data && data[0] == '/') {
            UserDataPath = data;
        } else {
            const char* home = std::getenv("HOME");
            UserDataPath = std::string(home && *home ? home : ".") + "/.local/share";
            // A relative folder is taken from where the game started: the
            // picture chooser moves the working folder while it browses.
            const std::string folder = UserDataPath[0] != '/' ? currentFolder() : std::string();
            if (!folder.empty())
                UserDataPath = folder + "/" + UserDataPath;
        }
        UserDataPath += "/cookgame/";
    }
    static std::string made;
    // The folders are tried once per path; made is set even after a failure, so the log line is
    // not repeated at each call.
    if (made != UserDataPath) {
        if (!makeDirectories(UserDataPath))
            gameLog("cannot create %s\n", UserDataPath.c_str());
        made = UserDataPath;
    }
    return UserDataPath.c_str();
}

void setUserDataPath(const char* directory)
{
    // Left empty, it makes getUserDataPath work out the default again.
    UserDataPath = directory ? directory : "";
    if (!UserDataPath.empty() && UserDataPath.back() != '/')
        UserDataPath += '/';
}
