#pragma once

namespace viz
{
namespace scene
{

//! A mesh buffer's wish for a hardware copy of its vertices or indices.
enum E_HARDWARE_MAPPING
{
    //! Draw from client memory.
    EHM_NEVER = 0,
    EHM_STATIC,
    EHM_DYNAMIC,
    EHM_STREAM
};

//! Which of a mesh buffer's data a hint or a change applies to.
enum E_BUFFER_TYPE
{
    EBT_NONE = 0,
    EBT_VERTEX,
    EBT_INDEX,
    EBT_VERTEX_AND_INDEX
};

inline bool affectsVertices(E_BUFFER_TYPE buffer)
{
    return buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX;
}

inline bool affectsIndices(E_BUFFER_TYPE buffer)
{
    return buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX;
}

} // namespace scene
} // namespace viz
