/*
 * Finds the built module, creates instances of it through JUCE's VST3 hosting, and unpacks or
 * repacks the state such a host saves. Loading scans the module file first, and a failed scan or
 * creation gives null, with the error text dropped.
 */
#include "Vst3Host.h"

#include <cstdlib>

namespace Vst3Host
{
juce::File moduleFile() { return juce::File (QUAVENTA_VST3_PATH); }

std::optional<juce::PluginDescription> describe()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, moduleFile().getFullPathName());

    // The module must hold exactly one plug-in type; none, or several, counts as a failure.
    if (types.size() != 1)
        return std::nullopt;

    return *types[0];
}

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize)
{
    const auto description = describe();

    if (! description.has_value())
        return nullptr;

    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
}
std::unique_ptr<juce::AudioPluginInstance> loadSeeded (juce::int64 seed, double sampleRate, int blockSize)
{
    // Set only around the load, so instances loaded later don't pick up this seed.
    setenv ("QUAVENTA_RANDOM_SEED", juce::String (seed).toRawUTF8(), 1);
    auto plugin = load (sampleRate, blockSize);
    unsetenv ("QUAVENTA_RANDOM_SEED");
    return plugin;
}

juce::MemoryBlock pluginStateIn (const juce::MemoryBlock& hostState)
{
    const auto container = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

    if (container == nullptr)
        return {};

    juce::MemoryBlock component;
    // The text is in MemoryBlock's own base64 form, so hostStateWith encodes with the matching
    // call.
    component.fromBase64Encoding (container->getChildElementAllSubText ("IComponent", {}));
    return component;
}

juce::MemoryBlock hostStateWith (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState)
{
    auto container = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

    if (container == nullptr)
        return {};

    if (auto* component = container->getChildByName ("IComponent"))
    {
        // The old text goes first; left in place, pluginStateIn would read both blocks joined as
        // one string.
        component->deleteAllChildElements();
        component->addTextElement (pluginState.toBase64Encoding());
    }

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*container, result);
    return result;
}
} // namespace Vst3Host
