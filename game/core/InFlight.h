#pragma once

//! Work of the game that answers in real time rather than on the frame
//! clock: a request of a network client, a connection being made, a worker
//! thread. Each registers while it lives; a scripted headless run holds its
//! frame clock on them between two frames (GameRunner), moving them on
//! meanwhile as a frame would. Registration and the queries belong to the
//! main thread.
class IInFlight
{
public:
    virtual ~IInFlight() = default;
    //! Whether it waits for an answer, a connection or a worker.
    virtual bool inFlight() const = 0;
    //! Whether what it sends has gone out whole, so that its peer has it;
    //! true when nothing is in flight.
    virtual bool sent() const { return true; }
    //! Moves it on as the frame's own step would, waiting at most ms for
    //! activity.
    virtual void progress(int ms) = 0;
};

void registerInFlight(IInFlight* work);
//! Safe while progressInFlight runs.
void unregisterInFlight(IInFlight* work);

//! Whether any registered work is in flight.
bool anyInFlight();
//! Whether every work in flight has sent what it sends.
bool allInFlightSent();
//! Moves every work in flight on, each waiting at most ms for activity;
//! with none in flight, waits ms.
void progressInFlight(int ms);
