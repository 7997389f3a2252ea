/*
 * Renders one piece of audio through the built plug-in twice, once as LV2 by running the lv2file
 * program and once as VST3 loaded by the test itself, and demands equal samples. material() makes
 * the input; renderWithLv2File() hands it to the child process as a WAV file and reads another
 * back, while renderWithVst3() works on a copy in memory. Both renders need the same sample rate,
 * random seed and plug-in state for the comparison to mean anything. An LV2 render that cannot be
 * made comes back as an empty buffer, which the channel and sample counts checked before the
 * sample loops turn into a failure.
 */
#include "../presets/PresetBank.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "TestHome.h"
#include "TestSignals.h"
#include "Vst3Host.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#if QUAVENTA_HAS_LV2

namespace
{
constexpr int numChannels = 2;

/** Tones under noise bursts, different in each channel: one and a half seconds of it. */
juce::AudioBuffer<float> material (double sampleRate)
{
    const auto length = static_cast<int> (1.5 * sampleRate);
    auto buffer = TestSignals::noiseBuffer (numChannels, length, 31, 0.5f);

    for (int c = 0; c < numChannels; ++c)
    {
        const auto tone = TestSignals::sine (c == 0 ? 220.0f : 347.0f, sampleRate, length, 0.3f);

        for (int n = 0; n < length; ++n)
        {
            // The noise sounds for 1500 samples out of every 9000: at 48000 Hz the 72000 samples
            // hold eight bursts of 31 ms, each followed by 156 ms of the bare tone.
            const auto burst = (n % 9000) < 1500 ? 1.0f : 0.0f;
            buffer.setSample (c, n, burst * buffer.getSample (c, n) + tone[static_cast<size_t> (n)]);
        }
    }

    return buffer;
}

bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // A JUCE output stream opened on an existing file carries on at its end, so the old file has
    // to go first or a second render would be appended to it.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer takes over the released stream. At 32 bits JUCE's WAV writer stores floats, so
    // the samples are not rounded to integers on their way to lv2file. The writer is destroyed on
    // return, which finishes the file before the caller starts the child process.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), sampleRate,
                                                                          static_cast<unsigned int> (buffer.getNumChannels()), 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return {};

    juce::WavAudioFormat wav;
    // The last argument makes JUCE delete the stream if no reader can be made from it; otherwise
    // the reader owns it, so the released pointer has an owner either way.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

/** How lv2file runs the plug-in: in runs of its own length unless one is given, at the defaults
    unless a preset is named; the random waves are seeded as Vst3Host::loadSeeded seeds them. */
struct Lv2FileRun
{
    juce::String runLength, preset;
    juce::int64 randomSeed = 1;
};

/** What lv2file, a host with neither bounded block lengths nor a stated maximum, makes of the
    material. */
juce::AudioBuffer<float> renderWithLv2File (const juce::AudioBuffer<float>& input, double sampleRate, const Lv2FileRun& run)
{
    const auto folder = TestHome::folder().getChildFile ("lv2file");
    folder.createDirectory();
    const auto in = folder.getChildFile ("in.wav"), out = folder.getChildFile ("out.wav");
    // If lv2file wrote nothing, an output left by an earlier run would otherwise be read back as
    // this run's result.
    out.deleteFile();

    if (! writeFloatWav (in, input, sampleRate))
        return {};

    // Only this build's bundle, beside the LV2 extension bundles Debian installs.
    const auto bundles = juce::File (QUAVENTA_LV2_PATH).getParentDirectory().getFullPathName() + ":/usr/lib/lv2";
    // Going through env sets both variables for the child alone and leaves the test program's own
    // environment as it was.
    juce::StringArray arguments { "env", "LV2_PATH=" + bundles, "QUAVENTA_RANDOM_SEED=" + juce::String (run.randomSeed), "lv2file", "--ignore-clipping",
                                  "-i", in.getFullPathName(), "-o", out.getFullPathName() };

    if (run.runLength.isNotEmpty())
        arguments.addArray ({ "-b", run.runLength });

    if (run.preset.isNotEmpty())
        arguments.addArray ({ "-P", run.preset });

    arguments.add (QUAVENTA_LV2_URI);
    juce::ChildProcess process;

    if (! process.start (arguments))
        return {};

    // The output is read to its end before the wait, since a child that filled its pipe with
    // nobody reading would stall. The text then explains a non-zero exit code.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    EXPECT_EQ (process.getExitCode(), 0u) << output;
    return readWav (out);
}

/** The built VST3 with the given plug-in state (its defaults if empty), in blocks of 512. */
juce::AudioBuffer<float> renderWithVst3 (const juce::AudioBuffer<float>& input, double sampleRate, const juce::MemoryBlock& state = {}, juce::int64 randomSeed = 1)
{
    constexpr int blockSize = 512;
    auto plugin = Vst3Host::loadSeeded (randomSeed, sampleRate, blockSize);

    if (plugin == nullptr)
        return {};

    plugin->setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);

