/*
 * Follows a StateMachine through the calls it makes on its states. pushState() and popState() only
 * queue a request; the next update() applies the queue and then updates the state on top.
 * TraceState writes each call, and its own deletion, into a shared list, so one comparison checks
 * both the order and who deletes what. The flag given to pushState() says whether the machine owns
 * the state and deletes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/StateMachine.h"

namespace
{

// Writes "<name>.<action>" for every entry, exit and frame call it gets.
class TraceState : public StateBase
{
public:
    TraceState(std::string name, std::vector<std::string>& trace)
        : Name(std::move(name)), Trace(trace)
    {}
    // Tells deletion apart from dtor(), which is just the exit call from the machine.
    ~TraceState() override { Trace.push_back(Name + ".deleted"); }

    void ctor(const StateMachine*) override { Trace.push_back(Name + ".ctor"); }
    void dtor(const StateMachine*) override { Trace.push_back(Name + ".dtor"); }
    void pause(const StateMachine*) override { Trace.push_back(Name + ".pause"); }
    void resume(const StateMachine*) override { Trace.push_back(Name + ".resume"); }
    void update(StateMachine* machine, int frameTime) override
    {
        Trace.push_back(Name + ".update " + std::to_string(frameTime));
        // Runs after the update is recorded, so requests made by the hook come later than the
        // entry.
        if (OnUpdate)
            OnUpdate(machine);
    }
    void draw(const StateMachine* machine) const override
    {
        Trace.push_back(Name + (machine->isDrawing() ? ".draw" : ".draw outside drawing"));
    }
    void sleep(const StateMachine*) override { Trace.push_back(Name + ".sleep"); }
    void wakeup(const StateMachine*) override { Trace.push_back(Name + ".wakeup"); }

    std::string Name;
    // A reference to the test's list, which must outlive the state because the destructor still
    // writes to it. The tests declare the list before the machine for that reason.
    std::vector<std::string>& Trace;
    void (*OnUpdate)(StateMachine*) = nullptr;
};

using Trace = std::vector<std::string>;

} // namespace

TEST(StateMachine, TwoPushesApplyInOrderAndOnlyTheTopIsUpdated)
{
    Trace trace;
    StateMachine machine;
    machine.pushState(new TraceState("A", trace), true);
    machine.pushState(new TraceState("B", trace), true);
    EXPECT_TRUE(trace.empty()) << "requests wait for the next update";
    EXPECT_EQ(machine.top(), nullptr);

    machine.update(16);
    // A is paused before B is entered, and A gets no update because B covers it by the time the
    // queue is done.
    EXPECT_EQ(trace, (Trace{"A.ctor", "A.pause", "B.ctor", "B.update 16"}));
    EXPECT_EQ(machine.size(), 2u);
    EXPECT_EQ(machine.getDrawingLayer(), -1);
}

TEST(StateMachine, PopExitsAndDeletesTheOwnedTopAndResumesTheOneBelow)
{
    Trace trace;
    StateMachine machine;
    // Lives on the stack, so it is pushed as not owned; a delete by the machine would be invalid.
    TraceState below("A", trace);
    machine.pushState(&below, false);
    machine.pushState(new TraceState("B", trace), true);
    machine.update(0);
    trace.clear();

    machine.popState();
    machine.update(5);
    // B is exited and deleted before A resumes, and A is updated within the same call.
    EXPECT_EQ(trace, (Trace{"B.dtor", "B.deleted", "A.resume", "A.update 5"}));

    // The last, unowned state leaves without being deleted; further pops,
    // updates and draws on the empty stack do nothing.
    trace.clear();
    machine.popState();
    // The first pop empties the stack, so this one finds nothing to remove.
    machine.popState();
    machine.update(5);
    machine.draw();
    EXPECT_EQ(trace, (Trace{"A.dtor"}));
    EXPECT_EQ(machine.size(), 0u);
}

TEST(StateMachine, RequestsMadeDuringAnUpdateWaitForTheNextFrame)
{
    Trace trace;
    StateMachine machine;
    auto* a = new TraceState("A", trace);
    a->OnUpdate = [](StateMachine* m) { m->popState(); };
    machine.pushState(a, true);
    machine.update(1);
    EXPECT_EQ(machine.top(), a) << "a pop from inside update is only queued";
    trace.clear();

    machine.update(2);
    // The queued pop is applied before the top is updated, so A never sees frame time 2.
    EXPECT_EQ(trace, (Trace{"A.dtor", "A.deleted"}));
}

TEST(StateMachine, PushFromAnEntryActionJoinsTheSamePass)
{
    Trace trace;
    // A local class cannot use the automatic variables around it, so the machine and the next
    // state are static. ctor() is given a const machine, and the push goes through this pointer
    // instead.
    static StateMachine* s_machine;
    static StateBase* s_next;
    class Pusher : public TraceState
    {
    public:
        using TraceState::TraceState;
        void ctor(const StateMachine* m) override
        {
            TraceState::ctor(m);
            s_machine->pushState(s_next, true);
        }
    };
    StateMachine machine;
    s_machine = &machine;
    s_next = new TraceState("B", trace);
    machine.pushState(new Pusher("A", trace), true);
    machine.update(3);
    // The queue is worked until it is empty, including requests added on the way. A is therefore
    // covered before it gets its first update.
    EXPECT_EQ(trace, (Trace{"A.ctor", "A.pause", "B.ctor", "B.update 3"}));
}

TEST(StateMachine, DrawRaisesTheDrawingFlagOnlyWhileTheTopDraws)
{
    Trace trace;
    StateMachine machine;
    machine.pushState(new TraceState("A", trace), true);
    machine.pushState(new TraceState("B", trace), true);
    machine.update(0);
    trace.clear();
    machine.draw();
    // Had the flag been down during the call, the entry would read "B.draw outside drawing".
    EXPECT_EQ(trace, (Trace{"B.draw"}));
    EXPECT_FALSE(machine.isDrawing());
}

TEST(StateMachine, SleepRunsTopDownAndWakeupBottomUp)
{
    Trace trace;
    StateMachine machine;
    for (const char* name : {"A", "B", "C"})
        machine.pushState(new TraceState(name, trace), true);
    machine.update(0);
    trace.clear();
    machine.onSleep();
    machine.onWakeup();
    EXPECT_EQ(trace, (Trace{"C.sleep", "B.sleep", "A.sleep", "A.wakeup", "B.wakeup", "C.wakeup"}));
}

TEST(StateMachine, ClearExitsStatesTopDownAndDeletesQueuedOnesWithoutExit)
{
    Trace trace;
    StateMachine machine;
    TraceState unowned("A", trace);
    machine.pushState(&unowned, false);
    machine.pushState(new TraceState("B", trace), true);
    machine.update(0);
    machine.pushState(new TraceState("Q", trace), true);
    // Neither this pop nor the push of Q is applied, because no update follows before the clear.
    machine.popState();
    trace.clear();

    machine.__clear();
    // The stack is emptied first, then the queue. Q was never entered, so it is deleted without a
    // dtor() call, and A is exited but not deleted.
    EXPECT_EQ(trace, (Trace{"B.dtor", "B.deleted", "A.dtor", "Q.deleted"}));
    EXPECT_EQ(machine.size(), 0u);

    // Nothing is left queued.
    trace.clear();
    machine.update(0);
    EXPECT_TRUE(trace.empty());
}

TEST(StateMachine, DestructionClearsLikeClear)
{
    Trace trace;
    {
        StateMachine machine;
        machine.pushState(new TraceState("A", trace), true);
        machine.update(0);
        machine.pushState(new TraceState("Q", trace), true);
        // Leaves in the list just what the machine's destructor adds at the end of this scope.
        trace.clear();
    }
    EXPECT_EQ(trace, (Trace{"A.dtor", "A.deleted", "Q.deleted"}));
}
