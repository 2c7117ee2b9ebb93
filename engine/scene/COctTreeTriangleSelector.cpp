/*
 * Sorts a mesh's triangles into an octree once, at construction, and answers box and segment
 * queries from it. Each query is first taken into the node's object space, where the tree lies,
 * then walks down from Root, and the triangles found are written out through the world transform.
 * A triangle is stored in exactly one tree node, so no query returns it twice. The tree is not
 * rebuilt later; a moving scene node only changes the matrices used by a query.
 */
#include "engine/scene/COctTreeTriangleSelector.h"

#include <cstdio>

#include "engine/VizMemory.h"
#include "engine/os.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

namespace
{

// A box is convex, so three corners inside mean that the whole triangle is inside.
bool isTriangleInside(const core::aabbox3df& box, const core::triangle3df& triangle)
{
    return box.isPointInside(triangle.pointA) && box.isPointInside(triangle.pointB) &&
           box.isPointInside(triangle.pointC);
}

} // namespace

COctTreeTriangleSelector::SOctTreeNode::SOctTreeNode()
{
    for (SOctTreeNode*& child : Child)
        child = nullptr;
}

COctTreeTriangleSelector::SOctTreeNode::~SOctTreeNode()
{
    // Deleting a node deletes its whole subtree; null children are harmless to delete.
    for (SOctTreeNode* child : Child)
        delete child;
}

COctTreeTriangleSelector::COctTreeTriangleSelector(const IMesh* mesh, const ISceneNode* node,
                                                   s32 minimalPolysPerNode)
    : CTriangleSelector(mesh, node), Root(nullptr), NodeCount(0),
      MinimalPolysPerNode(minimalPolysPerNode)
{
    // constructOctTree reads the first triangle of its node, so an empty mesh must not reach it.
    // Root then stays null and the box and segment queries return a count of 0.
    if (Triangles.empty())
        return;
    const u32 start = os::Timer::getRealTime();
    Root = VIZ_NEW SOctTreeNode();
    // Root gets a copy because the split takes triangles out of it, while the inherited list stays
    // complete.
    Root->Triangles = Triangles;
    constructOctTree(Root);

    c8 text[128];
    std::snprintf(text, sizeof(text),
                  "Needed %ums to create OctTreeTriangleSelector.(%d nodes, %u polys)",
                  os::Timer::getRealTime() - start, NodeCount, Triangles.size());
    os::Printer::log(text, ELL_INFORMATION);
}

COctTreeTriangleSelector::~COctTreeTriangleSelector()
{
    delete Root;
}

// Boxes the node's triangles, then moves those that fit wholly into an octant to a child and
// recurses. The node must hold at least one triangle. Each child has fewer triangles than its
// parent had, so the recursion ends.
void COctTreeTriangleSelector::constructOctTree(SOctTreeNode* node)
{
    ++NodeCount;

    // Starting from a real corner keeps the box tight; otherwise whatever point it held before
    // would stay inside it.
    node->Box.reset(node->Triangles[0].pointA);
    for (u32 i = 0; i < node->Triangles.size(); ++i) {
        node->Box.addInternalPoint(node->Triangles[i].pointA);
        node->Box.addInternalPoint(node->Triangles[i].pointB);
        node->Box.addInternalPoint(node->Triangles[i].pointC);
    }
    // With a threshold of 100, a node of 100 triangles stays a leaf and one of 101 is split.
    if (node->Box.isEmpty() || static_cast<s32>(node->Triangles.size()) <= MinimalPolysPerNode)
        return;

    const core::vector3df middle = node->Box.getCenter();
    core::vector3df edges[8];
    node->Box.getEdges(edges);

    // Taken before the loop, since the node's list shrinks with each octant that takes triangles.
    const u32 total = node->Triangles.size();
    for (u32 ch = 0; ch < 8; ++ch) {
        // Spans from the centre to one corner: for a box from 0 to 8 on each axis, the corner
        // (8,8,8) gives the octant from 4 to 8.
        core::aabbox3df octant(middle);
        octant.addInternalPoint(edges[ch]);

        SOctTreeNode* child = VIZ_NEW SOctTreeNode();
        core::array<core::triangle3df> kept;
        kept.reallocate(node->Triangles.size());
        for (u32 i = 0; i < node->Triangles.size(); ++i) {
            if (isTriangleInside(octant, node->Triangles[i]))
                child->Triangles.push_back(node->Triangles[i]);
            else
                kept.push_back(node->Triangles[i]);
        }

        // An octant that rounding made as large as the node would take every triangle and
        // split the same box forever: they stay here instead.
        if (child->Triangles.empty() || child->Triangles.size() == total) {
            delete child;
            continue;
        }
        // The node keeps only the rest before the next octant is tried, so a triangle lying in the
        // face between two octants goes to the first one alone.
        node->Triangles.swap(kept);
        node->Child[ch] = child;
        constructOctTree(child);
    }
}

