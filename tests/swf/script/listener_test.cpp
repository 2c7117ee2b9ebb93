/*
 * Checks how a listener list holds, orders and calls its objects. The test objects write what they
 * hear into one shared log, and a helper clears that log, delivers one frame event and returns the
 * entries, so a comparison shows both who was called and in which order. The list does not keep
 * its members alive: the fixture's smart pointers own them, and dropping one is how a test makes a
 * dead entry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "swf/movie/player.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_object.h"
#include "swf/script/event_id.h"
#include "swf/script/listener.h"

using namespace swfplayer;

namespace
{

std::vector<std::string> s_heard;

// An object that records what it hears and may act on the list meanwhile.
class ear : public as_object
{
public:
    explicit ear(const char* name) : as_object(nullptr), m_name(name) {}

    bool on_event(const event_id& id) override
    {
        // The entry goes in before the reaction runs, so the log keeps delivery order even when
        // the reaction changes the list.
        s_heard.push_back(m_name + ":" + id.get_function_name().c_str());
        if (reaction)
            reaction();
        return true;
    }
    void advance(float delta_time) override
    {
        s_heard.push_back(m_name + ":" + std::to_string(delta_time));
    }

    std::function<void()> reaction;

private:
    std::string m_name;
};

class Listener : public testing::Test
{
protected:
    void SetUp() override
    {
        s_heard.clear();
        a = SWF_NEW ear("a");
        b = SWF_NEW ear("b");
        c = SWF_NEW ear("c");
        d = SWF_NEW ear("d");
    }
    void TearDown() override { clear_standard_fnames(); }

    std::vector<std::string> heard_after_notify()
    {
        s_heard.clear();
        list.notify(event_id(event_id::ENTER_FRAME));
        return s_heard;
    }

    listener list;
    smart_ptr<ear> a, b, c, d;
};

} // namespace

TEST_F(Listener, AddsEachObjectOnce)
{
    list.add(a.get_ptr());
    list.add(a.get_ptr());
    list.add(nullptr);
    EXPECT_EQ(1, list.size());
    list.remove(b.get_ptr());
    EXPECT_EQ(1, list.size());
}

TEST_F(Listener, RemovedSlotIsReusedInPlace)
{
    list.add(a.get_ptr());
    list.add(b.get_ptr());
    list.add(c.get_ptr());
    // Removing a frees slot 0 without moving b and c, and d then takes that slot, which is why it
    // is heard first and not last.
    list.remove(a.get_ptr());
    list.add(d.get_ptr());
    EXPECT_EQ((std::vector<std::string>{"d:onEnterFrame", "b:onEnterFrame", "c:onEnterFrame"}),
              heard_after_notify());
    EXPECT_EQ(d.get_ptr(), list[0]);
    EXPECT_EQ(b.get_ptr(), list["1"]);
    // Text that is no number reads as index 0 here, while "1" is taken as index 1.
    EXPECT_EQ(d.get_ptr(), list["first"]);
    EXPECT_EQ(nullptr, list[3]);
    EXPECT_EQ(nullptr, list[-1]);
}

TEST_F(Listener, DeadObjectsAreSkippedAndTheirSlotsReused)
{
    list.add(a.get_ptr());
    list.add(b.get_ptr());
    list.add(c.get_ptr());
    b = nullptr;
    EXPECT_EQ(2, list.size());
    // Indexes count live objects: slot 1 is dead, so index 1 reaches c in slot 2.
    EXPECT_EQ(c.get_ptr(), list[1]);
    EXPECT_EQ((std::vector<std::string>{"a:onEnterFrame", "c:onEnterFrame"}), heard_after_notify());

    as_environment env(nullptr);
    list.enumerate(&env);
    ASSERT_EQ(2, env.get_stack_size());
    EXPECT_EQ(0, env.bottom(0).to_number());
    EXPECT_EQ(1, env.bottom(1).to_number());

    list.add(d.get_ptr());
    EXPECT_EQ(d.get_ptr(), list[1]);
}

TEST_F(Listener, CallbacksMayChangeTheListWhileItDelivers)
{
    list.add(a.get_ptr());
    list.add(b.get_ptr());
    list.add(c.get_ptr());
    // a's slot is free by the time d is added, so d lands at a place the walk has passed and is
    // first heard in the next delivery.
    a->reaction = [this] {
        list.remove(a.get_ptr());
        list.remove(b.get_ptr());
        list.add(d.get_ptr());
    };
    // b was removed during the walk but is alive, so it still hears this one.
    EXPECT_EQ((std::vector<std::string>{"a:onEnterFrame", "b:onEnterFrame", "c:onEnterFrame"}),
              heard_after_notify());
    a->reaction = nullptr;
    EXPECT_EQ((std::vector<std::string>{"d:onEnterFrame", "c:onEnterFrame"}), heard_after_notify());

    s_heard.clear();
    list.advance(0.5f);
    EXPECT_EQ((std::vector<std::string>{"d:0.500000", "c:0.500000"}), s_heard);
}

TEST_F(Listener, DeliveryMayDestroyAnObjectOnlyTheListKnows)
{
    ear* lonely = SWF_NEW ear("lonely");
    // The weak pointer adds no reference and the test makes no smart pointer, so the object dies
    // once the delivery lets go of it.
    weak_ptr<as_object> watch = lonely;
    list.add(lonely);
    EXPECT_EQ(std::vector<std::string>{"lonely:onEnterFrame"}, heard_after_notify());
    EXPECT_EQ(nullptr, watch.get_ptr());
    EXPECT_EQ(0, list.size());
    EXPECT_TRUE(heard_after_notify().empty());
}
