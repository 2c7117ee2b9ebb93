/*
 * Answers triangle queries for a list of selectors as if they were one. The three getTriangles
 * overloads differ only in the shape they hand to collect, which fills the caller's array back to
 * back in list order. The list holds one reference per entry, taken on adding and given back on
 * removal or destruction.
 */
#include "engine/scene/CMetaTriangleSelector.h"

namespace viz
{
namespace scene
{

CMetaTriangleSelector::CMetaTriangleSelector()
{}

CMetaTriangleSelector::~CMetaTriangleSelector()
{
    removeAllTriangleSelectors();
}

void CMetaTriangleSelector::addTriangleSelector(ITriangleSelector* toAdd)
{
    if (!toAdd)
        return;
    // Nothing stops a selector from being listed twice: each entry then holds its own reference,
    // and its triangles are counted and returned twice.
    toAdd->grab();
    TriangleSelectors.push_back(toAdd);
}

bool CMetaTriangleSelector::removeTriangleSelector(ITriangleSelector* toRemove)
{
    for (u32 i = 0; i < TriangleSelectors.size(); ++i) {
        // Only the first match goes, so a selector added twice needs two calls.
        if (TriangleSelectors[i] == toRemove) {
            TriangleSelectors[i]->drop();
            TriangleSelectors.erase(i);
            return true;
        }
    }
    return false;
}

void CMetaTriangleSelector::removeAllTriangleSelectors()
{
    for (u32 i = 0; i < TriangleSelectors.size(); ++i)
        TriangleSelectors[i]->drop();
    TriangleSelectors.clear();
}

s32 CMetaTriangleSelector::getTriangleCount() const
{
    s32 count = 0;
    for (u32 i = 0; i < TriangleSelectors.size(); ++i)
        count += TriangleSelectors[i]->getTriangleCount();
    return count;
}

// With arraySize 10 and two selectors answering 4 and 9, the second is given room 6 and written
// stops at 10. A third would still be asked, with room 0.
template <class... Shape>
void CMetaTriangleSelector::collect(core::triangle3df* triangles, s32 arraySize,
                                    s32& outTriangleCount, const core::matrix4* transform,
                                    const Shape&... shape) const
{
    s32 written = 0;
    for (u32 i = 0; i < TriangleSelectors.size(); ++i) {
        const s32 room = arraySize > written ? arraySize - written : 0;
        s32 count = 0;
        // An empty shape pack picks the overload without box or segment.
        TriangleSelectors[i]->getTriangles(triangles + written, room, count, shape..., transform);
        // A selector may answer more than the room it was given; never trust it past that.
        if (count > 0)
            written += count < room ? count : room;
    }
    outTriangleCount = written;
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                         s32& outTriangleCount,
                                         const core::matrix4* transform) const
{
    collect(triangles, arraySize, outTriangleCount, transform);
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                         s32& outTriangleCount, const core::aabbox3df& box,
                                         const core::matrix4* transform) const
{
    collect(triangles, arraySize, outTriangleCount, transform, box);
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                         s32& outTriangleCount, const core::line3df& line,
                                         const core::matrix4* transform) const
{
    collect(triangles, arraySize, outTriangleCount, transform, line);
}

} // namespace scene
} // namespace viz
