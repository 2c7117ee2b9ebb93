/*
 * Parks worker threads at a gate that a test closes and opens. One mutex guards the closed flag
 * and the count of waiters, and one condition variable serves both sides: open wakes the workers,
 * hold wakes a test in awaitHeld.
 */
#include "tests/support/WorkerGate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace test
{

namespace
{

struct SGate
{
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Closed = false;
    int Waiting = 0;
};

SGate& gate()
{
    // Never deleted, so a worker still at the gate during process exit does not lose its mutex.
    static SGate* shared = new SGate;
    return *shared;
}

} // namespace

void WorkerGate::close()
{
    const std::lock_guard<std::mutex> lock(gate().Mutex);
    gate().Closed = true;
}

void WorkerGate::open()
{
    const std::lock_guard<std::mutex> lock(gate().Mutex);
    gate().Closed = false;
    gate().Changed.notify_all();
}

void WorkerGate::hold()
{
    SGate& g = gate();
    std::unique_lock<std::mutex> lock(g.Mutex);
    // Counted even at an open gate, but then the mutex is not released before the count drops
    // again, so awaitHeld sees only workers that really wait.
    ++g.Waiting;
    g.Changed.notify_all();
    g.Changed.wait(lock, [&g] { return !g.Closed; });
    --g.Waiting;
    g.Changed.notify_all();
}

bool WorkerGate::awaitHeld()
{
    SGate& g = gate();
    std::unique_lock<std::mutex> lock(g.Mutex);
    return g.Changed.wait_for(lock, std::chrono::minutes(1), [&g] { return g.Waiting > 0; });
}

} // namespace test
