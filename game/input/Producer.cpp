#include "game/input/Producer.h"

#include <algorithm>

void Producer::addConsumer(Consumer* consumer)
{
    if (std::find(m_consumers.begin(), m_consumers.end(), consumer) == m_consumers.end())
        m_consumers.push_back(consumer);
}

void Producer::notify(void* event, long tick)
{
    // By index: a consumer may add another while it is being notified.
    for (size_t i = 0; i < m_consumers.size(); ++i)
        m_consumers[i]->consume(event, tick);
}
