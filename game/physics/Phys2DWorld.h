#pragma once

#include <list>
#include <map>

#include "engine/core/aabbox3d.h"
#include "engine/core/vector3d.h"
#include "engine/os.h"
#include "game/core/IUpdatable.h"
#include "game/objects/ObjectHandle.h"
#include "game/physics/b2Body.h"
#include "game/physics/b2Joint.h"
#include "game/physics/b2Shape.h"
#include "game/physics/b2World.h"

class GameObject;

//! Moves game objects as rigid bodies of a 2-D world lying in the XY or XZ
//! plane of the scene: the world steps 25 ms at a time, and every update
//! writes the bodies' places and angles back to their objects. A reference
//! object, when given, offsets a body's place. One scene unit is one world
//! unit; angles pass unconverted.
//!
//! Object is the game object: getPosition and setPosition (vectors),
//! getRotationEular and setRotationEular (angles in radians),
//! getBoundingBox(bool) (the local box).
template <class Object> class Phys2DWorldOf : public IUpdatable, public IDrawable
{
public:
    using Handle = ObjectHandle<Object>;
    using b2AABB = phys2d::b2AABB;
    using b2Vec2 = phys2d::b2Vec2;
    using b2Body = phys2d::b2Body;
    using b2BodyDef = phys2d::b2BodyDef;
    using b2PolygonDef = phys2d::b2PolygonDef;
    using b2Shape = phys2d::b2Shape;

    //! The scene plane the world lies in.
    enum MAP
    {
        XY = 0,
        XZ = 1,
        YZ = 2
    };

    struct Sync
    {
        b2Shape* shape;
        b2Body* body;
        Handle object;
        Handle reference;
    };

    struct Joint
    {
        phys2d::b2Joint* joint;
        Handle first;
        Handle second;
    };

    typedef void (*SyncFunction)(const Handle& object, b2Body* body, const Handle& reference);

    Phys2DWorldOf() = default;
    ~Phys2DWorldOf() override { delete m_World; }
    Phys2DWorldOf(const Phys2DWorldOf&) = delete;
    Phys2DWorldOf& operator=(const Phys2DWorldOf&) = delete;

    //! Steps the world 25 ms at a time, at least once, carrying the rest
    //! over; then writes every body back to its object.
    void update(long ms) override;
    void draw() const override {}
    int getDrawingLayer() const override { return 5; }

    //! A new world of the bounds and gravity in the plane of the mapping,
    //! replacing any earlier one with its bodies and joints.
    void defineWorld(const b2AABB& bounds, MAP mapping, const b2Vec2& gravity);
    //! A body with a box shape from the object's bounding box, at its place
    //! (plus the reference object's); the mass follows from the shape when
    //! dynamic. Nothing for an object that has a body, an empty handle, or a
    //! box without area.
    void addBody(const Handle& object, b2BodyDef& bodyDef, b2PolygonDef& shapeDef, bool dynamic,
                 const Handle& reference = Handle());
    //! A body of no object with a box at the box's place, not weighed; its shape.
    b2Shape* addBox(const viz::core::aabbox3df& box, b2BodyDef& bodyDef, b2PolygonDef& shapeDef);
    //! Dynamic: weighed by its shapes; not: made static.
    void setDynamic(const Handle& object, bool dynamic);
    void setLinearVelocity(const Handle& object, const b2Vec2& velocity);
    void setAngleVelocity(const Handle& object, float velocity);
    //! Joins two bodies rigidly at the first's centre of mass.
    void join(const Handle& a, const Handle& b);
    //! Destroys every joint of the object, keeping the others in order.
    void detach(const Handle& object);
    //! Destroys the object's body and its joints.
    void removeBody(const Handle& object);

    static void initDefs_XY(const Handle& object, const Handle& reference, b2BodyDef& bodyDef,
                            b2PolygonDef& shapeDef)
    {
        initDefs(XY, object, reference, bodyDef, shapeDef);
    }
    static void initDefs_XZ(const Handle& object, const Handle& reference, b2BodyDef& bodyDef,
                            b2PolygonDef& shapeDef)
    {
        initDefs(XZ, object, reference, bodyDef, shapeDef);
    }
    static void sync_XY(const Handle& object, b2Body* body, const Handle& reference)
    {
        sync(XY, object, body, reference);
    }
    static void sync_XZ(const Handle& object, b2Body* body, const Handle& reference)
    {
        sync(XZ, object, body, reference);
    }
    static void sync_YZ(const Handle&, b2Body*, const Handle&) {}

    phys2d::b2World* getWorld() const { return m_World; }
    int getAccumulatedTime() const { return m_AccumulatedTime; }
    const std::map<const Object*, Sync>& getBodies() const { return m_Bodies; }
    const std::list<Joint>& getJoints() const { return m_Joints; }
    //! The record of the object's body, or null.
    const Sync* find(const Handle& object) const;

private:
    //! The scene axis a plane's second world axis lies along: y of XY, z of XZ.
    static float across(const viz::core::vector3df& v, MAP plane)
    {
        return plane == XZ ? v.Z : v.Y;
    }
    static void initDefs(MAP plane, const Handle& object, const Handle& reference,
                         b2BodyDef& bodyDef, b2PolygonDef& shapeDef);
    static void sync(MAP plane, const Handle& object, b2Body* body, const Handle& reference);
    static const Object* key(const Handle& object) { return Loki::GetImpl(object); }
    static bool empty(const Handle& object) { return Loki::GetImpl(object) == nullptr; }
    b2Body* bodyOf(const Handle& object) const
    {
        const Sync* sync = find(object);
        return sync ? sync->body : nullptr;
    }
    //! Forgets every body and joint record (the world has gone).
    void forgetAll()
    {
        m_Bodies.clear();
        m_Joints.clear();
    }

    phys2d::b2World* m_World = nullptr;
    SyncFunction m_Sync = nullptr;
    int m_AccumulatedTime = 0;
    //! Keyed by the object's full address.
    std::map<const Object*, Sync> m_Bodies;
    std::list<Joint> m_Joints;
    b2AABB m_WorldBounds{b2Vec2(0.f, 0.f), b2Vec2(0.f, 0.f)};
    b2Vec2 m_Gravity{0.f, 0.f};
    MAP m_Mapping = XY;
};

