#include "../processor/QuaventaAudioProcessor.h"
#include "AllocationCounter.h"
#include "ParameterAccess.h"
#include <gtest/gtest.h>
#include <random>

using namespace quaventa;
using namespace ParameterAccess;

namespace
{
juce::AudioBuffer<float> noiseBuffer (int numSamples, unsigned seed = 5)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-0.7f, 0.7f);
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (c, n, distribution (generator));

    return buffer;
}

juce::MidiBuffer controller85 (int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 85, value), 0);
    return midi;
}
} // namespace

TEST (Parameters, FreshInstanceHoldsTheDefaultsWithTheirTextsAndUnits)
{
    QuaventaAudioProcessor processor;
    ASSERT_EQ (processor.getParameters().size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& declared = parameterTable[static_cast<size_t> (i)];
        auto& p = parameter (processor, i);
        EXPECT_EQ (processor.parameterIds[i], declared.id);
        EXPECT_EQ (p.getName (100), declared.name);
        EXPECT_EQ (p.getParameterIndex(), i) << "the host sees the parameters in table order";
        EXPECT_FLOAT_EQ (plainValue (processor, i), declared.defaultValue) << declared.id;
        EXPECT_EQ (p.getLabel(), juce::String (declared.label)) << declared.id;
    }

    struct TextCase
    {
        int index;
        const char* text;
    };

    for (const auto& c : { TextCase { bufferSize, "60" }, TextCase { lfo1Rate, "1.000" }, TextCase { amp, "0.000" },
                           TextCase { bufferSpeedRatio, "1.000" }, TextCase { dryWet, "50.0" }, TextCase { filterCutoff, "11000" },
                           TextCase { lfo1Wave, "SINE" }, TextCase { lfo2SyncedRate, "8 BARS" }, TextCase { filterType, "---" },
                           TextCase { chainOrder, "B -> F -> D" }, TextCase { lfo3Sync, "Off" } })
    {
        auto& p = parameter (processor, c.index);
        EXPECT_EQ (p.getText (p.getValue(), 100), c.text) << p.paramID;
    }
}

TEST (Parameters, ValuesSnapToStepsAndChoicesAndClampToRange)
{
    struct Case
    {
        int index;
        float plain;
        float stored;
    };

    QuaventaAudioProcessor processor;

    for (const auto& c : { Case { bufferRepeats, 7.4f, 7.0f }, Case { filterCutoff, 5.0f, 20.0f }, Case { filterType, 2.6f, 3.0f },
                           Case { filterType, 7.0f, 4.0f }, Case { bufferSize, 5000.0f, 1000.0f }, Case { lfo3Sync, 0.6568f, 1.0f },
                           Case { lfo3Sync, 0.3626f, 0.0f } })
    {
        auto& p = parameter (processor, c.index);
        p.setValueNotifyingHost (p.convertTo0to1 (juce::jlimit (p.getNormalisableRange().start, p.getNormalisableRange().end, c.plain)));
        EXPECT_FLOAT_EQ (plainValue (processor, c.index), c.stored) << p.paramID << " from " << c.plain;
    }

    auto& wave = parameter (processor, lfo2Wave);
    EXPECT_FLOAT_EQ (wave.convertFrom0to1 (wave.getValueForText ("SAW DOWN")), 3.0f);
}

TEST (Processor, IdentityAndHostFacingDefaults)
{
    QuaventaAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Quaventa");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_EQ (processor.getPresetName(), "Init");
}

TEST (Processor, AcceptsOnlyStereoInAndOut)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        Set input, output;
        bool accepted;
    };

    QuaventaAudioProcessor processor;

    for (const auto& c : { Case { Set::stereo(), Set::stereo(), true }, Case { Set::mono(), Set::mono(), false },
                           Case { Set::mono(), Set::stereo(), false }, Case { Set::stereo(), Set::mono(), false },
                           Case { Set::disabled(), Set::stereo(), false }, Case { Set::stereo(), Set::disabled(), false },
                           Case { Set::create5point1(), Set::create5point1(), false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST (Processor, Controller85AboveHalfRandomisesAllButAmpAndDryWet)
{
    QuaventaAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    setPlain (processor, amp, -12.0f);
    setPlain (processor, dryWet, 80.0f);

    auto buffer = noiseBuffer (256);
    auto quiet = controller85 (64);
    const auto before = allPlainValues (processor);
    processor.processBlock (buffer, quiet);
    EXPECT_EQ (allPlainValues (processor), before) << "64 is not above half";

    int changed = 0;

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        auto midi = controller85 (65);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 85, 127), 10);
        const auto previous = allPlainValues (processor);
        processor.processBlock (buffer, midi);
        const auto after = allPlainValues (processor);

        for (int i = 0; i < numParameters; ++i)
            changed += isRandomised (i) && after[static_cast<size_t> (i)] != previous[static_cast<size_t> (i)] ? 1 : 0;

        EXPECT_FLOAT_EQ (after[amp], -12.0f);
        EXPECT_FLOAT_EQ (after[dryWet], 80.0f);
    }

    EXPECT_GT (changed, 3 * 20) << "nearly every randomised parameter takes a new value each time";

    juce::AudioBuffer<float> empty (2, 0);
    auto midi = controller85 (100);
    const auto previous = allPlainValues (processor);
    processor.processBlock (empty, midi);
    EXPECT_NE (allPlainValues (processor), previous) << "an empty block still reads MIDI";
}

TEST (Processor, ProcessBlockAllocatesNothing)
{
    QuaventaAudioProcessor processor;
    setPlain (processor, filterType, 3.0f);
    setPlain (processor, bufferSizeMod, 100.0f);
    setPlain (processor, delayTimeMod, 100.0f);
    setPlain (processor, filterCutoffMod, 100.0f);
    setPlain (processor, lfo2Sync, 1.0f);
    processor.prepareToPlay (48000.0, 512);

    auto buffer = noiseBuffer (512);
    auto oversized = noiseBuffer (2000);
    auto midi = controller85 (127);
    juce::MidiBuffer none;

    // Warm up JUCE's own lazily created listener state outside the counted scope.
    processor.processBlock (buffer, midi);

    AllocationCounter counter;

    for (int block = 0; block < 50; ++block)
    {
        processor.processBlock (buffer, block % 5 == 0 ? midi : none);
        processor.processBlock (oversized, none);
    }

    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (Processor, RepreparationStartsSmoothersAtTheirTargets)
{
    QuaventaAudioProcessor processor;
    setPlain (processor, dryWet, 0.0f);
    processor.prepareToPlay (44100.0, 512);
    auto buffer = noiseBuffer (512);
    juce::MidiBuffer none;
    processor.processBlock (buffer, none); // moves the target to 0 and glides
    processor.prepareToPlay (44100.0, 512);

    auto input = noiseBuffer (512, 9);
    auto output = input;
    processor.processBlock (output, none);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 512; ++n)
            ASSERT_EQ (output.getSample (c, n), input.getSample (c, n)) << "no glide after a second preparation";
}

TEST (Processor, GarbageParameterValuesNeverReachTheEngine)
{
    QuaventaAudioProcessor processor;
    processor.parameterValues[bufferSize]->store (std::numeric_limits<float>::quiet_NaN());
    processor.parameterValues[delayTime]->store (1.0e30f);
    const auto settings = processor.readEngineSettings();
    EXPECT_EQ (settings.bufferSizeMs, 60.0f);
    EXPECT_EQ (settings.delayTimeMs, 1000.0f);
}
