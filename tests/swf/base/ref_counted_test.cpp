/*
 * Checks the lifetime rules of counted objects and of the weak references to them. SCounted adds
 * one to an outside counter when it dies, so a test can still read the result after the object is
 * gone. Weak references reach their target through a proxy with a count of its own, held by the
 * object and by each weak pointer.
 */
#include <gtest/gtest.h>

#include "swf/base/ref_counted.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/swf_memory.h"
#include "swf/base/weak_proxy.h"
#include "swf/base/weak_ptr.h"

using namespace swfplayer;

namespace
{

struct SCounted : public ref_counted
{
    explicit SCounted(int* deaths) : Deaths(deaths) {}
    ~SCounted() override { ++*Deaths; }
    smart_ptr<SCounted> Child;
    int* Deaths;
};

} // namespace

TEST(RefCounted, LastStrongReferenceDeletesOnce)
{
    int deaths = 0;
    smart_ptr<SCounted> p = SWF_NEW SCounted(&deaths);
    EXPECT_EQ(1, p->get_ref_count());
    smart_ptr<SCounted> q = p;
    EXPECT_EQ(2, p->get_ref_count());
    q = p; // the same object: nothing changes
    EXPECT_EQ(2, p->get_ref_count());
    q = nullptr;
    p = nullptr;
    EXPECT_EQ(1, deaths);

    // An owner replaced by the object it owns survives the swap.
    smart_ptr<SCounted> parent = SWF_NEW SCounted(&deaths);
    parent->Child = SWF_NEW SCounted(&deaths);
    // The child's only reference sits inside the parent that this line deletes. The assignment
    // must take its own reference before letting the parent go: deaths then rises from 1 to 2 and
    // the child is left with a count of 1.
    parent = parent->Child.get_ptr();
    EXPECT_EQ(2, deaths);
    EXPECT_EQ(1, parent->get_ref_count());
}

TEST(RefCounted, WeakReferencesShareOneProxyAndSeeTheDeath)
{
    int deaths = 0;
    smart_ptr<SCounted> p = SWF_NEW SCounted(&deaths);
    weak_proxy* proxy = p->get_weak_proxy();
    EXPECT_EQ(proxy, p->get_weak_proxy());
    EXPECT_EQ(1, proxy->get_ref_count());

    weak_ptr<SCounted> a = p.get_ptr();
    weak_ptr<SCounted> b = p;
    EXPECT_EQ(3, proxy->get_ref_count());
    a = p.get_ptr(); // the same target keeps the count
    EXPECT_EQ(3, proxy->get_ref_count());
    EXPECT_EQ(p.get_ptr(), a.get_ptr());

    p = nullptr;
    EXPECT_EQ(1, deaths);
    EXPECT_FALSE(proxy->is_alive());
    // The dead object gave up its share of the proxy, 3 to 2; a and b still hold theirs.
    EXPECT_EQ(2, proxy->get_ref_count());
    EXPECT_EQ(nullptr, a.get_ptr()); // lets go of the proxy
    EXPECT_EQ(1, proxy->get_ref_count());
    EXPECT_EQ(nullptr, b.get_ptr()); // the last holder frees it (checked by ASan)

    weak_ptr<SCounted> never;
    EXPECT_EQ(nullptr, never.get_ptr());
}

TEST(RefCounted, WeakReferenceMovesBetweenTargets)
{
    int deaths = 0;
    smart_ptr<SCounted> first = SWF_NEW SCounted(&deaths);
    smart_ptr<SCounted> second = SWF_NEW SCounted(&deaths);
    weak_ptr<SCounted> w = first;
    w = second;
    // Only the object's own reference is left once w has moved on.
    EXPECT_EQ(1, first->get_weak_proxy()->get_ref_count());
    EXPECT_EQ(2, second->get_weak_proxy()->get_ref_count());
    w = nullptr;
    EXPECT_EQ(1, second->get_weak_proxy()->get_ref_count());
}
