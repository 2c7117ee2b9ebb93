/*
 * Extends ready-made scenes with keyed animation tracks. One function adds a fixed, hand-written
 * set of tracks, clips and events to the rich scene; the other multiplies the quad scene's node
 * and generates tracks by count. Tracks name their targets by string, so a name here has to match
 * the one in the scene. Both hand float keys to floatKeys, which turns them into bytes for the
 * animation library.
 */
#include "tests/support/AnimationSceneBuilder.h"

#include <string>

#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

using namespace tools::bdae;

namespace
{

SAnimation floatKeys(const std::string& target, int type, const std::vector<int32_t>& times,
                     const std::vector<float>& values)
{
    return SAnimationLibrary::keyed(target, type, times, CSceneWriter::floats(values));
}

} // namespace

SScene animatedScene()
{
    SScene s = richScene();
    s.Images.push_back({"flip", ""});
    s.Animation.AnimatedImages.push_back({2, {0, 500, 1000}, {"a.png", "b.png", "c.png"}, 0});
    SAnimationLibrary& a = s.Animation;
    // The values of a track lie key after key, so their number is the key count times the
    // components per key: the first track has 3 keys of 3 floats, the third 2 keys of 4.
    a.Animations = {
        floatKeys("quadNode", 1, {0, 500, 1000}, {0, 0, 0, 1, 2, 3, 2, 4, 6}),
        floatKeys("board", 3, {0, 1000}, {0, 5}),
        floatKeys("parent", 5, {0, 1000}, {0, 0, 0, 1, 0, 0.7071f, 0, -0.7071f}),
        floatKeys("camNode", 9, {0, 1000}, {0, 3.1f}),
        floatKeys("board", 12, {0, 1000}, {1, 2}),
        floatKeys("quadNode", 20, {0, 400, 800}, {1, 0, 1}),
        SAnimationLibrary::keyed("spot", 16, {0, 1000}, {255, 0, 0, 0, 0, 255}),
        SAnimationLibrary::keyed("redFx", 57, {0, 1000}, {255, 0, 0, 255, 0, 0, 255, 255}),
        SAnimationLibrary::keyed("texturedFx", 25, {0, 1000}, {0, 255}),
        floatKeys("texturedFx", 26, {0, 1000}, {0.f, 1.f}),
        floatKeys("texturedFx", 259, {0, 1000}, {0.f, 360.f}),
        floatKeys("emitter", 30, {0, 1000}, {0.f, 1.f}),
        floatKeys("morph", 14, {0, 1000}, {0.f, 1.f}),
        SAnimationLibrary::keyed("flip", 15, {0, 500}, SAnimationLibrary::words({0, 0}))};
    // These indices count from 0 in the list above and mean the "texturedFx" tracks of type 25 and
    // 259; a track inserted before them shifts both.
    a.Animations[8].BaseValue = {10, 20, 30, 40};
    a.Animations[10].BaseValue = CSceneWriter::floats({0.f, 0.f, 0.f, 1.f, 1.f});
    a.Clips = {{"first", 0, 500}, {"whole", 0, 1000}};
    a.Events = {{0, {"start"}}, {500, {"middle", "again"}}, {1000, {"end"}}};
    return s;
}

SScene manyAnimatedNodes(int nodes, int tracks, int keys)
{
    SScene s = quadScene();
    // The copy serves as template for each new node and has to be taken before the list is
    // cleared.
    SNode node = s.VisualScenes[0].Nodes[0];
    s.VisualScenes[0].Nodes.clear();
    // All tracks share these times. With 3 keys they are 0, 100 and 200, and the clip below ends
    // at 200; keys must be at least 1, or that end would be negative.
    std::vector<int32_t> times;
    for (int k = 0; k < keys; ++k)
        times.push_back(k * 100);
    for (int n = 0; n < nodes; ++n) {
        node.UID = "node" + std::to_string(n);
        s.VisualScenes[0].Nodes.push_back(node);
        for (int t = 0; t < tracks; ++t) {
            // Track types repeat as 1, 5, 10, so a fourth track on a node has type 1 again.
            const int kind = t % 3;
            std::vector<float> values;
            for (int k = 0; k < keys; ++k) {
                // Shifting by the track number makes tracks of the same type differ. Key 2 of
                // track 1 has v = 3 and gives 0, 0.53, 0, 0.8.
                const float v = static_cast<float>(k + t);
                if (kind == 1)
                    values.insert(values.end(), {0.f, 0.5f + 0.01f * v, 0.f, 0.8f});
                else
                    values.insert(values.end(), {v, v + 1.f, v + 2.f});
            }
            s.Animation.Animations.push_back(floatKeys(node.UID,
                                                       kind == 0   ? 1
                                                       : kind == 1 ? 5
                                                                   : 10,
                                                       times, values));
        }
    }
    s.Animation.Clips = {{"all", 0, (keys - 1) * 100}};
    return s;
}

} // namespace test
