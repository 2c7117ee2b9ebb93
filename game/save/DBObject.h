#pragma once

#include "game/save/CppSQLite3DB.h"

//! The save store's one connection, shared by every store operation: opened
//! when an operation begins and none holds it, closed when the last holder
//! ends.
class DBObject
{
public:
    static CppSQLite3DB s_db;
    static int s_opencount;

    //! Closes the connection and forgets every holder (tests).
    static void reset();
};
