/*
 * Tests the processor from the host's side: parameters are set by index or ID, blocks of audio and
 * MIDI go through processBlock, and the results are compared with values worked out by hand or
 * with a second processor. Values are given in plain units, reach the parameters as 0 to 1 and
 * come out in the engine's units through readEngineSettings, which some tests call without
 * processing any audio. The tests that do process audio call prepareToPlay before the first block.
 * Where randomness takes part in a comparison, its seed is fixed.
 */
#include "../processor/ParameterLabels.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "AllocationCounter.h"
#include "ParameterAccess.h"
#include "PlayingSong.h"
#include "TestSignals.h"
#include <gtest/gtest.h>
#include <random>

using namespace quaventa;
using namespace ParameterAccess;

namespace
{
juce::AudioBuffer<float> noiseBuffer (int numSamples, unsigned seed = 5)
{
    return TestSignals::noiseBuffer (2, numSamples, seed, 0.7f);
}

// The event is on MIDI channel 3, so a processor that listened to channel 1 alone would fail the
// randomise test.
juce::MidiBuffer controller85 (int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 85, value), 0);
    return midi;
}
} // namespace

TEST (Parameters, HostsSeeTheContractedIdsRangesAndDefaultsInOrder)
{
    // The IDs and ranges are a contract with every saved session and preset file, so they are
    // pinned here literally rather than read from the table the code is built from. Choices and
    // switches show their range as 0 to the last index, step 1.
    struct Pinned
    {
        const char* id;
        const char* name;
        // A skew below 1 gives the low end more of the control's travel: half way, the buffer size
        // is 1 + 999 x 0.5 squared, or 251 ms after rounding to its step. The amp's 1.5 favours
        // the top: half way is about -22 dB, not -32.
        float start, end, step, skew, defaultValue;
        const char* label;
    };

    const Pinned pinned[] = {
        { "buffer_size", "Buffer Size", 1, 1000, 1, 0.5f, 60, "ms" },
        { "buffer_repeats", "Buffer Repeats", 1, 128, 1, 0.5f, 4, "" },
        { "buffer_speed_ratio", "Buffer Speed Ratio", -2, 2, 0.001f, 1, 1, "" },
        { "buffer_size_mod", "Buffer Size Mod", 0, 100, 0.1f, 1, 0, "%" },
        { "buffer_repeats_mod", "Buffer Repeats Mod", 0, 100, 0.1f, 1, 0, "%" },
        { "buffer_speed_ratio_mod", "Buffer Speed Ratio Mod", 0, 100, 0.1f, 1, 0, "%" },
        { "lfo1_wave", "LFO1 Wave", 0, 6, 1, 1, 0, "" },
        { "lfo1_rate", "LFO1 Rate", 0.001f, 40, 0.001f, 0.5f, 1, "Hz" },
        { "lfo1_sync", "LFO1 Sync", 0, 1, 1, 1, 0, "" },
        { "lfo1_synced_rate", "LFO1 Synced Rate", 0, 22, 1, 1, 0, "" },
        { "filter_type", "Filter Type", 0, 4, 1, 1, 0, "" },
        { "filter_cutoff", "Filter Cutoff", 20, 11000, 1, 0.5f, 11000, "Hz" },
        { "filter_resonance", "Filter Resonance", 0, 100, 0.1f, 1, 0, "%" },
        { "filter_cutoff_mod", "Filter Cutoff Mod", 0, 100, 0.1f, 1, 0, "%" },
        { "lfo2_wave", "LFO2 Wave", 0, 6, 1, 1, 0, "" },
        { "lfo2_rate", "LFO2 Rate", 0.001f, 40, 0.001f, 0.5f, 1, "Hz" },
        { "lfo2_sync", "LFO2 Sync", 0, 1, 1, 1, 0, "" },
        { "lfo2_synced_rate", "LFO2 Synced Rate", 0, 22, 1, 1, 0, "" },
        { "delay_time", "Delay Time", 1, 1000, 1, 0.5f, 70, "ms" },
        { "delay_feed", "Delay Feed", 0, 100, 0.1f, 1, 40, "%" },
        { "delay_mix", "Delay Mix", 0, 100, 0.1f, 1, 50, "%" },
        { "delay_time_mod", "Delay Time Mod", 0, 100, 0.1f, 1, 0, "%" },
        { "lfo3_wave", "LFO3 Wave", 0, 6, 1, 1, 0, "" },
        { "lfo3_rate", "LFO3 Rate", 0.001f, 40, 0.001f, 0.5f, 1, "Hz" },
        { "lfo3_sync", "LFO3 Sync", 0, 1, 1, 1, 0, "" },
        { "lfo3_synced_rate", "LFO3 Synced Rate", 0, 22, 1, 1, 0, "" },
        { "amp", "Amp", -70, 6, 0.001f, 1.5f, 0, "dB" },
        { "dry_wet", "Dry/Wet", 0, 100, 0.1f, 1, 50, "%" },
        { "chain_order", "Chain Order", 0, 5, 1, 1, 0, "" },
        { "song_sync", "Follow Song", 0, 1, 1, 1, 0, "" },
        { "buffer_sync", "Buffer Sync", 0, 1, 1, 1, 0, "" },
        { "buffer_synced_size", "Buffer Synced Size", 0, 18, 1, 1, 11, "" },
        { "delay_sync", "Delay Sync", 0, 1, 1, 1, 0, "" },
        { "delay_synced_time", "Delay Synced Time", 0, 18, 1, 1, 6, "" },
        { "oversampling", "Oversampling", 0, 2, 1, 1, 0, "" },
        { "render_oversampling", "Render Oversampling", 0, 2, 1, 1, 0, "" },
    };

    QuaventaAudioProcessor processor;
    // Stops the test on a wrong count, since the loop below indexes the parameters by the table's
    // length.
    ASSERT_EQ (processor.getParameters().size(), static_cast<int> (std::size (pinned)));

    for (int i = 0; i < static_cast<int> (std::size (pinned)); ++i)
    {
        const auto& expected = pinned[i];
        auto& p = parameter (processor, i);
        const auto& range = p.getNormalisableRange();
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (allParameterIds()[i], expected.id);
        EXPECT_EQ (p.paramID, expected.id) << "the host sees the parameters in this order";
        EXPECT_EQ (p.getName (100), expected.name);
        EXPECT_EQ (p.getParameterIndex(), i);
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.interval, expected.step);
        EXPECT_FLOAT_EQ (range.skew, expected.skew);
        // The value a new processor holds and the default it reports to the host are checked
        // apart, since they are read by different ways. The comparison allows for rounding on the
        // way through 0 to 1.
        EXPECT_FLOAT_EQ (plainValue (processor, i), expected.defaultValue);
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), expected.defaultValue) << "the default a host resets to";
        EXPECT_EQ (p.getLabel(), juce::String (expected.label));
    }

    struct TextCase
    {
        int index;
        const char* text;
    };

    // These are the texts of the default values. The decimals follow the step: none for 1, one for
    // 0.1, three for 0.001. A choice shows its entry's name, so the default index 11 of the synced
    // buffer size reads 1/16 and index 6 of the synced delay time reads 1/8D.
    for (const auto& c : { TextCase { bufferSize, "60" }, TextCase { lfo1Rate, "1.000" }, TextCase { amp, "0.000" },
                           TextCase { bufferSpeedRatio, "1.000" }, TextCase { dryWet, "50.0" }, TextCase { filterCutoff, "11000" },
                           TextCase { lfo1Wave, "SINE" }, TextCase { lfo2SyncedRate, "8 BARS" }, TextCase { filterType, "---" },
                           TextCase { chainOrder, "B -> F -> D" }, TextCase { lfo3Sync, "Off" }, TextCase { songSync, "Off" },
                           TextCase { bufferSyncedSize, "1/16" }, TextCase { delaySyncedTime, "1/8D" } })
    {
        auto& p = parameter (processor, c.index);
        EXPECT_EQ (p.getText (p.getValue(), 100), c.text) << p.paramID;
    }
}

