/*
 * Moves a buffer's vertex arrays through driver storage: lendStorage picks components and kind of
 * storage, prepareStorage decides at set-up whether to borrow at once, and giveBackStorage ends a
 * per-draw loan.
 */
#include "engine/scene/IColladaMesh.h"

#include "engine/scene/IMeshBuffer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

namespace
{

enum E_COMPONENTS
{
    // Bit mask: 3 keeps the position bit 1 and adds bit 2 for normals.
    EC_POSITION = 1,
    EC_POSITION_AND_NORMAL = 3
};

} // namespace

u32 IColladaMesh::lendStorage(video::IVideoDriver* driver, E_PREPARE_BUFFER_STEP step,
                              IMeshBuffer* buffer, video::S3DVertexComponentArrays& arrays,
                              bool allocate)
{
    const bool lit = (buffer->getMaterial().Flags & video::EMF_LIGHTING) != 0;
    // Only EPBS_REGISTER gets bound storage; any other step gets temporary storage, which must go
    // back through giveBackStorage.
    return driver->getProcessBuffer(buffer->getVertexIndexStart(), buffer->getVertexIndexEnd(),
                                    lit ? EC_POSITION_AND_NORMAL : EC_POSITION,
                                    step == EPBS_REGISTER ? video::EPBT_BOUND
                                                          : video::EPBT_TEMPORARY,
                                    arrays, &buffer->DriverBinding, allocate);
}

void IColladaMesh::prepareStorage(IMeshBuffer* buffer, video::S3DVertexComponentArrays& arrays,
                                  bool perDrawStorage, video::IVideoDriver* driver)
{
    // Null pointers mark the arrays as having no storage yet; ProcessBufferInUse stays as it was
    // on this path.
    if (perDrawStorage || !driver) {
        arrays.Position.Data = nullptr;
        arrays.Normal.Data = nullptr;
        return;
    }
    lendStorage(driver, EPBS_REGISTER, buffer, arrays, true);
    ProcessBufferInUse = true;
}

void IColladaMesh::giveBackStorage(video::IVideoDriver* driver,
                                   video::S3DVertexComponentArrays& arrays, u32 first)
{
    // The release needs the position pointer, so it must run before the pointers are cleared.
    // Without a driver they are just cleared.
    if (driver)
        driver->releaseProcessBuffer(video::EPBT_TEMPORARY, arrays.Position.Data, first,
                                     arrays.Position.Stride);
    arrays.Position.Data = nullptr;
    arrays.Normal.Data = nullptr;
}

} // namespace scene
} // namespace viz
