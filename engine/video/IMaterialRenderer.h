#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/video/S3DVertex.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

class IMaterialRendererServices;
class SMaterial;

//! Turns a material type number into drawing state. The driver unsets the
//! current renderer before it sets the renderer of a new material type.
class IMaterialRenderer : public virtual IReferenceCounted
{
public:
    virtual void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                               bool resetAllRenderstates, IMaterialRendererServices* services)
    {}

    //! False when the draw cannot be made with this renderer.
    virtual bool onRender(IMaterialRendererServices* service, E_VERTEX_TYPE vtxtype)
    {
        return true;
    }

    virtual void onUnsetMaterial() {}

    virtual bool isTransparent() const { return false; }

    //! The vertex components (E_VERTEX_COMPONENT_MASK) the renderer needs.
    virtual u32 getVertexAttributeMask() const = 0;

    //! 0 when the renderer can render.
    virtual s32 getRenderCapability() const { return 0; }

    virtual ~IMaterialRenderer() {}
};

} // namespace video
} // namespace viz
