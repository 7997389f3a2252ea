#include "../dsp/DelayLine.h"
#include "../dsp/HalfBandOversampler.h"
#include "../dsp/SoundEngine.h"
#include "../processor/EngineSettingsMapping.h"
#include "AliasMeter.h"
#include "TestSignals.h"
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using namespace quaventa;

namespace
{
constexpr double sampleRate = 48000.0;
// 2 x 20 - 1 samples for the first stage's filters there and back, 6 for the second's (4x, with
// half a sample of padding at 2x) or as many waited at 2x: worked out by hand from the filter lengths.
constexpr int latencyByHand = 45;

/** Up, then straight back down, in blocks of the given size. */
std::vector<float> throughAndBack (int factor, const std::vector<float>& input, int blockSize)
{
    HalfBandOversampler oversampler;
    oversampler.prepare (factor, blockSize);
    std::vector<float> output (input.size());

    for (size_t offset = 0; offset < input.size(); offset += static_cast<size_t> (blockSize))
    {
        const auto length = static_cast<int> (std::min (input.size() - offset, static_cast<size_t> (blockSize)));
        const float* in[] = { input.data() + offset };
        float* out[] = { output.data() + offset };
        oversampler.upsample (in, 1, length);
        oversampler.downsample (out, 1, length);
    }

    return output;
}

juce::NormalisableRange<float> cutoffRange() { return { 20.0f, 11000.0f, 1.0f, 0.5f }; }

/** Every stage out of the way, the wet signal alone. */
EngineSettings neutralSettings (int factor)
{
    auto settings = defaultEngineSettings();
    settings.bufferRepeats = 1;
    settings.delayMix = 0.0f;
    settings.filterType = 0;
    settings.dryWet = 1.0f;
    settings.oversampling = factor;
    return settings;
}

/** The first channel of a sine through an engine, in blocks of 512, for the given length. */
std::vector<float> engineOutput (const EngineSettings& settings, double frequency, float amplitude, int length)
{
    SoundEngine engine (cutoffRange(), settings);
    engine.prepare (sampleRate, 512);
    engine.startAtOversampling (settings.oversampling);
    auto left = TestSignals::sine (static_cast<float> (frequency), sampleRate, length, amplitude);
    auto right = left;

    for (int offset = 0; offset < length; offset += 512)
    {
        float* channels[] = { left.data() + offset, right.data() + offset };
        engine.process (channels, 2, std::min (512, length - offset), settings, 120.0f);
    }

    return left;
}

/** A sine through the delay alone, all wet, in blocks of 256; factorOfBlock (block) sets the loop
    clipper's oversampling before each block. */
template <typename FactorOfBlock>
std::vector<float> delayOutput (float timeMs, float feedback, double frequency, float amplitude, int length, FactorOfBlock&& factorOfBlock)
{
    DelaySettings settings;
    settings.timeMs = timeMs;
    settings.feedback = feedback;
    DelayLine delay (timeMs);
    delay.prepare (sampleRate, 256);
    auto left = TestSignals::sine (static_cast<float> (frequency), sampleRate, length, amplitude);
    auto right = left;
    const std::vector<float> mix (256, 1.0f), lfo (256, 0.0f);

    for (int offset = 0, block = 0; offset < length; offset += 256, ++block)
    {
        delay.setOversampling (factorOfBlock (block));
        float* channels[] = { left.data() + offset, right.data() + offset };
        delay.processBlock (channels, 2, settings, mix.data(), lfo.data(), std::min (256, length - offset));
    }

    return left;
}

double aliasOf (const EngineSettings& settings, double frequency)
{
    const auto settle = 24000;
    const auto output = engineOutput (settings, frequency, 0.5f, settle + AliasMeter::windowLength);
    return AliasMeter::aliasDecibels ({ output.begin() + settle, output.end() }, frequency, sampleRate);
}
} // namespace

TEST (HalfBandOversampler, BothFactorsComeBackAsThePureDelayWorkedOutByHand)
{
    EXPECT_EQ (HalfBandOversampler::latencySamples, latencyByHand);

    for (const auto factor : { 2, 4 })
    {
        for (const auto blockSize : { 1, 7, 64, 512 })
        {
            std::vector<float> impulse (256, 0.0f);
            impulse[3] = 1.0f;
            const auto response = throughAndBack (factor, impulse, blockSize);
            const auto peak = std::max_element (response.begin(), response.end(), [] (float a, float b)
                                                { return std::abs (a) < std::abs (b); });
            EXPECT_EQ (peak - response.begin(), 3 + latencyByHand) << factor << "x, blocks of " << blockSize;

            // A sine well inside the audible band comes back as itself, that much later.
            const auto sine = TestSignals::sine (1000.0f, sampleRate, 4096, 0.5f);
            const auto back = throughAndBack (factor, sine, blockSize);
            double largest = 0.0;

            for (size_t n = 1000; n < sine.size(); ++n)
                largest = std::max (largest, static_cast<double> (std::abs (back[n] - sine[n - latencyByHand])));

            EXPECT_LT (largest, 1.0e-4) << factor << "x, blocks of " << blockSize;
        }
    }
}

