#pragma once

#include <cmath>

namespace quaventa
{
/** The filter's two saturations of one band value v = tanh (x): v itself, and v / sqrt (v^2 + 1),
    the algebraic one its damping term applies on top. */
template <typename Value>
struct BandSaturation
{
    Value tanh;
    Value algebraic;
};

/** Both saturations of x, for |x| <= 1 (the folded band never leaves it), without exp or a library
    call. tanh is Lambert's continued fraction cut after the term in 17, x N(x^2) / D(x^2), within
    an ulp of tanh on [-1, 1]. With v = xN / D, v / sqrt (v^2 + 1) = xN / sqrt ((xN)^2 + D^2), so
    both come from the same N and D, and their divisions run side by side. Works on doubles and on
    ChannelLanes alike. */
template <typename Value>
inline BandSaturation<Value> saturateBand (Value x) noexcept
{
    using std::sqrt;
    const Value s = x * x;
    const Value n = (((s + 990.0) * s + 135135.0) * s + 4729725.0) * s + 34459425.0;
    const Value d = ((((45.0 * s) + 13860.0) * s + 945945.0) * s + 16216200.0) * s + 34459425.0;
    const Value xn = x * n;
    return { xn / d, xn / sqrt (xn * xn + d * d) };
}
} // namespace quaventa
