/*
 * Runs a Box2D 2.4 world behind the 2.0 interface and manages the lifetime of the wrappers for
 * bodies, shapes and joints. Each wrapper points to its Box2D object, and that object's user data
 * points back, which is how list walks and contact callbacks find wrappers. Contacts pass through
 * a bridge that splits Box2D's per-contact callbacks into the listener's calls. Teardown follows a
 * strict order, because Box2D can still report contacts while it destroys things.
 */
#include "game/physics/b2World.h"

#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include "game/physics/b2Body.h"
#include "game/physics/b2Joint.h"
#include "game/physics/b2Shape.h"

namespace phys2d
{

namespace
{

template <class T, class U> T* wrapperOf(const U& userData)
{
    return reinterpret_cast<T*>(userData.pointer);
}

void deleteShapes(::b2Body* body)
{
    // Only the wrappers go; the fixtures stay, so the list can still be walked.
    for (::b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        delete wrapperOf<b2Shape>(f->GetUserData());
}

b2Shape* shapeOf(::b2Fixture* fixture)
{
    return wrapperOf<b2Shape>(fixture->GetUserData());
}

} // namespace

//! Box2D 2.4's contact callbacks told as 2.0's, point by point.
class b2World::ContactBridge : public ::b2ContactListener
{
public:
    explicit ContactBridge(phys2d::b2ContactListener* listener) : Listener(listener) {}

    void BeginContact(::b2Contact* contact) override
    {
        points(contact, &phys2d::b2ContactListener::Add);
    }
    void EndContact(::b2Contact* contact) override
    {
        // One Remove for the pair of shapes, however many points it had; position, normal and
        // separation keep their zero defaults.
        b2ContactPoint point;
        point.shape1 = shapeOf(contact->GetFixtureA());
        point.shape2 = shapeOf(contact->GetFixtureB());
        Listener->Remove(&point);
    }
    void PreSolve(::b2Contact* contact, const ::b2Manifold* oldManifold) override
    {
        // An empty old manifold means the touch is new and BeginContact has just told of it. A box
        // landing on two points gives two Adds in its first step and two Persists in the next.
        if (oldManifold->pointCount > 0)
            points(contact, &phys2d::b2ContactListener::Persist);
    }
    void PostSolve(::b2Contact* contact, const ::b2ContactImpulse* impulse) override
    {
        ::b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        const int n = contact->GetManifold()->pointCount;
        // The solver may have worked on fewer points than the manifold holds, so the loop ends at
        // the smaller count.
        for (int i = 0; i < n && i < impulse->count; ++i) {
            b2ContactResult result;
            result.shape1 = shapeOf(contact->GetFixtureA());
            result.shape2 = shapeOf(contact->GetFixtureB());
            result.position = manifold.points[i];
            result.normal = manifold.normal;
            result.normalImpulse = impulse->normalImpulses[i];
            result.tangentImpulse = impulse->tangentImpulses[i];
            Listener->Result(&result);
        }
    }