TEST (HalfBandOversampler, TheImagesOfAnUpsampledSineLieNinetyDecibelsDown)
{
    // Upsampled, a sine holds nothing but itself: the images at the old rate's multiples minus it
    // are what the filters stop. The sine sits on a bin at each rate.
    const auto frequency = AliasMeter::binFrequency (7177.0, sampleRate * 4);

    for (const auto factor : { 2, 4 })
    {
        HalfBandOversampler oversampler;
        const auto length = AliasMeter::windowLength / factor + 1024;
        oversampler.prepare (factor, length);
        const auto sine = TestSignals::sine (static_cast<float> (frequency), sampleRate, length, 0.5f);
        const float* in[] = { sine.data() };
        auto* const* up = oversampler.upsample (in, 1, length);
        const std::vector<float> upsampled (up[0] + 1024 * factor, up[0] + length * factor);
        EXPECT_LT (AliasMeter::aliasDecibels (upsampled, frequency, sampleRate * factor), -90.0) << factor << "x";
    }
}

TEST (Oversampling, FoldedDistortionMeetsItsTargetsOnTheCasesItWasMadeFor)
{
    // The figure: energy outside the sine's own harmonics, relative to it, for a sine at -6 dBFS.
    const auto frequency = AliasMeter::binFrequency (7177.0, sampleRate);
    auto clipped = neutralSettings (1);
    clipped.ampDb = 6.0f;
    auto bandPass = neutralSettings (1);
    bandPass.filterType = 3;
    bandPass.filterCutoffHz = 7000.0f;
    bandPass.filterResonance = 0.9f;

    struct Case
    {
        const char* name;
        EngineSettings settings;
    };

    for (const auto& [name, settings] : { Case { "amp +6 dB into the clipper", clipped }, Case { "band-pass at 7 kHz", bandPass }, Case { "clipper alone", neutralSettings (1) } })
    {
        auto at = [&, s = settings] (int factor) mutable
        {
            s.oversampling = factor;
            return aliasOf (s, frequency);
        };

        const auto off = at (1), twice = at (2), fourTimes = at (4);
        EXPECT_GT (off, -80.0) << name << ": without oversampling the distortion folds back";
        EXPECT_LE (fourTimes, -90.0) << name;
        EXPECT_LT (twice, off) << name;

        if (name == std::string ("amp +6 dB into the clipper"))
            EXPECT_LE (twice, off - 25.0) << name;
    }
}

TEST (Oversampling, TheFilterSoundsTheSameInTheAudibleBandAtEveryFactor)
{
    // The filter always steps at four times the base rate, so its response does not move. Without
    // oversampling it holds each input sample for its four steps, whose images fold back onto the
    // sine; oversampled, they are gone: a difference of up to 0.7 dB, where a cutoff that did not
    // follow the rate would move the response by many decibels.
    struct Case
    {
        int type;
        float cutoff, resonance, frequency;
    };

    // In each pass band and at the band-pass peak.
    const Case cases[] = { { 1, 1000.0f, 0.5f, 500.0f }, { 2, 2000.0f, 0.0f, 4000.0f }, { 3, 3000.0f, 0.7f, 3000.0f }, { 4, 5000.0f, 0.3f, 1000.0f }, { 1, 11000.0f, 0.9f, 5000.0f } };

    for (const auto& testCase : cases)
    {
        auto settings = neutralSettings (1);
        settings.filterType = testCase.type;
        settings.filterCutoffHz = testCase.cutoff;
        settings.filterResonance = testCase.resonance;
        const auto levelAt = [&] (int factor)
        {
            settings.oversampling = factor;
            return TestSignals::rms (engineOutput (settings, testCase.frequency, 0.02f, 24000), 12000);
        };

        const auto off = levelAt (1);

        for (const auto factor : { 2, 4 })
            EXPECT_NEAR (20.0 * std::log10 (levelAt (factor) / off), 0.0, 1.0)
                << "type " << testCase.type << " at " << testCase.cutoff << " Hz, " << factor << "x";
    }
}

