/*
 * Declares the script object that wraps one matrix, together with its native functions.
 * as_global_matrix_ctor creates the object, and the others are attached to it by the class
 * constructor.
 */
#pragma once

#include "swf/base/matrix.h"
#include "swf/script/as_object.h"

namespace swfplayer
{

//! flash.geom.Matrix: a 2-D affine transform with its operations.
class as_matrix : public as_object
{
public:
    explicit as_matrix(player* owner);

    bool is(int class_id) const override
    {
        return class_id == AS_MATRIX || as_object::is(class_id);
    }

    // Public because the native functions below read and replace it directly.
    matrix m_matrix;
};

void as_global_matrix_ctor(const fn_call& fn);
void as_matrix_translate(const fn_call& fn);
void as_matrix_rotate(const fn_call& fn);
void as_matrix_scale(const fn_call& fn);
void as_matrix_concat(const fn_call& fn);
void as_matrix_clone(const fn_call& fn);
void as_matrix_invert(const fn_call& fn);
void as_matrix_transformPoint(const fn_call& fn);

} // namespace swfplayer
