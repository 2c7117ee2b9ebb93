#include "engine/scene/CMeshManipulator.h"

namespace viz
{
namespace scene
{

CMeshManipulator::CMeshManipulator()
{}

} // namespace scene
} // namespace viz
