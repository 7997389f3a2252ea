#include "../processor/QuaventaAudioProcessor.h"
#include "TestSignals.h"
#include "Vst3AudioProcessor.h"
#include "Vst3Host.h"
#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

// What a DAW does to a plug-in between and around its blocks, through the built VST3 module:
// transport stops, deactivation, a new sample rate, bypass and blocks of any size. Each case has an
// exact expected output: an uninterrupted run, a fresh instance's run or the input itself.
using namespace quaventa;

namespace
{
using Signal = std::vector<std::vector<float>>;

struct Setting
{
    int index;
    float plain;
};

/** Every stage audible with long memories and deterministic waves, so that any state lost or
    kept by mistake shows in the output. The smoothed values (delay time, delay mix, amp, dry/wet)
    stay at their defaults: preparation sets each to its last target, which in a fresh instance is
    the default, so only then does a re-prepared instance start exactly as a fresh one. */
const Setting busySettings[] = { { bufferSize, 35.0f }, { bufferRepeats, 3.0f }, { bufferSpeedRatio, -0.7f }, { bufferSizeMod, 40.0f }, { lfo1Wave, 1.0f }, { lfo1Rate, 3.0f }, { filterType, 3.0f }, { filterCutoff, 1800.0f }, { filterResonance, 70.0f }, { filterCutoffMod, 60.0f }, { lfo2Wave, 0.0f }, { lfo2Rate, 0.7f }, { delayFeedback, 70.0f }, { delayTimeMod, 20.0f }, { lfo3Wave, 2.0f }, { chainOrder, 4.0f } };

/** Tones and seeded noise bursts, different on the two channels. */
Signal testSignal (double sampleRate, int length)
{
    Signal signal (2, std::vector<float> (static_cast<size_t> (length)));
    const auto noise = TestSignals::noise (length, 7, 0.4f);

    for (int n = 0; n < length; ++n)
    {
        const auto t = static_cast<double> (n) / sampleRate;
        const auto burst = std::fmod (t, 0.25) < 0.03 ? noise[static_cast<size_t> (n)] : 0.0f;
        signal[0][static_cast<size_t> (n)] = static_cast<float> (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)) + burst;
        signal[1][static_cast<size_t> (n)] = static_cast<float> (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t)) - burst;
    }

    return signal;
}

std::unique_ptr<juce::AudioPluginInstance> loadBusy (double sampleRate)
{
    auto plugin = Vst3Host::load (sampleRate, 512);

    if (plugin == nullptr)
        return nullptr;

    // Hosted parameters take normalised values only; the plug-in's own parameters convert.
    static QuaventaAudioProcessor converter;

    for (const auto& s : busySettings)
        plugin->getParameters()[s.index]->setValueNotifyingHost (
            converter.getValueTreeState().getParameter (parameterTable[static_cast<size_t> (s.index)].id)->convertTo0to1 (s.plain));

    plugin->setPlayConfigDetails (2, 2, sampleRate, 512);
    plugin->prepareToPlay (sampleRate, 512);
    return plugin;
}

/** Runs samples [start, end) of the input through the plug-in in blocks of the given sizes, in
    turn, and returns its output for them. */
Signal run (juce::AudioPluginInstance& plugin, const Signal& input, int start, int end, std::initializer_list<int> blockSizes = { 512 })
{
    Signal output (2);
    auto size = blockSizes.begin();

    for (int position = start; position < end;)
    {
        const auto numSamples = std::min (*size, end - position);
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input[static_cast<size_t> (c)].data() + position, numSamples);

        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            output[static_cast<size_t> (c)].insert (output[static_cast<size_t> (c)].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + numSamples);

        position += numSamples;

        if (++size == blockSizes.end())
            size = blockSizes.begin();
    }

    return output;
}

Signal slice (const Signal& signal, int start, int end)
{
    Signal part (2);

    for (size_t c = 0; c < 2; ++c)
        part[c].assign (signal[c].begin() + start, signal[c].begin() + end);

    return part;
}

::testing::AssertionResult sameSignal (const Signal& actual, const Signal& expected)
{
    for (size_t c = 0; c < 2; ++c)
    {
        if (actual[c].size() != expected[c].size())
            return ::testing::AssertionFailure() << "channel " << c << " has " << actual[c].size() << " samples, expected " << expected[c].size();

        for (size_t n = 0; n < actual[c].size(); ++n)
            if (actual[c][n] != expected[c][n])
                return ::testing::AssertionFailure() << "channel " << c << ", sample " << n << ": " << actual[c][n] << ", expected " << expected[c][n];
    }

    return ::testing::AssertionSuccess();
}

