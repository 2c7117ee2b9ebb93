#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/collada/IObject.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace collada
{

class CImage;
class IRootSceneNode;

//! The engine material derived from a file's material record and its
//! effect, shared by every node of a scene that binds the material.
class CMaterial : public IReferenceCounted, public IObject
{
public:
    //! Starts from the engine's default material; prepareMaterial derives.
    CMaterial(const CColladaDatabase& database, const SMaterial& record);
    ~CMaterial() override;

    //! Derives the engine material from the records; again later, it only
    //! changes what differs. Animated images become image objects of the
    //! root's registry.
    void prepareMaterial(IRootSceneNode* root);

    const SMaterial& getRecord() const { return Record; }
    video::SMaterial& getMaterial() { return Material; }
    const video::SMaterial& getMaterial() const { return Material; }
    //! The image object last bound for an animated texture, or null.
    CImage* getImage() const { return Image; }
    //! Makes the first layer show the image's current texture.
    void updateTexture();

private:
    void setImage(CImage* image);
    video::ITexture* textureOf(const SImage& image) const;
    void setTextureMatrix(u32 layer, const STextureEntry& entry);

    CImage* Image;
    SMaterial Record;
    video::SMaterial Material;
};

} // namespace collada
} // namespace viz
