// The render tool end to end: it runs as a child process on small generated files, and its
// renders are compared with the in-process processor fed the same audio in the same blocks.
#include "../processor/QuaventaAudioProcessor.h"
#include "../tools/render/AudioComparison.h"
#include "TestHome.h"
#include "TestSignals.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace quaventa;

namespace
{
// Sample counts and times in the tests are tied together by this rate: the 22050-sample input
// lasts 0.5 s and a 0.25 s tail is 11025 samples. Generated files use it unless a test passes
// another rate, and the in-process reference is always prepared with it, so changing it means
// recomputing the sample numbers written out below.
constexpr double sampleRate = 44100.0;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The feature test sits
// in a nested #if because a preprocessor without __has_feature could not parse the call, even
// after a failed defined() in the same condition.
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
    #else
constexpr bool underAddressSanitizer = false;
    #endif
#else
constexpr bool underAddressSanitizer = false;
#endif

struct ToolRun
{
    // Stays -1 when the process could not be started, so a run that never happened fails every
    // check for exit code 0.
    int exitCode = -1;
    // ChildProcess captures standard output and standard error together by default, so listings
    // and error messages both arrive here.
    juce::String output;
};

/** The fixed-tempo transport the in-process reference plays under. */
class FixedTempo : public juce::AudioPlayHead
{
public:
    explicit FixedTempo (double bpmToUse)
        : bpm (bpmToUse)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        // Only tempo and play state are filled in. Every other field, such as the position in
        // beats or samples, stays empty, so the processor is told nothing about where in a song
        // the render sits.
        PositionInfo position;
        position.setBpm (bpm);
        position.setIsPlaying (true);
        return position;
    }

private:
    double bpm;
};

/** A drum-like signal: decaying noise bursts over a low sine, different in each channel. */
juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples)
{
    auto buffer = TestSignals::noiseBuffer (numChannels, numSamples, 7, 1.0f);

    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < numSamples; ++n)
        {
            // The burst restarts every 5512 samples, about an eighth of a second, and falls to 37
            // % after 600 samples. By the end of its period it is down to about 0.0001, so each
            // restart is a sharp attack out of near silence.
            const auto burst = std::exp (-static_cast<float> (n % 5512) / 600.0f);
            // The phase step is 0.02 radians for channel 0 and 0.03 for channel 1, about 140 Hz
            // and 211 Hz at 44.1 kHz. Swapped or merged channels therefore show up as a
            // difference.
            const auto tone = std::sin (static_cast<float> (n) * (0.02f + 0.01f * static_cast<float> (c)));
            buffer.setSample (c, n, 0.4f * burst * buffer.getSample (c, n) + 0.3f * tone);
        }

    return buffer;
}

// Chooses by extension alone, and anything that is neither FLAC nor AIFF is treated as WAV.
std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
{
    if (file.hasFileExtension ("flac"))
        return std::make_unique<juce::FlacAudioFormat>();

    if (file.hasFileExtension ("aif;aiff"))
        return std::make_unique<juce::AiffAudioFormat>();

    return std::make_unique<juce::WavAudioFormat>();
}

// The ASSERT macros return from the function they stand in, which is why this helper returns void.
// A failure here is recorded, but the calling test carries on to its next line.
void writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio, int bitDepth, double rate = sampleRate)
{
    // createOutputStream opens an existing file for appending, so without this a second write
    // under the same name would put new audio behind the old.
    file.deleteFile();
    auto format = formatFor (file);
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), rate, static_cast<unsigned int> (audio.getNumChannels()), bitDepth, {}, 0));
    ASSERT_NE (writer, nullptr);
    // Once created, the writer owns the stream and deletes it. Releasing it before the check above
    // would leak it on failure, and not releasing it at all would delete it twice. The writer is
    // destroyed first on return, which finishes the header and closes the file.
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

/** Cuts the last bytes off a file, as a copy that stopped early or a recording still being written. */
void cutShort (const juce::File& file, size_t bytes)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    // Only the end of the data goes: the header still promises the full length, and that mismatch
    // is what the tests want. The count must not exceed the file size, since the subtraction is
    // unsigned.
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize() - bytes));
}

/** The whole file; fails the test (by throwing) when it cannot be read. */
render::DecodedAudio readAudio (const juce::File& file) { return render::readAudioFile (file).value(); }

double maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start = 0, int end = -1)
{
    return render::largestDifference (a, b, start, end).largest;
}

/** What a host does with the same audio: stereo in (mono doubled), blocks of the given size,
    silence after the input for the tail. */
