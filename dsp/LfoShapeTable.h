#pragma once

#include <array>
#include <cstddef>

namespace quaventa
{
/** One periodic LFO shape over a cycle x in [-pi, pi], sampled at evenly spaced points and read
    with linear interpolation between them; inputs outside the cycle read its ends. */
class LfoShapeTable
{
public:
    static constexpr int numPoints = 4096;

    /** Samples shape at numPoints points from -pi to pi. */
    explicit LfoShapeTable (float (*shape) (float)) noexcept;

    float operator() (float x) const noexcept
    {
        const auto clamped = x < lowest ? lowest : (highest < x ? highest : x);
        const auto index = scale * clamped + offset;
        const auto below = static_cast<unsigned int> (index);
        const auto fraction = index - static_cast<float> (below);
        const auto start = values[below];
        return start + fraction * (values[below + 1] - start);
    }

    /** Reads the shape at each of numSamples inputs. */
    void process (const float* input, float* output, int numSamples) const noexcept;

private:
    static constexpr float lowest = -3.14159265358979323846f;
    static constexpr float highest = 3.14159265358979323846f;
    static constexpr float scale = static_cast<float> (numPoints - 1) / (highest - lowest);
    static constexpr float offset = -lowest * scale;

    // One more than the points: the last repeats, so reading at pi has a right neighbour.
    std::array<float, numPoints + 1> values {};
};
} // namespace quaventa
