/*
 * Keeps the forces of one particle system and runs them over a range of particles. Adding a force,
 * or removing one by its parameter block, marks the list unsorted, and the sort waits until the
 * next initPForcesModel or ranged applyPForces. The single-particle hooks do nothing, so forces
 * act through the ranged call, which hands each force this object as its context.
 */
#pragma once

#include <algorithm>
#include <vector>

#include "engine/ps/IParticleContext.h"
#include "engine/ps/PForce.h"

namespace viz
{
namespace ps
{

//! Orders forces by ascending priority.
struct SortPriorityForce
{
    template <class F> bool operator()(const F* a, const F* b) const
    {
        // Strict comparison, as std::sort requires. Forces of equal priority may end up in any
        // order among themselves.
        return a->Priority < b->Priority;
    }
};

//! The forces acting on a system's particles, owned, lower priorities first.
template <class P> class PForcesModel : public virtual IParticleContext<P>
{
public:
    typedef typename IParticleContext<P>::iterator iterator;

    PForcesModel() : NeedsSort(false) {}
    ~PForcesModel() override
    {
        // Deleting a force also drops its hold on the owner of its parameter block.
        for (PForce<P>* force : Forces)
            delete force;
    }
    PForcesModel(const PForcesModel&) = delete;
    PForcesModel& operator=(const PForcesModel&) = delete;

    //! Takes the force over; the new number of forces.
    int addPForce(PForce<P>* force) override
    {
        // A null force is ignored, and the count comes back unchanged.
        if (force) {
            Forces.push_back(force);
            NeedsSort = true;
        }
        return static_cast<int>(Forces.size());
    }
    //! Deletes the first force over the same parameter block.
    void removePForce(PForce<P>* force) override
    {
        if (!force)
            return;
        for (size_t i = 0; i < Forces.size(); ++i) {
            // The match is by block address, so another force object over the same block serves as
            // the key.
            if (Forces[i]->Parameters == force->Parameters) {
                delete Forces[i];
                Forces.erase(Forces.begin() + static_cast<std::ptrdiff_t>(i));
                NeedsSort = true;
                // Leaves at once because the argument may be the very force just deleted, and its
                // block must not be read again.
                return;
            }
        }
    }
    void removePForce(int index) override
    {
        if (index < 0 || static_cast<size_t>(index) >= Forces.size())
            return;
        delete Forces[static_cast<size_t>(index)];
        // The index counts in the present order, which a sort may change. Erasing keeps the rest
        // in order, so no new sort is needed.
        Forces.erase(Forces.begin() + index);
    }

    void initPForcesModel() override { sort(); }
    void initPForces(iterator) override {}
    void applyPForces(iterator) override {}
    void initPForces(iterator, iterator) override {}
    void applyPForces(iterator first, iterator last) override
    {
        sort();
        for (PForce<P>* force : Forces)
            force->apply(first, last, this);
    }

    void sort()
    {
        if (!NeedsSort)
            return;
        std::sort(Forces.begin(), Forces.end(), SortPriorityForce());
        NeedsSort = false;
    }

    std::vector<PForce<P>*> Forces;
    bool NeedsSort;
};

} // namespace ps
} // namespace viz
