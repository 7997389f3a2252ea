#include "StutterBuffer.h"

#include <algorithm>
#include <cmath>
#include <juce_core/juce_core.h>

namespace quaventa
{
void StutterBuffer::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    buffer.assign (static_cast<size_t> (sampleRate * 2.001), 0.0f);
    writeCount = 0;
    readPosition = 0.0f;
    repeatCount = 0;
    recording = true;
}

void StutterBuffer::setParameters (float newSizeMs, float newSpeedRatio, int newRepeats,
                                   float newSizeModDepth, float newRepeatsModDepth, float newSpeedModDepth) noexcept
{
    size = newSizeMs;
    speedRatio = newSpeedRatio;
    repeats = newRepeats;
    sizeModDepth = newSizeModDepth;
    repeatsModDepth = newRepeatsModDepth;
    speedModDepth = newSpeedModDepth;
}

int StutterBuffer::sliceLengthFor (float lfo) const noexcept
{
    const auto sizeMs = std::max (0.0f, size + lfo * sizeModDepth * size);
    const auto length = static_cast<int> (static_cast<float> (sizeMs * 0.001 * sampleRate));
    return std::min (length, static_cast<int> (buffer.size()));
}

int StutterBuffer::effectiveRepeatsFor (float lfo) const noexcept
{
    const auto added = juce::roundToInt ((lfo * repeatsModDepth) * static_cast<float> (repeats));
    return juce::jlimit (0, 1024, repeats + added);
}

float StutterBuffer::process (float sample, float lfo) noexcept
{
    const auto capacity = static_cast<int> (buffer.size());

    if (capacity == 0)
        return sample;

    const auto sliceLength = sliceLengthFor (lfo);
    const auto effectiveRepeats = effectiveRepeatsFor (lfo);
    const auto speed = speedRatio + lfo * speedModDepth * speedRatio;

    if (recording)
    {
        // A non-finite sample would otherwise be replayed for the rest of the cycle.
        if (writeCount < capacity)
            buffer[static_cast<size_t> (writeCount)] = std::isfinite (sample) ? sample : 0.0f;

        ++writeCount;
        recording = writeCount < sliceLength;
    }

    const auto index = static_cast<int> (readPosition);
    const auto fraction = readPosition - static_cast<float> (index);
    const auto current = buffer[static_cast<size_t> (index)];
    const auto next = index + 1 < capacity ? buffer[static_cast<size_t> (index + 1)] : 0.0f;
    const auto out = current + fraction * (next - current);

    readPosition += speed;

    if (readPosition >= static_cast<float> (sliceLength))
    {
        readPosition = 0.0f;
        ++repeatCount;
    }
    else if (readPosition < 0.0f)
    {
        // An empty slice wraps to its start rather than before the buffer.
        readPosition = static_cast<float> (std::max (sliceLength - 1, 0));
        ++repeatCount;
    }

    if (repeatCount >= effectiveRepeats)
    {
        recording = true;
        writeCount = 0;
        readPosition = 0.0f;
        repeatCount = 0;
    }

    return out;
}
} // namespace quaventa
