// Measures the factory bank's loudness against the dry input, on six kinds of material, and fails
// when a preset leaves its bounds:
//   quaventa-loudness --catalogue docs/presets.md [--write-catalogue] [--preset NAME]... [--seconds S]
//   quaventa-loudness --catalogue docs/presets.md --preset-file FILE...   (files instead of the bank)
//   quaventa-loudness --catalogue docs/presets.md --write-inputs FOLDER   (only writes the inputs as WAV files)
#include "../../processor/QuaventaAudioProcessor.h"
#include "../../processor/StateXml.h"
#include "../render/AudioFiles.h"
#include "../render/RenderError.h"
#include "LoudnessMeter.h"
#include "PresetCatalogue.h"
#include "ReferenceSignals.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using namespace quaventa::loudness;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** The random LFO waves draw from a fixed seed, so every run measures the same renders. */
constexpr juce::int64 randomSeed = 14;

/** Where a preset's loudness against the dry input may lie, in dB: its median over the inputs, and
    each input alone. */
struct Bounds
{
    double lowestMedian, highestMedian, lowest, highest;
};

/** Every preset near the dry input on most material and never far from it; a thin or sparse layer,
    marked in the catalogue, may sit lower, but not louder. */
constexpr Bounds presetBounds { -3.0, 3.0, -8.0, 4.0 };
constexpr Bounds layerBounds { -10.0, 3.0, -std::numeric_limits<double>::infinity(), 4.0 };
constexpr int mostQuieterLayers = 10;

/** A preset's loudness over all inputs. */
struct Spread
{
    double median, lowest, highest;

    static Spread of (std::vector<double> values)
    {
        // A failed measurement (NaN) would leave the sort's order undefined: it spoils the whole spread.
        if (std::any_of (values.begin(), values.end(), [] (double v)
                         { return std::isnan (v); }))
            return { std::nan (""), std::nan (""), std::nan ("") };

        std::sort (values.begin(), values.end());
        const auto middle = values.size() / 2;
        const auto median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
        return { median, values.front(), values.back() };
    }

    /** False for any non-finite figure: silence or a broken render never passes. */
    bool isWithin (const Bounds& bounds) const
    {
        return std::isfinite (median) && std::isfinite (lowest) && std::isfinite (highest)
               && median >= bounds.lowestMedian && median <= bounds.highestMedian
               && lowest >= bounds.lowest && highest <= bounds.highest;
    }
};

struct Preset
{
    juce::String name;
    std::unique_ptr<juce::XmlElement> state;
};

struct Options
{
    juce::File catalogue;
    bool writeCatalogue = false;
    juce::File inputsFolder;
    juce::StringArray only;
    juce::Array<juce::File> presetFiles;
    double seconds = 16.0; // long enough for echoes, stutter cycles and random LFO waves to settle
};

juce::AudioBuffer<float> render (const juce::XmlElement& state, const juce::AudioBuffer<float>& input)
{
    quaventa::QuaventaAudioProcessor processor;
    processor.setRandomSeed (randomSeed);
    processor.loadStateFromXml (state);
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

    for (auto& preset : quaventa::PresetBank::readFactoryPresets())
    {
        const auto name = preset->getStringAttribute (quaventa::presetNameAttribute);

        if (options.only.isEmpty() || options.only.contains (name))
            presets.push_back ({ name, std::move (preset) });
    }

    return presets;
}

/** The inputs as 32-bit WAV files, named after them, to listen to or to analyse. */
bool writeInputs (const std::vector<ReferenceSignals::Input>& inputs, const juce::File& folder)
{
    if (! folder.createDirectory())
        return false;

    juce::WavAudioFormat wav;

    for (const auto& input : inputs)
    {
        const auto file = folder.getChildFile (juce::String (input.name).replaceCharacter (' ', '-') + ".wav");
        file.deleteFile(); // a stream opened on an existing file would append to it

        try
        {
            const auto writer = quaventa::render::AudioFiles::createWriter (wav, file, sampleRate, 32, file);
            writer->writeFromAudioSampleBuffer (input.audio, 0, input.audio.getNumSamples());
        }
        catch (const quaventa::render::RenderError& error)
        {
            std::fprintf (stderr, "%s\n", error.what());
            return false;
        }

        std::printf ("%s\n", file.getFullPathName().toRawUTF8());
    }

    return true;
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
        else if (argument == "--write-inputs" && hasValue)
            options.inputsFolder = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[++i]);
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
                              "[--preset-file FILE]... [--write-inputs FOLDER] [--seconds S (at least 4)]\n");
        return 2;
    }

    PresetCatalogue catalogue (options->catalogue.loadFileAsString());
    const auto inputs = ReferenceSignals::all (sampleRate, options->seconds);

    if (options->inputsFolder != juce::File())
        return writeInputs (inputs, options->inputsFolder) ? 0 : 1;

    std::vector<double> dryLoudness;

    std::printf ("Loudness against the dry input, in dB, over %zu inputs at %.0f dBFS RMS (dry:", inputs.size(),
                 static_cast<double> (ReferenceSignals::rmsDecibels));

    for (const auto& input : inputs)
    {
        dryLoudness.push_back (LoudnessMeter::integratedLoudness (input.audio, sampleRate));
        std::printf ("%s %s %.1f LUFS", &input == inputs.data() ? "" : ",", input.name, dryLoudness.back());
    }

    std::printf (")\n\n%-26s", "preset");

    for (const auto& input : inputs)
        std::printf (" %10s", input.name);

    std::printf (" %8s %8s %8s\n", "median", "lowest", "highest");

    int failures = 0;
    int quieterLayers = 0;

    for (const auto& preset : presetsToMeasure (*options))
    {
        std::vector<double> differences;

        for (size_t i = 0; i < inputs.size(); ++i)
            differences.push_back (LoudnessMeter::integratedLoudness (render (*preset.state, inputs[i].audio), sampleRate) - dryLoudness[i]);

        const auto quieterLayer = catalogue.isQuieterLayer (preset.name);
        const auto spread = Spread::of (differences);
        const auto passes = spread.isWithin (quieterLayer ? layerBounds : presetBounds);

        quieterLayers += quieterLayer ? 1 : 0;
        failures += passes ? 0 : 1;

        std::printf ("%-26s", preset.name.toRawUTF8());

        for (const auto difference : differences)
            std::printf (" %+10.1f", difference);

        std::printf (" %+8.1f %+8.1f %+8.1f%s%s\n", spread.median, spread.lowest, spread.highest,
                     quieterLayer ? "  layer" : "", passes ? "" : "  OUT OF BOUNDS");

        if (options->writeCatalogue)
            catalogue.setLoudness (preset.name, spread.median, spread.lowest, spread.highest, static_cast<int> (inputs.size()));
    }

    std::printf ("\nBounds: median within %+.0f/%+.0f dB, every input within %+.0f/%+.0f dB; layers marked in the "
                 "catalogue (at most %d): median from %+.0f dB\n",
                 presetBounds.lowestMedian, presetBounds.highestMedian, presetBounds.lowest, presetBounds.highest,
                 mostQuieterLayers, layerBounds.lowestMedian);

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
