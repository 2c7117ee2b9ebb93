// Loads arbitrary bytes as a ".bdae" scene file through the resource cache
// and reads every record the scene construction reads.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/io/IReadFile.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using namespace viz::collada;

namespace
{

volatile u32 Sink = 0;

void touch(const c8* text)
{
    if (text)
        Sink = Sink + static_cast<u8>(text[0]);
}

void walk(const SNode& node, int depth)
{
    if (depth > 64)
        return;
    touch(node.getUID());
    touch(node.getName());
    touch(node.getUserPropertyStr());
    Sink = Sink + node.getBillboard().getMode();
    const res::vector<SInstanceEntry> instances = node.getInstances();
    for (s32 i = 0; i < instances.size(); ++i) {
        const SInstanceGeometry g = instances[i].getInstance<SInstanceGeometry>();
        touch(g.getUrl());
        const res::vector<SMaterialBinding> bindings = g.getBindings();
        for (s32 b = 0; b < bindings.size(); ++b)
            Sink = Sink + static_cast<u32>(bindings[b].getIndex());
    }
    const res::vector<SNode> children = node.getChildren();
    for (s32 i = 0; i < children.size(); ++i)
        walk(children[i], depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    CResFileManager* cache = new CResFileManager(nullptr);
    io::IReadFile* file = io::createMemoryReadFile(const_cast<uint8_t*>(data),
                                                   static_cast<s32>(size), "fuzz.bdae", false);
    if (CResFile* loaded = cache->load(file, false)) {
        CColladaDatabase db(loaded, nullptr);
        const SCollada root = db.getRoot();
        const res::vector<SVisualScene> scenes = root.getVisualScenes();
        for (s32 i = 0; i < scenes.size(); ++i) {
            const res::vector<SNode> nodes = scenes[i].getNodes();
            for (s32 n = 0; n < nodes.size(); ++n)
                walk(nodes[n], 0);
        }
        const res::vector<SMaterial> materials = root.getMaterials();
        for (s32 i = 0; i < materials.size(); ++i) {
            const SEffect effect = materials[i].getEffect();
            video::SColor color;
            if (effect.getParameter(SEffect::EP_DIFFUSE).getColor(color))
                Sink = Sink + color.color;
            const res::vector<STextureEntry> entries =
                effect.getParameter(SEffect::EP_DIFFUSE).getTextures().getEntries();
            for (s32 e = 0; e < entries.size(); ++e)
                touch(entries[e].getImage().getFileName());
        }
    }
    file->drop();
    cache->drop();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using tools::bdae::CSceneWriter;
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(CSceneWriter::write(test::quadScene(false)));
    seeds.push_back(CSceneWriter::write(test::quadScene(true)));
    seeds.push_back(CSceneWriter::write(test::richScene()));
    std::vector<uint8_t> truncated = seeds.back();
    truncated.resize(truncated.size() / 2);
    seeds.push_back(truncated);
    return seeds;
}