    phys2d::b2ContactListener* Listener;

private:
    // Calls the given listener method, Add or Persist, once per manifold point; the point lives
    // only for the duration of that call.
    void points(::b2Contact* contact,
                void (phys2d::b2ContactListener::*tell)(const b2ContactPoint*))
    {
        ::b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        const int n = contact->GetManifold()->pointCount;
        for (int i = 0; i < n; ++i) {
            b2ContactPoint point;
            point.shape1 = shapeOf(contact->GetFixtureA());
            point.shape2 = shapeOf(contact->GetFixtureB());
            point.position = manifold.points[i];
            point.normal = manifold.normal;
            point.separation = manifold.separations[i];
            (Listener->*tell)(&point);
        }
    }
};

b2World::b2World(const b2AABB& worldAABB, const b2Vec2& gravity, bool doSleep)
    : World(new ::b2World(gravity)), Bounds(worldAABB)
{
    World->SetAllowSleeping(doSleep);
}

b2World::~b2World()
{
    // Destroying bodies ends their contacts; nobody is told any more.
    World->SetContactListener(nullptr);
    delete Bridge;
    // Joints, bodies and fixtures are reached through Box2D's own lists, so the wrappers go first
    // and the world that holds those lists goes last.
    for (::b2Joint* j = World->GetJointList(); j; j = j->GetNext())
        delete wrapperOf<b2Joint>(j->GetUserData());
    for (::b2Body* b = World->GetBodyList(); b; b = b->GetNext()) {
        deleteShapes(b);
        delete wrapperOf<b2Body>(b->GetUserData());
    }
    delete World;
}

b2Body* b2World::CreateBody(const b2BodyDef* def)
{
    if (!def)
        return nullptr;
    ::b2BodyDef bd;
    const bool dynamic = def->massData.mass > 0.f;
    bd.type = dynamic ? b2_dynamicBody : b2_staticBody;
    bd.position = def->position;
    bd.angle = def->angle;
    bd.linearDamping = def->linearDamping;
    bd.angularDamping = def->angularDamping;
    bd.allowSleep = def->allowSleep;
    bd.awake = !def->isSleeping;
    bd.fixedRotation = def->fixedRotation;
    bd.bullet = def->isBullet;
    ::b2Body* body = World->CreateBody(&bd);
    b2Body* wrapper = new b2Body(this, body, def->userData);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(wrapper);
    // The body has no shapes yet, so its mass can only come from the definition; addFixture then
    // preserves it as shapes are added.
    if (dynamic)
        body->SetMassData(&def->massData);
    return wrapper;
}

void b2World::DestroyBody(b2Body* body)
{
    if (!body)
        return;
    ::b2Body* b = body->GetBody();
    // Box2D destroys the attached joints along with the body, so their wrappers must be found
    // while the edges still exist.
    for (b2JointEdge* e = b->GetJointList(); e; e = e->next)
        delete wrapperOf<b2Joint>(e->joint->GetUserData());
    // The shapes outlive Box2D's body, so that its last contacts can name them.
    std::vector<b2Shape*> shapes;
    for (::b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        shapes.push_back(shapeOf(f));
    World->DestroyBody(b);
    for (b2Shape* shape : shapes)
        delete shape;
    // Deleted after Box2D's body, since a Remove told during the destruction can still reach this
    // wrapper through a shape's GetBody.
    delete body;
}

b2Joint* b2World::CreateJoint(const b2RevoluteJointDef* def)
{
    // Box2D asserts that a joint's two bodies differ.
    if (!def || !def->body1 || !def->body2 || def->body1 == def->body2)
        return nullptr;
    ::b2RevoluteJointDef jd;
    jd.bodyA = def->body1->GetBody();
    jd.bodyB = def->body2->GetBody();
    jd.collideConnected = def->collideConnected;
    jd.localAnchorA = def->localAnchor1;
    jd.localAnchorB = def->localAnchor2;
    jd.referenceAngle = def->referenceAngle;
    jd.enableLimit = def->enableLimit;
    jd.lowerAngle = def->lowerAngle;
    jd.upperAngle = def->upperAngle;
    jd.enableMotor = def->enableMotor;
    jd.motorSpeed = def->motorSpeed;
    jd.maxMotorTorque = def->maxMotorTorque;
    ::b2Joint* joint = World->CreateJoint(&jd);
    b2Joint* wrapper = new b2Joint(joint, def->body1, def->body2, def->userData);
    joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(wrapper);
    return wrapper;
}

void b2World::DestroyJoint(b2Joint* joint)
{
    if (!joint)
        return;
    // The wrapper holds the only pointer used to find Box2D's joint, so it is deleted second.
    World->DestroyJoint(joint->GetJoint());
    delete joint;
}

void b2World::Step(float timeStep, int iterations)
{
    World->Step(timeStep, iterations, iterations);
    // Freezing waits until the step is over, because Box2D does not allow a body to be disabled
    // while its world is locked. Sleeping bodies are passed over as they have not moved. A frozen
    // body stays in Box2D's list, so the walk goes on undisturbed.
    for (::b2Body* b = World->GetBodyList(); b; b = b->GetNext())
        if (b->IsAwake() && b->GetType() != b2_staticBody)
            wrapperOf<b2Body>(b->GetUserData())->freezeOutside(Bounds);
}

void b2World::SetContactListener(b2ContactListener* listener)
{
    // Box2D lets go of the old bridge before it is deleted, so it never holds a dangling listener.
    // The listener itself is not deleted.
    World->SetContactListener(nullptr);
    delete Bridge;
    Bridge = listener ? new ContactBridge(listener) : nullptr;
    World->SetContactListener(Bridge);
}

int b2World::GetBodyCount() const
{
    return World->GetBodyCount();
}

int b2World::GetJointCount() const
{
    return World->GetJointCount();
}

} // namespace phys2d
