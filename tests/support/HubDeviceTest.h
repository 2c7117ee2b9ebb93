#pragma once

#include "tests/support/GLTest.h"

namespace viz
{
class ViriroreDevice;
}

namespace test
{

//! A GL test with an engine device on the hub (Application::m_Device), as
//! the game's code reaches the driver and the scene manager through it.
class HubDeviceTest : public GLTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    viz::ViriroreDevice* Device = nullptr;
};

} // namespace test
