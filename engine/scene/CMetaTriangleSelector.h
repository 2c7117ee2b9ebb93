#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/IMetaTriangleSelector.h"

namespace viz
{
namespace scene
{

//! Asks its selectors in the order they were added, each for the room that is left.
class CMetaTriangleSelector : public IMetaTriangleSelector
{
public:
    CMetaTriangleSelector();
    ~CMetaTriangleSelector() override;

    s32 getTriangleCount() const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::aabbox3df& box,
                      const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::line3df& line,
                      const core::matrix4* transform = nullptr) const override;

    void addTriangleSelector(ITriangleSelector* toAdd) override;
    bool removeTriangleSelector(ITriangleSelector* toRemove) override;
    void removeAllTriangleSelectors() override;

private:
    //! Asks each listed selector in turn with the same box or segment, if any.
    template <class... Shape>
    void collect(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                 const core::matrix4* transform, const Shape&... shape) const;

    core::array<ITriangleSelector*> TriangleSelectors;
};

} // namespace scene
} // namespace viz
