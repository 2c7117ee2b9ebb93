/*
 * Building works top down: the constructor copies each chunk's indices into one list set, and
 * every node passes whole triangles down to its children and keeps the rest. Positions are read
 * only while building, so the tree holds no vertices, and its boxes don't follow later vertex
 * changes. A query resets the shared output buffers and then walks down from the root, each
 * visited node appending its own lists. Slot i means mesh chunk i in the meshes, in every node's
 * lists and in the output, so the caller can pair each result with its vertices.
 */
#pragma once

#include <cstring>

#include "engine/core/aabbox3d.h"
#include "engine/core/vizArray.h"
#include "engine/scene/SViewFrustum.h"
#include "engine/vizTypes.h"

namespace viz
{

/*! A tree of boxes over the triangles of per-material vertex chunks of layout T. Each
    triangle lives in the deepest node whose box holds it whole; a query collects, chunk by
    chunk, the indices of every node not wholly outside a view frustum into index buffers
    allocated once. */
template <class T> class OctTree
{
public:
    //! The vertices and triangle list of one material.
    struct SMeshChunk
    {
        SMeshChunk() : MaterialId(0) {}

        core::array<T> Vertices;
        core::array<u16> Indices;
        s32 MaterialId;
    };

    //! The triangles of one chunk that a tree node holds.
    struct SIndexChunk
    {
        SIndexChunk() : MaterialId(0) {}

        // Indices into the Vertices of the mesh chunk in the same slot, not into a list of the
        // node's own.
        core::array<u16> Indices;
        s32 MaterialId;
    };

    //! A query's result for one chunk: CurrentSize indices in a buffer of MaxSize.
    struct SIndexData
    {
        u16* Indices;
        u32 CurrentSize;
        // The chunk's full index count. Each index lives in exactly one node, so a query that
        // starts from zero can't run past it.
        u32 MaxSize;
    };

    class OctTreeNode
    {
    public:
        /*! Takes ownership of indices and keeps what none of its children holds whole. The
            depth bounds the split where rounding stops the boxes from shrinking. */
        OctTreeNode(u32& nodeCount, u32 depth, const core::array<SMeshChunk>& meshes,
                    core::array<SIndexChunk>* indices, s32 minimalPolysPerNode)
            : IndexData(nullptr), Depth(depth)
        {
            ++nodeCount;
            // An empty root keeps this box; other nodes are created only once they have a
            // triangle.
            Box.MinEdge.set(-1, -1, -1);
            Box.MaxEdge.set(1, 1, 1);
            for (OctTreeNode*& child : Children)
                child = nullptr;

            bool found = false;
            s32 total = 0;
            for (u32 i = 0; i < indices->size(); ++i) {
                const SIndexChunk& chunk = (*indices)[i];
                const core::array<T>& vertices = meshes[i].Vertices;
                for (u32 j = 0; j < chunk.Indices.size(); ++j) {
                    const core::vector3df& p = vertices[chunk.Indices[j]].Pos;
                    if (!found) {
                        // The first point replaces the default box; merely adding it would leave
                        // the -1 to 1 cube inside every node's bounds.
                        Box.reset(p);
                        found = true;
                    } else {
                        Box.addInternalPoint(p);
                    }
                }
                // Counts indices, not triangles: with a limit of 128, 42 triangles (126 indices)
                // stay together and 43 (129) are split.
                total += static_cast<s32>(chunk.Indices.size());
            }
            if (!found) {
                // The list is owned from the call on, so it is freed here, and the null IndexData
                // tells getPolys to skip this node.
                delete indices;
                return;
            }
            IndexData = indices;

            if (total <= minimalPolysPerNode || isFlat(Box) || Depth >= MaxDepth)
                return;

            const core::vector3df middle = Box.getCenter();
            for (u32 corner = 0; corner < 8; ++corner) {
                // Spans the octant between the centre and one corner. For a box from 0 to 8 on
                // each axis, corner 5 (bits 4 and 1) gives (4, 4, 0) to (8, 8, 4). The child later
                // shrinks its own box to the triangles it receives.
                core::aabbox3df childBox(middle, middle);
                childBox.addInternalPoint(cornerOf(Box, corner));

                core::array<SIndexChunk>* childIndices = new core::array<SIndexChunk>();
                // One slot per mesh chunk, even if it stays empty, keeps slot numbers equal across
                // all nodes.
                childIndices->set_used(indices->size());
                bool moved = false;
                for (u32 i = 0; i < indices->size(); ++i) {
                    core::array<u16>& kept = (*indices)[i].Indices;
                    core::array<u16>& taken = (*childIndices)[i].Indices;
                    (*childIndices)[i].MaterialId = (*indices)[i].MaterialId;
                    const core::array<T>& vertices = meshes[i].Vertices;
                    // Compacts the list in place: keep never overtakes t, so no index is
                    // overwritten before it has been read. A triangle that moves leaves the list,
                    // so later corners can't take it again.
                    u32 keep = 0;
                    u32 t = 0;
                    for (; t + 2 < kept.size(); t += 3) {
                        if (holds(childBox, vertices[kept[t]].Pos) &&
                            holds(childBox, vertices[kept[t + 1]].Pos) &&
                            holds(childBox, vertices[kept[t + 2]].Pos)) {
                            taken.push_back(kept[t]);
                            taken.push_back(kept[t + 1]);
                            taken.push_back(kept[t + 2]);
                            moved = true;
                        } else {
                            kept[keep++] = kept[t];
                            kept[keep++] = kept[t + 1];
                            kept[keep++] = kept[t + 2];
                        }
                    }
                    // One or two indices left over after the last whole triangle stay in this
                    // node; of 7 indices, the one at position 6 is kept here.
                    for (; t < kept.size(); ++t)
                        kept[keep++] = kept[t];
                    kept.set_used(keep);
                }
                if (moved)
                    Children[corner] = new OctTreeNode(nodeCount, Depth + 1, meshes, childIndices,
                                                       minimalPolysPerNode);
                else
                    delete childIndices;
            }
        }

        ~OctTreeNode()
        {
            delete IndexData;
            for (OctTreeNode* child : Children)
                delete child;
        }

        // Nodes own their lists and children through raw pointers, so a copy would delete them
        // twice.
        OctTreeNode(const OctTreeNode&) = delete;
        OctTreeNode& operator=(const OctTreeNode&) = delete;

        //! Appends this subtree's triangles unless the box lies wholly outside a plane.
        void getPolys(const scene::SViewFrustum& frustum, SIndexData* indexData,
                      u32 parentTest) const
        {
            core::vector3df corners[8];
            for (u32 i = 0; i < 8; ++i)
                corners[i] = cornerOf(Box, i);
            // Plane normals point out of the frustum, so a positive distance is outside. A box is
            // rejected only if all eight corners lie beyond the same plane; one that is outside
            // but straddles the planes is still collected. Rejecting it drops the whole subtree,
            // which is sound because Box also covers the triangles handed to the children.
            for (const core::plane3df& plane : frustum.planes) {
                bool outside = true;
                for (u32 i = 0; i < 8 && outside; ++i)
                    outside = plane.Normal.dotProduct(corners[i]) + plane.D > 0.000001f;
                if (outside)
                    return;
            }
            if (IndexData) {
                for (u32 i = 0; i < IndexData->size(); ++i) {
                    const core::array<u16>& list = (*IndexData)[i].Indices;
                    if (list.empty())
                        continue;
                    // Appends behind what earlier nodes wrote, so CurrentSize must be zeroed
                    // before the walk starts at the root.
                    std::memcpy(indexData[i].Indices + indexData[i].CurrentSize,
                                list.const_pointer(), list.size() * sizeof(u16));
                    indexData[i].CurrentSize += list.size();
                }
            }
            for (const OctTreeNode* child : Children)
                if (child)
                    child->getPolys(frustum, indexData, parentTest);
        }

        //! Collects the boxes of the nodes that meet box, this one first, depth first.
        void getBoundingBoxes(const core::aabbox3df& box,
                              core::array<const core::aabbox3df*>& outBoxes) const
        {
            if (!Box.intersectsWithBox(box))
                return;
            // Points into the node itself, so the entry is valid only while the tree exists.
            outBoxes.push_back(&Box);
            for (const OctTreeNode* child : Children)
                if (child)
                    child->getBoundingBoxes(box, outBoxes);
        }

        const core::aabbox3df& getBox() const { return Box; }
        const OctTreeNode* getChild(u32 corner) const { return Children[corner]; }
        //! The triangles kept here, one index chunk per mesh chunk; null when none came.
        const core::array<SIndexChunk>* getIndexChunks() const { return IndexData; }

    private:
        static constexpr u32 MaxDepth = 32;

        static bool isFlat(const core::aabbox3df& box)
        {
            const core::vector3df e = box.MaxEdge - box.MinEdge;
            // True only if all three extents vanish, when splitting could separate nothing. A box
            // that is thin along one axis is still split.
            return e.X <= 0.000001f && e.Y <= 0.000001f && e.Z <= 0.000001f;
        }

        static bool holds(const core::aabbox3df& box, const core::vector3df& p)
        {
            // Both bounds are inclusive, so points on the outer faces are held. A triangle lying
            // in a dividing plane fits more than one octant and goes to the lowest corner number.
            return p.X >= box.MinEdge.X && p.X <= box.MaxEdge.X && p.Y >= box.MinEdge.Y &&
                   p.Y <= box.MaxEdge.Y && p.Z >= box.MinEdge.Z && p.Z <= box.MaxEdge.Z;
        }

        //! Corner i: maximum X when bit 2 is set, Y bit 0, Z bit 1.
        static core::vector3df cornerOf(const core::aabbox3df& box, u32 i)
        {
            return core::vector3df((i & 4) ? box.MaxEdge.X : box.MinEdge.X,
                                   (i & 1) ? box.MaxEdge.Y : box.MinEdge.Y,
                                   (i & 2) ? box.MaxEdge.Z : box.MinEdge.Z);
        }

        // Bounds every triangle the node was given, including those since moved to children.
        core::aabbox3df Box;
        core::array<SIndexChunk>* IndexData;
        OctTreeNode* Children[8];
        u32 Depth;
    };

    //! Chunk indices must name vertices of their chunk.
    OctTree(const core::array<SMeshChunk>& meshes, s32 minimalPolysPerNode = 128)
        : IndexData(nullptr), IndexDataCount(meshes.size()), NodeCount(0)
    {
        IndexData = new SIndexData[IndexDataCount];
        core::array<SIndexChunk>* indexChunks = new core::array<SIndexChunk>();
        indexChunks->set_used(IndexDataCount);
        for (u32 i = 0; i < IndexDataCount; ++i) {
            const u32 count = meshes[i].Indices.size();
            IndexData[i].CurrentSize = 0;
            IndexData[i].MaxSize = count;
            // A chunk without indices still gets a one-element buffer, while its MaxSize stays 0.
            IndexData[i].Indices = new u16[count ? count : 1];
            (*indexChunks)[i].Indices = meshes[i].Indices;
            (*indexChunks)[i].MaterialId = meshes[i].MaterialId;
        }
        // The root takes over indexChunks, and NodeCount grows by one for each node built beneath
        // this call.
        Root = new OctTreeNode(NodeCount, 0, meshes, indexChunks, minimalPolysPerNode);
    }

    ~OctTree()
    {
        for (u32 i = 0; i < IndexDataCount; ++i)
            delete[] IndexData[i].Indices;
        delete[] IndexData;
        delete Root;
    }

    OctTree(const OctTree&) = delete;
    OctTree& operator=(const OctTree&) = delete;

    //! Refills the index data with the triangles the frustum may see.
    void calculatePolys(const scene::SViewFrustum& frustum)
    {
        for (u32 i = 0; i < IndexDataCount; ++i)
            IndexData[i].CurrentSize = 0;
        Root->getPolys(frustum, IndexData, 0);
    }

    void getBoundingBoxes(const core::aabbox3df& box,
                          core::array<const core::aabbox3df*>& outBoxes) const
    {
        Root->getBoundingBoxes(box, outBoxes);
    }

    // The tree keeps ownership of these buffers, and the next calculatePolys overwrites them;
    // before the first one every CurrentSize is 0.
    SIndexData* getIndexData() const { return IndexData; }
    u32 getIndexDataCount() const { return IndexDataCount; }
    u32 getNodeCount() const { return NodeCount; }
    const OctTreeNode* getRoot() const { return Root; }

private:
    OctTreeNode* Root;
    SIndexData* IndexData;
    u32 IndexDataCount;
    u32 NodeCount;
};

} // namespace viz
