/*
 * Exercises the intrusive reference counter through small classes that write their end of life
 * into a shared log. An object starts with one reference, grab adds one, and the drop that reaches
 * zero runs onDelete and then the destructor, which the log's order proves. The remaining tests
 * cover one counter shared by several interfaces and a counter that copying leaves alone.
 */
#include "engine/IReferenceCounted.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/VizMemory.h"
#include "engine/io/IAttributeExchangingObject.h"

namespace
{

typedef std::vector<std::string> EventLog;

// Records onDelete and destruction, and whether onDelete saw the object whole.
class Probe : public viz::IReferenceCounted
{
public:
    explicit Probe(EventLog& log) : Log(&log) {}
    ~Probe() override { Log->push_back("destroyed"); }
    void onDelete() override { Log->push_back(Whole == 0x5A5A ? "onDelete" : "onDelete broken"); }

private:
    // Held as a pointer because a reference member would remove the copy assignment that the copy
    // test uses.
    EventLog* Log;
    int Whole = 0x5A5A;
};

// Inherits the counter virtually; otherwise TwoFaced would carry a second counter next to the one
// from its attribute base.
class IFirst : public virtual viz::IReferenceCounted
{
public:
    virtual int first() const = 0;
};

// Two interfaces over one virtual counter base, one of them the attribute base.
class TwoFaced : public IFirst, public viz::io::IAttributeExchangingObject
{
public:
    explicit TwoFaced(EventLog& log) : Log(log) {}
    ~TwoFaced() override { Log.push_back("destroyed"); }
    int first() const override { return 1; }

private:
    EventLog& Log;
};

TEST(ReferenceCounted, LastDropRunsOnDeleteThenDestroys)
{
    EventLog log;
    Probe* p = VIZ_NEW Probe(log);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getReferenceCount(), 1);
    EXPECT_EQ(p->getDebugName(), nullptr);

    EXPECT_TRUE(p->drop());
    EXPECT_EQ(log, (EventLog{"onDelete", "destroyed"}));
}

TEST(ReferenceCounted, GrabKeepsObjectAliveThroughFirstDrop)
{
    EventLog log;
    Probe* p = VIZ_NEW Probe(log);
    p->grab();
    EXPECT_EQ(p->getReferenceCount(), 2);

    EXPECT_FALSE(p->drop());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(p->getReferenceCount(), 1);

    EXPECT_TRUE(p->drop());
    EXPECT_EQ(log, (EventLog{"onDelete", "destroyed"}));
}

TEST(ReferenceCounted, InterfacesOfOneObjectShareOneCounter)
{
    EventLog log;
    TwoFaced* object = VIZ_NEW TwoFaced(log);
    IFirst* first = object;
    viz::io::IAttributeExchangingObject* exchanging = object;

    first->grab();
    EXPECT_EQ(exchanging->getReferenceCount(), 2);
    EXPECT_FALSE(exchanging->drop());
    EXPECT_EQ(first->getReferenceCount(), 1);

    // The attribute hooks do nothing by default and accept null options.
    exchanging->serializeAttributes(nullptr);
    exchanging->deserializeAttributes(nullptr, nullptr);

    // The last drop goes through a base interface and must still destroy the whole object.
    // TwoFaced does not override onDelete, so the log has one entry.
    EXPECT_TRUE(exchanging->drop());
    EXPECT_EQ(log, (EventLog{"destroyed"}));
}

TEST(ReferenceCounted, CopyStartsWithItsOwnSingleReference)
{
    // Declared before the probes so that it outlives them, since both destructors append to it
    // when the scope ends.
    EventLog log;
    Probe original(log);
    original.grab();
    original.grab();

    Probe copy(original);
    EXPECT_EQ(copy.getReferenceCount(), 1);
    // Assignment must keep the target's own count; taking over the 3 would demand drops that
    // nobody owes.
    copy = original;
    EXPECT_EQ(copy.getReferenceCount(), 1);
    EXPECT_EQ(original.getReferenceCount(), 3);
}

} // namespace
