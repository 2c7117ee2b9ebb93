// Runs shared by the cases of a process: the program runs once for what it
// plays, and every case asking for that reads the same folder and result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/CookgameRun.h"
#include "tests/support/ReadFile.h"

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
    std::string runs() const { return test::readFile(Dir + "/runs"); }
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
    // What it plays makes the run; the name only labels its folder.
    ASSERT_TRUE(sharedRun("another-name", counting("0"), script(), 20, "--seed 3"));
    if (!First.empty()) {
        EXPECT_EQ(Dir, First);
    }
    EXPECT_EQ(runs(), "ran\n");
    // A failed run fails every case that shares it.
    EXPECT_FALSE(sharedRun("failing", counting("1"), script(), 21));
    EXPECT_NE(Dir, First);
    EXPECT_EQ(runs(), "ran\n");
    EXPECT_FALSE(sharedRun("failing", counting("1"), script(), 21));
    EXPECT_EQ(runs(), "ran\n");
}

TEST_F(SharedCookgameRun, ARunThatPlaysAnythingElseIsOneOfItsOwn)
{
    const test::InputScriptWriter plain = script();
    test::InputScriptWriter longer = script();
    longer.line(15, "touch 1 began 10 10");
    const struct
    {
        const char* What;
        std::string Program;
        const test::InputScriptWriter& Script;
        long Frames;
        std::string Options, Environment;
    } cases[] = {
        {"another script", counting("0"), longer, 20, "--seed 3", ""},
        {"other frames", counting("0"), plain, 30, "--seed 3", ""},
        {"other options", counting("0"), plain, 20, "--seed 4", ""},
        {"another environment", counting("0"), plain, 20, "--seed 3", "COOKGAME_LOG=debug"},
        {"another program", counting("0") + " x", plain, 20, "--seed 3", ""},
    };
    std::vector<std::string> folders;
    for (const auto& c : cases) {
        ASSERT_TRUE(sharedRun("road", c.Program, c.Script, c.Frames, c.Options, c.Environment))
            << c.What;
        EXPECT_EQ(runs(), "ran\n") << c.What;
        EXPECT_EQ(std::count(folders.begin(), folders.end(), Dir), 0) << c.What << " in " << Dir;
        folders.push_back(Dir);
    }
}