juce::AudioBuffer<float> renderInProcess (const juce::AudioBuffer<float>& input, int tailSamples, int blockSize, double bpm,
                                          const std::function<void (QuaventaAudioProcessor&)>& setUp)
{
    QuaventaAudioProcessor processor;
    // Runs before prepareToPlay, so that presets, parameter values and the random seed are in
    // place before the first block, as they are when the tool gets them from its command line.
    setUp (processor);
    FixedTempo tempo (bpm);
    processor.setPlayHead (&tempo);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto total = input.getNumSamples() + tailSamples;
    juce::AudioBuffer<float> audio (2, total);
    audio.clear();

    // The channel index is clamped to the last one the input has: for mono input both outputs copy
    // channel 0, for stereo each copies its own. Samples past the input stay at the zeros from
    // clear() and form the tail.
    for (int c = 0; c < 2; ++c)
        audio.copyFrom (c, 0, input, std::min (c, input.getNumChannels() - 1), 0, input.getNumSamples());

    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        // The block refers to the memory of audio, so processBlock replaces the input with the
        // result in place. The last block is cut to what remains: 22050 samples in blocks of 512
        // give 43 full blocks and one of 34.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, std::min (blockSize, total - start));
        processor.processBlock (block, midi);
    }

    return audio;
}

// Takes the value in the parameter's own units or as a choice index, and converts it to the 0 to 1
// range that the host-facing setter expects. The id must exist, because getParameter returns null
// for an unknown one.
void setPlain (QuaventaAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Looks the preset up by name, so the tests do not depend on the order of the factory bank.
void loadFactoryPreset (QuaventaAudioProcessor& processor, const juce::String& name)
{
    processor.loadStateFromXml (processor.getPresetBank().getFactoryPreset (processor.getPresetBank().indexOfFactoryPreset (name)));
}

/** A folder of its own for each test, with a short generated stereo input. */
class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Inside this process's own home, made by mkdtemp: tests running side by side never share it.
        folder = TestHome::folder().getChildFile ("render-test");
        TestHome::makeEmpty (folder);
        // A fatal failure in SetUp keeps the test body from running, so no test works in a folder
        // that is not there.
        ASSERT_TRUE (folder.isDirectory());
        input = makeSignal (2, 22050);
        // At 32 bits the WAV file holds float samples, so the tool reads the same values that
        // renderInProcess is given from the input member.
        writeAudio (file ("input.wav"), input, 32);
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // Runs the tool to its end with the test's folder as working directory, so tests can pass bare
    // names such as "input.wav". The arguments are taken by value because the tool's path and the
    // --plugin pair are put in front of them.
    ToolRun run (juce::StringArray arguments, const juce::File& plugin = juce::File (QUAVENTA_VST3_PATH)) const
    {
        arguments.insert (0, QUAVENTA_RENDER_TOOL_PATH);
        arguments.insert (1, "--plugin");
        arguments.insert (2, plugin.getFullPathName());

        // Relative paths are taken from the working directory the tool inherits.
        const juce::File previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        juce::ChildProcess process;
        ToolRun result;

        if (process.start (arguments))
        {
            // Reading comes before waiting: it drains the pipe until the child closes it. A child
            // with much to print would otherwise block on a full pipe while this process waited
            // for it to exit.
            result.output = process.readAllProcessOutput();
            // The output has already ended here, so the 60 seconds only cover the time from there
            // to the actual exit, after which the exit code can be read.
            process.waitForProcessToFinish (60000);
            result.exitCode = static_cast<int> (process.getExitCode());
        }

        // The working directory belongs to the whole process, so it is put back whether or not the
        // tool started.
        previous.setAsCurrentWorkingDirectory();
        return result;
    }

    juce::File folder;
    juce::AudioBuffer<float> input;
};

// One render described twice: as arguments for the tool and as a setup function for the in-process
// reference. The two must say the same thing, or the comparison fails for a reason that is not the
// tool's.
struct EquivalenceCase
{
    const char* name;
    juce::StringArray arguments;
    std::function<void (QuaventaAudioProcessor&)> setUp;
    // These defaults stand for the tool's own when no option is given: the "defaults" case passes
    // no options at all and still has to match at 120 bpm, blocks of 512 and no tail.
    double bpm = 120.0;
    int blockSize = 512;
    int tailSamples = 0;
};

// Starts from a factory preset and sets one value on top, so the file carries a state of its own.
// The tool and the reference then both load this same file.
void writeUserPreset (const juce::File& file)
{
    QuaventaAudioProcessor processor;
    loadFactoryPreset (processor, "DestructiveOutro");
    setPlain (processor, "delay_mix", 60.0f);
    ASSERT_TRUE (processor.getPresetBank().saveToFile (file));
}
} // namespace

