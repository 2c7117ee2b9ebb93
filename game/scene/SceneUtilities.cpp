#include "game/scene/SceneUtilities.h"

#include "engine/scene/IColladaMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/S3DVertex.h"

using namespace viz;

void UseVBO(scene::IColladaMesh* mesh)
{
    if (!mesh || mesh->getType() != scene::ECMT_STATIC)
        return;
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        if (!buffer)
            continue;
        if (buffer->getVertexType() == video::EVT_COMPONENT_ARRAYS && buffer->getVertices()) {
            auto* arrays = static_cast<video::S3DVertexComponentArrays*>(buffer->getVertices());
            void* base = arrays->Position.Data;
            for (void** data :
                 {&arrays->Normal.Data, &arrays->TexCoord[0].Data, &arrays->TexCoord[1].Data,
                  &arrays->Color.Data, &arrays->Extra.Data})
                if (!*data)
                    *data = base;
        }
        buffer->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
    }
}