TEST (Oversampling, FactorChangesGlideWithoutAStepOrAGapOnceTheLatencyIsCompensated)
{
    // A steady sine, the factor changed between blocks. A host plays each block's output the
    // reported latency earlier; where a risen latency lands output on moments already played, the
    // host has played them. So heard, it must follow the sine as a run that never changed does,
    // within the small differences between the factors' filters. The slow low-pass, whose states
    // take longer to settle than a new factor takes to warm up, shows whether the new factor's
    // filter and upsampler go on from the signal that came before.
    struct Case
    {
        float cutoff, resonance, frequency;
    };

    for (const auto& testCase : { Case { 11000.0f, 0.0f, 1000.0f }, Case { 150.0f, 0.5f, 100.0f } })
    {
        constexpr int blockSize = 256, blocks = 160, length = blockSize * blocks;
        const int factors[] = { 1, 2, 4, 2, 1, 4, 1, 1 };
        const auto sine = TestSignals::sine (testCase.frequency, sampleRate, length, 0.1f);
        auto settings = neutralSettings (1);
        settings.filterType = 1;
        settings.filterCutoffHz = testCase.cutoff;
        settings.filterResonance = testCase.resonance;

        const auto reference = engineOutput (settings, testCase.frequency, 0.1f, length);
        SoundEngine engine (cutoffRange(), settings);
        engine.prepare (sampleRate, blockSize);
        std::vector<float> heardOutput (length, 0.0f);
        std::vector<bool> heard (length, false);

        for (int block = 0; block < blocks; ++block)
        {
            settings.oversampling = factors[block / 20];
            std::vector<float> left (sine.begin() + block * blockSize, sine.begin() + (block + 1) * blockSize), right = left;
            float* channels[] = { left.data(), right.data() };
            engine.process (channels, 2, blockSize, settings, 120.0f);
            const auto latency = engine.getLatencySamples();

            for (int n = 0; n < blockSize; ++n)
                if (const auto at = block * blockSize + n - latency; at >= 0 && ! heard[static_cast<size_t> (at)])
                {
                    heardOutput[static_cast<size_t> (at)] = left[static_cast<size_t> (n)];
                    heard[static_cast<size_t> (at)] = true;
                }
        }

        double largest = 0.0;
        int largestAt = 0;

        for (int n = 20 * blockSize; n < length - 2 * blockSize; ++n)
        {
            ASSERT_TRUE (heard[static_cast<size_t> (n)]) << "sample " << n << " was never played";
            const auto difference = std::abs (static_cast<double> (heardOutput[static_cast<size_t> (n)] - reference[static_cast<size_t> (n)]));

            if (difference > largest)
            {
                largest = difference;
                largestAt = n;
            }
        }

        EXPECT_LT (largest, 0.01) << "low-pass at " << testCase.cutoff << " Hz: at sample " << largestAt << ", for a sine of 0.1";
    }
}

TEST (Oversampling, TheDelaysLoopClipperFoldsBackNoDistortionAtFourTimesTheRate)
{
    // A hot sine, clipped as it enters the loop and heard once, 70 ms later.
    const auto frequency = AliasMeter::binFrequency (7177.0, sampleRate);
    const auto settle = 24000;
    const auto at = [&] (int factor)
    {
        const auto output = delayOutput (70.0f, 0.0f, frequency, 1.5f, settle + AliasMeter::windowLength, [factor] (int)
                                         { return factor; });
        return AliasMeter::aliasDecibels ({ output.begin() + settle, output.end() }, frequency, sampleRate);
    };

    const auto off = at (1);
    EXPECT_GT (off, -60.0) << "without oversampling the clipper's harmonics fold back";
    EXPECT_LE (at (2), off - 25.0);
    EXPECT_LE (at (4), -90.0);
}

TEST (Oversampling, TheDelaysLoopChangesFactorWithoutAGapAtAnyDelayTime)
{
    // A quiet sine, which the clipper barely bends, echoing with feedback: every factor, and every
    // change between them, sounds as the plain loop does, for delays longer and shorter than the
    // oversampling filters' delay (whose echoes keep the plain clipping).
    const int factors[] = { 1, 2, 4, 2, 1, 4, 1 };

    for (const auto timeMs : { 70.0f, 0.5f, 3.0f })
    {
        const auto length = 256 * 20 * static_cast<int> (std::size (factors));
        const auto reference = delayOutput (timeMs, 0.7f, 1000.0, 0.05f, length, [] (int)
                                            { return 1; });
        const auto switched = delayOutput (timeMs, 0.7f, 1000.0, 0.05f, length, [&factors] (int block)
                                           { return factors[block / 20]; });
        double largest = 0.0;

        for (size_t n = 0; n < reference.size(); ++n)
            largest = std::max (largest, static_cast<double> (std::abs (switched[n] - reference[n])));

        EXPECT_LT (largest, 1.0e-3) << timeMs << " ms";
    }
}
