#include "DelayLine.h"

#include "FastTanh.h"
#include <algorithm>
#include <cmath>

namespace quaventa
{
void DelayLine::prepare (float newSampleRate)
{
    currentTimeMs = targetTimeMs;
    sampleRate = newSampleRate;
    buffer.assign (static_cast<size_t> (2.0 * sampleRate), 0.0f);
    writeIndex = 0;
}

float DelayLine::process (float sample, const DelaySettings& settings, float lfo) noexcept
{
    const auto capacity = static_cast<int> (buffer.size());

    if (capacity == 0)
        return sample;

    targetTimeMs = settings.timeMs;
    const auto timeMs = currentTimeMs;
    currentTimeMs = targetTimeMs + coefficient * (currentTimeMs - targetTimeMs);

    auto delaySamples = static_cast<float> (timeMs * 0.001 * sampleRate);
    delaySamples = settings.timeModDepth * std::clamp (lfo, -1.0f, 1.0f) * delaySamples + delaySamples;
    delaySamples = std::clamp (delaySamples, 1.0f, static_cast<float> (2.0 * sampleRate));

    auto readPosition = static_cast<float> (writeIndex) - delaySamples;

    while (readPosition < 0.0f)
        readPosition += static_cast<float> (capacity);

    // The position is never negative here, so truncation is the floor; rounding can land it on
    // the capacity itself, which is the buffer's start.
    const auto whole = static_cast<int> (readPosition);
    const auto fraction = readPosition - static_cast<float> (whole);
    const auto index = whole >= capacity ? whole - capacity : whole;
    const auto current = buffer[static_cast<size_t> (index)];
    const auto next = buffer[static_cast<size_t> (index + 1 < capacity ? index + 1 : 0)];
    const auto delayed = current + (next - current) * fraction;

    // A non-finite input must not poison the loop; it is heard dry but never stored.
    const auto input = std::isfinite (sample) ? sample : 0.0f;
    buffer[static_cast<size_t> (writeIndex)] = fastTanh (input + settings.feedback * 0.96f * delayed);

    if (++writeIndex >= capacity)
        writeIndex = 0;

    return sample + settings.mix * (delayed - sample);
}
} // namespace quaventa
