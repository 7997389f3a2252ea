#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <utility>
#include <vector>

namespace quaventa::render
{
/** Everything the command line asks for, checked for form but not yet against files or the plug-in. */
struct RenderOptions
{
    enum class Command
    {
        render,
        listPresets,
        listParameters,
        info,
        help
    };

    Command command = Command::render;
    juce::File input;
    juce::File output;
    juce::File plugin;
    juce::String factoryPreset;
    juce::File presetFile;
    std::vector<std::pair<juce::String, juce::String>> overrides;
    double bpm = 120.0;
    double startBeat = 0.0;
    int blockSize = 512;
    std::optional<double> sampleRate;
    std::optional<int> bitDepth;
    std::vector<double> randomiseTimes;
    std::optional<int> seed;
    double tailSeconds = 0.0;
    juce::File stateFile;
    bool force = false;
    bool quiet = false;

    /** Throws RenderError for an unknown option, a missing or malformed value, or missing files. */
    static RenderOptions parse (const juce::StringArray& arguments);

    static juce::String usage();
};
} // namespace quaventa::render
