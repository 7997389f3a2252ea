#pragma once

namespace quaventa
{
/** Rational soft clipper: odd, continuous at +-3 and exactly +-1 beyond. */
inline float fastTanh (float x) noexcept
{
    if (x < -3.0f)
        return -1.0f;

    if (x > 3.0f)
        return 1.0f;

    const double d = x;
    const double squared = d * d;
    return static_cast<float> (d * (squared + 27.0) / (9.0 * squared + 27.0));
}
} // namespace quaventa
