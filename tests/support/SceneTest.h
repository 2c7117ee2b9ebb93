#pragma once

#include <gtest/gtest.h>

#include "engine/scene/CSceneManager.h"
#include "tests/support/RecordingVideoDriver.h"

namespace test
{

//! A test with a scene manager over a recording driver of a 320×480 screen.
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! The manager through its interface, with the default arguments.
    viz::scene::ISceneManager* scene() { return Manager; }

    RecordingVideoDriver* Driver = nullptr;
    viz::scene::CSceneManager* Manager = nullptr;
};

} // namespace test