TEST (Parameters, ChoiceTextsReadAsTheirIndex)
{
    QuaventaAudioProcessor processor;
    auto& wave = parameter (processor, lfo2Wave);
    // The text is turned into a 0 to 1 value first: index 3 of 0 to 6 is 0.5, which converts back
    // to 3.
    EXPECT_FLOAT_EQ (wave.convertFrom0to1 (wave.getValueForText ("SAW DOWN")), 3.0f);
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
        // JUCE compares the number of buses before it asks the processor, so each layout has one
        // input and one output bus and differs in channels alone. A disabled bus still counts as
        // one.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST (Processor, FewerOrMoreChannelsThanTheBusesKeepEachChannelsSound)
{
    // A host may hand over a buffer of one channel, or with channels beyond the two outputs. The
    // one channel must sound as the left channel of a stereo run does; extra channels come out
    // silent and leave the first two as a stereo run has them.
    constexpr int blockSize = 256;

    // The phase runs on from block to block, and each channel has a frequency of its own, so
    // swapped channels would show. A channel gets the same samples whatever the buffer's channel
    // count, which is what makes the three runs comparable.
    const auto fill = [] (juce::AudioBuffer<float>& buffer, int block)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (c, n, 0.4f * std::sin (0.013f * static_cast<float> ((block * blockSize + n) * (c + 1))));
    };

    QuaventaAudioProcessor stereo, mono, wide;

    for (auto* processor : { &stereo, &mono, &wide })
    {
        // Wave 6 of the LFO is random, so without a common seed the three runs would differ for
        // that reason alone.
        processor->setRandomSeed (1);
        // All wet, with the slices played backwards, filtered, delayed and randomly modulated, so
        // that a state mixed up between channels is heard and not covered by the dry signal.
        for (const auto& [index, value] : { std::pair { bufferSize, 23.0f }, std::pair { bufferSpeedRatio, -0.6f }, std::pair { filterType, 3.0f },
                                            std::pair { filterCutoff, 900.0f }, std::pair { filterResonance, 60.0f }, std::pair { delayTime, 30.0f },
                                            std::pair { lfo1Wave, 6.0f }, std::pair { bufferSizeMod, 30.0f }, std::pair { dryWet, 100.0f } })
            setPlain (*processor, index, value);

        processor->prepareToPlay (48000.0, blockSize);
    }

    double largestMono = 0.0, largestWide = 0.0, largestExtra = 0.0;
    juce::MidiBuffer midi;

    for (int block = 0; block < 40; ++block)
    {
        // Processing overwrites its buffer, so the input is filled in again for every block.
        juce::AudioBuffer<float> two (2, blockSize), one (1, blockSize), four (4, blockSize);
        fill (two, block);
        fill (one, block);
        fill (four, block);
        stereo.processBlock (two, midi);
        mono.processBlock (one, midi);
        wide.processBlock (four, midi);

        for (int n = 0; n < blockSize; ++n)
        {
            largestMono = std::max (largestMono, static_cast<double> (std::abs (one.getSample (0, n) - two.getSample (0, n))));

            for (int c = 0; c < 2; ++c)
                largestWide = std::max (largestWide, static_cast<double> (std::abs (four.getSample (c, n) - two.getSample (c, n))));

            for (int c = 2; c < 4; ++c)
                largestExtra = std::max (largestExtra, static_cast<double> (std::abs (four.getSample (c, n))));
        }
    }

    // Compared without tolerance: the same input, settings and seed must give the same samples,
    // not merely close ones.
    EXPECT_EQ (largestMono, 0.0);
    EXPECT_EQ (largestWide, 0.0);
    EXPECT_EQ (largestExtra, 0.0);
}

