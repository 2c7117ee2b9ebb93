/*
 * Shows an animated mesh inside a bordered GUI element. draw works out the visible inner
 * rectangle, paints the border through the skin and passes the rectangle to drawMesh, which picks
 * a frame by the clock and sends its buffers to the driver. The viewer shares ownership of the
 * mesh, and its destructor drops that reference.
 */
#include "engine/gui/CGUIMeshViewer.h"

#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/os.h"
#include "engine/scene/IAnimatedMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

CGUIMeshViewer::CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                               const core::rect<s32>& rectangle)
    : IGUIMeshViewer(environment, parent, id, rectangle), Mesh(nullptr)
{}

CGUIMeshViewer::~CGUIMeshViewer()
{
    if (Mesh)
        Mesh->drop();
}

void CGUIMeshViewer::setMesh(scene::IAnimatedMesh* mesh)
{
    hold(Mesh, mesh);
}

void CGUIMeshViewer::draw()
{
    if (!isVisible())
        return;

    const core::rect<s32>& a = AbsoluteRect;
    const core::rect<s32>& c = AbsoluteClippingRect;
    // The one pixel border is left out and the rest is cut to the clipping rectangle, since the
    // viewport is what confines the mesh. An element from 10 to 110 that is clipped at 80 gives 11
    // to 80.
    core::rect<s32> viewPort = grown(a, -1);
    viewPort.LowerRightCorner.X = core::min_(viewPort.LowerRightCorner.X, c.LowerRightCorner.X);
    viewPort.LowerRightCorner.Y = core::min_(viewPort.LowerRightCorner.Y, c.LowerRightCorner.Y);
    viewPort.UpperLeftCorner.X = core::max_(viewPort.UpperLeftCorner.X, c.UpperLeftCorner.X);
    viewPort.UpperLeftCorner.Y = core::max_(viewPort.UpperLeftCorner.Y, c.UpperLeftCorner.Y);
    // An element that is clipped away entirely would leave the corners crossed; moving the upper
    // left one back makes the rectangle empty instead of inverted.
    if (viewPort.LowerRightCorner.Y < viewPort.UpperLeftCorner.Y)
        viewPort.UpperLeftCorner.Y = viewPort.LowerRightCorner.Y;
    if (viewPort.LowerRightCorner.X < viewPort.UpperLeftCorner.X)
        viewPort.UpperLeftCorner.X = viewPort.LowerRightCorner.X;

    if (IGUISkin* skin = Environment->getSkin()) {
        const s32 l = a.UpperLeftCorner.X, t = a.UpperLeftCorner.Y;
        const s32 r = a.LowerRightCorner.X, b = a.LowerRightCorner.Y;
        const video::SColor shadow = skin->getColor(EGDC_3D_SHADOW);
        const video::SColor light = skin->getColor(EGDC_3D_HIGH_LIGHT);
        skin->draw2DRectangle(this, shadow, core::rect<s32>(l, t, r, addSat(t, 1)), &c);
        skin->draw2DRectangle(this, shadow, core::rect<s32>(l, t, addSat(l, 1), b), &c);
        skin->draw2DRectangle(this, light, core::rect<s32>(addSat(r, -1), t, r, b), &c);
        skin->draw2DRectangle(this, light, core::rect<s32>(l, addSat(b, -1), r, b), &c);
    }

    video::IVideoDriver* driver = Environment->getVideoDriver();
    if (Mesh && driver)
        drawMesh(driver, viewPort);

    IGUIElement::draw();
}

void CGUIMeshViewer::drawMesh(video::IVideoDriver* driver, const core::rect<s32>& viewPort)
{
    // The viewport is driver state shared with other drawing, so it is put back at the end. The
    // world transform and the material stay as set here.
    const core::rect<s32> saved = driver->getViewPort();
    driver->setViewPort(viewPort);
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setMaterial(Material);

    const u32 frames = Mesh->getFrameCount();
    // The frames wrap round: at 1000 ms with 30 frames, 50 % 30 gives frame 20. A mesh that
    // reports no frames is asked for frame 0, which avoids a division by zero.
    const u32 frame = frames ? (os::Timer::getTime() / 20) % frames : 0;
    if (scene::IMesh* mesh = Mesh->getMesh(static_cast<s32>(frame), 255, -1, -1)) {
        // The buffers are all drawn with the viewer's one Material, as triangle lists with three
        // indices per primitive.
        for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
            scene::IMeshBuffer* mb = mesh->getMeshBuffer(i);
            if (!mb)
                continue;
            driver->drawVertexPrimitiveList(mb->getVertices(), mb->getIndices(),
                                            mb->getVertexIndexStart(), mb->getVertexIndexEnd(),
                                            mb->getIndexCount() / 3, mb->getVertexType(),
                                            scene::EPT_TRIANGLES, mb->getIndexType(), nullptr);
        }
    }
    driver->setViewPort(saved);
}

} // namespace gui
} // namespace viz
