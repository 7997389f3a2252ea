#include "AllocationCounter.h"
#include "Lv2Host.h"
#include "MessageLoop.h"
#include "ParameterAccess.h"
#include "TestSignals.h"
#include "Vst3Host.h"
#include <gtest/gtest.h>

using namespace quaventa;
using ParameterAccess::setPlain;

namespace
{
// Two sections (the filter and the clipper), each 45 samples there and back.
constexpr int oversampledLatency = 90;

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter;

    return nullptr;
}

void processSilence (juce::AudioProcessor& processor, int numSamples)
{
    juce::AudioBuffer<float> silence (2, numSamples);
    silence.clear();
    juce::MidiBuffer midi;
    processor.processBlock (silence, midi);
}
} // namespace

TEST (OversamplingHost, VST3AndLv2HostsHearTheLatencyOfTheChosenFactor)
{
    struct Format
    {
        const char* name;
        std::function<std::unique_ptr<juce::AudioPluginInstance>()> load;
    };

    const Format formats[] = {
        { "VST3", []
          { return Vst3Host::load (48000.0, 256); } },
#if QUAVENTA_HAS_LV2
        { "LV2", []
          { return Lv2Host::load (48000.0, 256); } },
#endif
    };

    for (const auto& format : formats)
    {
        auto plugin = format.load();
        ASSERT_NE (plugin, nullptr) << format.name;
        auto* oversampling = parameterNamed (*plugin, "Oversampling");
        ASSERT_NE (oversampling, nullptr) << format.name;

        // A VST3 host hears of a new latency through a restart the plug-in asks for, an LV2 host
        // from the latency port after a run; either way, within a few turns of its message loop.
        const auto hears = [&] (int latency)
        {
            return MessageLoop::waitFor ([&]
                                         {
                                             processSilence (*plugin, 256);
                                             return plugin->getLatencySamples() == latency; },
                                         2000);
        };

        // Chosen, then playback starts afresh. (JUCE's LV2 hosting passes a parameter on with the
        // next run, so one runs first.)
        for (const auto& [choice, latency] : { std::pair { 1.0f, oversampledLatency }, std::pair { 0.0f, 0 }, std::pair { 0.5f, oversampledLatency } })
        {
            oversampling->setValueNotifyingHost (choice);
            processSilence (*plugin, 256);
            plugin->releaseResources();
            plugin->setPlayConfigDetails (2, 2, 48000.0, 256);
            plugin->prepareToPlay (48000.0, 256);
            EXPECT_TRUE (hears (latency)) << format.name << ", choice " << choice << ": latency " << plugin->getLatencySamples();
        }

        // Chosen while playing.
        oversampling->setValueNotifyingHost (0.0f);
        processSilence (*plugin, 256);
        plugin->releaseResources();
        plugin->prepareToPlay (48000.0, 256);
        ASSERT_TRUE (hears (0)) << format.name;
        oversampling->setValueNotifyingHost (1.0f);
        EXPECT_TRUE (hears (oversampledLatency)) << format.name << ": latency " << plugin->getLatencySamples();
    }
}

TEST (OversamplingHost, TheRenderChoiceTakesOverOnlyWhileRenderingOffline)
{
    // Choices by index: oversampling Off, 2x, 4x; render oversampling Same, 2x, 4x.
    struct Case
    {
        float live, render;
        bool offline;
        int factor;
    };

    const Case cases[] = {
        { 0, 2, false, 1 },
        { 0, 2, true, 4 },
        { 0, 1, true, 2 },
        { 0, 0, true, 1 },
        { 2, 0, true, 4 },
        { 1, 0, false, 2 },
        { 1, 2, true, 4 },
        { 2, 1, false, 4 },
    };

    for (const auto& testCase : cases)
    {
        QuaventaAudioProcessor processor;
        setPlain (processor, oversampling, testCase.live);
        setPlain (processor, renderOversampling, testCase.render);
        processor.setNonRealtime (testCase.offline);
        processor.prepareToPlay (48000.0, 512);
        const auto where = "live " + std::to_string (testCase.live) + ", render " + std::to_string (testCase.render) + (testCase.offline ? ", offline" : ", live");
        EXPECT_EQ (processor.readEngineSettings().oversampling, testCase.factor) << where;
        EXPECT_EQ (processor.getLatencySamples(), testCase.factor > 1 ? oversampledLatency : 0) << where;
    }
}

TEST (OversamplingHost, TheDryPathWaitsForTheWetOne)
{
    // Half dry, half wet, every stage out of the way and a quiet sine, which the clipper barely
    // bends: dry and wet add up to the input, as late as the reported latency. Were the dry path
    // not delayed, they would comb.
    for (const auto choice : { 1.0f, 2.0f })
    {
        QuaventaAudioProcessor processor;

        for (const auto& [index, value] : { std::pair { bufferRepeats, 1.0f }, std::pair { delayMix, 0.0f }, std::pair { dryWet, 50.0f }, std::pair { oversampling, choice } })
            setPlain (processor, index, value);

        processor.prepareToPlay (48000.0, 512);
        const auto latency = processor.getLatencySamples();
        ASSERT_EQ (latency, oversampledLatency);

        const auto input = TestSignals::sine (997.0f, 48000.0, 8192, 0.01f);
        juce::AudioBuffer<float> buffer (2, 8192);

        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data(), 8192);

        for (int offset = 0; offset < 8192; offset += 512)
        {
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, offset, 512);
            juce::MidiBuffer midi;
            processor.processBlock (block, midi);
        }

        double largest = 0.0;

        for (int n = 4096; n < 8192; ++n)
            largest = std::max (largest, static_cast<double> (std::abs (buffer.getSample (0, n) - input[static_cast<size_t> (n - latency)])));

        // A sample out of line would leave an error of 6.5e-4.
        EXPECT_LT (largest, 1.5e-4) << "oversampling choice " << choice;
    }
}

TEST (OversamplingHost, ChangingTheFactorWhilePlayingAllocatesNothing)
{
    QuaventaAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    const auto noise = TestSignals::noiseBuffer (2, 256, 5, 0.5f);
    const float choices[] = { 2, 1, 0, 2, 0, 1, 2, 0 };

    for (const auto choice : choices)
    {
        setPlain (processor, oversampling, choice);

        for (int block = 0; block < 4; ++block)
        {
            auto buffer = noise;
            juce::MidiBuffer midi;
            AllocationCounter counter;
            processor.processBlock (buffer, midi);
            ASSERT_EQ (counter.getCount(), 0u) << "choice " << choice << ", block " << block;
        }
    }
}
