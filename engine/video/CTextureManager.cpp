/*
 * Keeps one array of textures sorted by name and answers lookups in it by binary search. A request
 * by name or open file searches the array first; on a miss it loads through the driver, either by
 * the native path or by way of an image in memory, and then adds the result. A new texture arrives
 * with one reference, the array takes a second, and the creating method drops the first, so the
 * pointer it returns lives on the array's reference. Adding and renaming sort again, because a
 * lookup in an unsorted array would miss entries.
 */
#include "engine/video/CTextureManager.h"

#include <algorithm>
#include <cstring>

#include "engine/VizMemory.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os.h"
#include "engine/video/CImage.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/ITexture.h"

namespace viz
{
namespace video
{

namespace
{

// Byte by byte as signed chars; a prefix orders before the longer name.
bool nameLess(const c8* a, const c8* b)
{
    for (;; ++a, ++b) {
        const signed char ca = static_cast<signed char>(*a);
        const signed char cb = static_cast<signed char>(*b);
        // The explicit zero tests matter because bytes from 0x80 up are negative as signed chars:
        // a plain ca < cb would put such a byte before the end of the string, and so the longer
        // name before its prefix.
        if (ca != cb)
            return *a == 0 || (*b != 0 && ca < cb);
        if (ca == 0)
            return false;
    }
}

bool textureLess(const ITexture* a, const ITexture* b)
{
    return nameLess(a->getName().c_str(), b->getName().c_str());
}

} // namespace

// The driver is kept as a plain pointer without a reference, so it must outlive the calls made
// here.
CTextureManager::CTextureManager(CNullDriver* driver) : Driver(driver), FullPathMode(true)
{}

CTextureManager::~CTextureManager()
{}

void CTextureManager::sortTextures()
{
    // A stable sort keeps textures of equal name in the order they were in, so the one added first
    // stays in front and is the one findTexture answers.
    if (Textures.size() > 1)
        std::stable_sort(Textures.pointer(), Textures.pointer() + Textures.size(), textureLess);
}

ITexture* CTextureManager::loadTextureFromFile(io::IReadFile* file, const c8* name, bool flag)
{
    if (!file)
        return nullptr;
    const c8* textureName = name ? name : file->getFileName();

    // A "BTEX" file goes to the driver's native path without becoming an
    // image in memory.
    const s32 pos = file->getPos();
    c8 magic[4];
    const s32 got = file->read(magic, 4);
    if (got == 4 && std::memcmp(magic, "BTEX", 4) == 0 && file->seek(pos))
        return Driver->createDeviceDependentNativeTextureFromFile(file, textureName, flag);
    // The test has moved the position by up to four bytes, and the image loaders must start where
    // the caller's content starts. A file shorter than four bytes also comes this way.
    if (!file->seek(pos))
        return nullptr;

    IImage* image = Driver->createImageFromFile(file);
    if (!image)
        return nullptr;
    ITexture* texture = Driver->createDeviceDependentTexture(image, textureName);
    os::Printer::log("Loaded texture", file->getFileName(), ELL_INFORMATION);
    image->drop();
    return texture;
}

ITexture* CTextureManager::getTexture(const c8* name)
{
    core::string<c8> path(name ? name : "");
    io::IFileSystem* fileSystem = Driver->getFileSystem();
    // Made absolute before the search, so that a relative and an absolute spelling of one path
    // lead to the same entry.
    if (FullPathMode && fileSystem)
        path = fileSystem->getAbsolutePath(path);

    ITexture* texture = findTexture(path.c_str());
    if (texture)
        return texture;

    io::IReadFile* file = fileSystem ? fileSystem->createAndOpenFile(path.c_str()) : nullptr;
    if (!file) {
        os::Printer::log("Could not open file of texture", path.c_str(), ELL_WARNING);
        return nullptr;
    }
    texture = loadTextureFromFile(file, path.c_str(), false);
    file->drop();
    if (!texture) {
        os::Printer::log("Could not load texture", path.c_str(), ELL_ERROR);
        return nullptr;
    }
    addTexture(texture);
    texture->drop();
    return texture;
}

ITexture* CTextureManager::getTexture(const core::string<c8>& name)
{
    return getTexture(name.c_str());
}

ITexture* CTextureManager::getTexture(io::IReadFile* file, bool flag)
{
    if (!file)
        return nullptr;
    ITexture* texture = findTexture(file->getFileName());
    if (texture)
        return texture;
    // With a null name the texture takes the file's own name, the one just searched for. The file
    // stays open and remains the caller's.
    texture = loadTextureFromFile(file, nullptr, flag);
    if (!texture) {
        os::Printer::log("Could not load texture", file->getFileName(), ELL_WARNING);
        return nullptr;
    }
    addTexture(texture);
    texture->drop();
    return texture;
}

ITexture* CTextureManager::getTextureByIndex(u32 index)
{
    // Indices follow name order, so adding, removing or renaming a texture can shift the others.
    return index < Textures.size() ? Textures[index] : nullptr;
}

u32 CTextureManager::getTextureCount() const
{
    return Textures.size();
}

void CTextureManager::renameTexture(ITexture* texture, const c8* newName)
{
    if (!texture)
        return;
    texture->Name = newName;
    sortTextures();
}

ITexture* CTextureManager::addTexture(const core::dimension2d<s32>& size, const c8* name,
                                      ECOLOR_FORMAT format)
{
    if (!name)
        return nullptr;
    IImage* image = VIZ_NEW CImage(format, size);
    if (!image)
        return nullptr;
    ITexture* texture = Driver->createDeviceDependentTexture(image, name);
    // Dropped before the result is tested, so the image is released on failure too.
    image->drop();
    if (!texture)
        return nullptr;
    addTexture(texture);
    texture->drop();
    return texture;
}

void CTextureManager::addTexture(ITexture* texture)
{
    if (!texture)
        return;
    // There is no check for duplicates: a texture added twice has two entries and two references,
    // and removeTexture takes away one of each.
    texture->grab();
    Textures.push_back(texture);
    sortTextures();
}

ITexture* CTextureManager::addTexture(const c8* name, IImage* image)
{
    if (!name || !image)
        return nullptr;
    ITexture* texture = Driver->createDeviceDependentTexture(image, name);
    if (!texture)
        return nullptr;
    addTexture(texture);
    texture->drop();
    return texture;
}

ITexture* CTextureManager::findTexture(const c8* name)
{
    core::string<c8> key(name ? name : "");
    for (u32 i = 0; i < key.size(); ++i)
        if (key[i] >= 'A' && key[i] <= 'Z')
            key[i] = static_cast<c8>(key[i] - 'A' + 'a');

    ITexture* const* begin = Textures.const_pointer();
    ITexture* const* end = begin + Textures.size();
    ITexture* const* found =
        std::lower_bound(begin, end, key.c_str(), [](const ITexture* texture, const c8* k) {
            return nameLess(texture->getName().c_str(), k);
        });
    // The search stops at the first name not below the key, which need not be equal. With "a" and
    // "c" stored, "b" stops at "c", and since "b" is less than "c" the answer is null.
    if (found == end || nameLess(key.c_str(), (*found)->getName().c_str()))
        return nullptr;
    return *found;
}

void CTextureManager::removeTexture(ITexture* texture)
{
    if (!texture)
        return;
    for (u32 i = 0; i < Textures.size(); ++i) {
        if (Textures[i] == texture) {
            // The entry goes before the reference, since the drop may destroy the texture.
            Textures.erase(i);
            texture->drop();
            return;
        }
    }
}

void CTextureManager::removeAllTextures()
{
    for (u32 i = 0; i < Textures.size(); ++i)
        Textures[i]->drop();
    Textures.clear();
}

void CTextureManager::deleteAllTextures()
{
    removeAllTextures();
}

} // namespace video
} // namespace viz
