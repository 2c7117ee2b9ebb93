// Loads arbitrary bytes as a ".bdae" scene file through the resource cache
// and builds its scene.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/SceneFileFuzz.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFileManager.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/ISceneNode.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using namespace viz::collada;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return test::withSceneFile(data, size, "fuzz.bdae", [](CResFileManager*, io::IReadFile* file) {
        scene::ISceneNode* root =
            CColladaDatabase::constructScene(file, true, &CColladaDatabase::DefaultFactory);
        if (!root)
            return;
        // Registering and drawing need a scene manager; the tree is walked
        // through what the game asks of it.
        root->updateAbsolutePosition(true);
        root->getSceneNodeFromUID("quadNode");
        for (u32 i = 0; i < root->getChildren().size(); ++i)
            root->getChildren()[i]->getMaterialCount();
        root->drop();
    });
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
