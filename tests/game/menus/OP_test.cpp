/*
 * Checks who owns an operation's user data: with a size it is copied on construction, copy and
 * assignment; with size 0 the caller's pointer is kept.
 */
#include "game/menus/OP.h"

#include <cstring>

#include <gtest/gtest.h>

TEST(OP, SizedUserDataIsCopiedPrivatelyAndUnsizedPassedThrough)
{
    char data[] = "Splash";
    OP owned(OP::OP_SWITCH, "MenuLang", false, data, sizeof(data));
    ASSERT_NE(owned.userData, nullptr);
    EXPECT_NE(owned.userData, static_cast<void*>(data));
    // Changing the source afterwards shows that the copy is independent.
    data[0] = 'X';
    EXPECT_STREQ(static_cast<const char*>(owned.userData), "Splash");

    OP copy(owned);
    EXPECT_NE(copy.userData, owned.userData);
    EXPECT_STREQ(static_cast<const char*>(copy.userData), "Splash");
    OP assigned(OP::OP_POP, "", false, nullptr, 0);
    // The target starts without data, so pointer and size must both come from the assignment.
    assigned = copy;
    EXPECT_NE(assigned.userData, copy.userData);
    EXPECT_EQ(assigned.userDataSize, sizeof(data));

    OP passed(OP::OP_SWITCH, "MenuLang", false, data, 0);
    EXPECT_EQ(passed.userData, static_cast<void*>(data));
    OP passedCopy(passed);
    EXPECT_EQ(passedCopy.userData, static_cast<void*>(data));
}