TEST_F (RenderTool, RendersExactlyAsTheProcessorDoesInProcess)
{
    writeUserPreset (file ("Mine.qvcp"));

    const std::vector<EquivalenceCase> cases {
        { "defaults", {}, [] (auto&) {} },
        { "factory preset", { "--preset", "DrillStopFx" }, [] (auto& p)
          { loadFactoryPreset (p, "DrillStopFx"); } },
        { "overrides in units and labels",
          { "--preset", "VectorJumps", "--set", "buffer_size=120ms", "--set", "filter_type=BPF", "--set", "lfo2_sync=off", "--set", "amp=-6 dB" },
          [] (auto& p)
          {
              loadFactoryPreset (p, "VectorJumps");
              setPlain (p, "buffer_size", 120.0f);
              // Choices are set by index here and by label on the command line. The filter labels
              // run ---, LPF, HPF, BPF, NOTCH from 0, so BPF is 3.
              setPlain (p, "filter_type", 3.0f);
              setPlain (p, "lfo2_sync", 0.0f);
              setPlain (p, "amp", -6.0f);
          } },
        { "user preset file", { "--preset-file", "Mine.qvcp" }, [this] (auto& p)
          { p.getPresetBank().loadFromFile (file ("Mine.qvcp")); } },
        { "tempo for synced LFOs", { "--preset", "DestructiveOutro", "--tempo", "93" }, [] (auto& p)
          { loadFactoryPreset (p, "DestructiveOutro"); },
          93.0 },
        { "block size", { "--preset", "BeamSlicer", "--block-size", "100" }, [] (auto& p)
          { loadFactoryPreset (p, "BeamSlicer"); },
          120.0,
          100 },
        { "tail", { "--tail", "0.25" }, [] (auto&) {}, 120.0, 512, 11025 },
        { "seeded random waves",
          { "--seed", "17", "--set", "lfo1_wave=SMOOTH RANDOM", "--set", "buffer_size_mod=100", "--set", "lfo3_wave=SAMPLE AND HOLD",
            "--set", "delay_time_mod=60" },
          [] (auto& p)
          {
              // Both sides need the same seed, since the two LFO shapes chosen here are random and
              // would otherwise differ from run to run.
              p.setRandomSeed (17);
              setPlain (p, "lfo1_wave", 6.0f);
              setPlain (p, "buffer_size_mod", 100.0f);
              setPlain (p, "lfo3_wave", 5.0f);
              setPlain (p, "delay_time_mod", 60.0f);
          } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        const auto output = file ("output.wav");
        // The tool refuses to overwrite without --force, and a leftover from the previous case
        // must not be mistaken for this one's render.
        output.deleteFile();

        auto arguments = testCase.arguments;
        arguments.addArray ({ "input.wav", "output.wav" });
        const auto result = run (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.output;

        const auto rendered = readAudio (output);
        const auto expected = renderInProcess (input, testCase.tailSamples, testCase.blockSize, testCase.bpm, testCase.setUp);
        ASSERT_EQ (rendered.audio.getNumChannels(), 2);
        // Length is checked before content: it must be input plus tail, for example 22050 + 11025
        // = 33075 samples in the "tail" case.
        ASSERT_EQ (rendered.audio.getNumSamples(), expected.getNumSamples());
        EXPECT_TRUE (rendered.isFloat);
        EXPECT_LE (maxDifference (rendered.audio, expected), 1.0e-6f);
        // Two silent renders would also match, so the reference must contain audible signal for
        // the comparison to mean anything.
        EXPECT_GT (expected.getMagnitude (0, expected.getNumSamples()), 0.01f);
    }
}

TEST_F (RenderTool, ASeedMakesControllerRandomisingRepeatable)
{
    for (const auto* name : { "first.wav", "again.wav" })
        ASSERT_EQ (run ({ "--seed", "5", "--cc85", "0.1", "input.wav", name }).exitCode, 0);

    ASSERT_EQ (run ({ "--seed", "6", "--cc85", "0.1", "input.wav", "other.wav" }).exitCode, 0);

    const auto first = readAudio (file ("first.wav")).audio;
    // Exactly zero, with no tolerance: two runs of the same tool with the same seed must agree in
    // every sample.
    EXPECT_EQ (maxDifference (first, readAudio (file ("again.wav")).audio), 0.0f);
    // Without this, a tool that ignored the controller or the seed would pass the repeatability
    // check above.
    EXPECT_GT (maxDifference (first, readAudio (file ("other.wav")).audio), 0.01f);
}

TEST_F (RenderTool, PresetsAndOverridesChangeTheSound)
{
    ASSERT_EQ (run ({ "input.wav", "plain.wav" }).exitCode, 0);
    ASSERT_EQ (run ({ "--preset", "ClassicBeatRepeater", "input.wav", "preset.wav" }).exitCode, 0);
    // Differs from the run before only in filter_type, so a difference between those two renders
    // comes from the override taking effect on top of the preset.
    ASSERT_EQ (run ({ "--preset", "ClassicBeatRepeater", "--set", "filter_type=NOTCH", "input.wav", "override.wav" }).exitCode, 0);

    const auto plain = readAudio (file ("plain.wav")).audio;
    const auto preset = readAudio (file ("preset.wav")).audio;
    const auto overridden = readAudio (file ("override.wav")).audio;
    EXPECT_GT (maxDifference (plain, preset), 0.01f);
    EXPECT_GT (maxDifference (preset, overridden), 0.01f);
}

TEST_F (RenderTool, AnOversampledRenderLinesUpWithItsInput)
{
    // All dry: the dry path waits for the oversampled wet one, and the tool leaves that wait out,
    // as a host's compensation does. Once the mix has glided from its default to dry, the render
    // is the input.
    for (const auto* choice : { "oversampling=4x", "render_oversampling=2x" })
    {
        // Both choices write to the same dry.wav, so the second round needs --force.
        ASSERT_EQ (run ({ "--set", "dry_wet=0", "--set", choice, "input.wav", "dry.wav", "--force" }).exitCode, 0) << choice;
        const auto rendered = readAudio (file ("dry.wav")).audio;
        ASSERT_EQ (rendered.getNumSamples(), input.getNumSamples()) << choice;
        // Only the second half is compared, from sample 11025 (0.25 s) on, which leaves the mix
        // time to finish its glide. A render shifted by the oversampling delay would miss this
        // limit, because each sample would be held against an earlier one.
        EXPECT_LT (maxDifference (rendered, input, input.getNumSamples() / 2), 1.0e-4) << choice;
    }
}

TEST_F (RenderTool, ReadsAndWritesEachFormatAtTheChosenDepth)
{
    struct FormatCase
    {
        const char* input;
        int inputChannels;
        int inputBits;
        const char* output;
        // Null leaves out --bits, and the expected fields then describe the depth the tool picks
        // by itself.
        const char* bitsOption;
        int expectedBits;
        bool expectedFloat;
    };

    // The mono rows also check that the output is always stereo, as the channel count below is 2
    // for every case. Output names repeat between rows, so each round deletes the old file first.
    const FormatCase cases[] {
        { "in.wav", 2, 32, "out.wav", nullptr, 32, true },
        { "in.wav", 1, 16, "out.wav", "16", 16, false },
        { "in.flac", 2, 24, "out.flac", nullptr, 24, false },
        { "in.flac", 1, 16, "out.aiff", "16", 16, false },
        { "in.aiff", 2, 24, "out.wav", "24", 24, false },
        { "in.aif", 2, 16, "out.flac", "16", 16, false },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (juce::String (testCase.input) + " (" + juce::String (testCase.inputChannels) + " ch) -> " + testCase.output);
        writeAudio (file (testCase.input), makeSignal (testCase.inputChannels, 8000), testCase.inputBits);
        file (testCase.output).deleteFile();

        juce::StringArray arguments { testCase.input, testCase.output };

        if (testCase.bitsOption != nullptr)
            arguments.addArray ({ "--bits", testCase.bitsOption });

        const auto result = run (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.output;

        const auto rendered = readAudio (file (testCase.output));
        EXPECT_EQ (rendered.bitsPerSample, testCase.expectedBits);
        EXPECT_EQ (rendered.isFloat, testCase.expectedFloat);
        EXPECT_EQ (rendered.sampleRate, sampleRate);
        ASSERT_EQ (rendered.audio.getNumChannels(), 2);

        // The reference is fed the samples decoded from the file, not the generated ones. Rounding
        // from a 16-bit input then reaches both sides alike, and only the output's own rounding is
        // left to allow for.
        const auto expected = renderInProcess (readAudio (file (testCase.input)).audio, 0, 512, 120.0, [] (auto&) {});
        ASSERT_EQ (rendered.audio.getNumSamples(), expected.getNumSamples());
        // Integer output may be off by two steps of its depth: 2 / 32768, about 0.00006, at 16
        // bits and 2 / 8388608, about 0.00000024, at 24 bits.
        const auto quantisation = testCase.expectedFloat ? 1.0e-6f : 2.0f / static_cast<float> (1 << (testCase.expectedBits - 1));
        EXPECT_LE (maxDifference (rendered.audio, expected), quantisation);
    }
}

TEST_F (RenderTool, SavedStateHoldsThePresetAndTheOverrides)
{
    const auto result = run ({ "--preset", "ClassicBeatRepeater", "--set", "buffer_size=120", "--set", "chain_order=D -> B -> F",
                               "--save-state", "after.qvcp", "input.wav", "output.wav" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    // Loading the saved file into a fresh processor checks it the way a user would meet it, as a
    // preset file that must restore both the name and the values.
    QuaventaAudioProcessor processor;
    processor.getPresetBank().loadFromFile (file ("after.qvcp"));
    EXPECT_EQ (processor.getPresetName(), "ClassicBeatRepeater");
    EXPECT_EQ (processor.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (bufferSize)].id)->load(), 120.0f);
    // Choices are stored as an index counted from 0, and "D -> B -> F" is number 5.
    EXPECT_EQ (processor.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (chainOrder)].id)->load(), 5.0f);
    EXPECT_EQ (processor.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (bufferRepeats)].id)->load(), 4.0f) << "the preset's own values stay";
}

