#pragma once

//! Something the hub updates once per frame, in registration order.
class IUpdatable
{
public:
    virtual ~IUpdatable() = default;
    //! frameTime: milliseconds since the previous game frame.
    virtual void update(long frameTime) = 0;
};

//! Something the hub draws once per frame; lower layers are drawn first.
class IDrawable
{
public:
    virtual ~IDrawable() = default;
    virtual void draw() const = 0;
    virtual int getDrawingLayer() const = 0;

    //! Orders by ascending drawing layer (used with a stable sort).
    static bool comp(const IDrawable* a, const IDrawable* b)
    {
        return a->getDrawingLayer() < b->getDrawingLayer();
    }
};

//! Something that is put to sleep while the game is paused.
class ISleepable
{
public:
    virtual ~ISleepable() = default;
    virtual void onSleep() {}
    virtual void onWakeup() {}

    //! Set by whoever puts the object to sleep, cleared when it is woken.
    bool m_Asleep = false;
};
