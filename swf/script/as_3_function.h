#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/membuf.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/weak_ptr.h"
#include "swf/script/abc_def.h"
#include "swf/script/as_function.h"

namespace swfplayer
{

//! One method of a DoABC block: its signature, its body and the small AVM2
//! interpreter that runs its straight-line code. The block owns its methods;
//! a method refers back to its block weakly, so the two make no cycle.
class as_3_function : public as_function
{
public:
    //! One optional parameter's default: a pool index and the pool's kind.
    struct option_detail
    {
        int m_index = 0;
        uint8_t m_kind = 0;
    };

    //! At most this many locals are ever read (opcodes 0xD0 to 0xD3).
    static const int s_max_locals = 4;

    as_3_function(abc_def* abc, int method_index, player* owner);

    bool is(int class_id) const override
    {
        return class_id == AS_3_FUNCTION || as_function::is(class_id);
    }

    //! The method signature; false when the stream ran out.
    bool read(stream* in);
    //! The method body; false when it does not fit in the tag.
    bool read_body(stream* in);

    void operator()(const fn_call& fn) override;
    //! Runs the code with the three arrays; opcode 0x47 clears the result.
    void execute(array<as_value>& locals, array<as_value>& stack, array<as_value>& scope,
                 as_value* result);

    int get_method_index() const { return m_method_index; }
    int get_local_count() const { return m_local_count; }
    const membuf& get_code() const { return m_code; }
    const array<int>& get_param_types() const { return m_param_types; }
    const array<option_detail>& get_options() const { return m_options; }
    uint8_t get_flags() const { return m_flags; }
    const array<smart_ptr<except_info>>& get_exceptions() const { return m_exception; }
    const array<smart_ptr<traits_info>>& get_traits() const { return m_traits; }

private:
    weak_ptr<abc_def> m_abc;
    int m_return_type;
    array<int> m_param_types;
    int m_name;
    uint8_t m_flags;
    array<option_detail> m_options;
    int m_method_index;
    int m_max_stack;
    int m_local_count;
    int m_init_scope_depth;
    int m_max_scope_depth;
    membuf m_code;
    array<smart_ptr<except_info>> m_exception;
    array<smart_ptr<traits_info>> m_traits;
};

//! Decodes the variable-length integer at p (least significant group first,
//! the fifth byte whole at bit 28) into *out; the bytes it took, 1 to 5.
int read_vu30(uint32_t* out, const uint8_t* p);
//! The same, reading nothing at or past end: 0 when the integer does not
//! end before it.
int read_vu30(uint32_t* out, const uint8_t* p, const uint8_t* end);

//! Frees the bytecode listing's instruction table.
void clear_disasm();

} // namespace swfplayer
