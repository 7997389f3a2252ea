#include "../dsp/DelayLine.h"
#include "../dsp/FastTanh.h"
#include "../dsp/MultimodeFilter.h"
#include "../dsp/SoundEngine.h"
#include "../dsp/StutterBuffer.h"
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace quaventa;

namespace
{
using Stereo = std::array<std::vector<float>, 2>;

Stereo stereoNoise (int length, unsigned seed = 11)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-0.8f, 0.8f);
    Stereo signal;

    for (auto& channel : signal)
    {
        channel.resize (static_cast<size_t> (length));

        for (auto& sample : channel)
            sample = distribution (generator);
    }

    return signal;
}

juce::NormalisableRange<float> cutoffRange() { return { 20.0f, 11000.0f, 1.0f, 0.5f }; }

/** Runs a signal through an engine in blocks of the given size. */
Stereo processInBlocks (SoundEngine& engine, Stereo signal, int blockSize, const EngineSettings& settings, float bpm = 120.0f)
{
    const auto length = static_cast<int> (signal[0].size());

    for (int offset = 0; offset < length; offset += blockSize)
    {
        float* channels[] = { signal[0].data() + offset, signal[1].data() + offset };
        engine.process (channels, 2, std::min (blockSize, length - offset), settings, bpm);
    }

    return signal;
}

/** Everything moving at once: every stage active and every modulation at full depth. */
EngineSettings heavySettings()
{
    EngineSettings settings;
    settings.bufferSizeMs = 120.0f;
    settings.bufferRepeats = 6;
    settings.bufferSpeedRatio = -1.3f;
    settings.bufferSizeModDepth = 1.0f;
    settings.bufferRepeatsModDepth = 1.0f;
    settings.bufferSpeedModDepth = 1.0f;
    settings.lfos = { LfoSettings { 4, 3.0f, 0, false }, LfoSettings { 0, 1.0f, 12, true }, LfoSettings { 6, 5.0f, 0, false } };
    settings.filterType = static_cast<int> (FilterType::bandPass);
    settings.filterCutoffHz = 1200.0f;
    settings.filterResonance = 0.95f;
    settings.filterCutoffModDepth = 1.0f;
    settings.delayTimeMs = 230.0f;
    settings.delayFeedback = 0.9f;
    settings.delayMix = 0.6f;
    settings.delayTimeModDepth = 1.0f;
    settings.ampDb = 6.0f;
    settings.dryWet = 1.0f;
    return settings;
}
} // namespace

TEST (SoundEngine, EveryChainOrderRunsTheStagesInItsOrder)
{
    constexpr double sampleRate = 48000.0;
    constexpr int length = 20000;
    const auto input = stereoNoise (length);

    EngineSettings settings;
    settings.bufferSizeMs = 30.0f;
    settings.bufferRepeats = 3;
    settings.bufferSpeedRatio = 0.75f;
    settings.filterType = static_cast<int> (FilterType::lowPass);
    settings.filterCutoffHz = 2000.0f;
    settings.filterResonance = 0.4f;
    settings.delayTimeMs = 40.0f;
    settings.delayFeedback = 0.5f;
    settings.delayMix = 0.5f;
    settings.ampDb = 0.0f;
    settings.dryWet = 1.0f;

    for (int order = 0; order < numChainOrders; ++order)
    {
        settings.chainOrder = order;
        SoundEngine engine (cutoffRange());
        engine.process (nullptr, 0, 0, settings, 120.0f); // sets the smoother targets before preparation
        engine.prepare (sampleRate, 512);
        const auto output = processInBlocks (engine, input, 512, settings);

        for (size_t c = 0; c < 2; ++c)
        {
            StutterBuffer stutter;
            MultimodeFilter filter;
            DelayLine delay;
            stutter.prepare (static_cast<float> (sampleRate));
            filter.prepare (sampleRate);
            delay.prepare (static_cast<float> (sampleRate));
            stutter.setParameters (30.0f, 0.75f, 3, 0.0f, 0.0f, 0.0f);
            const DelaySettings delaySettings { 40.0f, 0.5f, 0.5f, 0.0f };

            for (size_t n = 0; n < static_cast<size_t> (length); ++n)
            {
                auto x = input[c][n];

                for (auto stage : chainOrderStages[static_cast<size_t> (order)])
                {
                    if (stage == Stage::buffer)
                        x = stutter.process (x, 0.0f);
                    else if (stage == Stage::filter)
                        x = filter.processSample (x, 2000.0f, 0.4f, FilterType::lowPass);
                    else
                        x = delay.process (x, delaySettings, 0.0f);
                }

                const auto dry = input[c][n];
                ASSERT_EQ (output[c][n], dry + 1.0f * (fastTanh (1.0f * x) - dry)) << "order " << order << ", channel " << c << ", sample " << n;
            }
        }
    }
}

