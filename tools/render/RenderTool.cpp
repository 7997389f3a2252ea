/*
 * Carries out the chosen command: run() either prints a listing or hands over to render(). A
 * render settles everything it can from the options and the input file first, then creates the
 * plug-in, loads it with a state built from a preset and the overrides, and streams the input
 * through it into a temporary file that finally replaces the output. Failures travel as
 * RenderError exceptions, so a step runs only when the ones before it succeeded.
 */
#include "RenderTool.h"

#include "AudioFiles.h"
#include "HostedPlugin.h"
#include "InterruptCleanup.h"
#include "OfflineRenderer.h"
#include "ParameterCatalogue.h"
#include "PresetLibrary.h"
#include "ProgressBar.h"
#include "RenderError.h"
#include <cstdlib>
#include <iostream>

namespace quaventa::render
{
namespace
{
    // Overwrites the value of the first child carrying this id, or appends a PARAM element when
    // the state has none, so a preset that leaves a parameter out can still be overridden.
    void setParameterValue (juce::XmlElement& state, const juce::String& id, float value)
    {
        auto* parameter = state.getChildByAttribute ("id", id);

        if (parameter == nullptr)
        {
            parameter = state.createNewChildElement ("PARAM");
            parameter->setAttribute ("id", id);
        }

        parameter->setAttribute ("value", value);
    }

