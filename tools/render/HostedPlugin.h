#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quaventa::render
{
/** The built plug-in loaded from its bundle through JUCE's VST3 hosting, as a DAW loads it,
    with access to the plug-in's own state inside the host's state. */
class HostedPlugin
{
public:
    /** Throws RenderError if the bundle is missing or cannot be loaded. */
    HostedPlugin (const juce::File& bundle, double sampleRate, int blockSize);

    juce::AudioPluginInstance& instance() noexcept { return *plugin; }

    /** The plug-in's state XML (root "QUAVENTA") as a preset holds it: what it would save into a
        project, without the instance's own song seed. */
    std::unique_ptr<juce::XmlElement> readState();

    /** Restores a state XML the way a host restores a saved project. */
    void writeState (const juce::XmlElement& state);

    /** What the host sees: identity, buses, MIDI, parameters. */
    juce::String describe() const;

    /** The default bundle: the one the install script puts into the user's VST3 folder. */
    static juce::File defaultBundle();

private:
    juce::MemoryBlock readPluginBlock();
    void writePluginBlock (const juce::MemoryBlock& block);

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace quaventa::render
