/*
 * Keeps one loaded file per absolute path and turns a freshly read image into records that can be
 * followed. The get methods look in the cache first, and on a miss construct the file and pass it
 * to enter, which caches it and runs postLoadProcess. That step checks the version, rewrites the
 * indices stored in the records as offsets and finds the textures. The cache owns the creation
 * reference and the returned pointers carry none of their own, so a caller that keeps a file
 * beyond an unload must grab it.
 */
#include "engine/collada/CResFileManager.h"

#include "engine/ViriroreDevice.h"
#include "engine/collada/CAnimationLoader.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/SSkin.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace collada
{

CResFileManager* CResFileManager::s_Inst = nullptr;

namespace
{

const c8* const ExpectedVersion = "0,0,0,324";

// An index of the file made the offset of that element of a list; outside
// the list it becomes 0, which reads as none.
template <class T> void indexToOffset(res::Record& field, u32 at, const res::vector<T>& list)
{
    // The field is overwritten in place, so this may run only once per field: a second pass would
    // take the offset for an index. With three elements, 1 becomes the offset of the second, while
    // -1 or 3 becomes 0.
    field.setU32(at, list[field.s32At(at)].offset());
}

void completeMaterials(const SCollada& root)
{
    const res::vector<SMaterial> materials = root.getMaterials();
    const res::vector<SEffect> effects = root.getEffects();
    const res::vector<SImage> images = root.getImages();
    for (s32 i = 0; i < materials.size(); ++i) {
        SMaterial material = materials[i];
        // The numbers are byte positions within the material record: 24 holds an effect index, 36
        // and 40 hold image indices. The local record is a view, so the writes land in the loaded
        // image.
        indexToOffset(material, 24, effects);
        indexToOffset(material, 36, images);
        indexToOffset(material, 40, images);
    }
}

void completeEffects(const SCollada& root)
{
    static const SEffect::E_PARAMETER TextureParameters[] = {
        SEffect::EP_AMBIENT, SEffect::EP_DIFFUSE, SEffect::EP_FURTHER, SEffect::EP_SPECULAR,
        SEffect::EP_TRANSPARENT};
    const res::vector<SEffect> effects = root.getEffects();
    const res::vector<SImage> images = root.getImages();
    // Three links are resolved for each effect: texture entry to sampler, sampler to image slot,
    // and slot to library image. Their order does not matter, because each step needs only where
    // the target lies, not what it contains.
    for (s32 e = 0; e < effects.size(); ++e) {
        const SEffect effect = effects[e];
        const res::vector<res::Word> samplers = effect.getSamplerSlots();
        const res::vector<res::Word> slots = effect.getImageSlots();
        for (s32 i = 0; i < samplers.size(); ++i) {
            res::Word sampler = samplers[i];
            indexToOffset(sampler, 0, slots);
        }
        for (s32 i = 0; i < slots.size(); ++i) {
            res::Word slot = slots[i];
            indexToOffset(slot, 0, images);
        }
        for (SEffect::E_PARAMETER which : TextureParameters) {
            const res::vector<STextureEntry> entries =
                effect.getParameter(which).getTextures().getEntries();
            for (s32 i = 0; i < entries.size(); ++i) {
                STextureEntry entry = entries[i];
                indexToOffset(entry, 0, samplers);
            }
        }
    }
}

// The target words of every morph become the offsets of their geometries.
void completeMorphs(const SCollada& root)
{
    const res::vector<SController> controllers = root.getControllers();
    const res::vector<SGeometry> geometries = root.getGeometries();
    for (s32 c = 0; c < controllers.size(); ++c) {
        // Other controller kinds have no morph targets, so they are passed over before getMorph is
        // used.
        if (controllers[c].getKind() != SController::EK_MORPH)
            continue;
        const res::vector<res::Word> targets = controllers[c].getMorph().getTargets();
        for (s32 k = 0; k < targets.size(); ++k) {
            res::Word target = targets[k];
            indexToOffset(target, 0, geometries);
        }
    }
}

} // namespace

CResFileManager::CResFileManager(ViriroreDevice* device) : Device(device), AutoUnload(true)
{
    s_Inst = this;
}

CResFileManager::~CResFileManager()
{
    // The files are dropped while s_Inst is still set, because releasing their textures reaches
    // the driver and the auto-unload setting through it.
    for (auto& entry : Files)
        entry.second->drop();
    Files.clear();
    // The runtime must not reach a manager that is gone.
    if (s_Inst == this)
        s_Inst = nullptr;
}

// Produces the cache key, so different spellings of one path meet in one entry. Without a file
// system the path itself is the key, and null becomes an empty name.
core::stringc CResFileManager::absolutePath(const c8* path) const
{
    io::IFileSystem* fs = Device ? Device->getFileSystem() : nullptr;
    const core::stringc name(path ? path : "");
    return fs ? fs->getAbsolutePath(name) : name;
}

CResFile* CResFileManager::load(io::IReadFile* file, bool async, LoadCallback, bool inPlace)
{
    return async ? nullptr : get(file, true, inPlace);
}

CResFile* CResFileManager::load(const c8* path, bool async, LoadCallback)
{
    return async ? nullptr : get(path, true);
}

CResFile* CResFileManager::get(io::IReadFile* file, bool create, bool inPlace)
{
    if (!file)
        return nullptr;
    CAutoUnloadOff off;
    const core::stringc key = absolutePath(file->getFileName());
    // On a hit the given file is not read at all and inPlace has no effect. With create false, the
    // call is a pure lookup.
    auto found = Files.find(key);
    if (found != Files.end())
        return found->second;
    if (!create)
        return nullptr;
    return enter(key, VIZ_NEW CResFile(key.c_str(), file, inPlace), file);
}

CResFile* CResFileManager::get(const c8* path, bool create)
{
    if (!path)
        return nullptr;
    CAutoUnloadOff off;
    const core::stringc key = absolutePath(path);
    auto found = Files.find(key);
    if (found != Files.end())
        return found->second;
    if (!create)
        return nullptr;
    io::IFileSystem* fs = Device ? Device->getFileSystem() : nullptr;
    io::IReadFile* file = fs ? fs->createAndOpenFile(path) : nullptr;
    if (!file) {
        os::Printer::print("- Error - File not found   -");
        os::Printer::print(path);
        os::Printer::print("----------------------------");
        return nullptr;
    }
    CResFile* res = VIZ_NEW CResFile(key.c_str(), file, false);
    // The image was read into the file object's own storage, since inPlace is false, so the
    // reader's file can be released before post-processing.
    file->drop();
    return enter(key, res, nullptr);
}

CResFile* CResFileManager::get(CResFile* relativeTo, const c8* path, bool create)
{
    io::IFileSystem* fs = Device ? Device->getFileSystem() : nullptr;
    if (!relativeTo || !fs)
        return get(path, create);
    CAutoUnloadOff off;
    // The path is resolved against the other file's folder by moving the working directory for the
    // duration of the call. Relative to "/data/hero/body.bdae", "run.bdae" gets the key
    // "/data/hero/run.bdae". The old directory is restored even when the load returns null.
    const core::stringc saved = fs->getWorkingDirectory();
    fs->changeWorkingDirectoryTo(fs->getFileDir(relativeTo->getPath()).c_str());
    CResFile* res = get(path, create);
    fs->changeWorkingDirectoryTo(saved.c_str());
    return res;
}

// Takes over the creation reference of the file: it passes to the cache on success and is dropped
// on each failure, so the caller must not use its own pointer after a null result.
CResFile* CResFileManager::enter(const core::stringc& key, CResFile* file, io::IReadFile* readFile)
{
    if (!file)
        return nullptr;
    if (!file->isLoaded()) {
        os::Printer::log("- Error - Not a valid Collada binary file -", key.c_str(), ELL_ERROR);
        file->drop();
        return nullptr;
    }
    Files[key] = file;
    if (postLoadProcess(file, readFile) != 0) {
        Files.erase(key);
        file->drop();
        return nullptr;
    }
    return file;
}

s32 CResFileManager::unload(const c8* path, bool force)
{
    auto found = Files.find(absolutePath(path));
    if (found == Files.end())
        return EUR_NOT_CACHED;
    CResFile* file = found->second;
    // The count is read before the drop, after which the file may no longer exist. One reference
    // means the cache alone. With three, an unforced call leaves the entry alone; a forced one
    // removes it and reports it as still held, and the next get loads a new copy.
    const bool heldElsewhere = file->getReferenceCount() > 1;
    if (heldElsewhere && !force)
        return EUR_IN_USE;
    Files.erase(found);
    file->drop();
    return heldElsewhere ? EUR_STILL_HELD : EUR_DESTROYED;
}

s32 CResFileManager::postLoadProcess(CResFile* file, io::IReadFile* readFile)
{
    SCollada root = file->getRoot();
    if (!root) {
        os::Printer::log("- Error - Collada binary file without a root -", file->getPath().c_str(),
                         ELL_ERROR);
        return -1;
    }
    // A block used in place keeps this mark from an earlier load, so its indices are already
    // offsets and must not be converted again. The textures belong to the new file object, though,
    // and still have to be found.
    if (root.isPostLoadDone()) {
        updateExternalResources(file, readFile);
        return 0;
    }

    const c8* version = root.getVersion();
    if (!version || core::stringc(version) != ExpectedVersion) {
        os::Printer::log("- Error - Collada binary version check failed -----", ELL_WARNING);
        os::Printer::log("- Expected versions : 0,0,0,324", ELL_WARNING);
        os::Printer::log(file->getPath().c_str(), ELL_WARNING);
        os::Printer::log(version ? version : "", ELL_WARNING);
        // Only a setting of 1 turns a version mismatch into a failure; with other values the file
        // loads after the warnings.
        const bool refuse = CColladaDatabase::VersionCheckBehavior == 1;
        const ELOG_LEVEL level = refuse ? ELL_ERROR : ELL_WARNING;
        os::Printer::log(refuse ? "- The file won't be loaded\t\t\t\t\t\t\t -"
                                : "- The file will be loaded\t\t\t\t\t\t\t -",
                         level);
        os::Printer::log("- see CColladaDatabase::setVersionCheckBehavior(...) -", level);
        os::Printer::log("------------------------------------------------------", level);
        if (refuse)
            return -1;
    }

    completeMaterials(root);
    completeEffects(root);
    completeMorphs(root);
    CAnimationLoader::completeRecords(root, file->getPath().c_str());
    updateExternalResources(file, readFile);
    // Set last, once the records are complete, so that a later pass over the same block skips the
    // conversion.
    root.setPostLoadDone();
    return 0;
}

void CResFileManager::updateExternalResources(CResFile* file, io::IReadFile* readFile)
{
    video::IVideoDriver* driver = Device ? Device->getVideoDriver() : nullptr;
    io::IFileSystem* fs = Device ? Device->getFileSystem() : nullptr;
    if (!driver)
        return;
    const core::stringc folder = fs ? fs->getFileDir(file->getPath()) : core::stringc(".");
    const res::vector<SImage> images = file->getRoot().getImages();
    for (s32 i = 0; i < images.size(); ++i) {
        const SImage image = images[i];
        const c8* name = image.getFileName();
        // Animated images leave their slot empty here; their frames are looked up after the loop.
        if (image.isAnimated() || !name || !*name)
            continue;

        // The slot number is the image's index in the library, which is how CResFile::getTexture
        // finds it again.
        file->setTexture(i, findTexture(folder, name, readFile));
    }
    CAnimationLoader::findFrameTextures(file, folder, readFile);
}

video::ITexture* CResFileManager::findTexture(const core::stringc& folder, const c8* name,
                                              io::IReadFile* readFile) const
{
    video::IVideoDriver* driver = Device ? Device->getVideoDriver() : nullptr;
    if (!driver || !name || !*name)
        return nullptr;
    // A missing texture is no error here: the lookup tries two names.
    const core::stringc fullPath = folder + "/" + name;
    const ELOG_LEVEL savedLevel = os::Printer::getLogLevel();
    // Raising the level keeps expected misses out of the log. The former level is restored before
    // the third attempt.
    os::Printer::setLogLevel(ELL_ERROR);
    video::ITexture* texture = driver->getTexture(fullPath.c_str());
    if (!texture)
        texture = driver->getTexture(name);
    os::Printer::setLogLevel(savedLevel);

    s32 size = 0;
    // The last resort is data supplied by the file being loaded, asked for by the bare name. It
    // applies only when the caller passed a file object, since loading by path hands over null.
    const void* external =
        !texture && readFile ? readFile->getExternalBuffer(name, &size) : nullptr;
    if (external && size > 0) {
        io::IReadFile* memory =
            io::createMemoryReadFile(const_cast<void*>(external), size, fullPath.c_str(), false);
        texture = driver->getTexture(memory);
        memory->drop();
    }
    // The texture is returned without an extra reference; setTexture takes one when it stores it.
    return texture;
}

} // namespace collada
} // namespace viz
