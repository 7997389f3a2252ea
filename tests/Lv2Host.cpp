#include "Lv2Host.h"

namespace Lv2Host
{
#if QUAVENTA_HAS_LV2
std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize)
{
    juce::LV2PluginFormat format;
    format.searchPathsForPlugins (juce::FileSearchPath (juce::File (QUAVENTA_LV2_PATH).getParentDirectory().getFullPathName()), true, false);

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, QUAVENTA_LV2_URI);

    if (types.size() != 1)
        return nullptr;

    juce::String error;
    return format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
}
#endif

// Needs no LV2 hosting, so builds without the LV2 module (the instrumented ones) link it too.
juce::AudioProcessorParameter* findByName (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}
} // namespace Lv2Host
