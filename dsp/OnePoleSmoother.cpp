#include "OnePoleSmoother.h"

#include <algorithm>

namespace quaventa
{
OnePoleSmoother::OnePoleSmoother (float coefficientToUse, float initialValue) noexcept
    : coefficient (coefficientToUse)
    , current (initialValue)
    , target (initialValue)
{
}

void OnePoleSmoother::prepare (int maximumBlockSize)
{
    values.assign (static_cast<size_t> (std::max (maximumBlockSize, 0)), 0.0f);
    current = target;
}

void OnePoleSmoother::fill (int numSamples) noexcept
{
    const auto count = std::min (numSamples, static_cast<int> (values.size()));

    for (int k = 0; k < count; ++k)
    {
        values[static_cast<size_t> (k)] = current;
        current = target + coefficient * (current - target);
    }
}
} // namespace quaventa
