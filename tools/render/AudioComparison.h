#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <optional>

namespace quaventa::render
{
/** A whole audio file in memory, with how its samples were stored. */
struct DecodedAudio
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool isFloat = false;
};

/** Reads a whole WAV, FLAC or AIFF file; nothing if it is missing or not audio. */
std::optional<DecodedAudio> readAudioFile (const juce::File& file);

/** The samples of a whole audio file; none if it is missing or not audio. */
juce::AudioBuffer<float> readAudioSamples (const juce::File& file);

/** The largest absolute difference between two buffers, and where it lies. */
struct AudioDifference
{
    double largest = 0.0;
    int channel = 0;
    int sample = 0;
};

/** Compares samples [start, end) of every channel (end -1: to the end of a). The difference is
    infinite where the channel counts differ, where either buffer ends before end, or where a
    sample is NaN on one side only; NaN on both sides counts as equal. */
AudioDifference largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                                   int start = 0, int end = -1);
} // namespace quaventa::render
