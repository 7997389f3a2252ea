/*
 * Checks that the smoother approaches its target by a fixed factor per sample, whatever the rate.
 * The order of calls matters: a target set before prepare() is taken at once, one set after it is
 * glided to.
 */
#include "../dsp/OnePoleSmoother.h"
#include "UnitPreparation.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

using namespace quaventa;

TEST (OnePoleSmoother, GlidesGeometricallyAndStartsAtTargetAfterPreparation)
{
    // The smoother starts at 0.5, so a prepare() that failed to jump to the target would show at
    // once.
    OnePoleSmoother smoother (0.999f, 0.5f);
    smoother.setTarget (1.0f);
    smoother.prepare (44100.0, 64);
    smoother.fill (64);

    for (int k = 0; k < 64; ++k)
        EXPECT_EQ (smoother.getValues()[k], 1.0f) << "prepared smoother must not glide";

    smoother.setTarget (0.0f);
    smoother.fill (64);
    EXPECT_EQ (smoother.getValues()[0], 1.0f) << "value k is the state before its k-th update";

    for (int k = 1; k < 64; ++k)
        EXPECT_NEAR (smoother.getValues()[k], std::pow (0.999, k), 1.0e-5);

    const auto before = smoother.getCurrent();
    smoother.fill (0);
    EXPECT_EQ (smoother.getCurrent(), before) << "an empty block advances nothing";
}

TEST (OnePoleSmoother, GlidesPerSampleAtEveryRate)
{
    // The glide is counted in samples: 0.999 to the k-th power whatever the rate (hand values).
    for (const auto sampleRate : { 22050.0, 48000.0, 192000.0 })
    {
        OnePoleSmoother smoother (0.999f, 1.0f);
        // Value k is the state after k updates, so reading number 1000 takes a block of 1001.
        smoother.prepare (sampleRate, 1001);
        smoother.setTarget (0.0f);
        smoother.fill (1001);

        for (const auto& [k, expected] : { std::pair { 1, 0.999 }, std::pair { 100, 0.9047921 }, std::pair { 1000, 0.3676954 } })
            EXPECT_NEAR (smoother.getValues()[k], expected, 2.0e-5) << sampleRate << " Hz, sample " << k;
    }
}
