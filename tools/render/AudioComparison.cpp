/*
 * Loads audio files into float buffers and measures how far two buffers lie apart. Failures come
 * back as values: an empty optional or buffer from the readers, an infinite difference from the
 * comparison.
 */
#include "AudioComparison.h"

#include <cmath>
#include <limits>

namespace quaventa::render
{
std::optional<DecodedAudio> readAudioFile (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return std::nullopt;

    DecodedAudio decoded;
    decoded.audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&decoded.audio, 0, decoded.audio.getNumSamples(), 0, true, true);
    decoded.sampleRate = reader->sampleRate;
    // Depth and float flag describe the file; the buffer holds floats either way.
    decoded.bitsPerSample = static_cast<int> (reader->bitsPerSample);
    decoded.isFloat = reader->usesFloatingPointData;
    return decoded;
}

juce::AudioBuffer<float> readAudioSamples (const juce::File& file)
{
    auto decoded = readAudioFile (file);
    return decoded ? std::move (decoded->audio) : juce::AudioBuffer<float>();
}

AudioDifference largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
{
    constexpr auto infinite = std::numeric_limits<double>::infinity();
    // With the default end, b may be longer than a and its tail is ignored: 100 samples against
    // 120 compares 100.
    end = end < 0 ? a.getNumSamples() : end;

    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() < end || b.getNumSamples() < end)
        return { infinite, 0, 0 };

    AudioDifference result;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int n = start; n < end; ++n)
        {
            const double x = a.getSample (c, n), y = b.getSample (c, n);

            // Comparisons with NaN are false, so without this check a lone NaN would slip past the
            // test below and pass as a match.
            if (std::isnan (x) != std::isnan (y))
                return { infinite, c, n };

            const auto difference = std::isnan (x) ? 0.0 : std::abs (x - y);

            // Strictly greater, so of equal differences the first one found keeps its place.
            if (difference > result.largest)
                result = { difference, c, n };
        }

    return result;
}
} // namespace quaventa::render
