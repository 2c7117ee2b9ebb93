#include "engine/collada/CColladaDatabase.h"

#include <utility>

#include "engine/VizMemory.h"
#include "engine/collada/CImage.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"

namespace viz
{
namespace collada
{

s32 CColladaDatabase::VersionCheckBehavior = 0;
bool CColladaDatabase::OptimizeSceneNodes = false;

CColladaDatabase::CColladaDatabase() : File(nullptr), Factory(nullptr)
{}

CColladaDatabase::CColladaDatabase(const c8* path, CColladaFactory* factory)
    : File(nullptr), Factory(factory)
{
    CResFileManager* manager = CResFileManager::s_Inst;
    File = manager ? manager->load(path, false) : nullptr;
    hold();
}

CColladaDatabase::CColladaDatabase(CResFile* file, CColladaFactory* factory)
    : File(file), Factory(factory)
{
    hold();
}

CColladaDatabase::CColladaDatabase(const CColladaDatabase& other)
    : File(other.File), Factory(other.Factory)
{
    hold();
}

CColladaDatabase& CColladaDatabase::operator=(const CColladaDatabase& other)
{
    // The copy holds the new file first and lets the old one go last.
    CColladaDatabase copy(other);
    std::swap(File, copy.File);
    std::swap(Factory, copy.Factory);
    return *this;
}

CColladaDatabase::~CColladaDatabase()
{
    release();
}

// A file in destruction (count 0) is never taken again.
void CColladaDatabase::hold()
{
    if (File && File->getReferenceCount() > 0)
        File->grab();
    else
        File = nullptr;
}

void CColladaDatabase::release()
{
    if (!File || File->getReferenceCount() <= 0)
        return;
    CResFile* file = File;
    File = nullptr;
    if (file->drop())
        return;
    CResFileManager* manager = CResFileManager::s_Inst;
    if (manager && manager->isAutoUnload() && file->getReferenceCount() == 1)
        manager->unload(file->getPath().c_str(), false);
}

SCollada CColladaDatabase::getRoot() const
{
    return File ? File->getRoot() : SCollada();
}

const c8* CColladaDatabase::getVersion() const
{
    return getRoot().getVersion();
}

CImage* CColladaDatabase::constructImage(const c8* name, IRootSceneNode*) const
{
    const SImage record = getImage(name);
    if (!record)
        return nullptr;
    // Frames of animated images come with their animation; a still image
    // shows the texture found at load.
    return VIZ_NEW CImage(*this, record, record.isAnimated() ? nullptr : File->getTexture(record));
}

} // namespace collada
} // namespace viz
