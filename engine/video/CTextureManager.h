#pragma once

#include "engine/core/dimension2d.h"
#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/video/IImage.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

class CNullDriver;
class ITexture;

//! The driver's texture cache: textures by name, one reference held per
//! entry, kept sorted by name so that lookups search by halving. Textures it
//! answers belong to the cache; the caller grabs one to keep it.
class CTextureManager final
{
public:
    explicit CTextureManager(CNullDriver* driver);
    ~CTextureManager();

    //! A new texture from an open file (one reference for the caller), or
    //! null; the cache is not touched.
    virtual ITexture* loadTextureFromFile(io::IReadFile* file, const c8* name, bool flag);
    //! The cached texture of that name, else the texture loaded from the file
    //! of that name.
    virtual ITexture* getTexture(const c8* name);
    virtual ITexture* getTexture(const core::string<c8>& name);
    virtual ITexture* getTexture(io::IReadFile* file, bool flag);
    virtual ITexture* getTextureByIndex(u32 index);
    virtual u32 getTextureCount() const;
    //! Gives the texture exactly that name and sorts the cache again.
    virtual void renameTexture(ITexture* texture, const c8* newName);
    virtual ITexture* addTexture(const core::dimension2d<s32>& size, const c8* name,
                                 ECOLOR_FORMAT format);

    //! Takes a reference to the texture and keeps it in name order.
    void addTexture(ITexture* texture);
    ITexture* addTexture(const c8* name, IImage* image);
    //! The cached texture whose name equals name with 'A' to 'Z' lowered.
    ITexture* findTexture(const c8* name);
    void removeTexture(ITexture* texture);
    void removeAllTextures();
    void deleteAllTextures();

private:
    friend class CNullDriver;

    // Every change of the entries or their names sorts again, so lookups
    // always find the cache in name order.
    void sortTextures();

    core::array<ITexture*> Textures;
    CNullDriver* Driver;
    //! Names given to getTexture are first made absolute.
    bool FullPathMode;
};

} // namespace video
} // namespace viz
