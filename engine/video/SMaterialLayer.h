#pragma once

#include "engine/core/CMatrix4.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

class ITexture;

//! One texture layer of a material: a texture (one reference held) and an
//! optional texture matrix owned by the layer.
class SMaterialLayer
{
public:
    SMaterialLayer() : Texture(nullptr), TextureMatrix(nullptr) {}
    SMaterialLayer(const SMaterialLayer& other);
    ~SMaterialLayer();

    //! Takes the other layer's texture and a copy of its matrix; a matrix the
    //! other layer lacks is freed here.
    SMaterialLayer& operator=(const SMaterialLayer& other);
    //! Same texture, and texture matrices that count as equal: the same
    //! object, either one missing, both marked identity or all elements equal.
    bool operator==(const SMaterialLayer& other) const;
    bool operator!=(const SMaterialLayer& other) const { return !(*this == other); }

    ITexture* Texture;
    //! Null until a texture transform is needed; allocated with VIZ_NEW.
    core::CMatrix4<f32>* TextureMatrix;
};

} // namespace video
} // namespace viz
