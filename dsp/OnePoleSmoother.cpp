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

void OnePoleSmoother::prepare (double, int maximumBlockSize)
{
    values.assign (static_cast<size_t> (std::max (maximumBlockSize, 0)), 0.0f);
    reset();
}

void OnePoleSmoother::fill (int numSamples) noexcept
{
    const auto count = std::min (numSamples, static_cast<int> (values.size()));
    // Once an update leaves the value where it is, every later update does too.
    if (isSettled())
    {
        std::fill (values.begin(), values.begin() + std::max (count, 0), current);
        return;
    }

    // A local value, which the stores into the buffer cannot overwrite, keeps the glide in a register.
    auto value = current;

    for (int k = 0; k < count; ++k)
    {
        values[static_cast<size_t> (k)] = value;
        value = target + coefficient * (value - target);
    }

    current = value;
}
} // namespace quaventa
