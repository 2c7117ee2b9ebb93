#pragma once

#include "engine/collada/CColladaDatabase.h"

namespace viz
{
namespace collada
{

//! The part of every object built from a scene file: an identifier (as a
//! rule the name of its record) and a database copy, which keeps the file
//! loaded for as long as the object lives.
class IObject
{
public:
    explicit IObject(const CColladaDatabase& database) : Database(database), Id("") {}
    virtual ~IObject() {}

    const c8* getId() const { return Id; }
    //! A null text is the empty identifier.
    void setId(const c8* id) { Id = id ? id : ""; }
    const CColladaDatabase& getDatabase() const { return Database; }

protected:
    CColladaDatabase Database;
    const c8* Id;
};

} // namespace collada
} // namespace viz
