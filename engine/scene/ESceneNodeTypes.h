#pragma once

#include "engine/vizTypes.h"

namespace viz
{
namespace scene
{

//! Packs four characters into a type code, the first in the lowest byte.
constexpr u32 MAKE_VIZ_ID(c8 c0, c8 c1, c8 c2, c8 c3)
{
    return static_cast<u32>(static_cast<u8>(c0)) | (static_cast<u32>(static_cast<u8>(c1)) << 8) |
           (static_cast<u32>(static_cast<u8>(c2)) << 16) |
           (static_cast<u32>(static_cast<u8>(c3)) << 24);
}

//! A scene node's four-letter type code.
enum ESCENE_NODE_TYPE : u32
{
    ESNT_SCENE_MANAGER = MAKE_VIZ_ID('s', 'm', 'g', 'r'),
    ESNT_CUBE = MAKE_VIZ_ID('c', 'u', 'b', 'e'),
    ESNT_SPHERE = MAKE_VIZ_ID('s', 'p', 'h', 'r'),
    ESNT_TEXT = MAKE_VIZ_ID('t', 'e', 'x', 't'),
    ESNT_WATER_SURFACE = MAKE_VIZ_ID('w', 'a', 't', 'r'),
    ESNT_TERRAIN = MAKE_VIZ_ID('t', 'e', 'r', 'r'),
    ESNT_SKY_BOX = MAKE_VIZ_ID('s', 'k', 'y', '_'),
    ESNT_SHADOW_VOLUME = MAKE_VIZ_ID('s', 'h', 'd', 'w'),
    ESNT_OCT_TREE = MAKE_VIZ_ID('o', 'c', 't', 't'),
    ESNT_MESH = MAKE_VIZ_ID('m', 'e', 's', 'h'),
    ESNT_LIGHT = MAKE_VIZ_ID('l', 'g', 'h', 't'),
    ESNT_EMPTY = MAKE_VIZ_ID('e', 'm', 't', 'y'),
    ESNT_DUMMY_TRANSFORMATION = MAKE_VIZ_ID('d', 'm', 'm', 'y'),
    ESNT_CAMERA = MAKE_VIZ_ID('c', 'a', 'm', '_'),
    ESNT_BILLBOARD = MAKE_VIZ_ID('b', 'i', 'l', 'l'),
    ESNT_ANIMATED_MESH = MAKE_VIZ_ID('a', 'm', 's', 'h'),
    ESNT_PARTICLE_SYSTEM = MAKE_VIZ_ID('p', 't', 'c', 'l'),
    ESNT_CAMERA_MAYA = MAKE_VIZ_ID('c', 'a', 'm', 'M'),
    ESNT_CAMERA_FPS = MAKE_VIZ_ID('c', 'a', 'm', 'F'),
    ESNT_CAMERA_TARGET_TRACKER = MAKE_VIZ_ID('c', 'a', 'm', 'T'),
    ESNT_UNKNOWN = MAKE_VIZ_ID('u', 'n', 'k', 'n'),
    //! Matches every node in the finds by type.
    ESNT_ANY = MAKE_VIZ_ID('a', 'n', 'y', '_')
};

//! Bits of a node's flags word that say which of its transform parts an
//! animation track writes directly.
enum ESCENE_NODE_ANIMATION_FLAG
{
    ESNAF_SCALE = 0x1,
    ESNAF_ROTATION = 0x2,
    ESNAF_POSITION = 0x4
};

//! The culling test the render registration applies to a node.
enum E_CULLING_TYPE : s32
{
    EAC_OFF = 0,
    EAC_BOX = 1,
    EAC_FRUSTUM_BOX = 2,
    EAC_FRUSTUM_SPHERE = 4,
    //! The box test, then the left, right and far planes only.
    EAC_FRUSTUM_BOX_3 = 8
};

//! Names of the culling types, ended by a null entry; the n-th name belongs
//! to the n-th value of AutomaticCullingValues.
inline const c8* const AutomaticCullingNames[] = {"false",          "box",           "frustum_box",
                                                  "frustum_sphere", "frustum_box_3", nullptr};
inline constexpr E_CULLING_TYPE AutomaticCullingValues[] = {EAC_OFF, EAC_BOX, EAC_FRUSTUM_BOX,
                                                            EAC_FRUSTUM_SPHERE, EAC_FRUSTUM_BOX_3};

//! The passes a node registers for; drawn in this order.
enum E_SCENE_NODE_RENDER_PASS
{
    ESNRP_CAMERA = 0,
    ESNRP_LIGHT = 1,
    ESNRP_SKY_BOX = 2,
    //! Solid or transparent, as the material's renderer says.
    ESNRP_AUTOMATIC = 3,
    ESNRP_SOLID = 4,
    ESNRP_SHADOW = 5,
    ESNRP_TRANSPARENT = 6,
    ESNRP_NONE = 7
};

//! Debug views a node may draw (bits of its debug data).
enum E_DEBUG_SCENE_TYPE
{
    EDS_OFF = 0,
    EDS_BBOX = 1,
    EDS_NORMALS = 2,
    EDS_SKELETON = 4,
    EDS_MESH_WIRE_OVERLAY = 8,
    EDS_HALF_TRANSPARENCY = 16,
    EDS_BBOX_BUFFERS = 32
};

} // namespace scene
} // namespace viz
