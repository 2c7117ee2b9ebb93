#pragma once

namespace viz
{
namespace io
{

//! Type codes of attribute values. Codes 9 and 24 are not used.
enum E_ATTRIBUTE_VALUE_TYPE
{
    EAVT_INT = 0,
    EAVT_FLOAT = 1,
    EAVT_STRING = 2,
    EAVT_BOOL = 3,
    EAVT_ENUM = 4,
    EAVT_COLOR = 5,
    EAVT_COLORF = 6,
    EAVT_VECTOR3D = 7,
    EAVT_POSITION2D = 8,
    EAVT_RECT = 10,
    EAVT_MATRIX = 11,
    EAVT_QUATERNION = 12,
    EAVT_BBOX = 13,
    EAVT_PLANE = 14,
    EAVT_TRIANGLE3D = 15,
    EAVT_LINE2D = 16,
    EAVT_LINE3D = 17,
    EAVT_STRINGW_ARRAY = 18,
    EAVT_FLOAT_LIST = 19,
    EAVT_INT_LIST = 20,
    EAVT_BINARY = 21,
    EAVT_TEXTURE = 22,
    EAVT_USER_POINTER = 23,
    EAVT_UNKNOWN = 25
};

} // namespace io
} // namespace viz
