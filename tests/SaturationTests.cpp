/*
 * Checks the numerical accuracy of the three shaping functions against hand-worked values or long
 * double references. The sweeps feed forDenseGrid's points to a lambda, which turns each result
 * into an error in ulps through ulpsFrom and keeps the largest; the bound is asserted once, after
 * the sweep. The two-lane form is instead compared with the scalar one for exact equality.
 */
#include "../dsp/BandSaturation.h"
#include "../dsp/EighthTurnSine.h"
#include "../dsp/FastTanh.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

using namespace quaventa;

TEST (FastTanh, SoftClipsToHandValuesAndMeetsFullScaleAtThree)
{
    struct Case
    {
        float x;
        double expected;
    };

    // x(x^2 + 27) / (9x^2 + 27) worked out by hand: 28/36 at 1, 62/63 at 2, 108/108 at 3.
    for (const auto& c : { Case { 0.0f, 0.0 }, Case { 0.5f, 13.625 / 29.25 }, Case { 1.0f, 7.0 / 9.0 }, Case { 2.0f, 62.0 / 63.0 },
                           Case { 3.0f, 1.0 }, Case { 3.0001f, 1.0 }, Case { 10.0f, 1.0 }, Case { 1.0e9f, 1.0 },
                           Case { std::numeric_limits<float>::infinity(), 1.0 } })
    {
        // Past 3 the formula alone climbs again, to 1270/927 or about 1.37 at 10, and gives NaN at
        // infinity, so those cases pass only if the result is held at 1.
        EXPECT_NEAR (fastTanh (c.x), c.expected, 1.0e-7) << "x = " << c.x;
        EXPECT_NEAR (fastTanh (-c.x), -c.expected, 1.0e-7) << "x = " << -c.x;
    }

    // The curve falls short of 1 by (3 - x)^3 / (9x^2 + 27), about 1e-14 here, so the tolerance
    // only has to absorb float rounding.
    EXPECT_NEAR (fastTanh (2.9999f), 1.0f, 1.0e-7) << "continuous where the curve meets full scale";
    EXPECT_NEAR (fastTanh (-2.9999f), -1.0f, 1.0e-7);
}

namespace
{
/** |value - exact| in units in the last place of the exact value, as a double holds it. */
double ulpsFrom (double value, long double exact)
{
    const auto nearest = std::abs (static_cast<double> (exact));
    // The gap to the next double above: 2^-52 for an exact value of 1, 2^-53 for 0.75.
    const auto ulp = std::nextafter (nearest, std::numeric_limits<double>::infinity()) - nearest;
    return static_cast<double> (std::abs (static_cast<long double> (value) - exact) / ulp);
}

/** Dense across [0, to], and geometric from the smallest doubles up to 1e-3. */
template <typename Check>
void forDenseGrid (double to, Check&& check)
{
    for (double x = 1.0e-300; x < 1.0e-3; x *= 1.01)
        check (x);

    for (double x = 1.0e-3; x <= to; x += 1.0 / 65536.0)
        check (x);

    // The accumulated steps need not land on the end of the range, so it is checked explicitly.
    check (to);
}
} // namespace

TEST (BandSaturation, TanhAndItsAlgebraicSaturationStayWithinAFewUlpsOnTheFoldedRange)
{
    double worstTanh = 0.0, worstAlgebraic = 0.0;

    forDenseGrid (1.0, [&] (double x)
                  {
        const auto exactTanh = std::tanh (static_cast<long double> (x));
        const auto exactAlgebraic = exactTanh / std::sqrt (exactTanh * exactTanh + 1.0L);
        const auto saturated = saturateBand (x);
        worstTanh = std::max (worstTanh, ulpsFrom (saturated.tanh, exactTanh));
        worstAlgebraic = std::max (worstAlgebraic, ulpsFrom (saturated.algebraic, exactAlgebraic));

        // Oddness must hold to the last bit, hence no tolerance. A failed ASSERT leaves only this
        // lambda, so the sweep goes on to the next x.
        const auto mirrored = saturateBand (-x);
        ASSERT_EQ (mirrored.tanh, -saturated.tanh) << "odd at x = " << x;
        ASSERT_EQ (mirrored.algebraic, -saturated.algebraic) << "odd at x = " << x; });

    // The library's own tanh strays by up to about 2 ulp here; the square and root of the second
    // saturation add about one more.
    EXPECT_LE (worstTanh, 4.0);
    EXPECT_LE (worstAlgebraic, 5.0);
    EXPECT_EQ (saturateBand (0.0).tanh, 0.0);
    EXPECT_EQ (saturateBand (0.0).algebraic, 0.0);
}

TEST (BandSaturation, BothLanesMatchTheScalarForm)
{
    for (const auto x : { -1.0, -0.7, -1.0e-9, 0.25, 0.999 })
    {
        // The lanes differ in sign and size, so swapped lanes or one lane copied to both would
        // fail.
        const auto lanes = saturateBand (ChannelLanes { x, -x / 3.0 });
        EXPECT_EQ (lanes.tanh.get (0), saturateBand (x).tanh) << x;
        EXPECT_EQ (lanes.tanh.get (1), saturateBand (-x / 3.0).tanh) << x;
        EXPECT_EQ (lanes.algebraic.get (0), saturateBand (x).algebraic) << x;
        EXPECT_EQ (lanes.algebraic.get (1), saturateBand (-x / 3.0).algebraic) << x;
    }
}

TEST (EighthTurnSine, StaysWithinAnUlpOfTheSineUpToAnEighthTurn)
{
    double worst = 0.0;
    forDenseGrid (M_PI / 4.0, [&] (double x)
                  { worst = std::max (worst, ulpsFrom (eighthTurnSine (x), std::sin (static_cast<long double> (x)))); });

    EXPECT_LE (worst, 1.0);
    EXPECT_EQ (eighthTurnSine (0.0), 0.0);
}