TEST_F (RenderTool, ControllerEightyFiveRandomisesAtItsTime)
{
    // 0.064 s at 44.1 kHz is 2822 samples: inside a block, so the tool must split the block there.
    const auto result = run ({ "--cc85", "0.064", "--save-state", "after.qvcp", "input.wav", "output.wav" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto rendered = readAudio (file ("output.wav")).audio;
    const auto untouched = renderInProcess (input, 0, 512, 120.0, [] (auto&) {});
    // The trigger falls in the sixth block, samples 2560 to 3071, at offset 262. A tool that
    // rounded it to a block edge would fail one of the two checks below or change the sound too
    // early.
    constexpr int triggerSample = 2822;
    // Up to the trigger the render must match one that was never randomised, which proves that
    // nothing changes early.
    EXPECT_LE (maxDifference (rendered, untouched, 0, triggerSample), 1.0e-6f);
    EXPECT_GT (maxDifference (rendered, untouched, triggerSample, rendered.getNumSamples()), 1.0e-3f);

    QuaventaAudioProcessor defaults, randomised;
    randomised.getPresetBank().loadFromFile (file ("after.qvcp"));
    int changed = 0;

    // Compares raw values parameter by parameter against an untouched processor. The tool saves
    // its state after the render, so the file shows what the controller did.
    for (int i = 0; i < numParameters; ++i)
        if (randomised.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (i)].id)->load() != defaults.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (i)].id)->load())
            ++changed;

    EXPECT_GT (changed, 10);
    // Level and mix are left out of the randomising, so both must still hold their defaults.
    EXPECT_EQ (randomised.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (amp)].id)->load(), defaults.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (amp)].id)->load());
    EXPECT_EQ (randomised.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (dryWet)].id)->load(), defaults.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (dryWet)].id)->load());
}

