#include "promo/KivLinkGrabber.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeHttp.h"

// The redirect host's answer is the final link: 5 bytes or more resolve it,
// fewer (an empty answer too) or more than the link holds fail it.
TEST(KivLinkGrabber, AnswersOfEveryLengthResolveOrFail)
{
    struct SCase
    {
        std::string answer;
        int status;
    };
    const SCase cases[] = {{"", -1},
                           {"abcd", -1},
                           {"abcde", 2},
                           {"http://shop/" + std::string(243, 'a'), 2},
                           {"http://shop/" + std::string(244, 'a'), -1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.answer.size());
        test::FakeHttp http;
        KivLinkGrabber grabber;
        grabber.getRedirectLink("http://redir/?game=FISH");
        EXPECT_EQ(grabber.currentStatus(), 1);
        ASSERT_TRUE(http.answer("/?game=FISH", c.answer));
        EXPECT_EQ(grabber.currentStatus(), c.status);
        if (c.status == 2) {
            EXPECT_EQ(grabber.getFinalLink(), c.answer);
        }
    }
}
