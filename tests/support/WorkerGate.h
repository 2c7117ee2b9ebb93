#pragma once

namespace test
{

//! A gate that holds the worker threads reaching it until a test opens it:
//! a hook such as VantorUtil::WorkerHold set to WorkerGate::hold keeps a
//! worker where the test wants it, whatever the time.
class WorkerGate
{
public:
    //! Closes the gate; workers reaching it from now on wait.
    static void close();
    //! Opens it and lets every waiting worker go.
    static void open();
    //! Waits at the gate while it is closed (on a worker).
    static void hold();
    //! Waits until a worker waits at the gate; false when none came within
    //! a minute.
    static bool awaitHeld();
};

//! Closes the gate for its life and opens it at the end, so that a test
//! that stops early leaves no worker held.
struct SClosedGate
{
    SClosedGate() { WorkerGate::close(); }
    ~SClosedGate() { WorkerGate::open(); }
    SClosedGate(const SClosedGate&) = delete;
    SClosedGate& operator=(const SClosedGate&) = delete;
};

} // namespace test