TEST_F (RenderTool, RefusesWithAClearMessageAndTouchesNoFile)
{
    struct ErrorCase
    {
        juce::StringArray arguments;
        const char* message;
        juce::File plugin = juce::File (QUAVENTA_VST3_PATH);
    };

    // These text files stand in for earlier work. Every case below must leave their contents
    // exactly as written here, even when it passes --force.
    file ("not-audio.wav").replaceWithText ("this is not audio");
    file ("existing.wav").replaceWithText ("an earlier render");
    file ("existing.flac").replaceWithText ("an earlier render");
    file ("existing.qvcp").replaceWithText ("an earlier state");
    writeAudio (file ("48k.wav"), makeSignal (2, 4800), 32, 48000.0);
    // 1000 frames cut off: 8 bytes a frame at 32 bits, 6 at 24.
    writeAudio (file ("cut.wav"), input, 32);
    cutShort (file ("cut.wav"), 8000);
    writeAudio (file ("cut.aiff"), input, 24);
    cutShort (file ("cut.aiff"), 6000);
    // 32,767 bits per sample: JUCE's reader would never finish reading a frame that wide.
    writeAudio (file ("wide.aiff"), input, 16);
    juce::MemoryBlock wide;
    ASSERT_TRUE (file ("wide.aiff").loadFileAsData (wide));
    const auto* bytes = static_cast<const char*> (wide.getData());
    // If "COMM" is not found, search returns the end and the offset equals the file size, so the
    // bounds check below fails instead of the patch landing in the wrong place.
    const auto common = std::search (bytes, bytes + wide.getSize(), "COMM", "COMM" + 4) - bytes;
    ASSERT_LT (common + 16, static_cast<std::ptrdiff_t> (wide.getSize()));
    // In an AIFF file the chunk's id and size take 8 bytes, the channel count 2 and the frame
    // count 4, which puts the bit depth at offset 14. It is big-endian, so 0x7f followed by 0xff
    // reads as 32767.
    wide[static_cast<size_t> (common + 14)] = 0x7f;
    wide[static_cast<size_t> (common + 15)] = static_cast<char> (0xff);
    ASSERT_TRUE (file ("wide.aiff").replaceWithData (wide.getData(), wide.getSize()));

    // Cases that name an existing output and test some other mistake pass --force, so the refusal
    // to overwrite cannot hide the message they look for.
    const std::vector<ErrorCase> cases {
        { { "missing.wav", "existing.wav", "--force" }, "Input file not found" },
        { { "not-audio.wav", "existing.wav", "--force" }, "Cannot read" },
        { { "input.wav", "existing.wav", "--force", "--preset", "NoSuchPreset" }, "Unknown preset \"NoSuchPreset\"" },
        { { "input.wav", "existing.wav", "--force", "--preset-file", "missing.qvcp" }, "Preset file not found" },
        { { "input.wav", "existing.wav", "--force", "--preset-file", "not-audio.wav" }, "Not a Quaventa preset file" },
        { { "input.wav", "existing.wav", "--force", "--set", "buffer_sise=120" }, "Unknown parameter \"buffer_sise\"" },
        { { "input.wav", "existing.wav", "--force", "--set", "buffer_size=5000" }, "out of range for buffer_size" },
        { { "input.wav", "existing.wav", "--force", "--set", "amp=+7dB" }, "out of range for amp" },
        { { "input.wav", "existing.wav", "--force", "--set", "filter_type=BANDPASS" }, "is not a value of filter_type" },
        { { "input.wav", "existing.wav", "--force", "--set", "chain_order=6" }, "out of range for chain_order" },
        { { "input.wav", "existing.wav", "--force", "--set", "delay_time=fast" }, "is not a value of delay_time" },
        { { "input.wav", "existing.wav" }, "already exists: give --force" },
        { { "input.wav", "new.wav", "--save-state", "existing.qvcp" }, "already exists: give --force" },
        { { "input.wav", "existing.wav", "--force" }, "No plug-in bundle", juce::File ("/nonexistent/Quaventa.vst3") },
        { { "48k.wav", "existing.wav", "--force", "--sample-rate", "44100" }, "does not resample" },
        { { "input.wav", "existing.flac", "--force", "--bits", "32" }, "bit depth of 16 or 24" },
        { { "input.wav", "existing.wav", "--force", "--cc85", "2" }, "after the end of the render" },
        { { "input.wav", "existing.wav", "--force", "--tempo", "0" }, "--tempo must be between" },
        { { "input.wav", "existing.wav", "--force", "--wet" }, "Unknown option --wet" },
        { { "input.wav", "input.wav", "--force" }, "would replace the input" },
        { { "input.wav", "existing.ogg", "--force" }, "the output must end in .wav, .flac, .aif or .aiff" },
        { { "cut.wav", "existing.wav", "--force" }, "cut.wav ends early: its header promises 22050 samples (0.500 s) but the file holds 21050 samples (0.477 s), so 1000 samples (0.023 s) are missing" },
        { { "cut.aiff", "existing.wav", "--force" }, "so 1000 samples (0.023 s) are missing" },
        { { "wide.aiff", "existing.wav", "--force" }, "as audio" },
        // Linux refuses every user, root too, a new file in /sys, where a folder made read-only would not stop root.
        { { "input.wav", "/sys/quaventa-render-test.wav" }, "Cannot write /sys/quaventa-render-test.wav: permission denied." },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.arguments.joinIntoString (" "));
        // Counting files before and after also catches a temporary or half-written output under an
        // unexpected name.
        const auto before = folder.findChildFiles (juce::File::findFiles, false);
        const auto result = run (testCase.arguments, testCase.plugin);

        EXPECT_NE (result.exitCode, 0);
        // The exit code alone would not tell one refusal from another, so the text must name the
        // right cause. A part of the message is enough.
        EXPECT_TRUE (result.output.contains (testCase.message)) << result.output;
        EXPECT_EQ (file ("existing.wav").loadFileAsString(), "an earlier render");
        EXPECT_EQ (file ("existing.flac").loadFileAsString(), "an earlier render");
        EXPECT_EQ (file ("existing.qvcp").loadFileAsString(), "an earlier state");
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), before.size()) << "no file is left behind";
        EXPECT_EQ (readAudio (file ("input.wav")).audio.getNumSamples(), input.getNumSamples());
    }
}

