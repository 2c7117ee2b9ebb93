#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ps/PSTestUtil.h"

using namespace viz;

// Checks size over a particle's life and at birth, calling the model directly.
TEST(PSizeModel, SizesGrowInAndFadeOut)
{
    ps::PSizeModel<ps::SParticle>* model = nullptr;
    std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
    model = dynamic_cast<ps::PSizeModel<ps::SParticle>*>(s.get());
    ASSERT_NE(model, nullptr);
    struct SCase
    {
        f32 Growth, Fade, Life, Age, Size;
    };
    // With a target of 2, age 0.5 is half grown and age 2.5 has half its fade left, so both give
    // 1. In a life of 1 the two phases overlap and the fade decides: 0.75 left gives 1.5. Times of
    // 0 skip their phase.
    const std::vector<SCase> cases = {
        {1.f, 1.f, 3.f, 0.5f, 1.f},   {1.f, 1.f, 3.f, 1.5f, 2.f}, {1.f, 1.f, 3.f, 2.5f, 1.f},
        {1.f, 1.f, 1.f, 0.25f, 1.5f}, {0.f, 0.f, 1.f, 0.f, 2.f},  {0.f, 2.f, 3.f, 2.f, 1.f},
    };
    for (const SCase& c : cases) {
        model->SizeGrowthTime = c.Growth;
        model->SizeFadeTime = c.Fade;
        ps::SParticle p;
        p.TargetSize = 2.f;
        p.Life = c.Life;
        p.Age = c.Age;
        model->applyPSize(&p);
        EXPECT_FLOAT_EQ(p.Size, c.Size) << c.Growth << " " << c.Fade << " age " << c.Age;
    }

    // Births draw their spread even without one and start at 0 when growing.
    model->TargetSize = 4.f;
    model->SizeVariation = 0.5f;
    model->SizeGrowthTime = 1.f;
    ps::SParticle born;
    model->initPSize(&born);
    EXPECT_EQ(born.Size, 0.f);
    // The first draw from the seed, 0.0538, is spread over -1 to 1, giving about 3.108.
    EXPECT_NEAR(born.TargetSize, 4.f + (-1.f + 0.0538032f * 2.f), 1e-5f);
    model->SizeVariation = 0.f;
    model->initPSize(&born);
    EXPECT_NE(s->getPRand().State, 115541394) << "a second draw was taken";
}
