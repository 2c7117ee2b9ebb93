/*
 * Stores mesh indices as 16-bit or 32-bit integers behind an interface that speaks u32. The
 * container forwards element access to one heap-allocated list through virtual calls, so callers
 * need the width only when they use the raw pointer. Changing the type replaces the list, while
 * the mapping hint and change counter live in the container and carry over. Edits do not advance
 * the counter, so code that changes indices calls setDirty afterwards.
 */
#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/IIndexBuffer.h"

namespace viz
{
namespace scene
{

//! The index container: one list of the current width.
class CIndexBuffer : public IIndexBuffer
{
public:
    //! The values of one width.
    class IIndexList
    {
    public:
        virtual ~IIndexList() {}
        virtual u32 stride() const = 0;
        virtual u32 size() const = 0;
        virtual void push_back(const u32& element) = 0;
        virtual u32 operator[](u32 index) const = 0;
        virtual u32 getLast() = 0;
        virtual void setValue(u32 index, u32 value) = 0;
        virtual void set_used(u32 usedNow) = 0;
        virtual void reallocate(u32 newSize) = 0;
        virtual u32 allocated_size() const = 0;
        virtual void* pointer() = 0;
        virtual video::E_INDEX_TYPE getType() const = 0;
    };

    template <class T> class CSpecificIndexList : public IIndexList
    {
    public:
        u32 stride() const override { return sizeof(T); }
        u32 size() const override { return Indices.size(); }
        // Narrowing keeps the low bits: with T as u16, pushing 65537 stores 1 and reports nothing.
        void push_back(const u32& element) override { Indices.push_back(static_cast<T>(element)); }
        // A 16-bit element widens without a sign, so 0xFFFF reads back as 65535.
        u32 operator[](u32 index) const override { return Indices[index]; }
        u32 getLast() override { return Indices.getLast(); }
        void setValue(u32 index, u32 value) override { Indices[index] = static_cast<T>(value); }
        void set_used(u32 usedNow) override { Indices.set_used(usedNow); }
        void reallocate(u32 newSize) override { Indices.reallocate(newSize); }
        u32 allocated_size() const override { return Indices.allocated_size(); }
        void* pointer() override { return Indices.pointer(); }
        video::E_INDEX_TYPE getType() const override
        {
            return sizeof(T) == 2 ? video::EIT_16BIT : video::EIT_32BIT;
        }

        core::array<T> Indices;
    };

    explicit CIndexBuffer(video::E_INDEX_TYPE indexType);
    ~CIndexBuffer() override;

    // The destructor deletes Indices, so two containers sharing one pointer would delete it twice.
    CIndexBuffer(const CIndexBuffer&) = delete;
    CIndexBuffer& operator=(const CIndexBuffer&) = delete;

    // The elements are stride() bytes wide, so check getType() before casting. Fetch the pointer
    // again after setType, which can replace the list.
    void* getData() override { return Indices->pointer(); }
    video::E_INDEX_TYPE getType() const override { return Indices->getType(); }
    void setType(video::E_INDEX_TYPE indexType) override;
    u32 stride() const override { return Indices->stride(); }
    u32 size() const override { return Indices->size(); }
    void push_back(const u32& element) override { Indices->push_back(element); }
    u32 operator[](u32 index) const override { return (*Indices)[index]; }
    u32 getLast() override { return Indices->getLast(); }
    void setValue(u32 index, u32 value) override { Indices->setValue(index, value); }
    void set_used(u32 usedNow) override { Indices->set_used(usedNow); }
    void reallocate(u32 newSize) override { Indices->reallocate(newSize); }
    u32 allocated_size() const override { return Indices->allocated_size(); }
    void* pointer() override { return Indices->pointer(); }
    E_HARDWARE_MAPPING getHardwareMappingHint() const override { return MappingHint; }
    void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint) override
    {
        MappingHint = newMappingHint;
    }
    void setDirty() override { ++ChangedID; }
    u32 getChangedID() const override { return ChangedID; }

    // Owned. The forwarding methods use it without a null test, which is why the constructor falls
    // back to a 16-bit list.
    IIndexList* Indices;
    E_HARDWARE_MAPPING MappingHint;
    u32 ChangedID;
};

} // namespace scene
} // namespace viz
