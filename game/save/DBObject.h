#pragma once

#include "game/save/CppSQLite3DB.h"

//! The save store's one connection, shared by every store operation: opened
//! when an operation begins and none holds it, closed when the last holder
//! ends, unless it is kept open for the run.
class DBObject
{
public:
    static CppSQLite3DB s_db;
    static int s_opencount;
    //! The connection stays open between operations: the save lives in
    //! memory, as no file can hold it.
    static bool s_kept;

    //! Closes the connection and forgets every holder (tests).
    static void reset();
};