TEST (Processor, ReadsEachParameterIntoItsEngineSetting)
{
    // Every parameter at a value of its own, so a setting read from the wrong parameter, or in
    // the wrong unit, shows. Percentages reach the engine as fractions.
    QuaventaAudioProcessor processor;
    // The neighbouring LFO 1 and LFO 3 have sync on and LFO 2 has it off, so a switch read from
    // the next LFO shows although it has just two values. The parameters after the chain order are
    // left at their defaults.
    const std::pair<const char*, float> values[] = {
        { "buffer_size", 123.0f },
        { "buffer_repeats", 7.0f },
        { "buffer_speed_ratio", -0.75f },
        { "buffer_size_mod", 11.0f },
        { "buffer_repeats_mod", 22.0f },
        { "buffer_speed_ratio_mod", 33.0f },
        { "lfo1_wave", 2.0f },
        { "lfo1_rate", 2.5f },
        { "lfo1_sync", 1.0f },
        { "lfo1_synced_rate", 9.0f },
        { "filter_type", 3.0f },
        { "filter_cutoff", 2765.0f },
        { "filter_resonance", 44.0f },
        { "filter_cutoff_mod", 55.0f },
        { "lfo2_wave", 4.0f },
        { "lfo2_rate", 0.25f },
        { "lfo2_sync", 0.0f },
        { "lfo2_synced_rate", 15.0f },
        { "delay_time", 250.0f },
        { "delay_feed", 66.0f },
        { "delay_mix", 77.0f },
        { "delay_time_mod", 88.0f },
        { "lfo3_wave", 6.0f },
        { "lfo3_rate", 8.0f },
        { "lfo3_sync", 1.0f },
        { "lfo3_synced_rate", 21.0f },
        { "amp", -9.0f },
        { "dry_wet", 35.0f },
        { "chain_order", 4.0f },
    };

    for (const auto& [id, plain] : values)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        // Set as a host does, in 0 to 1. The way there and back rounds a little, so the continuous
        // settings below are compared with a tolerance and the whole numbers exactly.
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    const auto s = processor.readEngineSettings();
    EXPECT_NEAR (s.bufferSizeMs, 123.0f, 1.0e-4);
    EXPECT_EQ (s.bufferRepeats, 7);
    EXPECT_NEAR (s.bufferSpeedRatio, -0.75f, 1.0e-5);
    EXPECT_NEAR (s.bufferSizeModDepth, 0.11f, 1.0e-5);
    EXPECT_NEAR (s.bufferRepeatsModDepth, 0.22f, 1.0e-5);
    EXPECT_NEAR (s.bufferSpeedModDepth, 0.33f, 1.0e-5);

    struct Lfo
    {
        int wave;
        float rate;
        int syncedRate;
        bool sync;
    };

    // In the order of the LFOs, each with the values set above under its own IDs.
    const Lfo lfos[] = { { 2, 2.5f, 9, true }, { 4, 0.25f, 15, false }, { 6, 8.0f, 21, true } };

    for (size_t n = 0; n < 3; ++n)
    {
        EXPECT_EQ (s.lfos[n].wave, lfos[n].wave) << "LFO " << n + 1;
        EXPECT_NEAR (s.lfos[n].rate, lfos[n].rate, 1.0e-4) << "LFO " << n + 1;
        EXPECT_EQ (s.lfos[n].syncedRate, lfos[n].syncedRate) << "LFO " << n + 1;
        EXPECT_EQ (s.lfos[n].sync, lfos[n].sync) << "LFO " << n + 1;
    }

    EXPECT_EQ (s.filterType, 3);
    EXPECT_NEAR (s.filterCutoffHz, 2765.0f, 1.0e-3);
    EXPECT_NEAR (s.filterResonance, 0.44f, 1.0e-5);
    EXPECT_NEAR (s.filterCutoffModDepth, 0.55f, 1.0e-5);
    EXPECT_NEAR (s.delayTimeMs, 250.0f, 1.0e-4);
    EXPECT_NEAR (s.delayFeedback, 0.66f, 1.0e-5);
    EXPECT_NEAR (s.delayMix, 0.77f, 1.0e-5);
    EXPECT_NEAR (s.delayTimeModDepth, 0.88f, 1.0e-5);
    EXPECT_NEAR (s.ampDb, -9.0f, 1.0e-4);
    EXPECT_NEAR (s.dryWet, 0.35f, 1.0e-5);
    EXPECT_EQ (s.chainOrder, 4);
}

