// Measures the factory bank's loudness against the dry input, on a drum loop and a sustained chord,
// and fails when a preset leaves its bounds:
//   quaventa-loudness --catalogue docs/presets.md [--write-catalogue] [--preset NAME]... [--seconds S]
//   quaventa-loudness --catalogue docs/presets.md --preset-file FILE...   (files instead of the bank)
#include "../../processor/QuaventaAudioProcessor.h"
#include "../../processor/StateXml.h"
#include "LoudnessMeter.h"
#include "PresetCatalogue.h"
#include "ReferenceSignals.h"
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quaventa::loudness;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** The random LFO waves draw from a fixed seed, so every run measures the same renders. */
constexpr juce::int64 randomSeed = 14;

/** Every preset within this many dB of the dry input on both inputs; a thin or sparse layer may sit
    down to its own floor below it. */
constexpr double matchedRange = 3.0;
constexpr double quieterLayerFloor = -8.0;
constexpr int mostQuieterLayers = 10;

struct Preset
{
    juce::String name;
    std::unique_ptr<juce::XmlElement> state;
};

struct Options
{
    juce::File catalogue;
    bool writeCatalogue = false;
    juce::StringArray only;
    juce::Array<juce::File> presetFiles;
    double seconds = 32.0; // long enough for a preset's random LFO waves to show their average level
};

juce::AudioBuffer<float> render (const juce::XmlElement& state, const juce::AudioBuffer<float>& input)
{
    QuaventaAudioProcessor processor;
    processor.setRandomSeed (randomSeed);
    processor.loadStateFromXml (std::make_unique<juce::XmlElement> (state));
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, std::min (blockSize, output.getNumSamples() - start));
        processor.processBlock (block, midi);
    }

    processor.releaseResources();
    return output;
}

std::vector<Preset> presetsToMeasure (const Options& options)
{
    std::vector<Preset> presets;

    for (const auto& file : options.presetFiles)
    {
        auto state = quaventa::readPresetFile (file);

        if (state == nullptr)
            std::fprintf (stderr, "Not a preset file: %s\n", file.getFullPathName().toRawUTF8());
        else
            presets.push_back ({ state->getStringAttribute (quaventa::presetNameAttribute, file.getFileNameWithoutExtension()), std::move (state) });
    }

    if (! options.presetFiles.isEmpty())
        return presets;

    zant::FactoryPresetsManager bank (quaventa::presetNameAttribute);
    bank.loadFactoryPresets();

    for (int i = 0; i < bank.size(); ++i)
        if (options.only.isEmpty() || options.only.contains (bank.getName (i)))
            presets.push_back ({ bank.getName (i), std::make_unique<juce::XmlElement> (*bank.getPreset (i)) });

    return presets;
}

std::optional<Options> readOptions (const juce::StringArray& arguments)
{
    Options options;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const auto hasValue = i + 1 < arguments.size();

        if (argument == "--catalogue" && hasValue)
            options.catalogue = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[++i]);
        else if (argument == "--write-catalogue")
            options.writeCatalogue = true;
        else if (argument == "--preset" && hasValue)
            options.only.add (arguments[++i]);
        else if (argument == "--preset-file" && hasValue)
            options.presetFiles.add (juce::File::getCurrentWorkingDirectory().getChildFile (arguments[++i]));
        else if (argument == "--seconds" && hasValue)
            options.seconds = arguments[++i].getDoubleValue();
        else
            return std::nullopt;
    }

    if (! options.catalogue.existsAsFile() || options.seconds < 4.0)
        return std::nullopt;

    return options;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String (juce::CharPointer_UTF8 (argv[i])));

    const auto options = readOptions (arguments);

    if (! options.has_value())
    {
        std::fprintf (stderr, "usage: quaventa-loudness --catalogue FILE [--write-catalogue] [--preset NAME]... "
                              "[--preset-file FILE]... [--seconds S (at least 4)]\n");
        return 2;
    }

    PresetCatalogue catalogue (options->catalogue.loadFileAsString());
    const std::pair<const char*, juce::AudioBuffer<float>> inputs[] = {
        { "drum loop", ReferenceSignals::drumLoop (sampleRate, options->seconds) },
        { "chord", ReferenceSignals::sustainedChord (sampleRate, options->seconds) },
    };

    double dryLoudness[2];

    for (size_t i = 0; i < 2; ++i)
        dryLoudness[i] = LoudnessMeter::integratedLoudness (inputs[i].second, sampleRate);

    std::printf ("Loudness against the dry input (drum loop %.1f LUFS, chord %.1f LUFS), in dB:\n\n", dryLoudness[0], dryLoudness[1]);
    std::printf ("%-26s %10s %10s\n", "preset", "drum loop", "chord");

    int failures = 0;
    int quieterLayers = 0;
    std::vector<double> all;

    for (const auto& preset : presetsToMeasure (*options))
    {
        double difference[2];

        for (size_t i = 0; i < 2; ++i)
            difference[i] = LoudnessMeter::integratedLoudness (render (*preset.state, inputs[i].second), sampleRate) - dryLoudness[i];

        const auto quieterLayer = catalogue.isQuieterLayer (preset.name);
        const auto floor = quieterLayer ? quieterLayerFloor : -matchedRange;
        const auto inBounds = [&] (double d)
        { return std::isfinite (d) && d >= floor && d <= matchedRange; };
        const auto passes = inBounds (difference[0]) && inBounds (difference[1]);

        quieterLayers += quieterLayer ? 1 : 0;
        failures += passes ? 0 : 1;
        all.insert (all.end(), { difference[0], difference[1] });

        std::printf ("%-26s %+10.1f %+10.1f%s%s\n", preset.name.toRawUTF8(), difference[0], difference[1],
                     quieterLayer ? "  layer" : "", passes ? "" : "  OUT OF BOUNDS");

        if (options->writeCatalogue)
            catalogue.setLoudness (preset.name, difference[0], difference[1]);
    }

    if (! all.empty())
    {
        std::sort (all.begin(), all.end());
        std::printf ("\n%zu measurements from %+.1f to %+.1f dB, median %+.1f dB; bounds +/-%.0f dB, "
                     "layers marked in the catalogue down to %.0f dB\n",
                     all.size(), all.front(), all.back(), all[all.size() / 2], matchedRange, quieterLayerFloor);
    }

    if (quieterLayers > mostQuieterLayers)
    {
        std::printf ("%d presets are marked as quieter layers; at most %d may be\n", quieterLayers, mostQuieterLayers);
        ++failures;
    }

    if (options->writeCatalogue && ! options->catalogue.replaceWithText (catalogue.toString().trimEnd() + "\n", false, false, "\n"))
    {
        std::printf ("Could not write %s\n", options->catalogue.getFullPathName().toRawUTF8());
        ++failures;
    }

    if (failures > 0)
        std::printf ("%d failure(s)\n", failures);

    return failures == 0 ? 0 : 1;
}
