/*
 * Colour animations are built from raw key bytes, turned into tracks by the database and read back
 * as four plain bytes, so that rounding and byte order show exactly. The helpers lead from
 * colorKeys through AnimationImage and colorTrack to between, which mixes the first two keys.
 * Further tests call the blending function and the shared per-type objects directly, and check
 * which dirty bits and flags a material gets when a colour is applied.
 */
#include <gtest/gtest.h>

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/animation_track/ColorTracks.h"
#include "tests/engine/collada/AnimationTestUtil.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::collada;
using namespace viz::collada::animation_track;
using test::AnimationImage;
namespace bdae = tools::bdae;

namespace
{

typedef test::Ref<CAnimationTrack> TrackRef;

// Holds a colour as it lies in memory, red first, whereas the SColor constructor takes alpha
// first. The comparison and the stream output let gtest compare such values and print them on
// failure.
struct SBytes
{
    u8 B[4];
    bool operator==(const SBytes& o) const { return std::memcmp(B, o.B, 4) == 0; }
};

// The casts are needed because a u8 would be printed as a character.
std::ostream& operator<<(std::ostream& out, const SBytes& b)
{
    return out << int(b.B[0]) << "," << int(b.B[1]) << "," << int(b.B[2]) << "," << int(b.B[3]);
}

// Spreads the key bytes over times 0, 100, 200 and so on. The four types listed take four bytes
// for a key and the others one, so eight bytes of type 21 make two keys. An empty base leaves the
// animation without a base value.
bdae::SAnimation colorKeys(int type, const std::vector<uint8_t>& keys,
                           std::vector<uint8_t> base = {})
{
    const int size = (type == 21 || type == 47 || type == 52 || type == 57) ? 4 : 1;
    std::vector<int32_t> times;
    for (size_t i = 0; i < keys.size() / size; ++i)
        times.push_back(static_cast<int32_t>(100 * i));
    bdae::SAnimation a = bdae::SAnimationLibrary::keyed("fx", type, times, keys);
    a.BaseValue = base;
    return a;
}

// The database is a temporary and is gone when the track is used; the returned reference owns the
// track.
TrackRef colorTrack(const SAnimation& anim)
{
    return TrackRef(CColladaDatabase().constructAnimation(anim));
}

// Mixes key 0 and key 1 by the fraction f. The nines in start show which bytes the track leaves
// unwritten.
SBytes between(CAnimationTrack& t, f32 f, SBytes start = {{9, 9, 9, 9}})
{
    t.getKeyBasedValue(0, 1, f, start.B);
    return start;
}

} // namespace

TEST(ColorTrack, WholeColoursInterpolateAndHoldAtTheKeys)
{
    AnimationImage image({colorKeys(21, {10, 20, 30, 40, 110, 120, 130, 140}),
                          colorKeys(57, {0, 0, 0, 0, 255, 255, 255, 255})});
    TrackRef t = colorTrack(image[0]);
    struct SCase
    {
        // Fraction between the two keys. Halfway from 10 to 110 is 60; the values 1.5 and -1 lie
        // outside and are held at the nearer key.
        f32 T;
        SBytes Expected;
    } cases[] = {{0.5f, {{60, 70, 80, 90}}},
                 {0.f, {{10, 20, 30, 40}}},
                 {1.f, {{110, 120, 130, 140}}},
                 {1.5f, {{110, 120, 130, 140}}},
                 {-1.f, {{10, 20, 30, 40}}}};
    for (const SCase& c : cases)
        EXPECT_EQ(between(*t, c.T), c.Expected) << c.T;
    // A quarter of 255 is 63.75, and the fraction is cut off, not rounded.
    EXPECT_EQ(between(*colorTrack(image[1]), 0.25f), (SBytes{{63, 63, 63, 63}}));
}

TEST(ColorTrack, ComponentsTakeTheOtherBytesFromTheBaseValue)
{
    // Type 22 drives byte 0 and type 24 byte 2. The last animation has no base value, which is the
    // case the second half of the test needs.
    AnimationImage image({colorKeys(22, {100, 200}, {1, 2, 3, 4}),
                          colorKeys(22, {0, 255}, {1, 2, 3, 4}),
                          colorKeys(22, {255, 0}, {1, 2, 3, 4}), colorKeys(24, {77, 0})});
    EXPECT_EQ(between(*colorTrack(image[0]), 0.5f), (SBytes{{150, 2, 3, 4}}));
    EXPECT_EQ(between(*colorTrack(image[1]), 0.5f).B[0], 127);
    // 127.5 becomes 127 for falling keys as well as for rising ones, so the direction makes no
    // difference.
    EXPECT_EQ(between(*colorTrack(image[2]), 0.5f).B[0], 127);
    // Without a base value the bytes beside the component stay as the caller passed them.
    SBytes own = {{9, 9, 9, 9}};
    colorTrack(image[3])->getKeyBasedValue(0, own.B);
    EXPECT_EQ(own, (SBytes{{9, 9, 77, 9}}));
    // Applied without a base value, a component keeps the material's other bytes.
    video::SMaterial material;
    material.DiffuseColor = video::SColor(40, 10, 20, 30);
    colorTrack(image[3])->applyValue(0, &material, true);
    EXPECT_EQ(material.DiffuseColor, video::SColor(40, 10, 20, 77));
}