TEST (Processor, Controller85AboveHalfRandomisesAllButAmpAndDryWet)
{
    // Seeded, so each randomise is known exactly: one draw of the seed's sequence per parameter,
    // in index order, skipping the amp (26) and the dry/wet (27), up to the chain order (28): the
    // parameters added after it keep their values.
    constexpr juce::int64 seed = 8585;
    // The second processor never plays. It only holds the parameter values that the first should
    // have reached, rounded to the same steps.
    QuaventaAudioProcessor processor, expected;
    processor.setRandomSeed (seed);
    processor.prepareToPlay (44100.0, 256);
    // Gives the same sequence as the processor's own generator with this seed. It is kept across
    // the rounds, so a draw too many or too few in one round also spoils the ones after it.
    juce::Random draws (seed);

    for (auto* p : { &processor, &expected })
    {
        // Values other than the defaults, so that a randomise which reset these two instead of
        // skipping them would show.
        setPlain (*p, amp, -12.0f);
        setPlain (*p, dryWet, 80.0f);
    }

    auto buffer = noiseBuffer (256);
    // The largest value that must not trigger; 65 below is the smallest that must. Had this block
    // used up any draws, the first round would already be out of step.
    auto quiet = controller85 (64);
    const auto before = allPlainValues (processor);
    processor.processBlock (buffer, quiet);
    EXPECT_EQ (allPlainValues (processor), before) << "64 is not above half";

    juce::AudioBuffer<float> empty (2, 0);

    for (int round = 0; round < 3; ++round)
    {
        // Two qualifying events in one block randomise once; an empty block still reads MIDI.
        auto midi = controller85 (65);
        // Were this event to randomise again, the processor would be 27 draws ahead of the
        // expected sequence: indices 0 to 28 without the two that are skipped.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 85, 127), 10);
        processor.processBlock (round == 2 ? empty : buffer, midi);

        for (int i = 0; i <= 28; ++i)
            if (i != 26 && i != 27)
                parameter (expected, i).setValueNotifyingHost (draws.nextFloat());

        // Read straight after the block, with no message loop run in between, so the new values
        // must be in place when processBlock returns. The comparison covers all parameters,
        // including those after the chain order, which the second processor never changes.
        EXPECT_EQ (allPlainValues (processor), allPlainValues (expected)) << "round " << round;
    }

    EXPECT_FLOAT_EQ (plainValue (processor, amp), -12.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, dryWet), 80.0f);
    // Shows that the rounds changed something, so the matches above are not two processors that
    // both stood still.
    EXPECT_NE (allPlainValues (processor), before);
}

