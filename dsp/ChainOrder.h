#pragma once

#include <array>

namespace quaventa
{
enum class Stage
{
    buffer,
    filter,
    delay
};

/** The stage's name in lower case; its initial names it in the chain order's label. */
constexpr const char* stageName (Stage stage) noexcept
{
    switch (stage)
    {
        case Stage::buffer:
            return "buffer";
        case Stage::filter:
            return "filter";
        case Stage::delay:
            break;
    }

    return "delay";
}

inline constexpr int numChainOrders = 6;

/** The three stages of each chain order, in processing order: the engine's routing, the chain
    order's labels and the editor's panel rows all come from this one table. */
inline constexpr std::array<std::array<Stage, 3>, numChainOrders> chainOrderStages { {
    { Stage::buffer, Stage::filter, Stage::delay },
    { Stage::buffer, Stage::delay, Stage::filter },
    { Stage::filter, Stage::buffer, Stage::delay },
    { Stage::filter, Stage::delay, Stage::buffer },
    { Stage::delay, Stage::filter, Stage::buffer },
    { Stage::delay, Stage::buffer, Stage::filter },
} };
} // namespace quaventa
