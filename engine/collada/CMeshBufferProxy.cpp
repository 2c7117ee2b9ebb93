/*
 * Seeds the proxy's arrays from the source buffer and keeps plain pointers to source and box.
 */
#include "engine/collada/CMeshBufferProxy.h"

namespace viz
{
namespace collada
{

CMeshBufferProxy::CMeshBufferProxy(scene::IMeshBuffer* source, const core::aabbox3d<f32>* box)
    : Source(source), Box(box)
{
    Arrays.assign(source->getVertices(), source->getVertexType());
}

} // namespace collada
} // namespace viz
