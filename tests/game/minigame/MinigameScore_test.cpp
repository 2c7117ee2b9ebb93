/*
 * Checks that score events raise the matching counter and reach the registered listeners, and what
 * happens when the on-screen feedback is replaced or absent. A score call travels from the score
 * object to its listeners, and the visual listener passes it on to the widget held in a static
 * pointer. The fixture puts a recorder in that pointer before each test, so the text entries it
 * collects show what would have been displayed. A second kind of recorder listens to the score
 * directly, which exposes notification order and arguments without involving the widget.
 */
#include "game/minigame/MinigameScore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/menus/MenuHUDWidgets.h"
#include "tests/support/GameTest.h"
#include "tests/support/RecordingFeedback.h"

namespace
{

using test::RecordingFeedback;

//! Records each notification as "<name>:<kind>" with the user data seen.
class RecordingListener : public MinigameScoreListener
{
public:
    RecordingListener(std::vector<std::string>& calls, const char* name) : Calls(calls), Name(name)
    {}
    void notifyGood(MinigameScore& score, void* userData) override
    {
        note("good", score, userData);
    }
    void notifyGreat(MinigameScore& score, void* userData) override
    {
        note("great", score, userData);
    }
    void notifyBad(MinigameScore& score, void* userData) override { note("bad", score, userData); }

    // Held by reference so that several listeners append to one list and their relative order
    // shows. The vector must outlive every listener built on it.
    std::vector<std::string>& Calls;
    std::string Name;
    void* LastUserData = nullptr;
    const MinigameScore* LastScore = nullptr;

private:
    void note(const char* kind, MinigameScore& score, void* userData)
    {
        Calls.push_back(Name + ":" + kind);
        LastUserData = userData;
        // Only the address is kept, for an identity check, so it is valid to follow only while
        // that score lives.
        LastScore = &score;
    }
};

class MinigameScoreTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Feedback = std::make_shared<RecordingFeedback>();
        // The pointer is static and outlives a test, so installing a new recorder here also undoes
        // a test that reset or swapped it.
        MenuHUDWidgets::s_feedback = Feedback;
        Score.addMinigameScoreListener(Visual);
    }

    std::shared_ptr<RecordingFeedback> Feedback;
    MinigameScore Score;
    MinigameVisualFeedback Visual;
};

TEST_F(MinigameScoreTest, EventsAreCountedAndShownAtTheScreenCentre)
{
    Score.great(nullptr);
    Score.good(nullptr);
    Score.good(nullptr);
    EXPECT_EQ(Score.m_Great, 1);
    EXPECT_EQ(Score.m_Good, 2);
    EXPECT_EQ(Score.m_Bad, 0);
    EXPECT_EQ(Feedback->Calls, (std::vector<std::string>{"GREAT null 240,160", "GOOD null 240,160",
                                                         "GOOD null 240,160"}));
    Score.bad(nullptr);
    EXPECT_EQ(Score.m_Bad, 1);
    // The three earlier entries are still in the list, so only the newest is compared.
    EXPECT_EQ(Feedback->Calls.back(), "BAD null 240,160");
}

TEST_F(MinigameScoreTest, ListenersAreToldInOrderOncePerEntry)
{
    std::vector<std::string> calls;
    RecordingListener first(calls, "a");
    RecordingListener second(calls, "b");
    Score.addMinigameScoreListener(first);
    Score.addMinigameScoreListener(second);
    // Registering the same object again adds a second entry rather than being ignored, giving the
    // list a, b, a behind the fixture's visual listener.
    Score.addMinigameScoreListener(first);
    int data = 0;
    Score.bad(&data);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:bad", "b:bad", "a:bad"}));
    EXPECT_EQ(first.LastUserData, &data);
    EXPECT_EQ(first.LastScore, &Score);

    // One removal takes the first entry only; an unknown listener changes nothing.
    RecordingListener stranger(calls, "x");
    Score.removeMinigameScoreListener(stranger);
    Score.removeMinigameScoreListener(first);
    calls.clear();
    Score.great(nullptr);
    // Removing the first "a" from a, b, a leaves b, a. Dropping the last one would give a, b, and
    // dropping both would give b alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"b:great", "a:great"}));
}

TEST_F(MinigameScoreTest, ResetClearsCountsButKeepsListeners)
{
    Score.great(nullptr);
    Score.bad(nullptr);
    Score.reset();
    EXPECT_EQ(Score.m_Great + Score.m_Good + Score.m_Bad, 0);
    // Drops the GREAT and BAD entries from before the reset, so the final comparison sees just the
    // new event.
    Feedback->Calls.clear();
    Score.good(nullptr);
    EXPECT_EQ(Score.m_Good, 1);
    EXPECT_EQ(Feedback->Calls, std::vector<std::string>{"GOOD null 240,160"});
}

TEST_F(MinigameScoreTest, MissingFeedbackWidgetIsLoggedAndTheEventStillCounted)
{
    // Releases only the static reference; the fixture's own pointer keeps the recorder alive for
    // the emptiness check below.
    MenuHUDWidgets::s_feedback.reset();
    Score.great(nullptr);
    EXPECT_EQ(Score.m_Great, 1);
    EXPECT_TRUE(logged("no feedback widget"));
    EXPECT_TRUE(Feedback->Calls.empty());
}

TEST_F(MinigameScoreTest, FeedbackWithoutMovieCallsNothing)
{
    // The real widget before its movie is loaded: prompts are dropped quietly.
    MenuHUDWidgets::s_feedback = std::make_shared<HUDVisualFeedback>();
    Score.great(nullptr);
    // Changing the prompt text must also work without a movie; the test passes this step simply by
    // getting through it.
    MenuHUDWidgets::s_feedback->setGreatPrompt("Super");
    EXPECT_EQ(Score.m_Great, 1);
}

} // namespace