bool isSilent (const Signal& signal)
{
    for (const auto& channel : signal)
        for (const auto sample : channel)
            if (sample != 0.0f)
                return false;

    return true;
}

constexpr double rate = 44100.0;
constexpr int second = 44100;
} // namespace

TEST (Vst3Lifecycle, TransportStopAndStartContinueWhereTheyLeftOff)
{
    const auto input = testSignal (rate, 2 * second);
    auto plugin = loadBusy (rate);
    auto uninterrupted = loadBusy (rate);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (uninterrupted, nullptr);
    auto* processor = audioProcessorOf (*plugin);
    ASSERT_NE (processor, nullptr);

    const auto expected = run (*uninterrupted, input, 0, 2 * second);
    ASSERT_FALSE (isSilent (slice (expected, second, 2 * second)));

    const auto before = run (*plugin, input, 0, second);
    EXPECT_EQ (processor->setProcessing (false), Steinberg::kResultOk);
    EXPECT_EQ (processor->setProcessing (true), Steinberg::kResultOk);
    const auto after = run (*plugin, input, second, 2 * second);
    processor->release();

    EXPECT_TRUE (sameSignal (before, slice (expected, 0, second)));
    EXPECT_TRUE (sameSignal (after, slice (expected, second, 2 * second))) << "nothing is reset on transport changes";
}

TEST (Vst3Lifecycle, ReactivationAndSampleRateChangesStartAsAFreshInstance)
{
    struct Step
    {
        double sampleRate;
        const char* what;
    };

    const Step steps[] = { { 44100.0, "deactivated and activated at the same rate" }, { 96000.0, "44.1 to 96 kHz" }, { 44100.0, "96 back to 44.1 kHz" } };

    auto plugin = loadBusy (rate);
    ASSERT_NE (plugin, nullptr);
    const auto warmUp = testSignal (rate, second);
    ASSERT_FALSE (isSilent (run (*plugin, warmUp, 0, second)));

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto length = static_cast<int> (step.sampleRate);
        const auto input = testSignal (step.sampleRate, length);

        plugin->releaseResources();
        plugin->setPlayConfigDetails (2, 2, step.sampleRate, 512);
        plugin->prepareToPlay (step.sampleRate, 512);
        const auto output = run (*plugin, input, 0, length);

        auto fresh = loadBusy (step.sampleRate);
        ASSERT_NE (fresh, nullptr);
        const auto expected = run (*fresh, input, 0, length);

        ASSERT_FALSE (isSilent (expected));
        EXPECT_TRUE (sameSignal (output, expected)) << "preparation starts every state afresh";
    }
}

TEST (Vst3Lifecycle, BypassedBlocksPassTheInputAndProcessingResumesAfterwards)
{
    const auto input = testSignal (rate, 3 * second);
    auto plugin = loadBusy (rate);
    auto reference = loadBusy (rate);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (reference, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    const auto before = run (*plugin, input, 0, second);
    bypass->setValueNotifyingHost (1.0f);
    const auto bypassed = run (*plugin, input, second, 2 * second, { 512, 77, 1 });
    bypass->setValueNotifyingHost (0.0f);
    const auto resumed = run (*plugin, input, 2 * second, 3 * second);

    EXPECT_TRUE (sameSignal (bypassed, slice (input, second, 2 * second))) << "bypassed blocks are the input, bit for bit";

    // The engine does not run while bypassed: it resumes as if the bypassed blocks never came.
    EXPECT_TRUE (sameSignal (before, run (*reference, input, 0, second)));
    const auto expected = run (*reference, input, 2 * second, 3 * second);
    ASSERT_FALSE (isSilent (expected));
    EXPECT_TRUE (sameSignal (resumed, expected));
}

TEST (Vst3Lifecycle, BlocksOfOneSampleAndOddSizesGiveTheOutputOfBlocksOf512)
{
    const auto input = testSignal (rate, second);
    auto reference = loadBusy (rate);
    ASSERT_NE (reference, nullptr);
    const auto expected = run (*reference, input, 0, second);
    ASSERT_FALSE (isSilent (expected));

    for (const auto sizes : { std::initializer_list<int> { 1 }, std::initializer_list<int> { 7, 509, 33, 1, 256 }, std::initializer_list<int> { 511 } })
    {
        auto plugin = loadBusy (rate);
        ASSERT_NE (plugin, nullptr);
        EXPECT_TRUE (sameSignal (run (*plugin, input, 0, second, sizes), expected)) << "first block size " << *sizes.begin();
    }
}
