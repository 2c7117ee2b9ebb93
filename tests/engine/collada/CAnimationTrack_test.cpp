/*
 * Tests how animation records become values: scenes are written to bytes in memory, loaded back,
 * and sampled through tracks that the database builds from each record. Most types have two forms,
 * a track object made for one record and a shared stateless instance that is handed the record on
 * each call, and the tests hold both to the same results. The cases run from key search and
 * interpolation through applying values to materials and nodes, blending by weight, the choice of
 * class by channel type and malformed records, to lookup by target and animated image lists.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/animation_track/AnimationTracks.h"
#include "engine/collada/animation_track/CImageFileList.h"
#include "engine/collada/animation_track/CTextureTransform.h"
#include "engine/collada/animation_track/CTextureTransformEx.h"
#include "engine/core/vector3d.h"
#include "engine/io/IReadFile.h"
#include "engine/video/SLight.h"
#include "tests/engine/collada/AnimationTestUtil.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::collada;
using namespace viz::collada::animation_track;
using test::AnimationImage;
using test::keyedFloats;
using test::readAs;
namespace bdae = tools::bdae;

namespace
{

typedef test::Ref<CAnimationTrack> TrackRef;

// Builds the track object for one record through a temporary database that has no file. The result
// is null when the record cannot be used. Callers keep the AnimationImage alive for as long as
// they sample the track.
TrackRef track(const SAnimation& anim)
{
    return TrackRef(CColladaDatabase().constructAnimation(anim));
}

// Positions (0, 0, 0), (10, 20, 30), (20, 40, 60) at 0, 100 and 200 ms.
bdae::SAnimation threeKeys(int interpolation = 1)
{
    return keyedFloats(1, {0, 100, 200}, {0, 0, 0, 10, 20, 30, 20, 40, 60}, interpolation);
}

// Samples a three-component track. The components start at -1 and the key at -7, values the tests
// do not expect, so an output that getValue leaves unwritten shows up as a mismatch.
core::vector3df at(CAnimationTrack& t, s32 ms, bool interp, s32* key = nullptr)
{
    f32 v[3] = {-1.f, -1.f, -1.f};
    s32 k = -7;
    t.getValue(ms, v, k, interp);
    if (key)
        *key = k;
    return core::vector3df(v[0], v[1], v[2]);
}

// For unit quaternions a magnitude of 1 means the same rotation, since q and -q turn alike. The
// product of a quaternion with itself is its squared length.
f32 quatDot(const f32* a, const f32* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

} // namespace

TEST(AnimationTrack, KeysBeforeAtBetweenAndAfter)
{
    AnimationImage image({threeKeys(), threeKeys(0)});
    TrackRef linear = track(image[0]);
    TrackRef stepped = track(image[1]);
    ASSERT_TRUE(linear && stepped);
    // The key is the last one at or before the time, held at the first and last key outside the
    // range. Linear sampling moves on from there: at 199 ms X is 10 + 10 * 0.99 = 19.9. With
    // Interp false, or with a stepped sampler even when Interp is true, the value stays at that
    // key, so 150 ms gives 10.
    struct SCase
    {
        s32 Time;
        bool Interp;
        bool Stepped;
        f32 X;
        s32 Key;
    } cases[] = {
        {-50, true, false, 0.f, 0},   {0, true, false, 0.f, 0},     {50, true, false, 5.f, 0},
        {100, true, false, 10.f, 1},  {150, true, false, 15.f, 1},  {199, true, false, 19.9f, 1},
        {200, true, false, 20.f, 2},  {5000, true, false, 20.f, 2}, {50, false, false, 0.f, 0},
        {150, false, false, 10.f, 1}, {50, true, true, 0.f, 0},     {150, true, true, 10.f, 1},
        {250, true, true, 20.f, 2},
    };
    for (const SCase& c : cases) {
        s32 key = -1;
        const core::vector3df v = at(c.Stepped ? *stepped : *linear, c.Time, c.Interp, &key);
        EXPECT_NEAR(v.X, c.X, 1e-4f) << c.Time;
        // Each key has Z equal to three times X, and linear interpolation keeps that ratio.
        EXPECT_NEAR(v.Z, 3.f * c.X, 1e-3f) << c.Time;
        EXPECT_EQ(key, c.Key) << c.Time;
    }
}

TEST(AnimationTrack, StatelessTwinComputesTheSameValues)
{
    AnimationImage image({threeKeys()});
    TrackRef t = track(image[0]);
    IAnimationTrackEx* ex = CColladaDatabase::getAnimationTrackEx(image[0]);
    ASSERT_EQ(ex, &CPositionEx::s_Instance);
    for (s32 ms : {-10, 0, 50, 120, 200, 900}) {
        f32 a[3], b[3];
        s32 ka = -1, kb = -1;
        t->getValue(ms, a, ka, true);
        ex->getValue(image[0], ms, b, kb, true);
        // Compared bit by bit, without a tolerance, so both forms have to arrive at identical
        // floats.
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << ms;
        EXPECT_EQ(ka, kb) << ms;
    }
}

TEST(AnimationTrack, OddKeysStayInBoundsAndWriteNothingWithoutKeys)
{
    bdae::SAnimation empty = keyedFloats(1, {}, {});
    bdae::SAnimation negative = threeKeys();
    // Only the count of the time source is changed; its data stays in place.
    negative.Sources[0].Count = -3;
    // Equal times give a zero span; descending times are still searched safely.
    bdae::SAnimation equal = keyedFloats(1, {100, 100, 300}, {1, 1, 1, 2, 2, 2, 3, 3, 3});
    bdae::SAnimation unsorted =
        keyedFloats(1, {300, 0, 200, 100}, {3, 3, 3, 0, 0, 0, 2, 2, 2, 1, 1, 1});
    bdae::SAnimation single = keyedFloats(1, {400}, {7, 8, 9});
    // Tangents are never read, whatever their indices.
    single.Samplers[0].InTangent = 9999;
    single.Samplers[0].OutTangent = -77;
    AnimationImage image({empty, negative, equal, unsorted, single});
    // An empty or negative count still yields a track, but neither call may write, so the key of
    // 42 and the components of -1 must survive.
    for (s32 i : {0, 1}) {
        TrackRef t = track(image[i]);
        ASSERT_TRUE(t) << i;
        s32 key = 42;
        f32 v[3] = {-1.f, -1.f, -1.f};
        t->getValue(100, v, key, true);
        t->applyValue(100, v, key, 0.5f, true);
        EXPECT_EQ(key, 42);
        EXPECT_EQ(v[0], -1.f);
    }
    TrackRef equalTrack = track(image[2]);
    // 50 ms lies before the first key, so the first key's value of 1 is held.
    EXPECT_EQ(at(*equalTrack, 50, true).X, 1.f);
    TrackRef unsortedTrack = track(image[3]);
    // No exact value is expected from unordered times. The key must be a valid index from 0 to 3,
    // and X must stay within the stored 0 to 3, which rules out extrapolation.
    for (s32 ms = -100; ms <= 400; ms += 25) {
        s32 key = -1;
        const core::vector3df v = at(*unsortedTrack, ms, true, &key);
        EXPECT_GE(key, 0);
        EXPECT_LT(key, 4);
        EXPECT_GE(v.X, 0.f);
        EXPECT_LE(v.X, 3.f);
    }
    TrackRef singleTrack = track(image[4]);
    // A single key holds its value at any time, before or after its own.
    for (s32 ms : {-1000, 0, 400, 100000})
        EXPECT_EQ(at(*singleTrack, ms, true), core::vector3df(7.f, 8.f, 9.f));
}

TEST(AnimationTrack, ComponentsRotationsAndColoursFollowTheirKinds)
{
    // Sine and cosine of 45 degrees, which are the non-zero components of a quarter-turn
    // quaternion.
    const f32 h = std::sqrt(0.5f);
    bdae::SAnimation x = keyedFloats(2, {0, 100}, {0.f, 10.f});
    // From the identity a quarter turn about Y stored negated: the short way
    // passes the eighth turn.
    bdae::SAnimation turn = keyedFloats(5, {0, 100}, {0, 0, 0, 1, 0, -h, 0, -h});
    // Scales (0, 0.01, 0, 1) to unit length. Rotations this close make the sine in a spherical
    // interpolation almost zero, so the midpoint must still come out with unit length and a Y of
    // about 0.005.
    const f32 n = 1.f / std::sqrt(1.f + 0.01f * 0.01f);
    bdae::SAnimation near = keyedFloats(5, {0, 100}, {0, 0, 0, 1, 0, 0.01f * n, 0, n});
    bdae::SAnimation angle = keyedFloats(9, {0}, {3.14159265f / 2.f});
    bdae::SAnimation light =
        bdae::SAnimationLibrary::keyed("l", 16, {0, 100}, {255, 128, 0, 0, 0, 255});
    AnimationImage image({x, turn, near, angle, light});

    // This type animates X alone, so Y and Z must keep the 2 and 3 they start with.
    f32 v[3] = {1.f, 2.f, 3.f};
    track(image[0])->getValue(50, v, true);
    EXPECT_EQ(core::vector3df(v[0], v[1], v[2]), core::vector3df(5.f, 2.f, 3.f));
    // The extra weight mixes the sample with what v already holds: half of 10 plus half of the 5
    // left by the previous call is 7.5.
    track(image[0])->getValue(100, v, 0.5f, true);
    EXPECT_FLOAT_EQ(v[0], 7.5f);

    f32 q[4];
    track(image[1])->getValue(50, q, true);
    // Quaternions store half the angle, so an eighth turn of 45 degrees uses the sine and cosine
    // of pi / 8.
    const f32 eighth[4] = {0.f, std::sin(3.14159265f / 8.f), 0.f, std::cos(3.14159265f / 8.f)};
    EXPECT_NEAR(std::fabs(quatDot(q, eighth)), 1.f, 1e-5f);

    track(image[2])->getValue(50, q, true);
    EXPECT_NEAR(quatDot(q, q), 1.f, 1e-6f);
    EXPECT_NEAR(q[1], 0.005f, 1e-4f);

    // The record holds only an angle, in radians. The identity has no axis of its own, and the
    // result turns about Y.
    f32 identity[4] = {0.f, 0.f, 0.f, 1.f};
    track(image[3])->applyValue(0, identity, true);
    EXPECT_NEAR(identity[1], h, 1e-6f);
    EXPECT_NEAR(identity[3], h, 1e-6f);
    // A quaternion that already has an axis keeps it and has its angle replaced: 0.6 radians about
    // X becomes a quarter turn about X.
    f32 aboutX[4] = {std::sin(0.3f), 0.f, 0.f, std::cos(0.3f)};
    track(image[3])->applyValue(0, aboutX, true);
    EXPECT_NEAR(aboutX[0], h, 1e-6f);
    EXPECT_NEAR(aboutX[1], 0.f, 1e-6f);

    // The keys hold byte colours without alpha, so 128 becomes 128 / 255 and the alpha of 0.25
    // must survive.
    video::SColorf color(0.f, 0.f, 0.f, 0.25f);
    track(image[4])->applyValue(0, &color, true);
    EXPECT_FLOAT_EQ(color.r, 1.f);
    EXPECT_FLOAT_EQ(color.g, 128.f / 255.f);
    EXPECT_FLOAT_EQ(color.b, 0.f);
    EXPECT_FLOAT_EQ(color.a, 0.25f);
    // Halfway from 255 to 0 must be exactly 0.5. Rounding to a whole byte first would give 127 /
    // 255 or 128 / 255 and miss it.
    track(image[4])->applyValue(50, &color, true);
    EXPECT_FLOAT_EQ(color.r, 0.5f);
    EXPECT_FLOAT_EQ(color.b, 0.5f);
}

TEST(AnimationTrack, VisibilityAndTransparencyChangeTheirObjects)
{
    // Visibility does not interpolate, so the node is still hidden at 99 ms although Interp is
    // true. A value just short of 1, here 0.999, also hides it.
    bdae::SAnimation visibility = keyedFloats(20, {0, 100, 200}, {0.f, 1.f, 0.999f});
    bdae::SAnimation transparency = keyedFloats(26, {0, 100}, {0.f, 1.f});
    bdae::SAnimation nan = keyedFloats(26, {0}, {std::nanf("")});
    AnimationImage image({visibility, transparency, nan});

    test::Ref<test::TestSceneNode> node(new test::TestSceneNode());
    TrackRef shows = track(image[0]);
    for (auto c : {std::make_pair(0, false),
                   {50, false},
                   {99, false},
                   {100, true},
                   {150, true},
                   {200, false},
                   {999, false}}) {
        shows->applyValue(c.first, node.get(), true);
        EXPECT_EQ(node->isVisible(), c.second) << c.first;
    }

    video::SMaterial material;
    // Cleared so that the bit tested below can only come from applyValue.
    material.DirtyFlags = 0;
    TrackRef alpha = track(image[1]);
    alpha->applyValue(50, &material, true);
    // Halfway between 0 and 1 is 127.5 on the byte scale, and the fraction is cut off.
    EXPECT_EQ(material.DiffuseColor.getAlpha(), 127u);
    EXPECT_TRUE(material.DirtyFlags & video::EMD_DIFFUSE);
    material.DirtyFlags = 0;
    // getValue writes to the material without marking it dirty, whereas applyValue sets the
    // diffuse bit.
    alpha->getValue(50, &material, true);
    EXPECT_EQ(material.DirtyFlags, 0u);
    // A NaN key must end as alpha 0. The material still holds 127 here, so the 0 proves that a
    // value was written.
    track(image[2])->applyValue(0, &material, true);
    EXPECT_EQ(material.DiffuseColor.getAlpha(), 0u);

    // The stateless copy goes through the material's assignment.
    video::SMaterial copy;
    CTransparencyEx::Instance.applyValue(&material, &copy);
    EXPECT_EQ(copy.DiffuseColor, material.DiffuseColor);
}

TEST(AnimationTrack, TextureTransformBuildsTheLayerMatrix)
{
    bdae::SAnimation rotation = keyedFloats(259, {0}, {90.f});
    // The record animates one component, and these five floats supply the others: zeros in the
    // first three places and a scale of 1 in the last two.
    rotation.BaseValue = bdae::CSceneWriter::floats({0.f, 0.f, 0.f, 1.f, 1.f});
    bdae::SAnimation noBase = keyedFloats(257, {0, 100}, {0.f, 1.f});
    noBase.Channels.push_back({"n", 260, 0});
    // Interpolation 1, times from source 2, values from source 3 and no tangents. The two sources
    // pushed below take those indices, because keyedFloats has already filled 0 and 1.
    noBase.Samplers.push_back({1, 2, 3, -1, -1});
    noBase.Sources.push_back({1, bdae::SAnimationLibrary::words({0})});
    noBase.Sources.push_back({1, bdae::CSceneWriter::floats({2.f})});
    AnimationImage image({rotation, noBase});

    video::SMaterial material;
    TrackRef t = track(image[0]);
    s32 key = 5;
    t->applyValue(0, &material, key, true);
    ASSERT_NE(material.TextureLayer[0].TextureMatrix, nullptr);
    EXPECT_NEAR((*material.TextureLayer[0].TextureMatrix)[8], 1.f, 1e-5f);
    EXPECT_NEAR((*material.TextureLayer[0].TextureMatrix)[9], 0.f, 1e-5f);
    EXPECT_TRUE(material.DirtyFlags & video::EMD_TEXTURE_MATRIX);
    // This kind of track leaves the caller's key alone, so no key can be read from it.
    EXPECT_EQ(key, 5);

    // Without a base value the other components start from the identity.
    f32 value[5];
    CTextureTransformEx::s_Instance.getValue(image[1], 50, value, key, true);
    // Component 0 is halfway from 0 to 1 and component 3 comes from the second channel's single
    // key. Components 1 and 4 have no channel and take the identity's 0 and 1.
    EXPECT_FLOAT_EQ(value[0], 0.5f);
    EXPECT_FLOAT_EQ(value[1], 0.f);
    EXPECT_FLOAT_EQ(value[3], 2.f);
    EXPECT_FLOAT_EQ(value[4], 1.f);
}

TEST(AnimationTrack, TwoClipsBlendByWeight)
{
    // One track holding two clips: 0..1000 ms rises to 100, 1000..2000 ms
    // stays at 0.
    AnimationImage image(
        {keyedFloats(1, {0, 1000, 1001, 2000}, {0, 0, 0, 100, 100, 100, 0, 0, 0, 0, 0, 0})});
    TrackRef t = track(image[0]);
    f32 values[6];
    // The samples are packed one after the other, three floats each, as getBlendedValue expects.
    // 500 ms is halfway up the first clip and gives 50, while 1500 ms lies between two zero keys.
    t->getValue(500, values, true);
    t->getValue(1500, values + 3, true);
    ASSERT_FLOAT_EQ(values[0], 50.f);
    ASSERT_FLOAT_EQ(values[3], 0.f);
    struct SCase
    {
        // The weights are divided by their sum and need not add up to 1. With 1 and 1 the result
        // is (50 + 0) / 2 = 25, and with 0.5 and 0 it is the full 50.
        f32 W0, W1, X;
    } cases[] = {{0.25f, 0.75f, 12.5f}, {0.f, 0.5f, 0.f}, {0.5f, 0.f, 50.f}, {1.f, 1.f, 25.f}};
    for (const SCase& c : cases) {
        f32 weights[2] = {c.W0, c.W1};
        f32 out[3] = {-1.f, -1.f, -1.f};
        t->getBlendedValue(values, weights, 2, out);
        EXPECT_FLOAT_EQ(out[0], c.X) << c.W0 << " " << c.W1;
        // A third value of weight 0 changes nothing.
        f32 three[9] = {values[0], values[1], values[2], values[3], values[4], values[5], 9, 9, 9};
        f32 weights3[3] = {c.W0, c.W1, 0.f};
        if (c.W0 != 0.f) {
            t->getBlendedValue(three, weights3, 3, out);
            EXPECT_FLOAT_EQ(out[0], c.X);
        }
    }
    f32 weights[2] = {0.25f, 0.75f};
    f32 out[3] = {10.f, 10.f, 10.f};
    // The last argument mixes the blend with the previous content of out, half and half, which
    // gives 6.25 + 5 = 11.25.
    t->getBlendedValue(values, weights, 2, out, 0.5f);
    EXPECT_FLOAT_EQ(out[0], 0.5f * 12.5f + 0.5f * 10.f);
    // No values: the plain form writes nothing.
    t->getBlendedValue(values, weights, 0, out);
    // Still the 11.25 from the call before.
    EXPECT_FLOAT_EQ(out[0], 11.25f);
}

TEST(AnimationTrack, BlendsOfEveryKind)
{
    // Vector parameters skip zero weights, so all-zero weights divide by nothing.
    f32 vectors[6] = {1, 2, 3, 4, 5, 6};
    f32 zero[2] = {0.f, 0.f};
    f32 out[5] = {};
    CVector3dEx::s_Instance.getBlendedValue(vectors, zero, 2, out);
    // With no usable weight the first vector is returned. Since out starts zeroed, the 1 shows
    // that it was written.
    EXPECT_EQ(out[0], 1.f);
    EXPECT_FALSE(std::isnan(out[1]));

    // Quaternions: no non-zero weight gives the identity.
    f32 quats[12] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    f32 none[3] = {0.f, 0.f, 0.f};
    CQuaternionEx::s_Instance.getBlendedValue(quats, none, 3, out);
    EXPECT_EQ(out[3], 1.f);

    f32 floats[2] = {2.f, 10.f};
    f32 w[2] = {0.5f, 0.25f};
    // Unlike the vector blend, this is a plain weighted sum: 2 * 0.5 + 10 * 0.25 = 3.5, although
    // the weights add up to 0.75.
    CFloatEx::s_Instance.getBlendedValue(floats, w, 2, out);
    EXPECT_FLOAT_EQ(out[0], 3.5f);

    // The texture-transform blend keeps its input; one value of full weight
    // comes back as it was.
    f32 transforms[5] = {0.25f, 0.5f, 30.f, 2.f, 3.f};
    f32 full[1] = {1.f};
    CTextureTransformEx::s_Instance.getBlendedValue(transforms, full, 1, out);
    EXPECT_EQ(transforms[3], 2.f);
    for (int c = 0; c < 5; ++c)
        EXPECT_FLOAT_EQ(out[c], transforms[c]);
    // A count of 0 writes the identity here, where the plain form leaves its output alone. The
    // scale of 2 and the angle of 30 from the previous call must be replaced by 1 and 0.
    CTextureTransformEx::s_Instance.getBlendedValue(transforms, full, 0, out);
    EXPECT_EQ(out[3], 1.f);
    EXPECT_EQ(out[2], 0.f);
}

TEST(AnimationTrack, ChannelTypesChooseTheirClasses)
{
    // One animation for each type from 0 to 300, so that an index into the image is also the
    // channel type and the gaps between the supported ranges are tested too.
    std::vector<bdae::SAnimation> all;
    for (int type = 0; type <= 300; ++type)
        all.push_back(keyedFloats(type, {0}, {1, 1, 1, 1}));
    AnimationImage image(all);
    auto hasInstance = [](int t) {
        return (t >= 1 && t <= 5) || (t >= 9 && t <= 14) || t == 16 || (t >= 20 && t <= 26) ||
               (t >= 28 && t <= 61) || (t >= 257 && t <= 261);
    };
    // Types 11 to 13 get a track object but have no shared stateless instance.
    auto hasShared = [&](int t) { return hasInstance(t) && !(t >= 11 && t <= 13); };
    for (int type = 0; type <= 300; ++type) {
        TrackRef t = track(image[type]);
        IAnimationTrackEx* ex = CColladaDatabase::getAnimationTrackEx(image[type]);
        EXPECT_EQ(t != nullptr, hasInstance(type)) << type;
        EXPECT_EQ(ex != nullptr, hasShared(type)) << type;
        // Looking up by the whole record and by its channel alone must agree, including where both
        // are null.
        EXPECT_EQ(ex, CColladaDatabase::getAnimationTrackEx(image[type].getChannel())) << type;
        // Type 10 is left out because its two forms differ: the track reports the position
        // instance while the direct lookup gives the general vector one, as the checks below pin
        // down.
        if (t && ex && type != 10) {
            EXPECT_EQ(t->getAnimationTrackEx(), ex) << type;
        }
    }
    EXPECT_TRUE(dynamic_cast<CPositionY*>(track(image[12]).get()));
    EXPECT_TRUE(dynamic_cast<CPosition*>(track(image[10]).get()));
    EXPECT_EQ(track(image[10])->getAnimationTrackEx(), &CPositionEx::s_Instance);
    EXPECT_EQ(CColladaDatabase::getAnimationTrackEx(image[10]), &CVector3dEx::s_Instance);
    EXPECT_TRUE(dynamic_cast<CVector3d*>(track(image[33]).get()));
    EXPECT_TRUE(dynamic_cast<CFloat*>(track(image[34]).get()));
    EXPECT_TRUE(dynamic_cast<CTextureTransform*>(track(image[258]).get()));
    // A default record refers to no data and must give null.
    EXPECT_EQ(CColladaDatabase::getAnimationTrackEx(SAnimation()), nullptr);
}

// Each record breaks one thing that sampling relies on, and construction has to refuse it, because
// a track that was built would read outside the data.
TEST(AnimationTrack, IncompleteRecordsGetNoTrack)
{
    bdae::SAnimation noSampler = threeKeys();
    noSampler.Samplers.clear();
    bdae::SAnimation noChannel = threeKeys();
    noChannel.Channels.clear();
    bdae::SAnimation badIndex = threeKeys();
    // Far beyond the two sources that the record has.
    badIndex.Samplers[0].Output = 5000;
    bdae::SAnimation shortOutput = threeKeys();
    shortOutput.Sources[1].Data.clear();
    bdae::SAnimation longCount = threeKeys();
    // At four bytes a key this count needs exactly 2^32 bytes, which wraps to 0 in 32 bits, so a
    // size check done in 32-bit arithmetic would let it pass.
    longCount.Sources[0].Count = 0x40000000;
    bdae::SAnimation shortTransform = keyedFloats(257, {0}, {1.f});
    shortTransform.Channels.push_back({"n", 258, 0});
    // The second sampler takes its values from source 9, which does not exist. One bad channel is
    // enough to refuse the whole transform, even though the first is complete.
    shortTransform.Samplers.push_back({1, 0, 9, -1, -1});
    AnimationImage image({noSampler, noChannel, badIndex, shortOutput, longCount, shortTransform});
    for (s32 i = 0; i < 6; ++i)
        EXPECT_EQ(track(image[i]), nullptr) << i;
}

TEST(AnimationTrack, AnimationsAreFoundByTargetAndType)
{
    bdae::SAnimation alpha0 = keyedFloats(25, {0}, {1.f});
    bdae::SAnimation alpha1 = alpha0;
    alpha1.Channels[0].SubIndex = 1;
    std::vector<uint8_t> bytes = bdae::CSceneWriter::write(AnimationImage::sceneOf(
        {threeKeys(), keyedFloats(9, {0}, {1.f}), keyedFloats(258, {0}, {1.f}), alpha0, alpha1}));
    test::Ref<CResFile> file = test::resFile(bytes);
    CColladaDatabase database(file.get(), nullptr);
    const res::vector<SAnimation> all = getAnimations(database.getRoot());
    // Related types find each other's record: 2 and 4 find the position of type 1, 5 finds the
    // angle of type 9, and 256 finds type 258. The sub-index is ignored for positions, where 9
    // still matches, but separates the two records of type 25. An index of -1 means nothing was
    // found, as with an unknown target, type 0 or a null target.
    struct SCase
    {
        const char* Target;
        s32 Type, Sub, Index;
    } cases[] = {{"n", 2, 0, 0},   {"n", 4, 9, 0},  {"n", 5, 0, 1},   {"n", 9, 0, 1},
                 {"n", 256, 0, 2}, {"n", 25, 0, 3}, {"n", 25, 1, 4},  {"n", 25, 2, -1},
                 {"m", 1, 0, -1},  {"n", 0, 0, -1}, {"n", -1, 0, -1}, {nullptr, 1, 0, -1}};
    for (const SCase& c : cases)
        EXPECT_EQ(all.indexOf(database.getAnimation(c.Target, c.Type, c.Sub)), c.Index)
            << c.Type << " " << c.Sub;
}

TEST(AnimationTrack, ImageFileListLoopsOverItsFrames)
{
    bdae::SScene s;
    s.Images.push_back({"flip", ""});
    s.Images.push_back({"still", ""});
    s.Animation.AnimatedImages.push_back({0, {0, 100, 200}, {"a.png", "b.png", "c.png"}, 0});
    s.Animation.AnimatedImages.push_back({1, {0}, {"a.png"}, 0});
    std::vector<uint8_t> bytes = bdae::CSceneWriter::write(s);
    test::Ref<CResFile> file = test::resFile(bytes);
    test::TestTexture a("a"), b("b"), c("c");
    file->setFrameTexture(0, 0, &a);
    file->setFrameTexture(0, 1, &b);
    file->setFrameTexture(0, 2, &c);
    file->setFrameTexture(1, 0, &a);
    const SImage image = file->getRoot().getImages()[0];
    ASSERT_TRUE(image.isAnimated());
    CImageFileList frames(getImageFrames(image).getAnimation(), file.get(), 0);
    // The cycle lasts until the last key's time.
    EXPECT_EQ(frames.getCycleLength(), 200);
    video::ITexture* shown = nullptr;
    frames.getValue(150, &shown, true);
    EXPECT_EQ(shown, &b);
    // Times past the cycle wrap round: 250 becomes 50 and shows the first frame, and 399 below
    // becomes 199, just short of the third. A negative time such as -150 also shows the first
    // frame.
    frames.getValue(250, &shown);
    EXPECT_EQ(shown, &a);
    frames.getValue(-150, &shown);
    EXPECT_EQ(shown, &a);
    frames.getValue(399, &shown);
    EXPECT_EQ(shown, &b);
    // The end of the cycle itself is not wrapped to 0, otherwise the last frame would never be
    // seen here.
    frames.getValue(200, &shown, true);
    EXPECT_EQ(shown, &c);
    EXPECT_EQ(frames.getAnimationTrackEx(), nullptr);

    // A cycle of 0 does not wrap.
    CImageFileList still(getImageFrames(file->getRoot().getImages()[1]).getAnimation(), file.get(),
                         1);
    // The only key is at 0, so taking a remainder by the cycle length would divide by zero.
    EXPECT_EQ(still.getCycleLength(), 0);
    still.getValue(500, &shown);
    EXPECT_EQ(shown, &a);
    // The textures are declared after the file and destroyed before it, so the file has to let go
    // of them while they still exist.
    file->releaseTextures();
}
