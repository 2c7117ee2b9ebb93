#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/collada/IObject.h"

namespace viz
{
namespace video
{
class ITexture;
}

namespace collada
{

//! An image of a scene as materials share it: the record and its current
//! texture, which image-list animation changes. The texture belongs to the
//! cache (it is not held here).
class CImage : public IReferenceCounted, public IObject
{
public:
    CImage(const CColladaDatabase& database, const SImage& record, video::ITexture* texture)
        : IObject(database), Record(record), Texture(texture)
    {
        setId(record.getName());
    }

    const SImage& getRecord() const { return Record; }
    video::ITexture* getTexture() const { return Texture; }
    void setTexture(video::ITexture* texture) { Texture = texture; }
    //! The current-texture member, which image-list animation writes.
    video::ITexture** getTextureSlot() { return &Texture; }

private:
    SImage Record;
    video::ITexture* Texture;
};

} // namespace collada
} // namespace viz