TEST (Processor, ProcessBlockAllocatesNothing)
{
    for (const auto followSong : { false, true })
    {
        SCOPED_TRACE (followSong ? "following a playing song, slices and delay in note values" : "running freely");
        QuaventaAudioProcessor processor;
        PlayingSong song (48000.0, 200000);
        setPlain (processor, filterType, 3.0f);
        setPlain (processor, bufferSizeMod, 100.0f);
        setPlain (processor, delayTimeMod, 100.0f);
        setPlain (processor, filterCutoffMod, 100.0f);
        setPlain (processor, lfo2Sync, 1.0f);

        if (followSong)
        {
            processor.setPlayHead (&song);

            for (const auto index : { songSync, bufferSync, delaySync })
                setPlain (processor, index, 1.0f);

            setPlain (processor, lfo1Wave, 5.0f); // sample and hold
            setPlain (processor, lfo3Wave, 6.0f); // smooth random
        }

        processor.prepareToPlay (48000.0, 512);

        // The buffers and MIDI are made before the counter, as making them allocates.
        auto buffer = noiseBuffer (512);
        // Nearly four times the 512 samples prepared for. A host may exceed the announced block
        // size, and the processor must cope with that without enlarging a buffer.
        auto oversized = noiseBuffer (2000);
        // Each use randomises the parameters, so from the warm-up on the values set above are
        // replaced, except for the sync switches after the chain order, which keep theirs.
        auto midi = controller85 (127);
        juce::MidiBuffer none;

        // Warm up JUCE's own lazily created listener state outside the counted scope.
        processor.processBlock (buffer, midi);

        AllocationCounter counter;

        for (int block = 0; block < 50; ++block)
        {
            // Ten of the 50 blocks randomise, so the work of changing parameters and telling their
            // listeners is counted along with the audio.
            processor.processBlock (buffer, block % 5 == 0 ? midi : none);
            song.advance (buffer.getNumSamples());
            processor.processBlock (oversized, none);
            song.advance (oversized.getNumSamples());
        }

        EXPECT_EQ (counter.getCount(), 0u);
        // The song is declared after the processor and destroyed before it, so the processor must
        // let go of it first.
        processor.setPlayHead (nullptr);
    }
}

TEST (Processor, RepreparationStartsSmoothersAtTheirTargets)
{
    QuaventaAudioProcessor processor;
    setPlain (processor, dryWet, 0.0f);
    processor.prepareToPlay (44100.0, 512);
    auto buffer = noiseBuffer (512);
    juce::MidiBuffer none;
    processor.processBlock (buffer, none); // moves the target to 0 and glides
    // The second preparation has to put the smoothers on their targets and drop what the first
    // block left behind.
    processor.prepareToPlay (44100.0, 512);

    // Another seed, so that sound left over from the first block cannot pass for the new input.
    auto input = noiseBuffer (512, 9);
    auto output = input;
    // Fully dry, the output must be the input exactly, so any remainder of a glide shows in the
    // first samples.
    processor.processBlock (output, none);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 512; ++n)
            ASSERT_EQ (output.getSample (c, n), input.getSample (c, n)) << "no glide after a second preparation";
}

