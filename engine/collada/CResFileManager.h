#pragma once

#include <map>

#include "engine/IReferenceCounted.h"
#include "engine/core/vizString.h"

namespace viz
{

class ViriroreDevice;

namespace io
{
class IReadFile;
}
namespace video
{
class ITexture;
}

namespace collada
{

class CResFile;
class SCollada;

//! The cache of the scene runtime's resource files: each ".bdae" file is
//! loaded, relocated and post-processed once and kept by absolute path. The
//! device creates the one instance, which the runtime reaches through s_Inst.
class CResFileManager : public IReferenceCounted
{
public:
    //! Never called; kept for the shape of the load interface.
    typedef void (*LoadCallback)(const c8* path, const SCollada& root);

    //! Results of unload.
    enum E_UNLOAD_RESULT
    {
        EUR_DESTROYED = 0,
        EUR_STILL_HELD = 1,
        EUR_IN_USE = 2,
        EUR_NOT_CACHED = 3
    };

    //! Makes the new manager the process-wide instance. The device is not
    //! grabbed: it owns the manager.
    explicit CResFileManager(ViriroreDevice* device);
    //! Releases the cache's reference of every entry, in key order.
    ~CResFileManager() override;

    ViriroreDevice* getDevice() const { return Device; }

    //! Null for an asynchronous load; otherwise get with create.
    CResFile* load(io::IReadFile* file, bool async, LoadCallback callback = nullptr,
                   bool inPlace = false);
    CResFile* load(const c8* path, bool async, LoadCallback callback = nullptr);

    //! The cached file of the open file's absolute path; a new one (read
    //! from the open file) when create is set. Null when refused.
    CResFile* get(io::IReadFile* file, bool create, bool inPlace = false);
    //! The cached file of the path; with create a new one opened through the
    //! file system. Null when it cannot be opened or is refused.
    CResFile* get(const c8* path, bool create);
    //! As get (path), the path taken relative to relativeTo's folder.
    CResFile* get(CResFile* relativeTo, const c8* path, bool create);

    //! Removes the path's entry: an E_UNLOAD_RESULT. A file still held
    //! elsewhere stays unless forced, and then lives on with its holders.
    s32 unload(const c8* path, bool force);

    //! Completes a new file's records and finds its textures; -1 refuses it.
    s32 postLoadProcess(CResFile* file, io::IReadFile* readFile);
    //! Finds the textures of every image again.
    void updateExternalResources(CResFile* file, io::IReadFile* readFile);
    //! The texture of an image file named by a scene file in folder: beside
    //! it, by the name alone, or from the open file's external buffers; null
    //! when none is found.
    video::ITexture* findTexture(const core::stringc& folder, const c8* name,
                                 io::IReadFile* readFile) const;

    bool isAutoUnload() const { return AutoUnload; }
    void setAutoUnload(bool autoUnload) { AutoUnload = autoUnload; }

    //! Keeps the live manager's auto-unload off for as long as it lives.
    class CAutoUnloadOff
    {
    public:
        CAutoUnloadOff() : Manager(s_Inst), Saved(s_Inst && s_Inst->isAutoUnload())
        {
            if (Manager)
                Manager->setAutoUnload(false);
        }
        ~CAutoUnloadOff()
        {
            if (Manager)
                Manager->setAutoUnload(Saved);
        }
        CAutoUnloadOff(const CAutoUnloadOff&) = delete;
        CAutoUnloadOff& operator=(const CAutoUnloadOff&) = delete;

    private:
        CResFileManager* Manager;
        bool Saved;
    };

    //! The live manager, null when there is none.
    static CResFileManager* s_Inst;

private:
    core::stringc absolutePath(const c8* path) const;
    CResFile* enter(const core::stringc& key, CResFile* file, io::IReadFile* readFile);

    std::map<core::stringc, CResFile*> Files;
    ViriroreDevice* Device;
    bool AutoUnload;
};

} // namespace collada
} // namespace viz