//! The adapter over the game's objects.
using Phys2DWorld = Phys2DWorldOf<GameObject>;
// Built once, in Phys2DWorld.cpp.
extern template class Phys2DWorldOf<GameObject>;

// ---------------------------------------------------------------------------

template <class Object> void Phys2DWorldOf<Object>::update(long ms)
{
    if (!m_World)
        return;
    m_AccumulatedTime += static_cast<int>(ms);
    do {
        m_World->Step(0.025f, 10);
        m_AccumulatedTime -= 25;
    } while (m_AccumulatedTime > 0);
    if (m_Sync)
        for (auto& entry : m_Bodies)
            m_Sync(entry.second.object, entry.second.body, entry.second.reference);
}

template <class Object>
void Phys2DWorldOf<Object>::defineWorld(const b2AABB& bounds, MAP mapping, const b2Vec2& gravity)
{
    // The records would point at bodies and joints that go with the world.
    delete m_World;
    m_World = nullptr;
    forgetAll();
    m_WorldBounds = bounds;
    m_Mapping = mapping;
    m_Gravity = gravity;
    m_World = new phys2d::b2World(bounds, gravity, true);
    m_AccumulatedTime = 0;
    switch (mapping) {
    case XY:
        m_Sync = &sync_XY;
        break;
    case XZ:
        m_Sync = &sync_XZ;
        break;
    case YZ:
        m_Sync = &sync_YZ;
        break;
    default:
        m_Sync = nullptr;
        break;
    }
}

template <class Object>
void Phys2DWorldOf<Object>::addBody(const Handle& object, b2BodyDef& bodyDef,
                                    b2PolygonDef& shapeDef, bool dynamic, const Handle& reference)
{
    if (empty(object)) {
        viz::os::Printer::log("Phys2DWorld: no object to give a body", viz::ELL_WARNING);
        return;
    }
    if (!m_World || find(object))
        return;
    if (m_Mapping == XY)
        initDefs_XY(object, reference, bodyDef, shapeDef);
    else if (m_Mapping == XZ)
        initDefs_XZ(object, reference, bodyDef, shapeDef);
    if (!shapeDef.IsValid()) {
        viz::os::Printer::log("Phys2DWorld: a body without area is not made", viz::ELL_WARNING);
        return;
    }
    b2Body* body = m_World->CreateBody(&bodyDef);
    b2Shape* shape = body->CreateShape(&shapeDef);
    if (dynamic)
        body->SetMassFromShapes();
    m_Bodies.emplace(key(object), Sync{shape, body, object, reference});
}

