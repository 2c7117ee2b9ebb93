#pragma once

//! SQLite's default file system while it lives, except that the waits of a
//! connection that finds the database busy (its sleeps between tries) are
//! added up instead of slept. One at a time.
class WaitCountingVfs
{
public:
    WaitCountingVfs();
    ~WaitCountingVfs();
    WaitCountingVfs(const WaitCountingVfs&) = delete;
    WaitCountingVfs& operator=(const WaitCountingVfs&) = delete;

    //! The microseconds asked to be slept so far.
    long long waited() const;
};