TEST (Processor, GarbageParameterValuesNeverReachTheEngine)
{
    QuaventaAudioProcessor processor;
    // Stored behind the parameter's back, because setting it the usual way would first limit the
    // value to its range.
    processor.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (bufferSize)].id)->store (std::numeric_limits<float>::quiet_NaN());
    processor.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (delayTime)].id)->store (1.0e30f);
    const auto settings = processor.readEngineSettings();
    // The two cases end differently: a NaN lies neither above nor below a limit, so it gives way
    // to the default of 60 ms, while 1e30 is brought down to the maximum of 1000 ms.
    EXPECT_EQ (settings.bufferSizeMs, 60.0f);
    EXPECT_EQ (settings.delayTimeMs, 1000.0f);
}

// The echoes are the first one plus the repeats until the level is low enough. With the default
// feedback, 0.96 x 0.4 = 0.384 falls below 1e-6 after 15 repeats, so 16 echoes of 70 ms, after 2 x
// 4 x 60 ms of stutter. At full feedback 0.96 takes 339 repeats, so 340 echoes, each 2 s long once
// modulation doubles the time.
TEST (Processor, TailCoversWhatTheStagesCanStillSound)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, float>> settings;
        // In the filter cases, 13.8155 / (0.4 x pi x 20) gives 0.5497 s at full resonance, and a
        // damping of 2 without resonance gives 0.1099 s.
        double seconds;
    };

    // Expected where the slowest speed is 0, as the passes then never end, and where the sum
    // passes half an hour: 2 x 128 x 1 s / 0.1 is 2560 s, above 1800.
    constexpr auto infinite = std::numeric_limits<double>::infinity();

    // Hand-computed: the stutter's passes (two cycles of repeats x slice / slowest speed), the
    // filter's ring to -120 dB (ln 1e6 / (damping x pi x lowest cutoff)) and the delay's echoes
    // until 0.96 x feed to their number is below 1e-6.
    const std::vector<Case> cases {
        { "defaults", {}, 0.48 + 16 * 0.07 },
        { "longest echoes, stutter passing through",
          { { bufferRepeats, 1.0f }, { delayTime, 1000.0f }, { delayTimeMod, 100.0f }, { delayFeedback, 100.0f } },
          340 * 2.0 },
        { "one echo and a 20 Hz low-pass at full resonance",
          { { bufferRepeats, 1.0f }, { delayFeedback, 0.0f }, { delayTime, 500.0f }, { filterType, 1.0f }, { filterCutoff, 20.0f }, { filterResonance, 100.0f } },
          0.5 + 0.5496999 },
        { "cutoff modulation rings as low as 20 Hz",
          { { bufferRepeats, 1.0f }, { delayFeedback, 0.0f }, { delayTime, 1.0f }, { filterType, 3.0f }, { filterCutoff, 5000.0f }, { filterCutoffMod, 10.0f } },
          0.001 + 0.1099412 },
        { "modulated stutter at its slowest",
          { { bufferSize, 100.0f }, { bufferSizeMod, 50.0f }, { bufferRepeats, 8.0f }, { bufferRepeatsMod, 50.0f }, { bufferSpeedRatio, -2.0f }, { bufferSpeedRatioMod, 75.0f }, { delayFeedback, 0.0f }, { delayTime, 1.0f } },
          2 * 12 * 0.15 / 0.5 + 0.001 },
        { "a stopped slice holds for ever", { { bufferSpeedRatio, 0.0f } }, infinite },
        { "a speed modulated down to 0", { { bufferSpeedRatioMod, 100.0f } }, infinite },
        { "beyond half an hour", { { bufferSize, 1000.0f }, { bufferRepeats, 128.0f }, { bufferSpeedRatio, 0.1f } }, infinite },
    };

    // For the modulated stutter, modulation at its extremes makes 100 ms into 150, 8 repeats into
    // 12 and a speed of 2 into 0.5, the sign not counting: 7.2 s, plus a single echo of 1 ms.
    for (const auto& c : cases)
    {
        // A new processor for each case, so whatever a case does not list is at its default. The
        // tail is asked for without preparing to play.
        QuaventaAudioProcessor processor;

        for (const auto& [index, value] : c.settings)
            setPlain (processor, index, value);

        // Infinity needs a check of its own: infinity minus infinity is NaN, which no tolerance
        // accepts.
        if (std::isinf (c.seconds))
            EXPECT_TRUE (std::isinf (processor.getTailLengthSeconds())) << c.name;
        else
            EXPECT_NEAR (processor.getTailLengthSeconds(), c.seconds, 1.0e-5) << c.name;
    }
}
