#include "tests/support/WaitCountingVfs.h"

#include <sqlite3.h>

namespace
{

sqlite3_vfs Vfs;
long long Waited = 0;

int sleep(sqlite3_vfs*, int microseconds)
{
    Waited += microseconds;
    return microseconds;
}

} // namespace

WaitCountingVfs::WaitCountingVfs()
{
    // The files are the default file system's own: only the sleep differs.
    Vfs = *sqlite3_vfs_find(nullptr);
    Vfs.pNext = nullptr;
    Vfs.zName = "waitcounting";
    Vfs.xSleep = sleep;
    Waited = 0;
    sqlite3_vfs_register(&Vfs, 1);
}

WaitCountingVfs::~WaitCountingVfs()
{
    sqlite3_vfs_unregister(&Vfs);
}

long long WaitCountingVfs::waited() const
{
    return Waited;
}