TEST_F (RenderTool, AcceptsEveryBoundAsShownAndRefusesJustBeyondIt)
{
    // The values are text, so each bound reaches the tool exactly as a user would type it, without
    // rounding on the way.
    struct Bounds
    {
        const char* id;
        const char *lowest, *highest, *belowLowest, *aboveHighest;
    };

    // The bounds as --list-parameters and the editor show them.
    const Bounds bounds[] = {
        { "buffer_size", "1", "1000", "0.9", "1000.1" },
        { "buffer_repeats", "1", "128", "0.9", "128.1" },
        { "buffer_speed_ratio", "-2", "2", "-2.001", "2.001" },
        { "buffer_size_mod", "0", "100", "-0.1", "100.1" },
        { "buffer_repeats_mod", "0", "100", "-0.1", "100.1" },
        { "buffer_speed_ratio_mod", "0", "100", "-0.1", "100.1" },
        { "lfo1_rate", "0.001", "40", "0.0009", "40.01" },
        { "filter_cutoff", "20", "11000", "19.9", "11000.1" },
        { "filter_resonance", "0", "100", "-0.1", "100.1" },
        { "filter_cutoff_mod", "0", "100", "-0.1", "100.1" },
        { "lfo2_rate", "0.001", "40", "0.0009", "40.01" },
        { "delay_time", "1", "1000", "0.9", "1000.1" },
        { "delay_feed", "0", "100", "-0.1", "100.1" },
        { "delay_mix", "0", "100", "-0.1", "100.1" },
        { "delay_time_mod", "0", "100", "-0.1", "100.1" },
        { "lfo3_rate", "0.001", "40", "0.0009", "40.01" },
        { "amp", "-70", "6", "-70.01", "6.01" },
        { "dry_wet", "0", "100", "-0.1", "100.1" },
    };

    // Each pass takes one column of the table through a pointer to member and sets every parameter
    // in it at once, so one run covers all the lowest bounds and one all the highest.
    for (const auto end : { &Bounds::lowest, &Bounds::highest })
    {
        // The second pass writes the same two files again, which needs --force.
        juce::StringArray arguments { "--force", "input.wav", "output.wav", "--save-state", "bounds.qvcp" };

        for (const auto& b : bounds)
            arguments.addArray (juce::StringArray { "--set", juce::String (b.id) + "=" + b.*end });

        const auto result = run (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        QuaventaAudioProcessor processor;
        processor.getPresetBank().loadFromFile (file ("bounds.qvcp"));

        // Compared with a tolerance of a few float steps, because the value has been through
        // parsing, the parameter and the state file.
        for (const auto& b : bounds)
            EXPECT_FLOAT_EQ (processor.getValueTreeState().getRawParameterValue (b.id)->load(), juce::String (b.*end).getFloatValue()) << b.id;
    }

    // One run for each bad value: a single refusal ends the run, so with several at once the
    // others would go untested.
    for (const auto& b : bounds)
        for (const auto* beyond : { b.belowLowest, b.aboveHighest })
        {
            const auto setting = juce::String (b.id) + "=" + beyond;
            const auto result = run ({ "--force", "input.wav", "output.wav", "--set", setting });
            EXPECT_NE (result.exitCode, 0) << setting;
            EXPECT_TRUE (result.output.contains ("out of range for " + juce::String (b.id))) << result.output;
        }
}

TEST_F (RenderTool, AnInterruptedRenderLeavesNoFileAndEndsAsTheSignalAsks)
{
    // The shell starts a ten-minute render, waits until its unfinished file appears, signals it
    // and prints the status it ended with (128 + the signal's number).
    const juce::String script = "\"$0\" --plugin \"$1\" --quiet --tail 600 input.wav output.wav & pid=$!\n"
                                "for i in $(seq 400); do [ \"$(ls | wc -l)\" -gt 1 ] && break; sleep 0.05; done\n"
                                "kill -$2 $pid; wait $pid; echo \"status $?\"; ls\n";

    // The statuses are 128 + 2 for INT and 128 + 15 for TERM. A shell without job control starts
    // background commands with INT ignored, so that row passes only if the tool sets up its own
    // handling of the signal.
    for (const auto& [name, status] : { std::pair { "INT", 130 }, std::pair { "TERM", 143 } })
    {
        SCOPED_TRACE (name);
        const juce::File previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        juce::ChildProcess shell;
        // After sh -c and the script, the arguments become $0, $1 and $2: the tool, the plug-in
        // and the signal's name. The wait loop gives up after 400 rounds of 0.05 s, about 20 s,
        // and relies on the input being the only file in the folder at the start.
        ASSERT_TRUE (shell.start (juce::StringArray { "/bin/sh", "-c", script, QUAVENTA_RENDER_TOOL_PATH, QUAVENTA_VST3_PATH, name }));
        const auto output = shell.readAllProcessOutput();
        previous.setAsCurrentWorkingDirectory();

        EXPECT_TRUE (output.contains ("status " + juce::String (status))) << output;
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1) << "only the input stays:\n"
                                                                                   << output;
    }
}

