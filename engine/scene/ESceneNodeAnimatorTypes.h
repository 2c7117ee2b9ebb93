#pragma once

#include "engine/vizTypes.h"

namespace viz
{
namespace scene
{

//! Animator type codes.
enum ESCENE_NODE_ANIMATOR_TYPE
{
    ESNAT_FLY_CIRCLE = 0,
    ESNAT_FLY_STRAIGHT,
    ESNAT_FOLLOW_SPLINE,
    ESNAT_ROTATION,
    ESNAT_TEXTURE,
    ESNAT_DELETION,
    ESNAT_COLLISION_RESPONSE,
    ESNAT_CAMERA_FPS,
    ESNAT_CAMERA_MAYA,
    //! The number of known types.
    ESNAT_COUNT,
    //! No known type.
    ESNAT_UNKNOWN
};

} // namespace scene
} // namespace viz
