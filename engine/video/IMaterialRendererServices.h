#pragma once

#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

class IVideoDriver;
class SMaterial;

//! What a driver offers the material renderers while they set a material.
class IMaterialRendererServices
{
public:
    virtual ~IMaterialRendererServices() {}

    //! Sets the fixed-function switches and colours of material, comparing
    //! with lastMaterial unless every state is to be reset.
    virtual void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
                                      bool resetAllRenderstates) = 0;

    virtual bool setVertexShaderConstant(const c8* name, const f32* floats, int count) = 0;
    virtual void setVertexShaderConstant(const f32* data, s32 startRegister,
                                         s32 constantAmount = 1) = 0;
    virtual bool setPixelShaderConstant(const c8* name, const f32* floats, int count) = 0;
    virtual void setPixelShaderConstant(const f32* data, s32 startRegister,
                                        s32 constantAmount = 1) = 0;

    virtual IVideoDriver* getVideoDriver() = 0;
};

} // namespace video
} // namespace viz