TEST_F (RenderTool, AMetadataChunkPromisingGigabytesIsReadNoFurtherThanTheFileHolds)
{
    // After the audio, a "smpl" chunk whose header claims almost 4 GB: the WAV reader once asked
    // for that much memory before reading a byte of it. With 2 GB of address space the tool must
    // render the file as any other. (AddressSanitizer needs far more address space than that for
    // itself, so there the file runs without the limit; its fuzz corpus keeps such a file.)
    writeAudio (file ("lying.wav"), input, 16);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file ("lying.wav").loadFileAsData (bytes));
    juce::MemoryOutputStream chunk;
    chunk.write ("smpl", 4);
    // writeInt stores little-endian, as RIFF wants. The chunk claims 4294967040 bytes but only 36
    // follow.
    chunk.writeInt (static_cast<int> (0xffffff00u));
    chunk.writeRepeatedByte (0, 36);
    bytes.append (chunk.getData(), chunk.getDataSize());
    // The RIFF size at offset 4 counts everything after the first 8 bytes. It is raised to take in
    // the added chunk, which would otherwise lie outside the RIFF data and might never be looked
    // at.
    const auto riffSize = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (bytes.getSize() - 8));
    bytes.copyFrom (&riffSize, 4, sizeof (riffSize));
    ASSERT_TRUE (file ("lying.wav").replaceWithData (bytes.getData(), bytes.getSize()));

    // ulimit -v counts in units of 1024 bytes and is inherited by the tool that the shell starts.
    const juce::String limit (underAddressSanitizer ? "" : "ulimit -v 2000000; ");
    const juce::File previous = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();
    juce::ChildProcess shell;
    ASSERT_TRUE (shell.start (juce::StringArray { "/bin/sh", "-c", limit + "\"$0\" --plugin \"$1\" --quiet lying.wav output.wav; echo \"status $?\"",
                                                  QUAVENTA_RENDER_TOOL_PATH, QUAVENTA_VST3_PATH }));
    const auto output = shell.readAllProcessOutput();
    previous.setAsCurrentWorkingDirectory();

    EXPECT_TRUE (output.contains ("status 0")) << output;
    // The full length shows that the false chunk neither stopped the render nor cut the audio
    // before it.
    EXPECT_EQ (readAudio (file ("output.wav")).audio.getNumSamples(), input.getNumSamples());
}

