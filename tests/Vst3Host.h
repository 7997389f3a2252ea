#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>

/** Loads the built Quaventa.vst3 through JUCE's VST3 hosting, as a DAW would. */
namespace Vst3Host
{
juce::File moduleFile();
std::optional<juce::PluginDescription> describe();
std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512);

/** The module with its random draws seeded, as an in-process processor's can be with
    setRandomSeed: the module reads QUAVENTA_RANDOM_SEED when an instance is created. */
std::unique_ptr<juce::AudioPluginInstance> loadSeeded (juce::int64 seed, double sampleRate = 44100.0, int blockSize = 512);

/** The plug-in's own state block, as kept inside a host's saved state. */
juce::MemoryBlock pluginStateIn (const juce::MemoryBlock& hostState);

/** A host state whose plug-in part is replaced by the given block, as a host restoring a project
    written elsewhere would send it. */
juce::MemoryBlock hostStateWith (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState);
} // namespace Vst3Host
