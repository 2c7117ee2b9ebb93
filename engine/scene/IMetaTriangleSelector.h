#pragma once

#include "engine/scene/ITriangleSelector.h"

namespace viz
{
namespace scene
{

//! A selector that hands out the triangles of a list of other selectors as one set.
class IMetaTriangleSelector : public ITriangleSelector
{
public:
    //! Appends and grabs the selector; null is ignored, and a selector may be listed twice.
    virtual void addTriangleSelector(ITriangleSelector* toAdd) = 0;

    //! Drops the first entry equal to the selector; false when it is not listed.
    virtual bool removeTriangleSelector(ITriangleSelector* toRemove) = 0;

    virtual void removeAllTriangleSelectors() = 0;
};

} // namespace scene
} // namespace viz
