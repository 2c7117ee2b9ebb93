#pragma once

#include "engine/scene/IMeshManipulator.h"

namespace viz
{
namespace scene
{

//! The engine's mesh manipulator. It has no state.
class CMeshManipulator : public IMeshManipulator
{
public:
    CMeshManipulator();
};

} // namespace scene
} // namespace viz
