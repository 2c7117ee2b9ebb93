#pragma once

namespace viz
{
namespace video
{

//! Material switches, as masks of the material's flag word; see SMaterial.
enum E_MATERIAL_FLAG
{
    EMF_GOURAUD_SHADING = 0x1,
    EMF_LIGHTING = 0x2,
    //! The colour-material request. Unlike the other values it is kept in
    //! bit 0 of the hash word; flag-word bit 0x4 is the derived
    //! EMF_COLOR_MATERIAL_IN_USE.
    EMF_COLOR_MATERIAL = 0x4,
    EMF_NORMALIZE_NORMALS = 0x8,
    EMF_FOG_ENABLE = 0x10,
    EMF_WIREFRAME = 0x20,
    EMF_POINTCLOUD = 0x40,
    EMF_ZBUFFER = 0x80,
    EMF_ZWRITE_ENABLE = 0x100,
    EMF_BACK_FACE_CULLING = 0x200,
    EMF_FRONT_FACE_CULLING = 0x400,
    EMF_USE_2D_VERTEX_ALPHA = 0x800,
    EMF_USE_2D_TEXTURE_ALPHA = 0x1000
};

//! Flag-word bit 0x4: vertex colours drive the ambient and diffuse colours.
//! Derived by SMaterial::setFlag, never set directly.
const unsigned int EMF_COLOR_MATERIAL_IN_USE = 0x4;

} // namespace video
} // namespace viz
