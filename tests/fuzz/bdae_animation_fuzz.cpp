// Loads arbitrary bytes as an animated ".bdae" scene file, builds its scene
// with the animator, evaluates it at extreme times, fires its events across
// wraps and runs the stateless tracks over every animation record.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/SceneFileFuzz.h"

#include <climits>

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CSceneNodeAnimator.h"
#include "engine/collada/IAnimationTrackEx.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/ISceneNode.h"
#include "tests/support/AnimationSceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using namespace viz::collada;

namespace
{

// The resource cache loads the bytes, driveRecords samples the animation records directly through
// their tracks, and only then is the scene built and each animator on its root driven.
// driveAnimator uses one u32 clock for all its phases, so each phase starts from the time the one
// before it reached. Events fired on the way arrive in ignoreEvent, which counts those with text
// in the int passed as user data.
void ignoreEvent(const STriggeredEvent& event, void* count)
{
    if (event.Text)
        ++*static_cast<int*>(count);
}

void driveAnimator(CSceneNodeAnimator* animator)
{
    int events = 0;
    animator->setEventsCallback(&ignoreEvent, &events);
    scene::ITimelineController* timeline = animator->getTimelineCtrl();
    timeline->setLoop(true);
    const s32 clips = timeline->getClipCount();
    // Tries one before the first clip, the first, the last, one past the last and the largest
    // index. With two clips that is -1, 0, 1, 2 and INT_MAX; with none, clips - 1 is -1 again.
    for (s32 clip : {-1, 0, clips - 1, clips, INT_MAX})
        timeline->setClip(clip);
    timeline->getClipName(clips);
    u32 clock = 0;
    // The clock is unsigned and wraps by design. After the step of 1 it stands at 1407, the next
    // step takes it to 0x8000057E, adding 0x80000000 wraps it to 1406, 13 makes 1419, and the last
    // step, 0xFFFFFFFF, moves it back by one to 1418.
    for (u32 step : {0u, 7u, 400u, 999u, 1u, 0x7FFFFFFFu, 0x80000000u, 13u, 0xFFFFFFFFu}) {
        clock += step;
        animator->animateNode(nullptr, clock);
        animator->computeAnimationValues(clock + 1);
    }
    for (s32 at : {INT_MIN, -1, 0, INT_MAX}) {
        // Each jump is followed by an update at the unchanged clock and then by values 33 later,
        // so both a zero and a positive time difference follow a jump.
        timeline->jumpTo(at);
        animator->updateTime(clock);
        animator->applyAnimationValues(clock += 33);
    }
    // The scale turns negative while the clock keeps going forward, in four steps of 250.
    timeline->setScale(-3.f);
    for (int i = 0; i < 4; ++i)
        animator->applyAnimationValues(clock += 250);
    animator->InterpolationMode = 1;
    animator->BlendWeight = 0.5f;
    animator->applyAnimationValues(clock += 10);
}

// Every record through its stateless track into scratch memory the size of
// its value (never an object: objects are bound by the scene).
void driveRecords(const SCollada& root)
{
    const res::vector<SAnimation> animations = getAnimations(root);
    for (s32 i = 0; i < animations.size(); ++i) {
        IAnimationTrackEx* ex = CColladaDatabase::getAnimationTrackEx(animations[i]);
        const s32 type = animations[i].getType();
        // Types treated as objects are 20 to 26, 47 to 61 and 257 upwards. Types 46 and 256 are
        // still sampled, 47 and 257 are not. A new object type has to be added here, or its track
        // would write into the scratch bytes below.
        const bool object =
            type == 20 || (type >= 21 && type <= 26) || (type >= 47 && type <= 61) || type >= 257;
        if (!ex || object)
            continue;
        // Sixty-four bytes hold sixteen floats, a full 4x4 matrix, aligned to 16.
        alignas(16) u8 out[64] = {};
        // Starts at zero for each record and is then carried from one time to the next, so a key
        // found for one time is the starting point for a distant one.
        s32 key = 0;
        for (s32 t : {INT_MIN, -1, 0, 1, 500, INT_MAX}) {
            ex->getValue(animations[i], t, out, key, true);
            ex->getValue(animations[i], t, out, 0.5f, true);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return test::withSceneFile(
        data, size, "anim.bdae", [](CResFileManager* cache, io::IReadFile* file) {
            CResFile* res = cache->load(file, false);
            if (!res)
                return;
            CColladaDatabase database(res, nullptr);
            driveRecords(database.getRoot());
            if (scene::ISceneNode* root = database.constructScene(true)) {
                // The cast is unchecked and relies on the database attaching only
                // CSceneNodeAnimator objects to the root.
                for (u32 i = 0; i < root->getAnimators().size(); ++i)
                    driveAnimator(static_cast<CSceneNodeAnimator*>(root->getAnimators()[i]));
                // Releases the reference constructScene returned, while the database it came from
                // still exists.
                root->drop();
            }
        });
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using tools::bdae::CSceneWriter;
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(CSceneWriter::write(test::animatedScene()));
    seeds.push_back(CSceneWriter::write(test::manyAnimatedNodes(3, 4, 5)));
    std::vector<uint8_t> truncated = seeds.front();
    // Multiplies before dividing, so 100 bytes become 66. The cut lands inside the file, leaving a
    // valid beginning whose later data is gone.
    truncated.resize(truncated.size() * 2 / 3);
    seeds.push_back(truncated);
    return seeds;
}
