/*
 * Runs a table of addresses through openURL with a recording spawner installed, checking for each
 * both the returned result and whether the spawner was called.
 */
#include "platform/OpenURL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> s_spawned;

// Reports success, so a false result from openURL cannot come from the spawner.
bool record(const char* url)
{
    s_spawned.push_back(url);
    return true;
}

} // namespace

TEST(OpenURL, OnlyWebAddressesReachTheBrowser)
{
    struct Case
    {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/a?b=c", true},
        {"HTTP://example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"-https://example.com", false},
        {"", false},
        {nullptr, false},
    };
    platform::setURLSpawner(record);
    for (const Case& c : cases) {
        // Emptied for each case, so the size checked below counts that case's calls alone.
        s_spawned.clear();
        EXPECT_EQ(platform::openURL(c.url), c.opened) << (c.url ? c.url : "(null)");
        EXPECT_EQ(s_spawned.size(), c.opened ? 1u : 0u) << (c.url ? c.url : "(null)");
    }
    platform::setURLSpawner(nullptr);
}
