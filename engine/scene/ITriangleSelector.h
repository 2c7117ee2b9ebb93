#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/CMatrix4.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/line3d.h"
#include "engine/core/triangle3d.h"

namespace viz
{
namespace scene
{

/*! A source of triangles for picking and collision. Every query writes at most arraySize
    triangles from the start of the caller's array and sets outTriangleCount to their
    number; transform (null for the identity) is applied last, after a node's own
    transformation. The box and the segment are a coarse filter: triangles that miss them
    may be handed out too. */
class ITriangleSelector : public virtual IReferenceCounted
{
public:
    ~ITriangleSelector() override {}

    //! How many triangles a query for all of them can hand out.
    virtual s32 getTriangleCount() const = 0;

    //! All triangles.
    virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                              const core::matrix4* transform = nullptr) const = 0;

    //! The triangles near a box.
    virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                              const core::aabbox3df& box,
                              const core::matrix4* transform = nullptr) const = 0;

    //! The triangles near a segment.
    virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                              const core::line3df& line,
                              const core::matrix4* transform = nullptr) const = 0;
};

} // namespace scene
} // namespace viz
