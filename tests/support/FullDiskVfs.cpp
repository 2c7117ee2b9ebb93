/*
 * Puts a thin layer over SQLite's default file system that can pretend the disk is full. The
 * constructor copies the default VFS, replaces its open and registers the copy as the new default.
 * Files opened through it carry the method table below, whose entries pass each call to the real
 * file, except that write and truncate are refused while Full is set. The state is global to this
 * source, which is why only one object may live at a time. Connections must be opened after
 * construction and closed before destruction.
 */
#include "tests/support/FullDiskVfs.h"

#include <sqlite3.h>

namespace
{

sqlite3_vfs* Real = nullptr;
sqlite3_vfs Vfs;
bool Full = false;
int Refused = 0;

//! A file of the real file system, held after the wrapper's own part.
struct SFile
{
    // Must stay the first member: SQLite passes a pointer to this base, and real() casts it back
    // to the whole SFile.
    sqlite3_file Base;
    sqlite3_file* Real;
};

sqlite3_file* real(sqlite3_file* file)
{
    return reinterpret_cast<SFile*>(file)->Real;
}

int refuse()
{
    // Counted so that a test can tell that SQLite really ran into the full disk.
    ++Refused;
    return SQLITE_FULL;
}

int close(sqlite3_file* f)
{
    return real(f)->pMethods->xClose(real(f));
}
int read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), data, amount, offset);
}
int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    return Full ? refuse() : real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int truncate(sqlite3_file* f, sqlite3_int64 size)
{
    // Refused for every size while full, so cutting a file shorter fails as well.
    return Full ? refuse() : real(f)->pMethods->xTruncate(real(f), size);
}
int sync(sqlite3_file* f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int lock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int unlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int checkReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int sectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int deviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

// Version 1: no shared memory and no memory mapping, so every write passes
// through write().
const sqlite3_io_methods Methods = {1,
                                    close,
                                    read,
                                    write,
                                    truncate,
                                    sync,
                                    fileSize,
                                    lock,
                                    unlock,
                                    checkReservedLock,
                                    fileControl,
                                    sectorSize,
                                    deviceCharacteristics,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr};

int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    SFile* wrapped = reinterpret_cast<SFile*>(file);
    // SQLite calls xClose on a file whose pMethods is set, even when the open failed. It therefore
    // starts as null and is set only if the real open set its own.
    wrapped->Base.pMethods = nullptr;
    // The real file's part begins right behind the wrapper, in the same block that SQLite
    // allocated from szOsFile.
    wrapped->Real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    // The real VFS gets itself as first argument, not the wrapper, and its own part of the file.
    const int result = Real->xOpen(Real, name, wrapped->Real, flags, outFlags);
    if (wrapped->Real->pMethods)
        wrapped->Base.pMethods = &Methods;
    return result;
}

} // namespace

FullDiskVfs::FullDiskVfs()
{
    Real = sqlite3_vfs_find(nullptr);
    // Copying keeps the entries not replaced below, such as delete and access, working as before.
    Vfs = *Real;
    Vfs.pNext = nullptr;
    Vfs.zName = "fulldisk";
    // Room for both parts: with a 16-byte SFile and a real file of 120 bytes, SQLite allocates
    // 136. Without the sum the real file would write past the block.
    Vfs.szOsFile = static_cast<int>(sizeof(SFile)) + Real->szOsFile;
    Vfs.xOpen = open;
    Full = false;
    Refused = 0;
    // The 1 makes it the default, so code that names no VFS uses it. SQLite keeps the pointer,
    // hence the static Vfs.
    sqlite3_vfs_register(&Vfs, 1);
}

FullDiskVfs::~FullDiskVfs()
{
    sqlite3_vfs_unregister(&Vfs);
    Full = false;
}

void FullDiskVfs::fill(bool full)
{
    Full = full;
}

int FullDiskVfs::refused() const
{
    return Refused;
}
