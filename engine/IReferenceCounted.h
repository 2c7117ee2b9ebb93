#pragma once

#include "engine/vizTypes.h"

namespace viz
{

//! Shared base of every engine interface. An object is born with one
//! reference held by its creator; the last drop destroys it. Interfaces derive
//! from it virtually so that an object implementing several of them keeps a
//! single counter. Counts are plain integers: engine objects live on one thread.
class IReferenceCounted
{
public:
    IReferenceCounted() : ReferenceCounter(1), DebugName(nullptr) {}

    // A copy is a new object with its own single reference.
    IReferenceCounted(const IReferenceCounted& other)
        : ReferenceCounter(1), DebugName(other.DebugName)
    {}

    // Assignment copies an object's value, never its count.
    IReferenceCounted& operator=(const IReferenceCounted&) { return *this; }

    virtual ~IReferenceCounted() {}

    //! Called by the last drop while the object is still whole.
    virtual void onDelete() {}

    void grab() const { ++ReferenceCounter; }

    //! Releases one reference; true when that was the last and the object is gone.
    bool drop() const
    {
        --ReferenceCounter;
        if (ReferenceCounter != 0)
            return false;
        IReferenceCounted* self = const_cast<IReferenceCounted*>(this);
        self->onDelete();
        delete self;
        return true;
    }

    s32 getReferenceCount() const { return ReferenceCounter; }

    const c8* getDebugName() const { return DebugName; }

protected:
    void setDebugName(const c8* newName) { DebugName = newName; }

private:
    mutable s32 ReferenceCounter;
    const c8* DebugName;
};

/*! Stores object in slot, holding a reference on it and releasing the one on the object held
    before; the new one is grabbed first, so storing the same object again keeps it. */
template <class T> void exchangeReference(T*& slot, T* object)
{
    if (object)
        object->grab();
    if (slot)
        slot->drop();
    slot = object;
}

} // namespace viz
