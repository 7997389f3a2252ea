#include "../dsp/DelayLine.h"
#include "../dsp/FastTanh.h"
#include "../dsp/Lfo.h"
#include "../dsp/MultimodeFilter.h"
#include "../dsp/SoundEngine.h"
#include "../dsp/StutterBuffer.h"
#include "../processor/EngineSettingsMapping.h"
#include "TestSignals.h"
#include "UnitPreparation.h"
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
    Stereo signal;

    for (auto& channel : signal)
    {
        channel.resize (static_cast<size_t> (length));
        TestSignals::fillWithNoise (channel.data(), length, generator, 0.8f);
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
    auto settings = defaultEngineSettings();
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

    auto settings = defaultEngineSettings();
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

    // The six orders as the chain-order menu names them; B buffer, F filter, D delay.
    const char* const orders[] = { "BFD", "BDF", "FBD", "FDB", "DFB", "DBF" };

    for (int order = 0; order < 6; ++order)
    {
        settings.chainOrder = order;
        SoundEngine engine (cutoffRange(), defaultEngineSettings());
        engine.process (nullptr, 0, 0, settings, 120.0f); // sets the smoother targets before preparation
        engine.prepare (sampleRate, 512);
        const auto output = processInBlocks (engine, input, 512, settings);

        for (size_t c = 0; c < 2; ++c)
        {
            StutterBuffer bufferStage;
            MultimodeFilter filter;
            DelayLine delay { defaultEngineSettings().delayTimeMs }; // where the engine's delay starts
            const DelaySettings delaySettings { 40.0f, 0.5f, 0.5f, 0.0f };
            bufferStage.prepare (sampleRate, longestTestBlock);
            filter.prepare (sampleRate, longestTestBlock);
            delay.prepare (sampleRate, longestTestBlock);
            bufferStage.setParameters (30.0f, 0.75f, 3, 0.0f, 0.0f, 0.0f);

            for (size_t n = 0; n < static_cast<size_t> (length); ++n)
            {
                auto x = input[c][n];

                for (const auto* stage = orders[order]; *stage != 0; ++stage)
                {
                    if (*stage == 'B')
                        x = bufferStage.process (x, 0.0f);
                    else if (*stage == 'F')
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

        // The same seed in every engine, so the random waves are part of the comparison.
        SoundEngine reference (cutoffRange(), defaultEngineSettings());
        reference.setRandomSeed (5);
        reference.prepare (sampleRate, length);
        const auto expected = processInBlocks (reference, input, length, settings);

        for (const auto blockSize : { 1, 17, 64, 512, 4096 })
        {
            SoundEngine engine (cutoffRange(), defaultEngineSettings());
            engine.setRandomSeed (5);
            engine.prepare (sampleRate, blockSize);
            const auto output = processInBlocks (engine, input, blockSize, settings);

            for (size_t c = 0; c < 2; ++c)
                for (size_t n = 0; n < output[c].size(); ++n)
                {
                    ASSERT_EQ (output[c][n], expected[c][n]) << sampleRate << " Hz, block " << blockSize << ", sample " << n;
                }
        }
    }
}

TEST (SoundEngine, BlocksLongerThanPreparedAreProcessedInChunks)
{
    const auto input = stereoNoise (9000);
    const auto settings = heavySettings();

    SoundEngine small (cutoffRange(), defaultEngineSettings()), large (cutoffRange(), defaultEngineSettings());
    small.setRandomSeed (3);
    large.setRandomSeed (3);
    small.prepare (44100.0, 256);
    large.prepare (44100.0, 9000);

    EXPECT_EQ (processInBlocks (small, input, 3000, settings), processInBlocks (large, input, 3000, settings));
}

TEST (SoundEngine, ResetPlaysOnAsAFreshlyPreparedEngine)
{
    // Every stage rings and every LFO moves (periodic waves, which draw nothing). Delay time, mix,
    // amp and dry/wet stay where a new engine starts, so that the fresh one has nothing to glide to.
    auto settings = defaultEngineSettings();
    settings.bufferRepeats = 3;
    settings.bufferSizeModDepth = 0.5f;
    settings.filterType = static_cast<int> (FilterType::bandPass);
    settings.filterCutoffHz = 1200.0f;
    settings.filterResonance = 0.8f;
    settings.filterCutoffModDepth = 0.6f;
    settings.delayFeedback = 0.8f;
    settings.delayTimeModDepth = 0.3f;
    settings.lfos = { LfoSettings { 4, 3.0f, 0, false }, LfoSettings { 0, 2.0f, 0, false }, LfoSettings { 2, 1.0f, 0, false } };

    SoundEngine used (cutoffRange(), defaultEngineSettings()), fresh (cutoffRange(), defaultEngineSettings());
    used.prepare (48000.0, 512);
    fresh.prepare (48000.0, 512);
    processInBlocks (used, stereoNoise (48000, 3), 512, settings);
    used.reset();

    const auto input = stereoNoise (24000, 5);
    const auto afterReset = processInBlocks (used, input, 512, settings);
    const auto fromFresh = processInBlocks (fresh, input, 512, settings);

    for (size_t c = 0; c < 2; ++c)
        for (size_t n = 0; n < input[c].size(); ++n)
            ASSERT_EQ (afterReset[c][n], fromFresh[c][n]) << "channel " << c << ", sample " << n;
}

TEST (SoundEngine, DryMixReturnsTheInputWhateverTheStagesDo)
{
    auto settings = heavySettings();
    settings.dryWet = 0.0f;
    SoundEngine engine (cutoffRange(), defaultEngineSettings());
    engine.process (nullptr, 0, 0, settings, 120.0f);
    engine.prepare (44100.0, 512);

    const auto input = stereoNoise (20000);
    EXPECT_EQ (processInBlocks (engine, input, 512, settings), input);
}

TEST (SoundEngine, DryWetGlidesByTheSmootherCoefficient)
{
    auto settings = defaultEngineSettings();
    settings.ampDb = 0.0f;
    settings.dryWet = 1.0f;
    SoundEngine engine (cutoffRange(), defaultEngineSettings());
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

TEST (SoundEngine, AmpGlidesByTheSmootherCoefficientBothWaysAtEveryRate)
{
    struct Case
    {
        double sampleRate;
        float fromDb, toDb;
    };

    // The stages neutral, the wet path alone: a steady 0.25 comes out as the clipper of the amp's
    // gain times 0.25, the gain's decibels gliding from one setting to the next by 0.999 a sample
    // whatever the rate: from + (to - from) (1 - 0.999^k) at sample k (hand-derived).
    const Case cases[] = { { 44100.0, 0.0f, 6.0f }, { 44100.0, 6.0f, -12.0f }, { 96000.0, 0.0f, 6.0f }, { 96000.0, 6.0f, -12.0f } };
    constexpr int length = 5000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << c.fromDb << " dB to " << c.toDb << " dB");
        auto settings = defaultEngineSettings();
        settings.filterType = 0;
        settings.delayMix = 0.0f;
        settings.bufferRepeats = 1;
        settings.dryWet = 1.0f;
        settings.ampDb = c.fromDb;
        SoundEngine engine (cutoffRange(), defaultEngineSettings());
        engine.process (nullptr, 0, 0, settings, 120.0f);
        engine.prepare (c.sampleRate, 512);

        settings.ampDb = c.toDb;
        const auto output = processInBlocks (engine, Stereo { std::vector<float> (length, 0.25f), std::vector<float> (length, 0.25f) }, 512, settings);

        for (int k = 0; k < length; k += 97)
        {
            const auto db = c.toDb + (c.fromDb - c.toDb) * std::pow (0.999, k);
            const auto y = 0.25 * std::pow (10.0, db / 20.0);
            const auto expected = y * (y * y + 27.0) / (9.0 * y * y + 27.0);
            ASSERT_NEAR (output[0][static_cast<size_t> (k)], expected, 2.0e-5) << "sample " << k;
            ASSERT_EQ (output[1][static_cast<size_t> (k)], output[0][static_cast<size_t> (k)]);
        }
    }
}

TEST (SoundEngine, AmpAndClipperKeepTheWetPathInsideFullScale)
{
    auto settings = defaultEngineSettings();
    settings.filterType = 0;
    settings.delayMix = 0.0f;
    settings.bufferRepeats = 1;
    settings.ampDb = 6.0f;
    settings.dryWet = 1.0f;
    SoundEngine engine (cutoffRange(), defaultEngineSettings());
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

    const auto& periodic = settings;

    SoundEngine plain (cutoffRange(), defaultEngineSettings()), interrupted (cutoffRange(), defaultEngineSettings());
    plain.setRandomSeed (9);
    interrupted.setRandomSeed (9);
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

// ---- Modulation routing: each LFO moves its own stage and nothing else -------------------------

namespace
{
enum class Routed
{
    buffer,
    filter,
    delay
};

/** The other stages stand aside: the buffer stage passes one repeat at unit speed, the filter is off
    and the delay is mixed out. The stage under test takes its LFO as a square at a rate so slow
    that it holds exactly -1 for the whole test, while the other two LFOs run waves that sit far
    from -1 (a sine starting at 0 and a falling saw starting at +1), with their own depths at 0. */
EngineSettings routedSettings (Routed routed)
{
    auto settings = defaultEngineSettings();
    settings.bufferRepeats = 1;
    settings.bufferSpeedRatio = 1.0f;
    settings.filterType = static_cast<int> (FilterType::off);
    settings.delayMix = 0.0f;
    settings.ampDb = 0.0f;
    settings.dryWet = 1.0f;

    const LfoSettings square { static_cast<int> (LfoWave::square), 0.001f, 0, false };
    const LfoSettings sine { static_cast<int> (LfoWave::sine), 0.001f, 0, false };
    const LfoSettings sawDown { static_cast<int> (LfoWave::sawDown), 0.001f, 0, false };
    settings.lfos = { sine, sawDown, sine };
    settings.lfos[static_cast<size_t> (routed)] = square;
    return settings;
}

/** An engine whose smoothed values start settled at the settings' targets. */
std::unique_ptr<SoundEngine> settledEngine (const EngineSettings& settings, double sampleRate)
{
    auto engine = std::make_unique<SoundEngine> (cutoffRange(), defaultEngineSettings());
    engine->process (nullptr, 0, 0, settings, 120.0f);
    engine->prepare (sampleRate, 512);
    return engine;
}
} // namespace

TEST (SoundEngine, LfoOneScalesSliceRepeatsAndSpeedOfTheStutterOnly)
{
    // Square at -1, depths 50 %, 40 % and 50 %: 40 ms becomes 20 ms, 4 repeats lose
    // round(1.6) = 2 passes, and speed 0.5 becomes 0.25.
    auto settings = routedSettings (Routed::buffer);
    settings.bufferSizeMs = 40.0f;
    settings.bufferRepeats = 4;
    settings.bufferSpeedRatio = 0.5f;
    settings.bufferSizeModDepth = 0.5f;
    settings.bufferRepeatsModDepth = 0.4f;
    settings.bufferSpeedModDepth = 0.5f;

    const auto engine = settledEngine (settings, 48000.0);
    const auto input = stereoNoise (24000);
    const auto output = processInBlocks (*engine, input, 512, settings);

    StutterBuffer expected;
    expected.prepare (48000.0, longestTestBlock);
    expected.setParameters (20.0f, 0.25f, 2, 0.0f, 0.0f, 0.0f);

    for (size_t n = 0; n < input[0].size(); ++n)
        ASSERT_NEAR (output[0][n], fastTanh (expected.process (input[0][n], 0.0f)), 1.0e-6) << "sample " << n;
}

TEST (SoundEngine, LfoTwoMovesTheCutoffInTheKnobsSkewedDomainOnly)
{
    // Knob 2765 Hz sits halfway along the skewed range (sqrt((2765 - 20) / 10980) = 0.5). Depth
    // d and LFO value -1 move it to 0.5 - 0.5 d, which maps back to 20 + 10980 v^2 Hz.
    struct Case
    {
        float depth;
        float expectedCutoff;
    };

    for (const auto& c : { Case { 0.5f, 706.25f }, Case { 1.0f, 20.0f }, Case { 0.2f, 1776.8f } })
    {
        auto settings = routedSettings (Routed::filter);
        settings.filterType = static_cast<int> (FilterType::lowPass);
        settings.filterCutoffHz = 2765.0f;
        settings.filterResonance = 0.3f;
        settings.filterCutoffModDepth = c.depth;

        const auto engine = settledEngine (settings, 48000.0);
        const auto input = stereoNoise (9600);
        const auto output = processInBlocks (*engine, input, 512, settings);

        MultimodeFilter expected;
        expected.prepare (48000.0, longestTestBlock);

        for (size_t n = 0; n < input[0].size(); ++n)
            ASSERT_NEAR (output[0][n], fastTanh (expected.processSample (input[0][n], c.expectedCutoff, 0.3f, FilterType::lowPass)), 1.0e-4)
                << "depth " << c.depth << ", sample " << n;
    }
}

TEST (SoundEngine, LfoThreeScalesTheDelayTimeOnly)
{
    // 70 ms at 48 kHz is 3360 samples; the square at -1 with depth 50 % halves it, so an impulse
    // returns after 1680 samples and nowhere else.
    auto settings = routedSettings (Routed::delay);
    settings.delayMix = 1.0f;
    settings.delayFeedback = 0.0f;
    settings.delayTimeMs = 70.0f;
    settings.delayTimeModDepth = 0.5f;

    const auto engine = settledEngine (settings, 48000.0);
    Stereo impulse { std::vector<float> (4000), std::vector<float> (4000) };
    impulse[0][0] = impulse[1][0] = 0.25f;
    const auto output = processInBlocks (*engine, impulse, 512, settings);

    for (size_t n = 0; n < impulse[0].size(); ++n)
        if (n == 1680)
            EXPECT_GT (output[0][n], 0.2f);
        else
            ASSERT_EQ (output[0][n], 0.0f) << "sample " << n;
}
