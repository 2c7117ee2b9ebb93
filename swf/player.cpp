/*
 * Keeps the heap of one running player and decides which of its objects are still in use. A
 * collection has three steps: the epoch is raised, what is still reachable is stamped with the new
 * epoch, and clear_garbage drops the heap entries whose stamp differs. Teardown goes through
 * clear_heap, which ignores the stamps.
 */
#include "swf/player.h"

#include "swf/as_object.h"
#include "swf/base/log.h"
#include "swf/root.h"

namespace swfplayer
{

player::player(player_context* context) : m_alive_epoch(1), m_context(context)
{
    m_global = SWF_NEW as_object(this);
    m_function_prototype = as_value(SWF_NEW as_object(this));
    set_alive(m_global.get_ptr());
}

player::~player()
{
    m_current_root = nullptr;
    m_global = nullptr;
    clear_heap();
}

void player::set_root(root* movie_root)
{
    m_current_root = movie_root;
}

void player::set_workdir(const char* dir)
{
    if (dir)
        m_workdir = dir;
}

void player::register_object(as_object* obj)
{
    m_heap.push_back(obj);
}

void player::set_alive(as_object* obj)
{
    obj->set_gc_stamp(m_alive_epoch);
}

bool player::is_garbage(as_object* obj)
{
    return obj->get_gc_stamp() != m_alive_epoch;
}

void player::clear_garbage()
{
    if (m_global)
        m_global->this_alive();
    // Walking downwards lets the last entry fill the freed slot, since entries above i were
    // already looked at. With 5 entries and garbage at 2, entry 4 moves to slot 2 and the size
    // becomes 4.
    for (int i = m_heap.size() - 1; i >= 0; --i) {
        as_object* obj = m_heap[i].get_ptr();
        if (!obj || !is_garbage(obj))
            continue;
        // Cut the references that lead back to the object so that the last
        // one, the heap's, destroys it.
        if (obj->get_ref_count() > 1) {
            as_object::visited_set visited;
            obj->clear_refs(&visited, obj);
        }
        smart_ptr<as_object> last = m_heap[m_heap.size() - 1];
        m_heap[i] = last;
        m_heap.resize(m_heap.size() - 1);
    }
}

void player::clear_heap()
{
    // References are cut through the whole heap first, because objects that hold each other would
    // outlive the clear below.
    for (int i = 0; i < m_heap.size(); ++i) {
        as_object* obj = m_heap[i].get_ptr();
        if (obj && obj->get_ref_count() > 1) {
            as_object::visited_set visited;
            obj->clear_refs(&visited, obj);
        }
    }
    m_heap.clear();
}

movie_definition* player::create_movie(const char* path)
{
    log_error("error: no file opener function; can't create movie.\t"
              "See swfplayer::register_file_opener_callback\n");
    return nullptr;
}

} // namespace swfplayer