TEST_F (RenderTool, ForceReplacesAnExistingOutput)
{
    file ("existing.wav").replaceWithText ("an earlier render");
    const auto result = run ({ "--force", "input.wav", "existing.wav" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    // The old content was plain text, so being able to read audio of the right length proves the
    // file was replaced.
    EXPECT_EQ (readAudio (file ("existing.wav")).audio.getNumSamples(), input.getNumSamples());
}

TEST_F (RenderTool, ListsPresetsParametersAndWhatTheHostSees)
{
    const auto presets = run ({ "--list-presets" });
    ASSERT_EQ (presets.exitCode, 0);
    // Trimmed first, because the final newline would otherwise add an empty name. Comparing the
    // arrays checks the order and the count as well as the names.
    const auto names = juce::StringArray::fromLines (presets.output.trim());
    QuaventaAudioProcessor processor;
    EXPECT_EQ (names, processor.getPresetBank().getFactoryNames());

    const auto parameters = run ({ "--list-parameters" });
    ASSERT_EQ (parameters.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (parameters.output.trim());
    // One heading line comes before the parameters, so parameter i stands on line i + 1, in the
    // order of the table.
    ASSERT_EQ (lines.size(), numParameters + 1);

    // The space after the id makes it match as a whole word: without it, a line for
    // buffer_size_mod would also pass for buffer_size.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_TRUE (lines[i + 1].startsWith (juce::String (parameterTable[static_cast<size_t> (i)].id) + " ")) << lines[i + 1];

    EXPECT_TRUE (parameters.output.contains ("1 to 1000 ms"));
    EXPECT_TRUE (parameters.output.contains ("---, LPF, HPF, BPF, NOTCH"));

    const auto info = run ({ "--info" });
    ASSERT_EQ (info.exitCode, 0) << info.output;
    EXPECT_TRUE (info.output.contains ("Orbistane"));
    EXPECT_TRUE (info.output.contains ("VST3"));
    EXPECT_TRUE (info.output.contains ("2 / 2 channels"));
}
