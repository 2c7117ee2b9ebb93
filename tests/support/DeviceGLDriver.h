#pragma once

#include "engine/video/gles/COpenGLESDriver.h"

namespace test
{

//! The shared headless context made current; false when there is none.
bool makeSharedContextCurrent();

//! The OpenGL ES driver the way the device makes it, with its 64 KiB
//! scratch heap, for the life of the object.
struct DeviceGLDriver
{
    DeviceGLDriver();
    ~DeviceGLDriver();
    DeviceGLDriver(const DeviceGLDriver&) = delete;
    DeviceGLDriver& operator=(const DeviceGLDriver&) = delete;

    viz::video::COpenGLESDriver* Driver = nullptr;
};

} // namespace test
