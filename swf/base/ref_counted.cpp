/*
 * Ends a shared object and hands out its weak proxy. The destructor notifies the proxy before
 * dropping the reference, because that drop may free the proxy.
 */
#include "swf/base/ref_counted.h"

#include "swf/base/weak_proxy.h"

namespace swfplayer
{

ref_counted::~ref_counted()
{
    if (m_weak_proxy) {
        m_weak_proxy->notify_object_died();
        m_weak_proxy->drop_ref();
    }
}

void ref_counted::destroy() const
{
    delete this;
}

weak_proxy* ref_counted::get_weak_proxy() const
{
    if (!m_weak_proxy)
        m_weak_proxy = weak_proxy::create();
    return m_weak_proxy;
}

} // namespace swfplayer
