#pragma once

#include "engine/core/dimension2d.h"
#include "engine/video/SColor.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{
class IImage;
class IVideoDriver;
class SMaterial;
} // namespace video

namespace scene
{

class IMesh;

//! Builds procedural meshes of standard vertices. Each builder returns a new
//! mesh with one reference for the caller.
class CGeometryCreator
{
public:
    //! A grid of tiles centred on the origin in the XZ plane, raised in hills.
    static IMesh* createHillPlaneMesh(const core::dimension2d<f32>& tileSize,
                                      const core::dimension2d<u32>& tileCount,
                                      video::SMaterial* material, f32 hillHeight,
                                      const core::dimension2d<f32>& countHills,
                                      const core::dimension2d<f32>& textureRepeatCount);

    //! One buffer per block of the height map, each textured with its part of
    //! the colour texture. Null without a texture or a non-empty height map;
    //! block sizes below 2 count as 2.
    static IMesh* createTerrainMesh(video::IImage* texture, video::IImage* heightmap,
                                    const core::dimension2d<f32>& stretchSize, f32 maxHeight,
                                    video::IVideoDriver* driver,
                                    const core::dimension2d<s32>& defaultVertexBlockSize,
                                    bool debugBorders = false);

    //! A cylinder of the given height with a cone on top.
    static IMesh* createArrowMesh(u32 tesselationCylinder, u32 tesselationCone, f32 height,
                                  f32 cylinderHeight, f32 widthCylinder, f32 widthCone,
                                  video::SColor colorCylinder, video::SColor colorCone);

    //! A sphere of polyCountX segments around and polyCountY rings.
    static IMesh* createSphereMesh(f32 radius, u32 polyCountX, u32 polyCountY);

    //! A cylinder standing on the origin along +Y.
    static IMesh* createCylinderMesh(f32 radius, f32 length, u32 tesselation,
                                     const video::SColor& color, bool closeTop = true,
                                     f32 oblique = 0.f);

    //! A cone standing on the origin along +Y.
    static IMesh* createConeMesh(f32 radius, f32 length, u32 tesselation,
                                 const video::SColor& colorTop, const video::SColor& colorBottom,
                                 f32 oblique = 0.f);
};

} // namespace scene
} // namespace viz
