#pragma once

#include "engine/IReferenceCounted.h"

namespace viz
{

class ViriroreDevice;

namespace collada
{

//! The cache of the scene runtime's resource files. The device creates the
//! one instance, which the runtime reaches through s_Inst.
class CResFileManager : public IReferenceCounted
{
public:
    //! Makes the new manager the process-wide instance. The device is not
    //! grabbed: it owns the manager.
    explicit CResFileManager(ViriroreDevice* device);
    ~CResFileManager() override;

    ViriroreDevice* getDevice() const { return Device; }

    //! The live manager, null when there is none.
    static CResFileManager* s_Inst;

private:
    ViriroreDevice* Device;
};

} // namespace collada
} // namespace viz
