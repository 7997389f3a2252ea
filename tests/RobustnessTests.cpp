#include "../dsp/SoundEngine.h"
#include "../presets/PresetBank.h"
#include "../processor/EngineSettingsMapping.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "AllocationCounter.h"
#include "Vst3Host.h"
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <thread>

using namespace quaventa;

namespace
{
/** The largest difference between two buffers of the same shape; a non-finite sample in either
    counts as a difference of infinity. Stricter than the render comparison, which lets NaN on both
    sides pass: here both runs share the engine's code, so both would go wrong together. */
double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<double>::infinity();

    double largest = 0.0;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int n = 0; n < a.getNumSamples(); ++n)
        {
            const auto difference = std::abs (static_cast<double> (a.getSample (c, n)) - b.getSample (c, n));
            largest = std::isfinite (difference) ? std::max (largest, difference) : std::numeric_limits<double>::infinity();
        }

    return largest;
}

void setBoth (juce::AudioProcessor& a, juce::AudioProcessor& b, int index, float normalised)
{
    a.getParameters()[index]->setValueNotifyingHost (normalised);
    b.getParameters()[index]->setValueNotifyingHost (normalised);
}

/** Processes a buffer in blocks no longer than the prepared length; the controller events go with
    the first block, since a block takes them at its start. */
void processInLegalBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int blockLength)
{
    for (int offset = 0; offset < buffer.getNumSamples(); offset += blockLength)
    {
        const auto length = std::min (blockLength, buffer.getNumSamples() - offset);
        juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, length);
        juce::MidiBuffer none;
        processor.processBlock (part, offset == 0 ? midi : none);
    }

    if (buffer.getNumSamples() == 0)
        processor.processBlock (buffer, midi);
}

/** Both instances prepared again, at the same rate and length, then given the same second of a
    chord with a tremolo: the largest difference between what they play. */
double differenceOnceBothArePreparedAgain (juce::AudioProcessor& a, juce::AudioProcessor& b)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    juce::MidiBuffer none;
    double largest = 0.0;

    // Prepared, a block of silence so that both glides aim at the values they hold, and prepared
    // again to start the glides there: a new instance glides from its construction values.
    for (const auto withSilence : { true, false })
        for (auto* instance : { &a, &b })
        {
            instance->releaseResources();
            instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);

            if (withSilence)
            {
                juce::AudioBuffer<float> silence (2, blockSize);
                silence.clear();
                instance->processBlock (silence, none);
            }
        }

    for (int block = 0; block < static_cast<int> (sampleRate) / blockSize; ++block)
    {
        juce::AudioBuffer<float> first (2, blockSize);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
            {
                const auto t = static_cast<float> (block * blockSize + n) / static_cast<float> (sampleRate);
                const auto tremolo = 0.5f + 0.5f * std::sin (6.2831853f * 3.0f * t);
                first.setSample (c, n, 0.3f * tremolo * (std::sin (6.2831853f * 220.0f * t) + std::sin (6.2831853f * (277.2f + 50.0f * static_cast<float> (c)) * t)));
            }

        juce::AudioBuffer<float> second (first);
        a.processBlock (first, none);
        b.processBlock (second, none);
        largest = std::max (largest, largestDifference (first, second));
    }

    return largest;
}

/** Every stage active with long memories, so poisoned state would show. */
EngineSettings busySettings (int chainOrder)
{
    auto settings = defaultEngineSettings();
    settings.bufferSizeMs = 40.0f;
    settings.bufferRepeats = 3;
    settings.bufferSpeedRatio = 0.8f;
    settings.filterType = static_cast<int> (FilterType::bandPass);
    settings.filterCutoffHz = 900.0f;
    settings.filterResonance = 0.9f;
    settings.delayTimeMs = 50.0f;
    settings.delayFeedback = 1.0f;
    settings.delayMix = 0.5f;
    settings.dryWet = 1.0f;
    settings.chainOrder = chainOrder;
    return settings;
}

/** A transport that reports a chosen tempo, including the absurd ones some hosts send. */
class TempoPlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 120.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (bpm);
        position.setIsPlaying (true);
        return position;
    }
};

/** The plug-in's part of a host state, parsed. */
std::unique_ptr<juce::XmlElement> pluginStateXml (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    const auto pluginState = Vst3Host::pluginStateIn (hostState);
    return juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), static_cast<int> (pluginState.getSize()));
}

