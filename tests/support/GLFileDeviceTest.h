#pragma once

#include <filesystem>
#include <string>

#include "tests/support/GLDriverTest.h"
#include "tests/support/GameServices.h"

namespace viz
{
class ViriroreDevice;
}

namespace test
{

//! A GL test with the game's services and a device of the OpenGL ES driver
//! whose file system works in a folder (the services' application folder
//! unless folder() gives another one): its scene cache reads scene files
//! there and its driver makes their textures.
class GLFileDeviceTest : public GLDriverTest
{
protected:
    void SetUp() override;
    //! The services stop first, while the device's scene manager lives.
    void TearDown() override;
    virtual std::string folder() const { return Services.AppDir; }

    GameServices Services;
    viz::ViriroreDevice* Device = nullptr;

private:
    std::filesystem::path Working;
};

} // namespace test