TEST (SoundEngine, OutputDoesNotDependOnSampleRateOrBlockPartition)
{
    for (const auto sampleRate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto length = static_cast<int> (sampleRate * 0.75);
        const auto input = stereoNoise (length);
        const auto settings = heavySettings();

        // Random LFO waves differ per instance, so the reference keeps the periodic waves.
        auto periodic = settings;
        periodic.lfos[2].wave = 1;

        SoundEngine reference (cutoffRange());
        reference.prepare (sampleRate, length);
        const auto expected = processInBlocks (reference, input, length, periodic);

        for (const auto blockSize : { 1, 17, 64, 512, 4096 })
        {
            SoundEngine engine (cutoffRange());
            engine.prepare (sampleRate, blockSize);
            const auto output = processInBlocks (engine, input, blockSize, periodic);

            for (size_t c = 0; c < 2; ++c)
                for (size_t n = 0; n < output[c].size(); ++n)
                {
                    ASSERT_EQ (output[c][n], expected[c][n]) << sampleRate << " Hz, block " << blockSize << ", sample " << n;
                    ASSERT_LE (std::abs (output[c][n]), 1.0f);
                }
        }
    }
}

TEST (SoundEngine, BlocksLongerThanPreparedAreProcessedInChunks)
{
    const auto input = stereoNoise (9000);
    auto settings = heavySettings();
    settings.lfos[2].wave = 2;

    SoundEngine small (cutoffRange()), large (cutoffRange());
    small.prepare (44100.0, 256);
    large.prepare (44100.0, 9000);

    EXPECT_EQ (processInBlocks (small, input, 3000, settings), processInBlocks (large, input, 3000, settings));
}

TEST (SoundEngine, DryMixReturnsTheInputWhateverTheStagesDo)
{
    auto settings = heavySettings();
    settings.dryWet = 0.0f;
    SoundEngine engine (cutoffRange());
    engine.process (nullptr, 0, 0, settings, 120.0f);
    engine.prepare (44100.0, 512);

    const auto input = stereoNoise (20000);
    EXPECT_EQ (processInBlocks (engine, input, 512, settings), input);
}

TEST (SoundEngine, DryWetGlidesByTheSmootherCoefficient)
{
    EngineSettings settings;
    settings.ampDb = 0.0f;
    settings.dryWet = 1.0f;
    SoundEngine engine (cutoffRange());
    engine.process (nullptr, 0, 0, settings, 120.0f);
    engine.prepare (44100.0, 512);

    settings.dryWet = 0.0f;
    const auto output = processInBlocks (engine, Stereo { std::vector<float> (2000, 0.5f), std::vector<float> (2000, 0.5f) }, 512, settings);

    // A steady 0.5 through the default chain: the wet share shrinks by 0.999 per sample.
    const auto wetValue = output[0][0];
    EXPECT_NE (wetValue, 0.5f);

    for (size_t n = 0; n < 2000; n += 250)
    {
        const auto wet = std::pow (0.999, static_cast<double> (n));
        const auto expectedDistance = std::abs (0.5 - output[0][0]) * wet;
        EXPECT_NEAR (std::abs (0.5 - output[0][n]), expectedDistance, 1.0e-5) << "sample " << n;
    }
}

TEST (SoundEngine, AmpAndClipperKeepTheWetPathInsideFullScale)
{
    EngineSettings settings;
    settings.filterType = 0;
    settings.delayMix = 0.0f;
    settings.bufferRepeats = 1;
    settings.ampDb = 6.0f;
    settings.dryWet = 1.0f;
    SoundEngine engine (cutoffRange());
    engine.process (nullptr, 0, 0, settings, 120.0f);
    engine.prepare (44100.0, 256);

    Stereo square { std::vector<float> (4096), std::vector<float> (4096) };

    for (size_t n = 0; n < 4096; ++n)
        square[0][n] = square[1][n] = (n / 50) % 2 == 0 ? 1.0f : -1.0f;

    const auto output = processInBlocks (engine, square, 256, settings);
    const auto gain = juce::Decibels::decibelsToGain (6.0f);

    for (size_t n = 0; n < 4096; ++n)
        ASSERT_EQ (output[0][n], fastTanh (gain * square[0][n]));
}

TEST (SoundEngine, ZeroLengthBlocksChangeNothing)
{
    const auto settings = heavySettings();
    const auto input = stereoNoise (4000);

    auto periodic = settings;
    periodic.lfos[2].wave = 0;

    SoundEngine plain (cutoffRange()), interrupted (cutoffRange());
    plain.prepare (44100.0, 500);
    interrupted.prepare (44100.0, 500);

    const auto expected = processInBlocks (plain, input, 500, periodic);

    auto signal = input;
    for (int offset = 0; offset < 4000; offset += 500)
    {
        float* channels[] = { signal[0].data() + offset, signal[1].data() + offset };
        interrupted.process (channels, 2, 0, periodic, 120.0f);
        interrupted.process (channels, 2, 500, periodic, 120.0f);
    }

    EXPECT_EQ (signal, expected);
}