/** Saves the plug-in's state, restores it into the other instance and saves that again: both
    must hold the same state. */
bool stateRoundTrips (juce::AudioPluginInstance& plugin, juce::AudioPluginInstance& other)
{
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    other.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    const auto original = pluginStateXml (plugin);
    const auto restored = pluginStateXml (other);
    return original != nullptr && restored != nullptr && restored->isEquivalentTo (original.get(), false);
}
} // namespace

TEST (InputAbuse, OutputReturnsToThatOfACleanRunOnceBadInputStopsInEveryChainOrder)
{
    // Forty blocks of bad input, then a quiet sine. A clean run of the same settings hears silence
    // in place of the bad blocks. Once the stages' memories have had a second to clear, both must
    // sound the same: a state that stays poisoned, latched or stuck at DC shows as a difference
    // that the output clipper cannot hide.
    struct Abuse
    {
        const char* name;
        float (*sample) (int n);
    };

    const Abuse abuses[] = { { "NaN", [] (int)
                               { return std::numeric_limits<float>::quiet_NaN(); } },
                             { "+infinity", [] (int)
                               { return std::numeric_limits<float>::infinity(); } },
                             { "-infinity", [] (int)
                               { return -std::numeric_limits<float>::infinity(); } },
                             { "denormals", [] (int n)
                               { return (n % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::denorm_min(); } },
                             { "3e38", [] (int)
                               { return 3.0e38f; } },
                             { "DC at full scale", [] (int)
                               { return 1.0f; } },
                             { "square at +12 dBFS", [] (int n)
                               { return (n / 37) % 2 == 0 ? 3.98f : -3.98f; } } };

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int badFrom = 10, badUntil = 50, comparedFrom = 260, blocks = 300;
    const auto quietSine = [] (int c, int n)
    { return 0.3f * std::sin (0.05f * static_cast<float> (n) + static_cast<float> (c)); };

    for (int order = 0; order < numChainOrders; ++order)
    {
        for (const auto& abuse : abuses)
        {
            auto settings = busySettings (order);
            settings.delayFeedback = 0.5f;
            settings.ampDb = 6.0f;
            // The slice length stays put: a slice that grows again replays whatever older audio lies
            // beyond it, a memory that is meant to last.
            settings.filterCutoffModDepth = settings.delayTimeModDepth = 1.0f;

            SoundEngine abused ({ 20.0f, 11000.0f, 1.0f, 0.5f }, defaultEngineSettings()), clean ({ 20.0f, 11000.0f, 1.0f, 0.5f }, defaultEngineSettings());

            for (auto* engine : { &abused, &clean })
            {
                engine->process (nullptr, 0, 0, settings, 120.0f);
                engine->prepare (sampleRate, blockSize);
            }

            juce::AudioBuffer<float> bad (2, blockSize), good (2, blockSize);
            double largestDifference = 0.0, cleanEnergy = 0.0;

            for (int block = 0; block < blocks; ++block)
            {
                const auto isBad = block >= badFrom && block < badUntil;

                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < blockSize; ++n)
                    {
                        const auto index = n + block * blockSize;
                        bad.setSample (c, n, isBad ? abuse.sample (index) : quietSine (c, index));
                        good.setSample (c, n, isBad ? 0.0f : quietSine (c, index));
                    }

                abused.process (bad.getArrayOfWritePointers(), 2, blockSize, settings, 120.0f);
                clean.process (good.getArrayOfWritePointers(), 2, blockSize, settings, 120.0f);

                if (block < comparedFrom)
                    continue;

                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < blockSize; ++n)
                    {
                        const auto difference = static_cast<double> (bad.getSample (c, n)) - good.getSample (c, n);
                        largestDifference = std::isfinite (difference) ? std::max (largestDifference, std::abs (difference)) : 1.0e9;
                        cleanEnergy += static_cast<double> (good.getSample (c, n)) * good.getSample (c, n);
                    }
            }

            EXPECT_LT (largestDifference, 1.0e-3) << abuse.name << ", order " << order;
            EXPECT_GT (cleanEnergy, 1.0) << "the sine must be heard through order " << order;
        }
    }
}

