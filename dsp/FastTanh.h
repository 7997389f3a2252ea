#pragma once

#include "ChannelLanes.h"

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

/** The same clipper on both channel lanes at once, lane for lane equal to the one above for
    lanes that hold floats. */
inline ChannelLanes fastTanh (ChannelLanes x) noexcept
{
    const auto squared = x * x;
    const auto curve = x * (squared + 27.0) / (9.0 * squared + 27.0);
    return xsimd::select (x < ChannelLanes (-3.0), ChannelLanes (-1.0), xsimd::select (x > ChannelLanes (3.0), ChannelLanes (1.0), curve));
}
} // namespace quaventa
