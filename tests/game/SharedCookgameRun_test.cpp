// Runs shared by the cases of a process: the program runs once a name, and
// every case asking for the name reads the same folder and result.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/CookgameRun.h"

namespace
{

class SharedCookgameRun : public test::CookgameRun
{
protected:
    //! A program that counts its runs in its folder and says how it was called.
    static std::string counting(const char* status)
    {
        return std::string("sh -c 'echo ran >> runs; echo \"$@\"; exit ") + status + "' sh";
    }
    std::string runs() const
    {
        std::ifstream in(Dir + "/runs");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    //! The folder of the first case asking for "road".
    static std::string First;
};

std::string SharedCookgameRun::First;

test::InputScriptWriter script()
{
    test::InputScriptWriter s;
    s.line(10, "screenshot a.png");
    return s;
}

} // namespace

TEST_F(SharedCookgameRun, TheFirstCaseRunsTheProgram)
{
    ASSERT_TRUE(sharedRun("road", counting("0"), script(), 20, "--seed 3"));
    First = Dir;
    EXPECT_EQ(runs(), "ran\n");
    EXPECT_NE(output().find("--frames 20"), std::string::npos) << output();
    EXPECT_NE(output().find("--seed 3"), std::string::npos) << output();
}

TEST_F(SharedCookgameRun, LaterCasesReadItsFolderWithoutRunningAgain)
{
    ASSERT_TRUE(sharedRun("road", counting("0"), script(), 20, "--seed 3"));
    if (!First.empty()) {
        EXPECT_EQ(Dir, First);
    }
    EXPECT_EQ(runs(), "ran\n");
    // A name of its own is a run of its own, and a failed run fails every
    // case that shares it.
    EXPECT_FALSE(sharedRun("failing", counting("1"), script(), 20));
    EXPECT_NE(Dir, First);
    EXPECT_EQ(runs(), "ran\n");
    EXPECT_FALSE(sharedRun("failing", counting("0"), script(), 20));
    EXPECT_EQ(runs(), "ran\n");
}
