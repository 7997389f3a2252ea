/*
 * Samples a shape once at construction, so blocks later only interpolate between stored points.
 */
#include "LfoShapeTable.h"

namespace quaventa
{
LfoShapeTable::LfoShapeTable (float (*shape) (float)) noexcept
{
    for (int i = 0; i < numPoints; ++i)
    {
        const auto x = lowest + ((highest - lowest) * static_cast<float> (i)) / static_cast<float> (numPoints - 1);
        // Rounding could carry the last x just past pi, outside the cycle.
        values[static_cast<std::size_t> (i)] = shape (x < highest ? x : highest);
    }

    values[numPoints] = values[numPoints - 1];
}

void LfoShapeTable::process (const float* input, float* output, int numSamples) const noexcept
{
    // Each input is read before its output is written, so both may be one buffer.
    for (int k = 0; k < numSamples; ++k)
        output[k] = (*this) (input[k]);
}
} // namespace quaventa
