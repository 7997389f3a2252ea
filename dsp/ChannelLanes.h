#pragma once

#include <xsimd/xsimd.hpp>

namespace quaventa
{
/** Two doubles processed at once, one lane per channel: SSE2 on any x86-64 processor, NEON on
    64-bit ARM. Both channels share every setting, so their serial chains run side by side. */
using ChannelLanes = xsimd::make_sized_batch_t<double, 2>;

inline constexpr int numLanes = 2;

inline ChannelLanes lanesOf (float left, float right) noexcept
{
    return ChannelLanes { static_cast<double> (left), static_cast<double> (right) };
}

/** Lane 0 and lane 1 as floats. */
inline void storeLanes (ChannelLanes lanes, float& left, float& right) noexcept
{
    alignas (16) double values[numLanes];
    lanes.store_aligned (values);
    left = static_cast<float> (values[0]);
    right = static_cast<float> (values[1]);
}
} // namespace quaventa
