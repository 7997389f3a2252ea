// quaventa-alias: how much of the distortion of a sine folds back into the audible band, at each
// oversampling factor, on the cases the oversampling was made for and on a sweep of frequencies,
// through the engine and through the plug-in. Prints Markdown tables for docs/performance.md.

#include "../../processor/EngineSettingsMapping.h"
#include "../../processor/QuaventaAudioProcessor.h"
#include "AliasMeter.h"
#include <cstdio>
#include <map>

namespace
{
using Settings = std::map<juce::String, float>;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr float amplitude = 0.5f; // -6 dBFS

/** Every stage out of the way, the wet signal alone: the clipper is all that bends the sine. The
    stutter replays one slice of the shortest length: a host's "1.000" speed ratio reaches the
    plug-in as 1.0000002 (the parameter's step, added up in float), and over a longer slice the
    drift of its playback would show as side bands of the slice's rate. */
Settings neutral() { return { { "buffer_size", 1.0f }, { "buffer_repeats", 1.0f }, { "delay_mix", 0.0f }, { "filter_type", 0.0f }, { "dry_wet", 100.0f } }; }

Settings with (Settings base, const Settings& more)
{
    for (const auto& [id, value] : more)
        base[id] = value;

    return base;
}

struct Case
{
    const char* name;
    Settings settings;
};

const Case cases[] = {
    { "amp +6 dB into the clipper", with (neutral(), { { "amp", 6.0f } }) },
    { "band-pass at 7 kHz, resonance 90 %", with (neutral(), { { "filter_type", 3.0f }, { "filter_cutoff", 7000.0f }, { "filter_resonance", 90.0f } }) },
    { "every stage neutral (the clipper alone)", neutral() },
    { "delay feedback 50 %, delay mix 100 %", with (neutral(), { { "delay_feed", 50.0f }, { "delay_mix", 100.0f } }) },
};

const char* const factorNames[] = { "Off", "2x", "4x" };

/** The sine at -6 dBFS, in blocks of 512, from its first sample. */
void fillSine (juce::AudioBuffer<float>& block, int start, double frequency)
{
    for (int n = 0; n < block.getNumSamples(); ++n)
    {
        const auto phase = 2.0 * juce::MathConstants<double>::pi * frequency * (start + n) / sampleRate;
        const auto sample = amplitude * static_cast<float> (std::sin (phase));
        block.setSample (0, n, sample);
        block.setSample (1, n, sample);
    }
}

/** Three seconds to settle (the echoes of the onset die away), then the window, of what
    process (block) makes of the sine. */
template <typename Process>
double measureThrough (Process&& process, double frequency)
{
    const auto settle = static_cast<int> (3 * sampleRate);
    const auto total = settle + quaventa::AliasMeter::windowLength;
    std::vector<float> output;
    output.reserve (static_cast<size_t> (total + blockSize));
    juce::AudioBuffer<float> block (2, blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        fillSine (block, start, frequency);
        process (block);
        output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }

    return quaventa::AliasMeter::aliasDecibels ({ output.begin() + settle, output.end() }, frequency, sampleRate);
}

/** Through the engine, with the settings' exact values. */
double measureEngine (const Settings& settings, int oversamplingChoice, double frequency)
{
    const auto all = with (settings, { { "oversampling", static_cast<float> (oversamplingChoice) } });
    const auto engineSettings = quaventa::engineSettingsFrom ([&all] (quaventa::ParameterIndex index)
                                                              {
                                                                  const auto& declared = quaventa::declarationOf (index);
                                                                  const auto found = all.find (declared.id);
                                                                  return found != all.end() ? found->second : declared.defaultValue; });
    const auto& cutoff = quaventa::declarationOf (quaventa::filterCutoff);
    quaventa::SoundEngine engine ({ cutoff.start, cutoff.end, cutoff.step, cutoff.skew }, engineSettings);
    engine.prepare (sampleRate, blockSize);
    engine.startAtOversampling (engineSettings.oversampling);
    return measureThrough ([&] (juce::AudioBuffer<float>& block)
                           { engine.process (block.getArrayOfWritePointers(), 2, blockSize, engineSettings, 120.0f); },
                           frequency);
}

/** Through the plug-in, as a host sets its parameters. */
double measurePlugin (const Settings& settings, int oversamplingChoice, double frequency)
{
    quaventa::QuaventaAudioProcessor processor;
    processor.setRandomSeed (1);
    auto& state = processor.getValueTreeState();

    for (const auto& [id, value] : with (settings, { { "oversampling", static_cast<float> (oversamplingChoice) } }))
    {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    processor.prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;
    return measureThrough ([&] (juce::AudioBuffer<float>& block)
                           { processor.processBlock (block, midi); },
                           frequency);
}

using Measure = double (*) (const Settings&, int, double);

void printCases (const char* through, Measure measure)
{
    const auto frequency = quaventa::AliasMeter::binFrequency (7177.0, sampleRate);
    std::printf ("\n%s: sine of %.1f Hz at -6 dBFS, 48 kHz; energy outside its own harmonics, relative to it (dB)\n\n", through, frequency);
    std::printf ("| Case | Off | 2x | 4x |\n|---|---|---|---|\n");

    for (const auto& testCase : cases)
    {
        std::printf ("| %s |", testCase.name);

        for (int choice = 0; choice < 3; ++choice)
            std::printf (" %.1f |", measure (testCase.settings, choice, frequency));

        std::printf ("\n");
        std::fflush (stdout);
    }
}

void printSweep (const char* through, Measure measure)
{
    // None divides the rate: at such a frequency every folded harmonic lands on one of its own.
    const double frequencies[] = { 1100.0, 2300.0, 3700.0, 5300.0, 7177.0, 10300.0, 14300.0, 19700.0 };
    std::printf ("\n%s, a sweep (dB)\n\n| Frequency (Hz) |", through);

    for (const auto& testCase : cases)
        std::printf (" %s: Off | 2x | 4x |", testCase.name);

    std::printf ("\n|---|");

    for (size_t column = 0; column < 3 * std::size (cases); ++column)
        std::printf ("---|");

    std::printf ("\n");

    for (const auto wanted : frequencies)
    {
        const auto frequency = quaventa::AliasMeter::binFrequency (wanted, sampleRate);
        std::printf ("| %.0f |", frequency);

        for (const auto& testCase : cases)
            for (int choice = 0; choice < 3; ++choice)
                std::printf (" %.1f |", measure (testCase.settings, choice, frequency));

        std::printf ("\n");
        std::fflush (stdout);
    }
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    printCases ("Engine", measureEngine);
    printSweep ("Engine", measureEngine);
    // A host's "1.000" speed ratio reaches the plug-in as 1.0000002 (the parameter's step in
    // float), which makes the stutter's playback drift slowly through its slices.
    printCases ("Plug-in", measurePlugin);
    return 0;
}
