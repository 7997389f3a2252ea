#pragma once

#include <cmath>
#include <juce_audio_processors/juce_audio_processors.h>

/** One stereo block of a steady sine through a processor: two processors in the same state give
    the same block. Header-only, so that the Windows tests share it. */
inline juce::AudioBuffer<float> sineBlockThrough (juce::AudioProcessor& processor, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (c, n, 0.5f * std::sin (0.03f * static_cast<float> (n)));

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return buffer;
}
