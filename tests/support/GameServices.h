#pragma once

#include "tests/support/GameTest.h"

namespace test
{

//! The game's services set up by hand beside another fixture (a GL one).
class GameServices : public GameTest
{
public:
    void start() { SetUp(); }
    void stop() { TearDown(); }
    using GameTest::AppDir;
    using GameTest::Log;
    using GameTest::logged;
    using GameTest::UserDir;
    using GameTest::writeFile;

private:
    void TestBody() override {}
};

} // namespace test
