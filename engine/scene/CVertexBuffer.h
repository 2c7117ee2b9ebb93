/*
 * Holds vertices of one of several layouts in a typed array and gives access to them through their
 * common S3DVertex part. CVertexBuffer forwards nearly every call to an IVertexList, whose
 * CSpecificVertexList implementation knows the real element type; changing the layout means
 * replacing that list. The mapping hint and the change counter belong to the container and not to
 * the list, so they survive such a replacement.
 */
#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/IVertexBuffer.h"

namespace viz
{
namespace scene
{

//! The vertex container: one list of the current layout.
class CVertexBuffer : public IVertexBuffer
{
public:
    //! The elements of one layout.
    class IVertexList
    {
    public:
        // Virtual because the container deletes its list through this base class.
        virtual ~IVertexList() {}
        // The bytes from one vertex to the next. Code walking the raw pointer must step by this,
        // since plain S3DVertex arithmetic lands inside an element when the layout is larger.
        virtual u32 stride() const = 0;
        virtual u32 size() const = 0;
        virtual void push_back(const video::S3DVertex& element) = 0;
        virtual video::S3DVertex& operator[](const u32 index) const = 0;
        virtual video::S3DVertex& getLast() = 0;
        virtual void set_used(u32 usedNow) = 0;
        virtual void reallocate(u32 newSize) = 0;
        virtual u32 allocated_size() const = 0;
        virtual video::S3DVertex* pointer() = 0;
        virtual video::E_VERTEX_TYPE getType() const = 0;
    };

    // T must be S3DVertex or derive from it, because elements are handed out as S3DVertex
    // references and pointers.
    template <class T> class CSpecificVertexList : public IVertexList
    {
    public:
        u32 stride() const override { return sizeof(T); }
        u32 size() const override { return Vertices.size(); }
        //! Copies the S3DVertex members; the layout's own members start at 0,
        //! so nothing is read past the given vertex.
        void push_back(const video::S3DVertex& element) override
        {
            T vertex;
            static_cast<video::S3DVertex&>(vertex) = element;
            Vertices.push_back(vertex);
        }
        video::S3DVertex& operator[](const u32 index) const override
        {
            // The array is const inside this const method; the cast lets callers write to the
            // vertex all the same, as the interface promises.
            return const_cast<T&>(Vertices[index]);
        }
        video::S3DVertex& getLast() override { return Vertices.getLast(); }
        void set_used(u32 usedNow) override { Vertices.set_used(usedNow); }
        void reallocate(u32 newSize) override { Vertices.reallocate(newSize); }
        u32 allocated_size() const override { return Vertices.allocated_size(); }
        video::S3DVertex* pointer() override { return Vertices.pointer(); }
        video::E_VERTEX_TYPE getType() const override { return video::vertexTypeOf<T>(); }

        core::array<T> Vertices;
    };

    explicit CVertexBuffer(video::E_VERTEX_TYPE vertexType);
    ~CVertexBuffer() override;

    // The list is owned through a plain pointer, so a member-by-member copy would have it deleted
    // twice.
    CVertexBuffer(const CVertexBuffer&) = delete;
    CVertexBuffer& operator=(const CVertexBuffer&) = delete;

    // The address can become stale when the list grows or setType replaces it, so fetch it again
    // after either.
    void* getData() override { return Vertices->pointer(); }
    video::E_VERTEX_TYPE getType() const override { return Vertices->getType(); }
    void setType(video::E_VERTEX_TYPE vertexType) override;
    u32 stride() const override { return Vertices->stride(); }
    u32 size() const override { return Vertices->size(); }
    void push_back(const video::S3DVertex& element) override { Vertices->push_back(element); }
    video::S3DVertex& operator[](const u32 index) const override { return (*Vertices)[index]; }
    video::S3DVertex& getLast() override { return Vertices->getLast(); }
    void set_used(u32 usedNow) override { Vertices->set_used(usedNow); }
    void reallocate(u32 newSize) override { Vertices->reallocate(newSize); }
    u32 allocated_size() const override { return Vertices->allocated_size(); }
    video::S3DVertex* pointer() override { return Vertices->pointer(); }
    E_HARDWARE_MAPPING getHardwareMappingHint() const override { return MappingHint; }
    void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint) override
    {
        MappingHint = newMappingHint;
    }
    // Writing through a reference or pointer does not raise the counter, so call this after
    // changing vertices. It starts at 1 and the first call makes it 2; whoever remembers the last
    // value seen can tell that the data changed.
    void setDirty() override { ++ChangedID; }
    u32 getChangedID() const override { return ChangedID; }

    // Owned and deleted by the destructor. The forwarding methods use it without a null check, so
    // it must always point to a list.
    IVertexList* Vertices;
    E_HARDWARE_MAPPING MappingHint;
    u32 ChangedID;
};

} // namespace scene
} // namespace viz
