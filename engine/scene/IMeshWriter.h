#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/scene/ISceneManager.h"

namespace viz
{
namespace io
{
class IWriteFile;
}

namespace scene
{

class IMesh;

//! Writes a static mesh to a file in one format.
class IMeshWriter : public virtual IReferenceCounted
{
public:
    ~IMeshWriter() override {}

    //! The format's four-character code.
    virtual EMESH_WRITER_TYPE getType() const = 0;
    //! False, logged, when nothing or not all could be written.
    virtual bool writeMesh(io::IWriteFile* file, IMesh* mesh, s32 flags = 0) = 0;
};

} // namespace scene
} // namespace viz
