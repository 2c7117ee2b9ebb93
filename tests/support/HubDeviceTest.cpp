/*
 * Puts a fresh engine device on the application hub once the GL test is set up, and clears the
 * hub's pointer before releasing it.
 */
#include "tests/support/HubDeviceTest.h"

#include "engine/viz.h"
#include "game/core/Application.h"

namespace test
{

void HubDeviceTest::SetUp()
{
    GLTest::SetUp();
    Device = viz::createDeviceEx(viz::SViriroreCreationParameters());
    ASSERT_NE(Device, nullptr);
    Application::GetInstance()->m_Device = Device;
}

void HubDeviceTest::TearDown()
{
    Application::GetInstance()->m_Device = nullptr;
    if (Device)
        Device->drop();
    Device = nullptr;
}

} // namespace test
