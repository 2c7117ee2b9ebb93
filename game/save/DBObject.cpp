/*
 * Holds the store's shared connection, holder count and kept flag, and resets all three.
 */
#include "game/save/DBObject.h"

CppSQLite3DB DBObject::s_db;
int DBObject::s_opencount = 0;
bool DBObject::s_kept = false;

void DBObject::reset()
{
    s_db.close();
    s_db.setBusyTimeout(60000);
    s_opencount = 0;
    s_kept = false;
}