template <class Object>
typename Phys2DWorldOf<Object>::b2Shape*
Phys2DWorldOf<Object>::addBox(const viz::core::aabbox3df& box, b2BodyDef& bodyDef,
                              b2PolygonDef& shapeDef)
{
    if (!m_World)
        return nullptr;
    const viz::core::vector3df size = box.MaxEdge - box.MinEdge;
    const viz::core::vector3df centre = (box.MinEdge + box.MaxEdge) * 0.5f;
    const float axes[3][4] = {{size.X, size.Y, centre.X, centre.Y},
                              {size.X, size.Z, centre.X, centre.Z},
                              {size.Y, size.Z, centre.Y, centre.Z}};
    if (m_Mapping >= XY && m_Mapping <= YZ) {
        const float* a = axes[m_Mapping];
        shapeDef.SetAsBox(a[0] / 2, a[1] / 2);
        shapeDef.density = 1.f;
        bodyDef.position.Set(a[2], a[3]);
        bodyDef.allowSleep = true;
    }
    if (!shapeDef.IsValid()) {
        viz::os::Printer::log("Phys2DWorld: a box without area is not made", viz::ELL_WARNING);
        return nullptr;
    }
    return m_World->CreateBody(&bodyDef)->CreateShape(&shapeDef);
}

template <class Object> void Phys2DWorldOf<Object>::setDynamic(const Handle& object, bool dynamic)
{
    b2Body* body = bodyOf(object);
    if (!body)
        return;
    if (dynamic) {
        body->SetMassFromShapes();
    } else {
        const phys2d::b2MassData none{0.f, b2Vec2(0.f, 0.f), 0.f};
        body->SetMass(&none);
    }
}

template <class Object>
void Phys2DWorldOf<Object>::setLinearVelocity(const Handle& object, const b2Vec2& velocity)
{
    if (b2Body* body = bodyOf(object))
        body->SetLinearVelocity(velocity);
}

template <class Object>
void Phys2DWorldOf<Object>::setAngleVelocity(const Handle& object, float velocity)
{
    if (b2Body* body = bodyOf(object))
        body->SetAngularVelocity(velocity);
}

template <class Object> void Phys2DWorldOf<Object>::join(const Handle& a, const Handle& b)
{
    b2Body* first = bodyOf(a);
    b2Body* second = bodyOf(b);
    if (!first || !second)
        return;
    phys2d::b2RevoluteJointDef def;
    def.Initialize(first, second, first->GetWorldCenter());
    def.enableLimit = true;
    def.lowerAngle = 0.f;
    def.upperAngle = 0.f;
    if (phys2d::b2Joint* joint = m_World->CreateJoint(&def))
        m_Joints.push_back(Joint{joint, a, b});
}

template <class Object> void Phys2DWorldOf<Object>::detach(const Handle& object)
{
    if (empty(object) || !m_World)
        return;
    const Object* k = key(object);
    for (auto it = m_Joints.begin(); it != m_Joints.end();) {
        if (key(it->first) == k || key(it->second) == k) {
            m_World->DestroyJoint(it->joint);
            it = m_Joints.erase(it);
        } else {
            ++it;
        }
    }
}

template <class Object> void Phys2DWorldOf<Object>::removeBody(const Handle& object)
{
    auto it = m_Bodies.find(key(object));
    if (it == m_Bodies.end())
        return;
    // The body's joints go with it; the list must not keep them.
    detach(object);
    m_World->DestroyBody(it->second.body);
    m_Bodies.erase(it);
}

template <class Object>
const typename Phys2DWorldOf<Object>::Sync* Phys2DWorldOf<Object>::find(const Handle& object) const
{
    if (empty(object))
        return nullptr;
    auto it = m_Bodies.find(key(object));
    return it == m_Bodies.end() ? nullptr : &it->second;
}

template <class Object>
void Phys2DWorldOf<Object>::initDefs(MAP plane, const Handle& object, const Handle& reference,
                                     b2BodyDef& bodyDef, b2PolygonDef& shapeDef)
{
    const viz::core::aabbox3df box = object->getBoundingBox(false);
    const viz::core::vector3df size = box.MaxEdge - box.MinEdge;
    shapeDef.SetAsBox(size.X / 2, across(size, plane) / 2);
    shapeDef.density = 1.f;
    viz::core::vector3df p = object->getPosition();
    if (!empty(reference))
        p += reference->getPosition();
    bodyDef.position.Set(p.X, across(p, plane));
    bodyDef.allowSleep = true;
    const viz::core::vector3df rotation = object->getRotationEular();
    bodyDef.angle = plane == XZ ? rotation.Y : rotation.X;
}

template <class Object>
void Phys2DWorldOf<Object>::sync(MAP plane, const Handle& object, b2Body* body,
                                 const Handle& reference)
{
    b2Vec2 p = body->GetPosition();
    if (!empty(reference)) {
        const viz::core::vector3df r = reference->getPosition();
        p -= b2Vec2(r.X, across(r, plane));
    }
    viz::core::vector3df own = object->getPosition();
    own.X = p.x;
    (plane == XZ ? own.Z : own.Y) = p.y;
    object->setPosition(own);
    const float angle = body->GetAngle();
    if (plane == XZ)
        object->setRotationEular(0.f, angle, 0.f);
    else
        object->setRotationEular(angle, 0.f, 0.f);
}
