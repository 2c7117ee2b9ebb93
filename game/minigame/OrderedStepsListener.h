#pragma once

#include "engine/core/CMatrix4.h"
#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"
#include "engine/core/vector3d.h"
#include "game/objects/GameObject.h"

class OrderedStepsObject;

//! What the listeners of the ordered-steps games share: the frame's touch
//! cursor and pick ray through the active camera, the ray in the game's
//! local space, the drag plane, and the hit tests of rays and boxes.
class OrderedStepsListener
{
public:
    //! The matrix is the game's world-to-local matrix, read when used.
    explicit OrderedStepsListener(const viz::core::matrix4& worldToLocal);
    virtual ~OrderedStepsListener() = default;
    OrderedStepsListener(const OrderedStepsListener&) = delete;
    OrderedStepsListener& operator=(const OrderedStepsListener&) = delete;

    //! Reads the frame's touch cursor and casts its world-space pick ray;
    //! neither changes within a frame, so every object's check shares them.
    void beginFrame();
    //! The first steps of every object's check: its animator runs, the
    //! cursor goes to cursorX, cursorY, and ray becomes the world-space pick
    //! ray through it (as beginFrame read and cast them).
    void prepareCheck(OrderedStepsObject* object);
    //! The world-space ray through the screen point and the active camera;
    //! a null segment without a camera.
    static viz::core::line3df worldRay(int x, int y);
    //! The ray through the screen point in the game's local space.
    viz::core::line3df GetActiveCameraLine(int x, int y) const;
    //! line becomes the local ray through (x, y); where it meets the plane
    //! becomes dragPoint. False, dragPoint kept, when it runs parallel.
    bool meetPlane(viz::core::line3df& line, const viz::core::plane3df& plane, int x, int y);

    //! Whether a finger is down; its position is written either way.
    static bool fingerDown(int& x, int& y);
    //! Whether a touch ended as a single tap this frame.
    static bool tapped();
    //! Whether the touch ended this frame: a tap, or the finger lifted
    //! without one (the second tap of a double tap).
    static bool released();
    //! The ray meets the world box of the object's first mesh node; false
    //! without an object or a mesh node.
    static bool hits(const viz::core::line3df& line, const GameObjectHandle& target);
    //! The accelerometer sample less the running mean of the earlier ones
    //! ((0, 0, 0) for the first); the sample then joins the mean, of which
    //! at most 50 samples count.
    static viz::core::vector3df motion(const viz::core::vector3df& sample, float& samples,
                                       viz::core::vector3df& mean);
    //! Checks each object of the list in order (its length read again after
    //! each), and lets one whose check reported a change react.
    template <class Listener, class List>
    static void walkObjects(Listener& listener, const List& objects, int dt)
    {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i] && listener.checkIsStateChange(objects[i], dt) != 0)
                objects[i]->updateObject();
        }
    }

    viz::core::vector3df planePoint;
    viz::core::vector3df planeNormal{0.f, 0.f, 1.f};
    viz::core::plane3df dragPlane{viz::core::vector3df(0.f, 0.f, 1.f), 0.f};
    viz::core::vector3df dragPoint;
    viz::core::line3df ray{0.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    int cursorX = 0;
    int cursorY = 0;

protected:
    const viz::core::matrix4& worldToLocal;

private:
    int m_FrameX = 0;
    int m_FrameY = 0;
    viz::core::line3df m_FrameRay{0.f, 0.f, 0.f, 1.f, 1.f, 1.f};
};
