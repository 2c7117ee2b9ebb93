#pragma once

//! SQLite's default file system while it lives: the one it found, except
//! that while the disk is full every write and every growth of a file is
//! refused with SQLITE_FULL, as a full disk refuses them. Reads go on.
//! One at a time.
class FullDiskVfs
{
public:
    FullDiskVfs();
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void fill(bool full);
    //! Writes refused so far.
    int refused() const;
};
