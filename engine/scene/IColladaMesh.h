#pragma once

#include "engine/collada/IObject.h"
#include "engine/core/vizArray.h"
#include "engine/scene/IMesh.h"

namespace viz
{
namespace video
{
class IVideoDriver;
struct S3DVertexComponentArrays;
} // namespace video

namespace scene
{

class IMeshBuffer;

//! The moment a mesh node asks a buffer to be prepared.
enum E_PREPARE_BUFFER_STEP
{
    EPBS_REGISTER = 0,
    EPBS_DRAW = 1
};

enum E_COLLADA_MESH_TYPE
{
    ECMT_STATIC = 0,
    ECMT_MORPHING,
    ECMT_SKINNED,
    ECMT_MODULAR_SKINNED
};

//! Answers of onPrepareBufferForRendering.
enum E_PREPARE_BUFFER_RESULT
{
    //! Vertex storage was filled for the buffer (bit 2); release it after drawing.
    EPBR_FILLED = 4,
    //! The driver draws the storage itself.
    EPBR_DRAWN_BY_DRIVER = 5,
    EPBR_NOTHING = 8,
    //! Drawn as it is.
    EPBR_UNCHANGED = 16
};

//! A mesh built from a scene file, with one material record per buffer
//! (bound by the scene's instance) and its per-buffer preparation.
class IColladaMesh : public IMesh, public collada::IObject
{
public:
    explicit IColladaMesh(const collada::CColladaDatabase& database)
        : IObject(database), ProcessBufferInUse(false)
    {}

    virtual E_COLLADA_MESH_TYPE getType() const = 0;
    virtual void onAnimate(u32 /*timeMs*/) {}
    //! An E_PREPARE_BUFFER_RESULT.
    virtual s32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP /*step*/,
                                            video::IVideoDriver* /*driver*/, u32 /*buffer*/)
    {
        return EPBR_UNCHANGED;
    }
    virtual void releaseProcessBuffer(video::IVideoDriver* /*driver*/, u32 /*buffer*/) {}

    //! The file's material record bound to each buffer; a null record has
    //! none, and the buffer's own material serves.
    core::array<collada::SMaterial> MaterialRecords;
    //! True while the mesh holds driver storage for the buffer being drawn.
    bool ProcessBufferInUse;

protected:
    //! Asks the driver to point the arrays at storage for the buffer's
    //! vertex range: the binding's own at registration (made now with
    //! allocate), scratch storage before the draw; position and normal when
    //! the buffer's material is lit, else position alone. The driver's answer.
    static u32 lendStorage(video::IVideoDriver* driver, E_PREPARE_BUFFER_STEP step,
                           IMeshBuffer* buffer, video::S3DVertexComponentArrays& arrays,
                           bool allocate = false);
    //! Per-draw storage leaves the arrays without position and normal
    //! until each draw lends some; otherwise, with a driver, the buffer's
    //! binding gets storage of its own now, which the mesh holds from then on.
    void prepareStorage(IMeshBuffer* buffer, video::S3DVertexComponentArrays& arrays,
                        bool perDrawStorage, video::IVideoDriver* driver);
    //! Gives back the scratch storage the arrays point at (vertex first at
    //! its start) and clears their position and normal.
    static void giveBackStorage(video::IVideoDriver* driver,
                                video::S3DVertexComponentArrays& arrays, u32 first);
};

} // namespace scene
} // namespace viz
