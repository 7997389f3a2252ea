#pragma once

#include <array>

namespace quaventa
{
enum class ChainOrder
{
    bufferFilterDelay = 0,
    bufferDelayFilter,
    filterBufferDelay,
    filterDelayBuffer,
    delayFilterBuffer,
    delayBufferFilter
};

enum class Stage
{
    buffer,
    filter,
    delay
};

inline constexpr int numChainOrders = 6;

/** The three stages of each chain order, in processing order. */
inline constexpr std::array<std::array<Stage, 3>, numChainOrders> chainOrderStages { {
    { Stage::buffer, Stage::filter, Stage::delay },
    { Stage::buffer, Stage::delay, Stage::filter },
    { Stage::filter, Stage::buffer, Stage::delay },
    { Stage::filter, Stage::delay, Stage::buffer },
    { Stage::delay, Stage::filter, Stage::buffer },
    { Stage::delay, Stage::buffer, Stage::filter },
} };
} // namespace quaventa
