#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/io/IReadFile.h"
#include "engine/vizTypes.h"

// Pieces shared by the archive readers: a cursor that keeps every read and
// skip inside the archive file, little-endian decoding, and the name rules
// (case folding, path splitting, ordering, bisection, lookup), and the
// window that opens an entry stored as it is.
namespace viz
{
namespace io
{
namespace archive
{

inline u16 readLE16(const u8* p)
{
    return static_cast<u16>(p[0] | (p[1] << 8));
}

inline u32 readLE32(const u8* p)
{
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
           (static_cast<u32>(p[3]) << 24);
}

inline u64 readLE64(const u8* p)
{
    return static_cast<u64>(readLE32(p)) | (static_cast<u64>(readLE32(p + 4)) << 32);
}

//! Reads an archive file without ever moving outside it, so that sizes
//! taken from the archive cannot loop the scan or read beyond the end.
class Cursor
{
public:
    explicit Cursor(IReadFile* file) : File(file) {}

    s32 pos() const { return File->getPos(); }

    //! Bytes between the position and the end of the file.
    u32 left() const
    {
        const s32 size = File->getSize();
        const s32 p = File->getPos();
        return p < 0 || p >= size ? 0 : static_cast<u32>(size - p);
    }

    //! True when all count bytes were read.
    bool read(void* buffer, u32 count)
    {
        if (count > left())
            return false;
        return count == 0 || File->read(buffer, count) == static_cast<s32>(count);
    }

    //! Moves count bytes forward; false, without moving, when that would
    //! leave the file.
    bool skip(u32 count)
    {
        if (count > left())
            return false;
        return count == 0 || File->seek(File->getPos() + static_cast<s32>(count), false);
    }

    //! Moves to an absolute position inside the file (its end included).
    bool seekTo(s64 position)
    {
        if (position < 0 || position > File->getSize())
            return false;
        return File->seek(static_cast<s32>(position), false);
    }

private:
    IReadFile* File;
};

inline void foldCase(core::stringc& name)
{
    for (u32 i = 0; i < name.size(); ++i)
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = static_cast<c8>(name[i] - 'A' + 'a');
}

//! Compares as signed 8-bit characters: bytes of 128 and above sort before
//! ASCII, and a prefix sorts before the longer name.
inline s32 compareNames(const c8* a, const c8* b)
{
    for (;; ++a, ++b) {
        const s8 ca = static_cast<s8>(*a);
        const s8 cb = static_cast<s8>(*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

//! Derives an entry's lookup name and directory part from its stored name
//! (folded first when folding case). Only "/" separates in stored names.
inline void splitStoredName(core::stringc& stored, core::stringc& lookup, core::stringc& dir,
                            bool ignoreCase, bool ignorePaths)
{
    if (ignoreCase)
        foldCase(stored);
    const s32 slash = stored.findLast('/');
    if (slash > 0) {
        lookup = stored.subString(slash + 1, static_cast<s32>(stored.size()) - slash - 1);
        dir = stored.subString(0, slash + 1);
    } else {
        lookup = stored;
        dir = "";
    }
    if (!ignorePaths)
        lookup = stored;
}

//! Turns a looked-up name into a key: folded when folding case, cut after
//! its last "/" or backslash (one above index 0) when stripping paths.
inline core::stringc lookupKey(const c8* name, bool ignoreCase, bool ignorePaths)
{
    core::stringc key(name);
    if (ignoreCase)
        foldCase(key);
    if (ignorePaths) {
        const s32 slash = key.findLast('/');
        const s32 backslash = key.findLast('\\');
        const s32 sep = slash > backslash ? slash : backslash;
        if (sep > 0)
            key = key.subString(sep + 1, static_cast<s32>(key.size()) - sep - 1);
    }
    return key;
}

//! Bisects entries sorted by LookupName; the index of an equal entry or -1.
template <class TEntry> s32 findSorted(const core::array<TEntry>& entries, const c8* key)
{
    if (entries.size() == 0)
        return -1;
    s32 left = 0;
    s32 right = static_cast<s32>(entries.size()) - 1;
    s32 m = 0;
    s32 order = 0;
    do {
        m = (left + right) / 2;
        order = compareNames(key, entries[m].LookupName.c_str());
        if (order < 0)
            right = m - 1;
        else
            left = m + 1;
    } while (order != 0 && left <= right);
    return order == 0 ? m : -1;
}

//! Index of the entry the name looks up, or -1 (also for a null name).
template <class TEntry>
s32 findEntry(const core::array<TEntry>& entries, const c8* name, bool ignoreCase, bool ignorePaths)
{
    if (!name)
        return -1;
    const core::stringc key = lookupKey(name, ignoreCase, ignorePaths);
    return findSorted(entries, key.c_str());
}

//! A window of size bytes onto the archive file from position, or null when
//! the file cannot move there: a window made after a failed seek would read
//! from wherever the archive file stood.
inline IReadFile* openWindow(IReadFile* file, const c8* name, s32 position, s32 size)
{
    if (!file->seek(position, false))
        return nullptr;
    return createLimitReadFile(name, file, size);
}

} // namespace archive
} // namespace io
} // namespace viz
