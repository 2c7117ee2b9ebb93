#pragma once

#include <cstring>
#include <vector>

#include "engine/collada/CAnimationLoader.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/SAnimation.h"
#include "engine/collada/SCollada.h"
#include "engine/io/IReadFile.h"
#include "engine/res/File.h"
#include "tests/support/Ref.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

namespace bdae = tools::bdae;

//! A written scene loaded in memory without a cache, its animation records
//! completed as the first load completes them.
class AnimationImage
{
public:
    explicit AnimationImage(const bdae::SScene& scene) : Bytes(bdae::CSceneWriter::write(scene))
    {
        Image.setImage(Bytes.data(), static_cast<viz::u32>(Bytes.size()));
        Image.Init();
        Root = viz::collada::SCollada(Image.getImage(), Image.getSize(), Image.getRootOffset());
        viz::collada::CAnimationLoader::completeRecords(Root, "test");
    }
    //! Only the animations of a scene.
    explicit AnimationImage(const std::vector<bdae::SAnimation>& animations)
        : AnimationImage(sceneOf(animations))
    {}

    viz::collada::SAnimation operator[](viz::s32 i) const
    {
        return viz::collada::getAnimations(Root)[i];
    }

    static bdae::SScene sceneOf(const std::vector<bdae::SAnimation>& animations)
    {
        bdae::SScene s;
        s.Animation.Animations = animations;
        return s;
    }

    std::vector<uint8_t> Bytes;
    viz::res::File Image;
    viz::collada::SCollada Root;
};

//! A one-sampler animation of floats.
inline bdae::SAnimation keyedFloats(int type, const std::vector<int32_t>& times,
                                    const std::vector<float>& values, int interpolation = 1,
                                    const char* target = "n")
{
    return bdae::SAnimationLibrary::keyed(target, type, times, bdae::CSceneWriter::floats(values),
                                          interpolation);
}

//! A file of the cache's kind over written bytes, without the cache; the
//! bytes must outlive it.
inline Ref<viz::collada::CResFile> resFile(std::vector<uint8_t>& bytes)
{
    viz::io::IReadFile* memory = viz::io::createMemoryReadFile(
        bytes.data(), static_cast<viz::s32>(bytes.size()), "anim.bdae", false);
    Ref<viz::collada::CResFile> file(new viz::collada::CResFile("anim.bdae", memory, false));
    memory->drop();
    viz::collada::CAnimationLoader::completeRecords(file->getRoot(), "anim.bdae");
    return file;
}

template <class T> T readAs(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

} // namespace test
