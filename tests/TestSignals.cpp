/*
 * Makes repeatable noise and sines and measures their level. The noise makers all draw through
 * fillWithNoise, so equal seeds and sizes give equal samples.
 */
#include "TestSignals.h"

#include <cmath>

namespace TestSignals
{
void fillWithNoise (float* samples, int numSamples, std::mt19937& generator, float amplitude)
{
    // The lower bound may not exceed the upper, so amplitude must not be negative.
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);

    for (int n = 0; n < numSamples; ++n)
        samples[n] = distribution (generator);
}

std::vector<float> noise (int numSamples, unsigned seed, float amplitude)
{
    std::mt19937 generator (seed);
    std::vector<float> samples (static_cast<size_t> (numSamples));
    fillWithNoise (samples.data(), numSamples, generator, amplitude);
    return samples;
}

juce::AudioBuffer<float> noiseBuffer (int numChannels, int numSamples, unsigned seed, float amplitude)
{
    std::mt19937 generator (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    // With 512 samples, channel 1 starts at the 513th value drawn, so the channels differ.
    for (int c = 0; c < numChannels; ++c)
        fillWithNoise (buffer.getWritePointer (c), numSamples, generator, amplitude);

    return buffer;
}
std::vector<float> sine (float frequency, double sampleRate, int numSamples, float amplitude)
{
    std::vector<float> samples (static_cast<size_t> (numSamples));

    // The phase comes from n each time, so rounding doesn't build up.
    for (int n = 0; n < numSamples; ++n)
        samples[static_cast<size_t> (n)] = amplitude * static_cast<float> (std::sin (2.0 * M_PI * frequency * n / sampleRate));

    return samples;
}

double rms (const std::vector<float>& samples, size_t from)
{
    double sum = 0.0;

    for (auto i = from; i < samples.size(); ++i)
        sum += static_cast<double> (samples[i]) * samples[i];

    // Needs from below samples.size(), or this divides by zero.
    return std::sqrt (sum / static_cast<double> (samples.size() - from));
}
} // namespace TestSignals
