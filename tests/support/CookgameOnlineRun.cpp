/*
 * Points a run's online section at the service double and the chat server by writing its
 * configuration before the game starts.
 */
#include "tests/support/CookgameOnlineRun.h"

#include <filesystem>
#include <string>

#include "tests/support/ChatServer.h"
#include "tests/support/OnlineTest.h"
#include "tests/support/WriteFile.h"

namespace test
{

void CookgameOnlineRun::SetUp()
{
    CookgameRun::SetUp();
    // The base's fatal failure doesn't stop this function by itself, and Dir is needed below.
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Service.running());
    ChatServer& chat = sharedChatServer();
    ASSERT_TRUE(chat.running());
    Online = Dir + "/cookgame/online/";
    std::filesystem::create_directories(Online);
    writeServiceConfig(Online, Service.url(), "AllowPlainHttp:1\n" + chat.configLines());
}

void CookgameOnlineRun::rememberBob(uint8_t value)
{
    // Call it after SetUp, which sets Online, and before the run that should sign bob in.
    ASSERT_TRUE(writeFile(Online + "profile.sav", earlierProfile("bob", "pw1", value)));
    ASSERT_TRUE(writeFile(Online + "gctime_bob", std::string("s1")));
}

} // namespace test
