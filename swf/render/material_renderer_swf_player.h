#pragma once

#include "engine/video/gles/CCommonGLMaterialRenderer.h"

namespace swfplayer
{

//! The SWF blend modes multiply (3), screen (4) and overlay (13), chosen by
//! the material's Param1: unit 1 premultiplies the textured, coloured source
//! by its alpha and the blend function combines it with the frame.
class MaterialRenderer_SwfPlayer : public viz::video::CCommonGLMaterialRenderer
{
public:
    explicit MaterialRenderer_SwfPlayer(viz::video::CCommonGLDriver* driver)
        : CCommonGLMaterialRenderer(driver)
    {}

    void onSetMaterial(const viz::video::SMaterial& material,
                       const viz::video::SMaterial& lastMaterial, bool resetAllRenderstates,
                       viz::video::IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    viz::u32 getVertexAttributeMask() const override { return 0x15; }
};

} // namespace swfplayer