TEST (HostStress, RandomHostBehaviourSoundsAsTheSameSequenceInProcess)
{
    // Every block through the module must sound as the same host sequence does in process, block
    // by block: a change lost or misplaced on the way through the VST3 layer, or a block handled
    // differently, shows as a difference the output clipper cannot hide.
    constexpr juce::int64 seed = 20261215;
    auto plugin = Vst3Host::loadSeeded (seed);
    auto other = Vst3Host::load(); // receives the state after every block
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (other, nullptr);
    QuaventaAudioProcessor inProcess;
    inProcess.setRandomSeed (seed);
    QuaventaAudioProcessor factory; // the bank, to load presets as host states

    std::mt19937 generator (20261215);
    const auto chance = [&generator] (int percent)
    { return static_cast<int> (generator() % 100) < percent; };
    const auto pick = [&generator] (std::initializer_list<int> values)
    { return *(values.begin() + generator() % values.size()); };
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    juce::MemoryBlock emptyHostState;
    plugin->getStateInformation (emptyHostState);
    TempoPlayHead playHead;
    int blocksCompared = 0;

    for (int sequence = 0; sequence < 40; ++sequence)
    {
        const auto sampleRate = static_cast<double> (pick ({ 8000, 22050, 44100, 48000, 96000, 192000, 384000 }));
        const auto preparedBlock = pick ({ 1, 16, 64, 333, 512, 2048, 8192 });
        // No transport at all, a stopped tempo, absurdly slow and fast ones, and ordinary ones.
        const auto tempo = pick ({ -1, 0, 1, 120, 174, 999, 10000000 });
        playHead.bpm = tempo;

        for (juce::AudioProcessor* instance : { static_cast<juce::AudioProcessor*> (plugin.get()), static_cast<juce::AudioProcessor*> (&inProcess) })
        {
            instance->setPlayHead (tempo < 0 ? nullptr : &playHead);
            instance->releaseResources();
            instance->setPlayConfigDetails (2, 2, sampleRate, preparedBlock);
            instance->prepareToPlay (sampleRate, preparedBlock);
        }

        // JUCE's hosting side sizes its channel lists on the first call after preparation; from
        // then on neither the host nor the module may allocate.
        juce::AudioBuffer<float> warmUp (2, preparedBlock);
        juce::MidiBuffer noMidi;
        warmUp.clear();
        plugin->processBlock (warmUp, noMidi);
        warmUp.clear();
        inProcess.processBlock (warmUp, noMidi);

        for (int block = 0; block < 30; ++block)
        {
            // Automation to random and extreme values, including speed 0 and full modulation.
            for (int i = 0; i < numParameters; ++i)
                if (chance (20))
                    setBoth (*plugin, inProcess, i, chance (30) ? static_cast<float> (generator() % 2) : unit (generator));

            if (chance (10))
                setBoth (*plugin, inProcess, bufferSpeedRatio, 0.5f);

            juce::MidiBuffer midi;

            if (chance (10))
                for (int e = 0; e < 20; ++e)
                    midi.addEvent (juce::MidiMessage::controllerEvent (1 + e % 16, 85, 127), e);

            if (chance (5))
            {
                const auto preset = static_cast<int> (generator() % static_cast<unsigned> (factory.getPresetBank().getNumFactoryPresets()));
                juce::MemoryBlock presetState;
                juce::AudioProcessor::copyXmlToBinary (factory.getPresetBank().getFactoryPreset (preset), presetState);
                const auto hostState = Vst3Host::hostStateWith (emptyHostState, presetState);
                plugin->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
                inProcess.setStateInformation (presetState.getData(), static_cast<int> (presetState.getSize()));
            }

            // Over-long blocks break the VST3 contract (JUCE's VST3 layer corrupts memory on them);
            // the in-process test below covers them.
            const auto numSamples = chance (10) ? 0 : (chance (15) ? preparedBlock : 1 + static_cast<int> (generator() % static_cast<unsigned> (preparedBlock)));
            juce::AudioBuffer<float> buffer (2, numSamples);

            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < numSamples; ++n)
                    buffer.setSample (c, n, chance (1) ? 1.0f : unit (generator) * 2.0f - 1.0f);

            juce::AudioBuffer<float> expected (buffer);
            auto midiInProcess = midi;
            inProcess.processBlock (expected, midiInProcess);

            const auto where = [&]
            { return "sequence " + std::to_string (sequence) + ", block " + std::to_string (block) + " at "
                     + std::to_string (sampleRate) + " Hz, " + std::to_string (numSamples) + " samples, tempo "
                     + std::to_string (tempo); };

            {
                AllocationCounter counter;
                plugin->processBlock (buffer, midi);
                ASSERT_EQ (counter.getCount(), 0u) << "allocated while processing, " << where();
            }

            ASSERT_LE (largestDifference (buffer, expected), 1.0e-6) << where();
            ++blocksCompared;
            ASSERT_TRUE (stateRoundTrips (*plugin, *other)) << "state lost after " << where();
        }
    }

    EXPECT_EQ (blocksCompared, 40 * 30);
}

