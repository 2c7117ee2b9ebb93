#include "swf/action_buffer.h"

#include "swf/as_environment.h"
#include "swf/base/swf_memory.h"

namespace swfplayer
{

action_buffer::action_buffer() : m_block(SWF_NEW block)
{}

void action_buffer::execute(as_environment* env) const
{
    execute(env, 0, get_length(), nullptr, array<with_stack_entry>(), false);
}

// The version-1 interpreter runs the bytes here; this build holds no
// interpreter, so a block runs no actions.
void action_buffer::execute(as_environment* env, int start_pc, int exec_bytes, as_value* retval,
                            const array<with_stack_entry>& with_stack, bool is_function2) const
{}

} // namespace swfplayer
