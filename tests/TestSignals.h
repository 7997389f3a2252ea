#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <random>
#include <vector>

/** The seeded noise the tests feed the units, the engine and the hosted plug-in. */
namespace TestSignals
{
/** Uniform white noise in [-amplitude, amplitude], drawn from the generator in order. */
void fillWithNoise (float* samples, int numSamples, std::mt19937& generator, float amplitude);

/** One channel of noise from a fresh generator of the seed. */
std::vector<float> noise (int numSamples, unsigned seed = 1, float amplitude = 0.5f);

/** Channels of noise from one fresh generator of the seed, drawn a channel at a time. */
juce::AudioBuffer<float> noiseBuffer (int numChannels, int numSamples, unsigned seed, float amplitude);
/** A sine of the frequency, starting at phase 0. */
std::vector<float> sine (float frequency, double sampleRate, int numSamples, float amplitude);

/** The root mean square of the samples from the given index on. */
double rms (const std::vector<float>& samples, size_t from);
} // namespace TestSignals
