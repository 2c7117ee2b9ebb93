/*
 * Adds running game services and a file device to the driver test, and returns the process to its
 * earlier working directory afterwards.
 */
#include "tests/support/GLFileDeviceTest.h"

#include <filesystem>

#include "engine/ViriroreDevice.h"
#include "tests/support/GameObjectTest.h"

namespace test
{

void GLFileDeviceTest::SetUp()
{
    GLDriverTest::SetUp();
    if (HasFatalFailure())
        return;
    std::error_code ignored;
    // Taken before the device is made, because making it changes the working directory.
    Working = std::filesystem::current_path(ignored);
    Services.start();
    Device = createFileDevice(folder(), true);
    ASSERT_NE(Device, nullptr);
}

void GLFileDeviceTest::TearDown()
{
    Services.stop();
    if (Device)
        Device->drop();
    Device = nullptr;
    // The device's file system moved the process into its folder.
    std::error_code ignored;
    // Empty if SetUp returned early.
    if (!Working.empty())
        std::filesystem::current_path(Working, ignored);
    GLDriverTest::TearDown();
}

} // namespace test