core::matrix4 COctTreeTriangleSelector::getObjectTransform() const
{
    core::matrix4 matrix;
    if (SceneNode) {
        matrix = SceneNode->getAbsoluteTransformation();
        matrix.makeInverse();
    }
    return matrix;
}

void COctTreeTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                            s32& outTriangleCount, const core::aabbox3df& box,
                                            const core::matrix4* transform) const
{
    // Only the copy is transformed; the tree's boxes can then be compared with it directly.
    core::aabbox3df local = box;
    getObjectTransform().transformBox(local);
    const core::matrix4 world = getWorldTransform(transform);
    s32 written = 0;
    if (Root)
        getTrianglesFromOctTree(Root, written, arraySize, local, world, triangles);
    outTriangleCount = written;
}

// Writes a visited node's own triangles without testing them one by one, so the result may include
// some outside the box.
void COctTreeTriangleSelector::getTrianglesFromOctTree(const SOctTreeNode* node, s32& written,
                                                       s32 maximumSize, const core::aabbox3df& box,
                                                       const core::matrix4& transform,
                                                       core::triangle3df* triangles) const
{
    // A node's box encloses its children's triangles too, so a miss rules out the whole subtree.
    if (!node->Box.intersectsWithBox(box))
        return;
    const s32 room = maximumSize - written;
    s32 count = static_cast<s32>(node->Triangles.size());
    // With a maximum of 10 and 7 written, a node of 5 triangles adds 3; written never passes the
    // maximum.
    if (count > room)
        count = room;
    for (s32 i = 0; i < count; ++i)
        transformTriangle(transform, node->Triangles[i], triangles[written++]);
    for (const SOctTreeNode* child : node->Child)
        if (child)
            getTrianglesFromOctTree(child, written, maximumSize, box, transform, triangles);
}

void COctTreeTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                            s32& outTriangleCount, const core::line3df& line,
                                            const core::matrix4* transform) const
{
    const core::matrix4 object = getObjectTransform();
    core::line3df local;
    // Both ends are moved into object space, and the box around them lets the walk reject nodes
    // cheaply.
    object.transformVect(local.start, line.start);
    object.transformVect(local.end, line.end);
    core::aabbox3df box(local.start);
    box.addInternalPoint(local.end);

    const core::matrix4 world = getWorldTransform(transform);
    s32 written = 0;
    if (Root)
        getTrianglesFromOctTree(Root, written, arraySize, box, local, world, triangles);
    outTriangleCount = written;
}

void COctTreeTriangleSelector::getTrianglesFromOctTree(const SOctTreeNode* node, s32& written,
                                                       s32 maximumSize, const core::aabbox3df& box,
                                                       const core::line3df& line,
                                                       const core::matrix4& transform,
                                                       core::triangle3df* triangles) const
{
    // A node must meet both tests: the box around a slanted segment also covers regions that the
    // line itself never enters.
    if (!node->Box.intersectsWithBox(box) || !node->Box.intersectsWithLine(line))
        return;
    const s32 room = maximumSize - written;
    s32 count = static_cast<s32>(node->Triangles.size());
    if (count > room)
        count = room;
    for (s32 i = 0; i < count; ++i) {
        if (!isTriangleOutside(box, node->Triangles[i]))
            transformTriangle(transform, node->Triangles[i], triangles[written++]);
    }
    for (const SOctTreeNode* child : node->Child)
        if (child)
            getTrianglesFromOctTree(child, written, maximumSize, box, line, transform, triangles);
}

} // namespace scene
} // namespace viz
