#pragma once

#include <vector>

#include "engine/SViriroreCreationParameters.h"
#include "engine/video/ITexture.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "tests/support/GLTest.h"

namespace test
{

//! The OpenGL ES driver with its internals open to tests.
class TestGLDriver : public viz::video::COpenGLESDriver
{
public:
    explicit TestGLDriver(const viz::SViriroreCreationParameters& params)
        : COpenGLESDriver(params, nullptr)
    {}

    using CCommonGLDriver::AppliedMaterial;
    using CCommonGLDriver::BoundTextures;
    using CCommonGLDriver::DrawMode;
    using CCommonGLDriver::FlushingBatch;
    using CCommonGLDriver::ForceStateReset;
    using CCommonGLDriver::RenderTargetFlipMatrix;
    using CCommonGLDriver::TextureManager;
    using CCommonGLDriver::TransformDirty;
};

//! A texture that claims to belong to a driver kind and can pose as a render
//! target; it has no GL name of its own.
class FakeGLTexture : public viz::video::ITexture
{
public:
    FakeGLTexture(viz::video::E_VIDEO_DRIVER_KIND kind = viz::video::EDT_OGLES1_DRIVER,
                  viz::core::dimension2d<viz::s32> size = viz::core::dimension2d<viz::s32>(64, 32))
        : ITexture("fake"), Kind(kind), Size(size)
    {}

    void* lock(bool readOnly = false) override { return nullptr; }
    void unlock() override {}
    const viz::core::dimension2d<viz::s32>& getOriginalSize() const override { return Size; }
    const viz::core::dimension2d<viz::s32>& getSize() const override { return Size; }
    viz::video::E_VIDEO_DRIVER_KIND getDriverType() const override { return Kind; }
    viz::video::ECOLOR_FORMAT getColorFormat() const override { return viz::video::ECF_A8R8G8B8; }
    viz::u32 getPitch() const override { return 0; }
    void regenerateMipMapLevels() override {}

    void setRenderTargetBit(bool on)
    {
        if (on)
            TextureState |= viz::video::ETSW_RENDER_TARGET;
        else
            TextureState &= ~static_cast<viz::u32>(viz::video::ETSW_RENDER_TARGET);
    }
    void clearSamplerDirty() { TextureState &= ~0xFFu; }

private:
    viz::video::E_VIDEO_DRIVER_KIND Kind;
    viz::core::dimension2d<viz::s32> Size;
};

//! A GL test with an OpenGL ES driver initialised over the shared context.
//! TearDown drops the driver and puts back the GL state drivers change, so
//! the next test starts from GL's defaults.
class GLDriverTest : public GLTest
{
public:
    //! The GL state a driver may leave behind, back to GL's defaults.
    static void resetGLState();

protected:
    void SetUp() override;
    void TearDown() override;

    //! Replaces the driver by one made for another window size.
    void recreateDriver(const viz::SViriroreCreationParameters& params);

    //! The texture environment of a unit, read without disturbing the
    //! driver's active-unit cache.
    static GLint texEnvi(GLenum unit, GLenum pname);
    static GLfloat texEnvf(GLenum unit, GLenum pname);
    static GLint getInteger(GLenum pname);
    static bool isEnabled(GLenum cap);
    static std::vector<GLfloat> getFloats(GLenum pname, int count);

    TestGLDriver* Driver = nullptr;
};

} // namespace test
