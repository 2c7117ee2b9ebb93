/*
 * Gives one view of a file's remaining bytes, pointing into the file's own buffer when possible
 * and otherwise reading into a block that the destructor frees.
 */
#include "engine/video/CFileBytes.h"

#include "engine/VizMemory.h"

namespace viz
{
namespace video
{

CFileBytes::CFileBytes(io::IReadFile* file)
{
    if (!file)
        return;
    const s32 size = file->getSize();
    const s32 pos = file->getPos();
    if (size <= 0 || pos < 0 || pos >= size)
        return;
    const u32 wanted = static_cast<u32>(size - pos);

    s32 bufferPos = 0;
    const void* buffer = file->isAllInMemory() ? file->getBuffer(&bufferPos) : nullptr;
    if (buffer && bufferPos == pos) {
        Data = static_cast<const u8*>(buffer) + pos;
        Size = wanted;
        file->seek(size);
        return;
    }

    Owned = new (EMH_DEFAULT) u8[wanted];
    if (!Owned)
        return;
    const s32 got = file->read(Owned, wanted);
    Data = Owned;
    // A short read shrinks Size to what arrived, and a failed one leaves it 0.
    Size = got > 0 ? static_cast<size_t>(got) : 0;
}

CFileBytes::~CFileBytes()
{
    delete[] Owned;
}

} // namespace video
} // namespace viz
