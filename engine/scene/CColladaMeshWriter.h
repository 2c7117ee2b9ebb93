#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/IMeshWriter.h"

namespace viz
{
namespace io
{
class IFileSystem;
class IXMLWriter;
} // namespace io
namespace video
{
class IVideoDriver;
}

namespace scene
{

class IMeshBuffer;

/*! Writes a mesh as a COLLADA 1.4.1 document: a material and a Blinn effect per buffer and
    one geometry whose shared sources hold every buffer's vertices, with one triangle list
    per buffer. Buffers of separate component arrays are left out with a warning, and so
    is every triangle that names a vertex past its buffer. */
class CColladaMeshWriter : public IMeshWriter
{
public:
    //! Both are grabbed when not null.
    CColladaMeshWriter(video::IVideoDriver* driver, io::IFileSystem* fs);
    ~CColladaMeshWriter() override;

    EMESH_WRITER_TYPE getType() const override { return EMWT_COLLADA; }
    //! False for a null file or mesh, without an XML writer, or when the file took less
    //! than it was given.
    bool writeMesh(io::IWriteFile* file, IMesh* mesh, s32 flags = 0) override;

private:
    //! Where one buffer's entries lie in the shared sources; −1 where it has none.
    struct SBufferRanges
    {
        s32 PositionFirst, PositionLast;
        s32 NormalFirst, NormalLast;
        s32 TCoord0First, TCoord0Last;
        s32 TCoord1First, TCoord1Last;
    };

    void writeLibraries(IMesh* mesh);
    void writeGeometry(IMesh* mesh);
    void writeEffect(const IMeshBuffer* buffer);
    //! A source of floats per vertex of every written buffer, as value writes them.
    template <class Values>
    void writeSource(const wchar_t* id, u32 count, u32 stride, const wchar_t* const* params,
                     bool flowOut, Values values);
    void writeTextElement(const wchar_t* name, const wchar_t* text, bool ownLine);

    io::IFileSystem* FileSystem;
    video::IVideoDriver* VideoDriver;
    io::IXMLWriter* Writer;
    core::array<SBufferRanges> Ranges;
};

} // namespace scene
} // namespace viz
