#pragma once

#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/IFileSystem.h"
#include "tests/support/DeviceGLDriver.h"
#include "tests/support/Ref.h"

namespace test
{

//! A GUI environment over the OpenGL ES driver of the shared headless
//! context, handed to the promotion as its view's for the object's life.
class PromoGui
{
public:
    PromoGui();
    ~PromoGui();
    PromoGui(const PromoGui&) = delete;
    PromoGui& operator=(const PromoGui&) = delete;

    viz::gui::CGUIEnvironment* environment() const { return Env.get(); }

private:
    DeviceGLDriver Driver;
    Ref<viz::io::IFileSystem> FileSystem;
    Ref<viz::gui::CGUIEnvironment> Env;
};

} // namespace test
