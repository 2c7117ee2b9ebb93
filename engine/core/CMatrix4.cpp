#include "engine/core/CMatrix4.h"

namespace viz::core
{

static_assert(sizeof(matrix4) == 17 * sizeof(f32), "sixteen floats and the flag byte");

// Constant-initialised, so that code running before main may already use it.
constexpr matrix4 IdentityMatrix;

} // namespace viz::core
