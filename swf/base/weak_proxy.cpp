/*
 * Builds the proxy inside a block from SwfAlloc, so the last drop_ref runs the destructor by hand
 * before SwfFree.
 */
#include "swf/base/weak_proxy.h"

#include <new>

#include "swf/base/swf_memory.h"

namespace swfplayer
{

weak_proxy* weak_proxy::create()
{
    return new (SwfAlloc(sizeof(weak_proxy), swf::EMH_DEFAULT)) weak_proxy();
}

void weak_proxy::drop_ref()
{
    if (--m_ref_count == 0) {
        this->~weak_proxy();
        SwfFree(this);
    }
}

} // namespace swfplayer