TEST(ColorTrack, BlendsMixWholeBytes)
{
    // The output starts as 1, 2, 3, 4, so a blend that writes nothing can be told from one that
    // writes zeros.
    auto blend = [](std::vector<SBytes> values, std::vector<f32> weights) {
        SBytes out = {{1, 2, 3, 4}};
        CColorGetBlendingValueEx<CColorMaterialDiffuseApplyValueEx>::getBlendedValueEx(
            values.data(), weights.data(), static_cast<s32>(values.size()), out.B);
        return out;
    };
    const SBytes zero = {{0, 0, 0, 0}}, hundred = {{100, 100, 100, 100}};
    EXPECT_EQ(blend({zero, hundred}, {0.25f, 0.75f}), (SBytes{{75, 75, 75, 75}}));
    EXPECT_EQ(blend({zero, hundred, {{9, 9, 9, 9}}}, {0.25f, 0.75f, 0.f}),
              (SBytes{{75, 75, 75, 75}}));
    // With a weight sum of zero there is nothing to divide by; the result here is the second
    // value, unchanged.
    EXPECT_EQ(blend({zero, hundred}, {0.f, 0.f}), hundred);
    EXPECT_EQ(blend({zero, hundred}, {0.f, 1.f}), hundred);
    EXPECT_EQ(blend({zero, hundred}, {1.f, 0.f}), zero);
    // The weights need not add up to one: they are divided by their sum, so 255 at one third gives
    // 85.
    EXPECT_EQ(blend({zero, zero, {{255, 0, 0, 0}}}, {1.f, 1.f, 1.f}).B[0], 85);
    // A value of weight zero in the middle is passed over: (0 + 200) / 2 is 100, with no trace of
    // the sevens.
    EXPECT_EQ(blend({zero, {{7, 7, 7, 7}}, {{200, 100, 50, 0}}}, {1.f, 0.f, 1.f}),
              (SBytes{{100, 50, 25, 0}}));
    EXPECT_EQ(blend({}, {}), (SBytes{{1, 2, 3, 4}}));

    // No values apply nothing to the material.
    video::SMaterial material;
    // Cleared first, so that a bit found afterwards must come from the call.
    material.DirtyFlags = 0;
    IAnimationTrackEx* ex = CColladaDatabase::getAnimationTrackEx(47);
    ex->applyBlendedValue(nullptr, nullptr, 0, &material);
    EXPECT_EQ(material.DirtyFlags, 0u);
}

TEST(ColorTrack, ApplyingSetsDirtyBitsAndTheColourMaterialBit)
{
    auto apply = [](s32 type, video::SMaterial& m, video::SColor c) {
        CColladaDatabase::getAnimationTrackEx(type)->applyValue(&c, &m);
    };
    const u32 inUse = video::EMF_COLOR_MATERIAL_IN_USE;
    video::SMaterial m;
    m.setFlag(video::EMF_LIGHTING, true);
    m.setFlag(video::EMF_COLOR_MATERIAL, false);
    m.AmbientColor = video::SColor(255, 1, 1, 1);
    m.DiffuseColor = video::SColor(255, 2, 2, 2);
    // The bit is cleared by hand after the setFlag calls, to start from a known state with
    // lighting on and colour material off.
    m.Flags &= ~inUse;
    m.DirtyFlags = 0;

    // Applying the colour the material already has must leave it clean, or resting animations
    // would dirty it again and again.
    apply(57, m, m.EmissiveColor);
    apply(21, m, m.DiffuseColor);
    EXPECT_EQ(m.DirtyFlags, 0u);
    const u32 flags = m.Flags;
    apply(52, m, video::SColor(1, 2, 3, 4));
    apply(57, m, video::SColor(1, 2, 3, 4));
    EXPECT_EQ(m.Flags, flags);
    EXPECT_EQ(m.DirtyFlags, static_cast<u32>(video::EMD_OTHER));

    m.DirtyFlags = 0;
    // The diffuse colour is applied unchanged, so EMD_DIFFUSE stays clear. The call still sets
    // EMD_OTHER, and switching the in-use bit on adds EMD_TYPE_AND_FLAGS.
    apply(47, m, m.DiffuseColor);
    EXPECT_TRUE(m.Flags & inUse);
    EXPECT_EQ(m.DirtyFlags, static_cast<u32>(video::EMD_OTHER | video::EMD_TYPE_AND_FLAGS));
    m.DirtyFlags = 0;
    // With lighting on, a diffuse colour of its own takes the in-use bit away again, which counts
    // as a change of flags beside that of the colour.
    apply(21, m, video::SColor(255, 9, 9, 9));
    EXPECT_FALSE(m.Flags & inUse);
    EXPECT_EQ(m.DirtyFlags, static_cast<u32>(video::EMD_DIFFUSE | video::EMD_TYPE_AND_FLAGS));

    // Without lighting the bit stays set after type 21 too, unlike in the step before.
    m.setFlag(video::EMF_LIGHTING, false);
    for (video::SColor c : {video::SColor(1, 1, 1, 1), video::SColor(2, 3, 4, 5)}) {
        apply(47, m, c);
        EXPECT_TRUE(m.Flags & inUse);
        apply(21, m, video::SColor(7, 7, 7, 7));
        EXPECT_TRUE(m.Flags & inUse);
    }
}

// Tracks of the same type return the same object from getAnimationTrackEx, and another type
// returns a different one. Such an object must therefore hold nothing that belongs to a single
// animation.
TEST(ColorTrack, InstancesShareTheirStatelessMember)
{
    AnimationImage image({colorKeys(60, {1, 2}), colorKeys(60, {3, 4}), colorKeys(61, {3, 4})});
    TrackRef a = colorTrack(image[0]), b = colorTrack(image[1]), c = colorTrack(image[2]);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->getAnimationTrackEx(), b->getAnimationTrackEx());
    EXPECT_EQ(a->getAnimationTrackEx(), CColladaDatabase::getAnimationTrackEx(60));
    EXPECT_NE(a->getAnimationTrackEx(), c->getAnimationTrackEx());
    // The value is a whole colour of four bytes, although a key of this type stores one byte.
    EXPECT_EQ(a->getValueSize(), 4);
}
