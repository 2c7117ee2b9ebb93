/*
 * Copies what a scene hands to its driver into lists that a test can read once the frame is drawn.
 * The draw calls append to these lists until forget() empties them. NodeSceneTest::frame() clears
 * them and the registrations just before drawAll(), so afterwards they describe that single frame.
 * Each vertex list and shadow volume also keeps a copy of World as it stood at the call, since
 * later nodes may change it.
 */
#include "tests/support/PrimitiveDrawRecorder.h"

#include "engine/video/EDriverFeatures.h"

namespace test
{

void PrimitiveDrawRecorder::drawVertexPrimitiveList(
    const void* vertices, const void* indexList, viz::u32 vertexStart, viz::u32 vertexEnd,
    viz::u32 primitiveCount, viz::video::E_VERTEX_TYPE vType, viz::scene::E_PRIMITIVE_TYPE pType,
    viz::video::E_INDEX_TYPE iType, viz::video::IDriverBinding**)
{
    SPrimitives list;
    list.PrimitiveCount = primitiveCount;
    list.Type = pType;
    list.World = World;
    // The copy begins at vertexStart and stops before vertexEnd, while the indices are stored
    // unshifted: with vertexStart 4, v[4] becomes Vertices[0].
    if (vType == viz::video::EVT_STANDARD && vertices) {
        const auto* v = static_cast<const viz::video::S3DVertex*>(vertices);
        list.Vertices.assign(v + vertexStart, v + vertexEnd);
    }
    // A fan shares its first vertex, so 4 triangles take 6 indices; every other type is counted as
    // three a primitive, 12 for 4.
    const viz::u32 indexCount =
        pType == viz::scene::EPT_TRIANGLE_FAN ? primitiveCount + 2 : primitiveCount * 3;
    if (iType == viz::video::EIT_16BIT && indexList) {
        const auto* i = static_cast<const viz::u16*>(indexList);
        list.Indices.assign(i, i + indexCount);
    }
    Primitives.push_back(list);
}

void PrimitiveDrawRecorder::draw2DImage(const viz::video::ITexture* texture,
                                        const viz::core::rect<viz::s32>& destRect,
                                        const viz::core::rect<viz::s32>& sourceRect,
                                        const viz::core::rect<viz::s32>*, const viz::video::SColor*,
                                        bool)
{
    Images.push_back(SImage{texture, destRect, sourceRect});
}

void PrimitiveDrawRecorder::drawStencilShadowVolume(const viz::core::vector3df* triangles,
                                                    viz::s32 count, bool zfail)
{
    SVolume volume;
    // A null or empty volume is still recorded, without vertices, so the number of calls stays
    // right.
    if (triangles && count > 0)
        volume.Vertices.assign(triangles, triangles + count);
    volume.ZFail = zfail;
    volume.World = World;
    Volumes.push_back(volume);
}

bool PrimitiveDrawRecorder::queryFeature(viz::video::E_VIDEO_DRIVER_FEATURE feature) const
{
    if (feature == viz::video::EVDF_STENCIL_BUFFER)
        return Stencil;
    return MeshDrawRecorder::queryFeature(feature);
}

void PrimitiveDrawRecorder::forget()
{
    Draws.clear();
    Primitives.clear();
    Images.clear();
    Volumes.clear();
}

NodeSceneTest::NodeSceneTest()
    : Driver(new PrimitiveDrawRecorder), Smgr(new RegistrationRecorder(Driver)), Scene(Smgr)
{}

NodeSceneTest::~NodeSceneTest()
{
    // The scene manager was built over the driver, so it gives up its reference first.
    Smgr->drop();
    Driver->drop();
}

void NodeSceneTest::frame()
{
    Smgr->Registrations.clear();
    Driver->forget();
    Smgr->drawAll();
}

} // namespace test
