#pragma once

#include "swf/base/array.h"
#include "swf/base/ref_counted.h"
#include "swf/base/smart_ptr.h"

namespace swfplayer
{

class as_environment;
class as_value;
struct with_stack_entry;

//! A handle on a shared, counted block of version-1 bytecode: copies share
//! the block, the last one frees it.
class action_buffer
{
public:
    action_buffer();

    //! Runs the whole block in the environment.
    void execute(as_environment* env) const;
    //! Runs exec_bytes bytes from start_pc; a Return writes into retval.
    void execute(as_environment* env, int start_pc, int exec_bytes, as_value* retval,
                 const array<with_stack_entry>& with_stack, bool is_function2) const;

    int get_length() const { return m_block->m_buffer.size(); }

private:
    struct block : public ref_counted
    {
        array<unsigned char> m_buffer;
    };

    smart_ptr<block> m_block;
};

} // namespace swfplayer
