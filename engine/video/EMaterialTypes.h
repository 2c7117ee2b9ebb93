/*
 * Numbers the built-in materials and pairs each number with a text name. The enumerators run from
 * 0 without gaps, so a type's number is also its index in the name table, and the count after the
 * last one is the first number free for added renderers. A new built-in type therefore needs its
 * name at the same place in the table.
 */
#pragma once

#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

//! The built-in material types. Each number selects the material renderer
//! registered under it; numbers from EMT_BUILT_IN_COUNT on belong to renderers
//! that the game and the SWF render handler add.
enum E_MATERIAL_TYPE
{
    // Zero is a real type here, not a mark for no material.
    EMT_SOLID = 0,
    EMT_SOLID_2_LAYER,
    EMT_SOLID_2_LAYER_DECAL,
    EMT_LIGHTMAP,
    EMT_LIGHTMAP_ADD,
    EMT_LIGHTMAP_M2,
    EMT_LIGHTMAP_M4,
    EMT_LIGHTMAP_LIGHTING,
    EMT_LIGHTMAP_LIGHTING_M2,
    EMT_LIGHTMAP_LIGHTING_M4,
    EMT_DETAIL_MAP,
    EMT_SPHERE_MAP,
    EMT_REFLECTION_2_LAYER,
    // Number 13, which picks "trans_add" from the table; the names are spelled differently from
    // the enumerators, so they cannot be derived from them.
    EMT_TRANSPARENT_ADD_COLOR,
    EMT_TRANSPARENT_ALPHA_CHANNEL,
    EMT_TRANSPARENT_ALPHA_CHANNEL_REF,
    EMT_TRANSPARENT_VERTEX_ALPHA,
    EMT_TRANSPARENT_REFLECTION_2_LAYER,
    // The types with TRANSPARENT in their name are not one run of numbers: they are 13 to 17, then
    // 19, 20, 22, 23 and 25, so a range test cannot pick them out.
    EMT_NORMAL_MAP_SOLID,
    EMT_NORMAL_MAP_TRANSPARENT_ADD_COLOR,
    EMT_NORMAL_MAP_TRANSPARENT_VERTEX_ALPHA,
    EMT_PARALLAX_MAP_SOLID,
    EMT_PARALLAX_MAP_TRANSPARENT_ADD_COLOR,
    EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA,
    EMT_ONETEXTURE_BLEND,
    EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA,
    EMT_2D_ALPHA,

    // Comes to 27, as the types are 0 to 26; inserting a type moves this and every later number.
    EMT_BUILT_IN_COUNT
};

//! Names of the built-in material types by number, ended by a null entry.
inline const c8* const sBuiltInMaterialTypeNames[] = {"solid",
                                                      "solid_2layer",
                                                      "solid_2layer_decal",
                                                      "lightmap",
                                                      "lightmap_add",
                                                      "lightmap_m2",
                                                      "lightmap_m4",
                                                      "lightmap_light",
                                                      "lightmap_light_m2",
                                                      "lightmap_light_m4",
                                                      "detail_map",
                                                      "sphere_map",
                                                      "reflection_2layer",
                                                      "trans_add",
                                                      "trans_alphach",
                                                      "trans_alphach_ref",
                                                      "trans_vertex_alpha",
                                                      "trans_reflection_2layer",
                                                      "normalmap_solid",
                                                      "normalmap_trans_add",
                                                      "normalmap_trans_vertexalpha",
                                                      "parallaxmap_solid",
                                                      "parallaxmap_trans_add",
                                                      "parallaxmap_trans_vertexalpha",
                                                      "onetexture_blend",
                                                      "trans_texture_vertex_alpha",
                                                      "2d_alpha",
                                                      nullptr};

// 27 names and the null entry make 28. Only the number of entries is checked, so two names in
// swapped places would still compile.
static_assert(sizeof(sBuiltInMaterialTypeNames) / sizeof(sBuiltInMaterialTypeNames[0]) ==
                  EMT_BUILT_IN_COUNT + 1,
              "one name per built-in material type and the end mark");

} // namespace video
} // namespace viz
