#pragma once

#include <vector>

namespace quaventa
{
/** Exponential glide towards a target, rendered a block at a time. */
class OnePoleSmoother
{
public:
    OnePoleSmoother (float coefficientToUse, float initialValue) noexcept;

    /** Sizes the per-sample buffer, then resets. The glide is per sample, so the rate is not needed. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Jumps to the target, so a new preparation never glides. */
    void reset() noexcept { current = target; }

    void setTarget (float newTarget) noexcept { target = newTarget; }
    float getCurrent() const noexcept { return current; }

    /** Renders numSamples values; value k is the state before its k-th update. */
    void fill (int numSamples) noexcept;

    /** The values of the last fill. */
    const float* getValues() const noexcept { return values.data(); }

private:
    bool isSettled() const noexcept { return target + coefficient * (current - target) == current; }

    float coefficient;
    float current;
    float target;
    std::vector<float> values;
};
} // namespace quaventa