TEST (HostStress, AutomationFromAnotherThreadLandsWithinAndBetweenBlocks)
{
    // A host's automation and GUI threads write parameters while its audio thread processes, so
    // changes arrive at any moment of a block.
    auto plugin = Vst3Host::load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayConfigDetails (2, 2, 48000.0, 256);
    plugin->prepareToPlay (48000.0, 256);

    std::atomic<bool> processing { true };
    std::thread automation ([&plugin, &processing]
                            {
        std::mt19937 generator (85);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        auto& parameters = plugin->getParameters();

        while (processing.load())
        {
            const auto index = static_cast<int> (generator() % static_cast<unsigned> (numParameters));
            parameters[index]->setValueNotifyingHost (generator() % 3 == 0 ? static_cast<float> (generator() % 2) : unit (generator));
            std::this_thread::yield();
        } });

    std::mt19937 generator (1);
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int block = 0; block < 2000; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 256; ++n)
                buffer.setSample (c, n, unit (generator));

        plugin->processBlock (buffer, midi);
    }

    processing = false;
    automation.join();

    // The host hands the module the changes made since the last block with the next one.
    buffer.clear();
    plugin->processBlock (buffer, midi);

    // Whatever landed when, the instance must hold a state that a new one takes over whole, and
    // then sound as that new one does.
    auto other = Vst3Host::load (48000.0, 256);
    ASSERT_NE (other, nullptr);
    ASSERT_TRUE (stateRoundTrips (*plugin, *other));

    // Each instance draws its random waves from its own generator.
    for (const auto wave : { lfo1Wave, lfo2Wave, lfo3Wave })
        setBoth (*plugin, *other, wave, 0.0f);

    EXPECT_LE (differenceOnceBothArePreparedAgain (*plugin, *other), 1.0e-6);
}

TEST (HostStress, InProcessExtremesAllocateNothingAndSoundAsLegalBlocks)
{
    // Blocks up to four times longer than prepared, parameters at their ends and controller storms.
    // An over-long block must sound as the same audio given in blocks of the prepared length, as a
    // second instance hears it.
    constexpr int preparedBlock = 1024;
    QuaventaAudioProcessor processor, legal;
    std::mt19937 generator (7);
    juce::MidiBuffer storm;

    for (int e = 0; e < 64; ++e)
        storm.addEvent (juce::MidiMessage::controllerEvent (1, 85, 65 + e % 63), e);

    for (auto* instance : { &processor, &legal })
    {
        instance->setRandomSeed (7);
        instance->prepareToPlay (96000.0, preparedBlock);
        juce::AudioBuffer<float> warmUp (2, preparedBlock);
        warmUp.clear();
        auto midi = storm;
        instance->processBlock (warmUp, midi);
    }

    for (int round = 0; round < 100; ++round)
    {
        const auto numSamples = static_cast<int> (generator() % (4 * preparedBlock));
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < numSamples; ++n)
                buffer.setSample (c, n, (n / 29) % 2 == 0 ? 1.0f : -1.0f);

        for (int i = 0; i < numParameters; ++i)
            setBoth (processor, legal, i, static_cast<float> (generator() % 2));

        juce::AudioBuffer<float> expected (buffer);
        juce::MidiBuffer none;
        auto midi = round % 3 == 0 ? storm : none;
        processInLegalBlocks (legal, expected, midi, preparedBlock);

        {
            AllocationCounter counter;
            processor.processBlock (buffer, round % 3 == 0 ? storm : none);
            ASSERT_EQ (counter.getCount(), 0u) << "round " << round;
        }

        ASSERT_LE (largestDifference (buffer, expected), 1.0e-6) << "round " << round << ", " << numSamples << " samples";
    }
}
