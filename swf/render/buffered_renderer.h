#pragma once

#include "engine/core/vector3d.h"
#include "engine/scene/EPrimitiveTypes.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace video
{
class IVideoDriver;
}
} // namespace viz

namespace swfplayer
{

class player_context;

//! Collects consecutive SWF primitives of one material and one primitive type
//! and draws them with one indexed call; strips are joined into one strip
//! through degenerate triangles.
class BufferedRenderer
{
public:
    //! Indices are 16-bit: a batch never holds more vertices than this.
    static const int MAX_BATCH_VERTICES = 65536;

    BufferedRenderer(viz::video::IVideoDriver* driver, int capacity);
    ~BufferedRenderer();
    BufferedRenderer(const BufferedRenderer&) = delete;
    BufferedRenderer& operator=(const BufferedRenderer&) = delete;

    //! Appends n vertices of one primitive; positions, first texture
    //! coordinates and colours are read densely packed. A primitive too large
    //! for 16-bit indices is queued in pieces.
    void queueBuffer(viz::video::S3DVertexComponentArrays& vertices, int n, int primitiveCount,
                     viz::scene::E_PRIMITIVE_TYPE type);
    //! Makes m (face culling switched off in it) the material of what follows,
    //! drawing what is pending first when it differs.
    void setMaterial(viz::video::SMaterial& m);
    void flush();
    //! Forgets the pending vertices without drawing them.
    void reset()
    {
        First = 0;
        End = 0;
    }
    //! Replaces the arrays by arrays of n entries; nothing is kept.
    void setCapacity(int n);

    int getFlushMode() const { return FlushMode; }
    void setFlushMode(int mode) { FlushMode = mode; }
    void setWireFrame(bool on) { WireFrame = on; }
    void setContext(player_context* context) { Context = context; }
    int getFirst() const { return First; }
    int getEnd() const { return End; }
    int getCapacity() const { return Capacity; }
    viz::scene::E_PRIMITIVE_TYPE getPrimitiveType() const { return PrimitiveType; }
    const viz::video::SMaterial& getMaterial() const { return Material; }
    const viz::core::vector3d<float>* getPositions() const { return Positions; }
    const unsigned short* getIndices() const { return Indices; }

private:
    void queuePiece(const viz::core::vector3d<float>* positions, const float* texCoords,
                    const unsigned char* colors, int n, viz::scene::E_PRIMITIVE_TYPE type);
    void copyVertex(int to, const viz::core::vector3d<float>* positions, const float* texCoords,
                    const unsigned char* colors, int from);
    //! Copies n vertices to slot to onward.
    void copyVertices(int to, const viz::core::vector3d<float>* positions, const float* texCoords,
                      const unsigned char* colors, int n);
    void allocate(int n);
    void release();

    int FlushMode = 0;
    bool WireFrame = false;
    int First = 0;
    int End = 0;
    int Capacity = 0;
    viz::scene::E_PRIMITIVE_TYPE PrimitiveType = viz::scene::EPT_TRIANGLE_STRIP;
    viz::core::vector3d<float>* Positions = nullptr;
    float* TexCoords = nullptr;
    unsigned char* Colors = nullptr;
    viz::video::SMaterial Material;
    unsigned short* Indices = nullptr;
    viz::video::IVideoDriver* Driver;
    player_context* Context = nullptr;
};

} // namespace swfplayer
