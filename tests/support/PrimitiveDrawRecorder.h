#pragma once

#include <vector>

#include "engine/video/S3DVertex.h"
#include "tests/support/MeshDrawRecorder.h"

namespace test
{

/*! A mesh draw recorder that also keeps the vertex lists, 2-D images and stencil shadow
    volumes drawn, and answers the stencil feature as told. */
class PrimitiveDrawRecorder : public MeshDrawRecorder
{
public:
    struct SPrimitives
    {
        std::vector<viz::video::S3DVertex> Vertices;
        std::vector<viz::u16> Indices;
        viz::u32 PrimitiveCount;
        viz::scene::E_PRIMITIVE_TYPE Type;
        viz::core::matrix4 World;
    };
    struct SImage
    {
        const viz::video::ITexture* Texture;
        viz::core::rect<viz::s32> Destination;
        viz::core::rect<viz::s32> Source;
    };
    struct SVolume
    {
        std::vector<viz::core::vector3df> Vertices;
        bool ZFail;
        viz::core::matrix4 World;
    };

    using viz::video::CNullDriver::draw2DImage;

    //! Standard vertices with 16-bit indices only.
    void drawVertexPrimitiveList(const void* vertices, const void* indexList, viz::u32 vertexStart,
                                 viz::u32 vertexEnd, viz::u32 primitiveCount,
                                 viz::video::E_VERTEX_TYPE vType,
                                 viz::scene::E_PRIMITIVE_TYPE pType, viz::video::E_INDEX_TYPE iType,
                                 viz::video::IDriverBinding** binding) override;
    void draw2DImage(const viz::video::ITexture* texture, const viz::core::rect<viz::s32>& destRect,
                     const viz::core::rect<viz::s32>& sourceRect,
                     const viz::core::rect<viz::s32>* clipRect, const viz::video::SColor* colors,
                     bool useAlphaChannelOfTexture) override;
    void drawStencilShadowVolume(const viz::core::vector3df* triangles, viz::s32 count,
                                 bool zfail) override;
    bool queryFeature(viz::video::E_VIDEO_DRIVER_FEATURE feature) const override;

    void forget();

    bool Stencil = false;
    std::vector<SPrimitives> Primitives;
    std::vector<SImage> Images;
    std::vector<SVolume> Volumes;
};

//! A scene manager that records registrations over a primitive draw recorder.
class NodeSceneTest : public ::testing::Test
{
protected:
    NodeSceneTest();
    ~NodeSceneTest() override;

    //! One drawAll with the registrations and draws of earlier frames forgotten.
    void frame();

    PrimitiveDrawRecorder* Driver;
    RegistrationRecorder* Smgr;
    viz::scene::ISceneManager* Scene;
};

} // namespace test
