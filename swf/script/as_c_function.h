#pragma once

#include "swf/script/as_function.h"

namespace swfplayer
{

//! A native function wrapped as an ActionScript object.
class as_c_function : public as_function
{
public:
    //! Every native gets a "prototype" object of its own.
    as_c_function(player* owner, as_c_function_ptr func);

    bool is(int class_id) const override
    {
        return class_id == AS_C_FUNCTION || as_function::is(class_id);
    }

    void operator()(const fn_call& fn) override;

    as_c_function_ptr get_native() const { return m_func; }

private:
    as_c_function_ptr m_func;
};

} // namespace swfplayer