    /** The plug-in reads its seed from the environment when an instance is created, since a
        host has no other way to hand it one. */
    void seedPluginRandomness (int seed)
    {
        const auto text = juce::String (seed);
#if JUCE_WINDOWS
        _putenv_s ("QUAVENTA_RANDOM_SEED", text.toRawUTF8());
#else
        // The final 1 replaces a value already set in the environment, so the seed given here
        // wins.
        setenv ("QUAVENTA_RANDOM_SEED", text.toRawUTF8(), 1);
#endif
    }
} // namespace

RenderTool::RenderTool (RenderOptions optionsToUse)
    : options (std::move (optionsToUse))
{
}

void RenderTool::run()
{
    switch (options.command)
    {
        case RenderOptions::Command::help:
            std::cout << RenderOptions::usage();
            break;
        case RenderOptions::Command::listPresets:
            listPresets();
            break;
        case RenderOptions::Command::listParameters:
            std::cout << ParameterCatalogue::listing();
            break;
        case RenderOptions::Command::info:
            showInfo();
            break;
        case RenderOptions::Command::render:
            render();
            break;
    }
}

void RenderTool::listPresets() const
{
    for (const auto& name : PresetLibrary().factoryPresetNames())
        std::cout << name << "\n";
}

void RenderTool::showInfo() const
{
    // This command opens no input file, so there is no file rate to follow and a fixed 44100 Hz is
    // used.
    HostedPlugin plugin (options.plugin, 44100.0, options.blockSize);
    std::cout << plugin.describe();
}

// Picks one starting point: the factory preset if named, else the preset file, else a copy of the
// plug-in's current state. The copy leaves currentState untouched by the overrides.
std::unique_ptr<juce::XmlElement> RenderTool::buildState (juce::XmlElement& currentState) const
{
    std::unique_ptr<juce::XmlElement> state;

    if (options.factoryPreset.isNotEmpty())
        state = PresetLibrary().factoryPreset (options.factoryPreset);
    else if (options.presetFile != juce::File())
        state = PresetLibrary::presetFile (options.presetFile);
    else
        state = std::make_unique<juce::XmlElement> (currentState);

    // Overrides come after the preset so that they win over it. They apply in the order given, so
    // of two for the same id the later one counts.
    for (const auto& [id, text] : options.overrides)
        setParameterValue (*state, id, ParameterCatalogue::parseValue (ParameterCatalogue::find (id), text));

    return state;
}

void RenderTool::checkOutputsMayBeWritten() const
{
    // Giving --force does not lift this check, since the input is still being read while the
    // output is written.
    if (options.output == options.input)
        throw RenderError ("The output would replace the input file " + options.input.getFullPathName() + ".");

    for (const auto& file : { options.output, options.stateFile })
    {
        // The state file is optional, and an unset one is an empty File.
        if (file == juce::File())
            continue;

        if (file.exists() && ! options.force)
            throw RenderError (file.getFullPathName() + " already exists: give --force to overwrite it.");

        if (! file.getParentDirectory().isDirectory())
            throw RenderError ("The folder " + file.getParentDirectory().getFullPathName() + " does not exist.");
    }
}

// Returns the file's own rate in every case that does not throw; --sample-rate only confirms it
// and can't change it.
double RenderTool::hostSampleRate (double fileSampleRate) const
{
    if (options.sampleRate.has_value() && *options.sampleRate != fileSampleRate)
        throw RenderError ("The input is at " + juce::String (fileSampleRate) + " Hz but --sample-rate asks for "
                           + juce::String (*options.sampleRate) + " Hz: this tool does not resample. "
                           + "Convert the file first, or leave out --sample-rate to render at the file's rate.");

    return fileSampleRate;
}

std::vector<juce::int64> RenderTool::randomiseSamples (double sampleRate, juce::int64 totalSamples) const
{
    std::vector<juce::int64> samples;

    for (auto seconds : options.randomiseTimes)
    {
        // For example, 1.5 s at 48000 Hz becomes sample 72000.
        const auto sample = static_cast<juce::int64> (std::llround (seconds * sampleRate));

        // Samples count from 0, so one equal to totalSamples is already past the last one.
        if (sample >= totalSamples)
            throw RenderError ("--cc85 " + juce::String (seconds) + " lies after the end of the render ("
                               + juce::String (static_cast<double> (totalSamples) / sampleRate, 3) + " s).");

        samples.push_back (sample);
    }

    // The times may be given in any order; the result is ascending and keeps duplicates.
    std::sort (samples.begin(), samples.end());
    return samples;
}

void RenderTool::saveState (const juce::XmlElement& state) const
{
    if (options.stateFile == juce::File())
        return;

    if (! state.writeTo (options.stateFile))
        throw RenderError ("Cannot write the state to " + options.stateFile.getFullPathName());
}

// The order of steps matters here: formats, output paths and event times are checked before the
// plug-in is created, so a bad option fails early and before anything is written.
void RenderTool::render() const
{
    AudioFiles files;
    auto input = files.openInput (options.input);

    const auto sampleRate = hostSampleRate (input->sampleRate);
    auto& outputFormat = files.outputFormatFor (options.output);
    const auto bitDepth = AudioFiles::bitDepthFor (outputFormat, options.bitDepth);
    checkOutputsMayBeWritten();

    RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = options.blockSize;
    settings.bpm = options.bpm;
    settings.startBeat = options.startBeat;
    // A tail of 0.5 s at 44100 Hz is 22050 samples. It counts towards the length passed on the
    // next line, so a randomise event may fall within the tail.
    settings.tailSamples = static_cast<juce::int64> (std::llround (options.tailSeconds * sampleRate));
    settings.randomiseAt = randomiseSamples (sampleRate, input->lengthInSamples + settings.tailSamples);

    // The seed must be in the environment before the HostedPlugin below is created, because the
    // plug-in reads it only then.
    if (options.seed.has_value())
        seedPluginRandomness (*options.seed);

    HostedPlugin plugin (options.plugin, sampleRate, options.blockSize);
    auto currentState = plugin.readState();

    if (currentState == nullptr)
        throw RenderError ("The plug-in reported no state; is " + options.plugin.getFullPathName() + " Quaventa?");

    plugin.writeState (*buildState (*currentState));

    // Written beside the output and moved into place only when complete, so a failed render
    // leaves no partial file and an existing file stays as it was.
    juce::TemporaryFile temporary (options.output);
    {
        // The inner scope destroys the writer before the move below, so the file is finished and
        // closed by then. The cleanup is declared first and so outlives the writer.
        const InterruptCleanup cleanup (temporary.getFile());
        auto writer = AudioFiles::createWriter (outputFormat, temporary.getFile(), sampleRate, bitDepth, options.output);
        // The bar is drawn only when the error stream is a terminal, which keeps it out of
        // redirected logs.
        ProgressBar progress (! options.quiet && ProgressBar::errorStreamIsTerminal());
        OfflineRenderer (plugin.instance(), settings).render (*input, *writer, [&progress] (double fraction)
                                                              { progress.update (fraction); });
        progress.finish();
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        throw RenderError ("Cannot move the render into place at " + options.output.getFullPathName());

    // Read again after the render, so the saved state is the one the plug-in ends with, not the
    // one written to it earlier.
    if (auto finalState = plugin.readState())
        saveState (*finalState);
}
} // namespace quaventa::render
