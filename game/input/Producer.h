#pragma once

#include <vector>

//! The observer half of a producer-consumer pair.
class Consumer
{
public:
    virtual ~Consumer() = default;
    //! event: the producer's record; tick: game time in milliseconds.
    virtual void consume(void* event, long tick) = 0;
};

//! Passes each event on to its consumers in the order they were added.
class Producer
{
public:
    virtual ~Producer() = default;
    //! Adds a consumer once; a second addition does nothing.
    void addConsumer(Consumer* consumer);
    void notify(void* event, long tick);

private:
    std::vector<Consumer*> m_consumers; // not owned
};