    if (! state.isEmpty())
    {
        // hostStateWith() needs the state that the loaded plug-in reports as well as the wanted
        // one. The result is set before prepareToPlay(), so the first block already plays with it.
        juce::MemoryBlock hostState;
        plugin->getStateInformation (hostState);
        const auto withPreset = Vst3Host::hostStateWith (hostState, state);
        plugin->setStateInformation (withPreset.getData(), static_cast<int> (withPreset.getSize()));
    }

    plugin->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The last block is usually shorter: 66150 samples at 44100 Hz make 129 blocks of 512 and
        // one of 102. Each block is a view into the output, so processing happens in place.
        const auto length = std::min (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), numChannels, start, length);
        plugin->processBlock (block, midi);
    }

    return output;
}
} // namespace

TEST (Lv2Tools, Lv2FileRendersAsTheVst3DoesInRunsOfAnyLength)
{
    if (! juce::File ("/usr/bin/lv2file").existsAsFile())
        GTEST_SKIP() << "lv2file is not installed (scripts/setup.sh installs it)";

    // 10000 is longer than the plug-in prepares for when a host states no maximum, so those runs
    // are split; 333 fits, and lv2file's own length is what its users get.
    for (const double sampleRate : { 44100.0, 48000.0 })
    {
        const auto input = material (sampleRate);
        const auto expected = renderWithVst3 (input, sampleRate);
        ASSERT_EQ (expected.getNumSamples(), input.getNumSamples());

        for (const juce::String runLength : { "", "333", "10000" })
        {
            SCOPED_TRACE (juce::String (sampleRate) + " Hz, runs of " + (runLength.isEmpty() ? "lv2file's own length" : runLength));
            // The seed keeps its default of 1, which is also renderWithVst3()'s default; a change
            // to one of them must be made to the other.
            const auto rendered = renderWithLv2File (input, sampleRate, { runLength, {} });
            ASSERT_EQ (rendered.getNumChannels(), numChannels);
            ASSERT_EQ (rendered.getNumSamples(), input.getNumSamples());

            for (int c = 0; c < numChannels; ++c)
                for (int n = 0; n < input.getNumSamples(); ++n)
                    ASSERT_EQ (rendered.getSample (c, n), expected.getSample (c, n)) << "channel " << c << ", sample " << n;
        }
    }
}

TEST (Lv2Tools, Lv2FileRendersAFactoryPresetAsTheVst3DoesWhenTheEditorChoosesIt)
{
    if (! juce::File ("/usr/bin/lv2file").existsAsFile())
        GTEST_SKIP() << "lv2file is not installed (scripts/setup.sh installs it)";

    constexpr double sampleRate = 48000.0;
    const auto input = material (sampleRate);

    for (const auto* name : { "BerlinDub", "LaserTerminal" })
    {
        SCOPED_TRACE (name);
        // This processor renders nothing. It loads the preset and gives up its parameter tree as
        // the state for the VST3, while lv2file is told only the preset's name, so two separate
        // ways to the same sound are compared.
        quaventa::QuaventaAudioProcessor editorSide;
        const auto index = editorSide.getPresetBank().indexOfFactoryPreset (name);
        ASSERT_GE (index, 0);
        editorSide.getPresetBank().loadFactoryPreset (index);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*editorSide.getValueTreeState().copyState().createXml(), state);

        // Both renders get seed 7 instead of the default 1, so this also shows that a seed other
        // than the default reaches both formats.
        const auto expected = renderWithVst3 (input, sampleRate, state, 7);
        const auto rendered = renderWithLv2File (input, sampleRate, { {}, name, 7 });
        ASSERT_EQ (rendered.getNumChannels(), numChannels);
        ASSERT_EQ (rendered.getNumSamples(), input.getNumSamples());

        for (int c = 0; c < numChannels; ++c)
            for (int n = 0; n < input.getNumSamples(); ++n)
                ASSERT_EQ (rendered.getSample (c, n), expected.getSample (c, n)) << "channel " << c << ", sample " << n;
    }
}

#endif
