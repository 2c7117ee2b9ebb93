#include "engine/collada/CResFileManager.h"

namespace viz
{
namespace collada
{

CResFileManager* CResFileManager::s_Inst = nullptr;

CResFileManager::CResFileManager(ViriroreDevice* device) : Device(device)
{
    s_Inst = this;
}

CResFileManager::~CResFileManager()
{
    // The runtime must not reach a manager that is gone.
    if (s_Inst == this)
        s_Inst = nullptr;
}

} // namespace collada
} // namespace viz
