#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/OrderedStepsTest.h"
#include "tests/support/StepsSamples.h"

namespace test
{

//! An ordered-steps test of one game over its sample objects and
//! configuration, the kitchen's intro played to its end.
template <class GameClass> class StepsGameTest : public OrderedStepsTest
{
protected:
    //! For SetUp: the objects loaded, the configuration run, the intro over.
    void setUpGame(const std::vector<SStepsObject>& objects, const char* configuration,
                   const char* name)
    {
        m_Configuration = configuration;
        m_Name = name;
        for (const SStepsObject& sample : objects)
            ASSERT_TRUE(loadFile(sample.Path, sample.Scene)) << sample.Path;
        configure();
        Kitchen->playAnim("intro", false);
        Kitchen->jumpToAndStopAnim(500);
    }

    void TearDown() override
    {
        Game.reset();
        OrderedStepsTest::TearDown();
    }

    //! The sample configuration (again).
    void configure() { run(m_Configuration); }
    //! Runs the script text after the configuration and builds the game;
    //! init's answer.
    int build(const std::string& changes = "")
    {
        if (!changes.empty())
            run(changes);
        Game.reset(new GameClass());
        OrderedStepsTest::place(*Game, m_Name);
        return Game->init();
    }
    //! One frame of dt ms.
    void step(long dt = 20) { frame(*Game, dt); }
    //! Frames until the condition holds, at most limit; whether it did.
    bool until(const std::function<bool()>& condition, int limit = 300, long dt = 20)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            step(dt);
        }
        return condition();
    }

    struct SRefusal
    {
        const char* change;
        const char* logLine;
    };
    //! Each change to the sample configuration makes init refuse and log.
    void expectRefusals(const std::vector<SRefusal>& cases)
    {
        for (const SRefusal& c : cases) {
            SCOPED_TRACE(c.change);
            Log.clear();
            configure();
            EXPECT_EQ(build(c.change), -1);
            EXPECT_TRUE(logged(c.logLine)) << ::testing::PrintToString(Log);
        }
    }

    std::unique_ptr<GameClass> Game;

private:
    const char* m_Configuration = "";
    const char* m_Name = "";
};

} // namespace test
