/*
 * Looks a resource name up in two archive slots and hands back the entry, its archive and its
 * unpacked size. The slots hold borrowed pointers, so an archive must be taken out with
 * RemoveResFile before it is destroyed.
 */
#include "online/res/CVantorResourceManager.h"

#include "online/game/CVantor.h"
#include "online/res/CVantorResFile.h"

namespace vantor
{

void CVantorResourceManager::AddResFile(CVantorResFile* archive)
{
    // Both slots are compared before one is filled, since a removal can leave slot 0 empty while
    // the archive sits in slot 1.
    if (!archive || m_pResFiles[0] == archive || m_pResFiles[1] == archive)
        return;
    for (CVantorResFile*& slot : m_pResFiles) {
        if (!slot) {
            slot = archive;
            return;
        }
    }
}

void CVantorResourceManager::RemoveResFile(CVantorResFile* archive)
{
    // The other archive keeps its slot. If slot 0 was freed, the next archive added lands there
    // and is searched first.
    for (CVantorResFile*& slot : m_pResFiles) {
        if (slot == archive)
            slot = nullptr;
    }
}

void CVantorResourceManager::FindRecord(const char* name, const SVantorResRecord*& entry,
                                        CVantorResFile*& archive, unsigned& size)
{
    entry = nullptr;
    archive = nullptr;
    size = 0;
    for (CVantorResFile* slot : m_pResFiles) {
        // The first match wins, so a name in slot 0 hides the same name in slot 1.
        const SVantorResRecord* found = slot ? slot->FindRecord(name) : nullptr;
        if (found) {
            entry = found;
            archive = slot;
            size = slot->GetRecordSize(found);
            return;
        }
    }
}

void CVantorResourceManager::FindRunningRecord(const char* name, const SVantorResRecord*& entry,
                                               CVantorResFile*& archive, unsigned& size)
{
    entry = nullptr;
    archive = nullptr;
    size = 0;
    if (g_pVantorInstance && g_pVantorInstance->m_pResourceManager)
        g_pVantorInstance->m_pResourceManager->FindRecord(name, entry, archive, size);
}

} // namespace vantor
