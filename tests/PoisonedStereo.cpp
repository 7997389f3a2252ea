/*
 * Prepares the clean and poisoned noise, then measures how far the two outputs of run lie apart.
 * The length must be at least 201, as sample 200 is written.
 */
#include "PoisonedStereo.h"

#include "TestSignals.h"
#include <cmath>
#include <limits>
#include <tuple>

PoisonedStereo::PoisonedStereo (int length)
    : clean { TestSignals::noise (length, 11, 0.25f), TestSignals::noise (length, 12, 0.25f) }, poisoned (clean)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    const std::tuple<int, int, float> places[] = { { 0, 10, nan }, { 0, 11, infinity }, { 1, 13, -infinity }, { 1, 200, nan } };

    for (const auto& [channel, sample, value] : places)
    {
        clean[static_cast<size_t> (channel)][static_cast<size_t> (sample)] = 0.0f;
        poisoned[static_cast<size_t> (channel)][static_cast<size_t> (sample)] = value;
    }

    // The units overwrite poisoned in place, so this copy is what still tells where the bad
    // samples were.
    input = poisoned;
}

double PoisonedStereo::largestDifference() const
{
    double largest = 0.0;

    for (size_t c = 0; c < 2; ++c)
        for (size_t n = 0; n < clean[c].size(); ++n)
            if (std::isfinite (input[c][n]))
            {
                const auto difference = std::abs (static_cast<double> (poisoned[c][n]) - clean[c][n]);
                // std::max would drop a NaN and keep the old largest, so a non-finite difference
                // counts as infinity.
                largest = std::isfinite (difference) ? std::max (largest, difference) : std::numeric_limits<double>::infinity();
            }

    return largest;
}
