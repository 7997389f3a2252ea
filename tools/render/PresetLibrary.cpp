#include "PresetLibrary.h"

#include "../../processor/StateXml.h"
#include "RenderError.h"

namespace quaventa::render
{
PresetLibrary::PresetLibrary()
{
    bank.loadFactoryPresets();
}

juce::StringArray PresetLibrary::factoryPresetNames() const
{
    return bank.presetNames;
}

std::unique_ptr<juce::XmlElement> PresetLibrary::factoryPreset (const juce::String& name) const
{
    const auto index = bank.indexOf (name);

    if (index < 0)
    {
        const auto sameIgnoringCase = bank.presetNames.indexOf (name, true);
        const auto hint = sameIgnoringCase >= 0 ? " Did you mean \"" + bank.getName (sameIgnoringCase) + "\"?"
                                                : juce::String (" Run --list-presets to see the factory presets.");
        throw RenderError ("Unknown preset \"" + name + "\"." + hint);
    }

    return std::make_unique<juce::XmlElement> (*bank.getPreset (index));
}

std::unique_ptr<juce::XmlElement> PresetLibrary::presetFile (const juce::File& file)
{
    if (! file.existsAsFile())
        throw RenderError ("Preset file not found: " + file.getFullPathName());

    auto xml = readPresetFile (file);

    if (xml == nullptr || ! xml->hasTagName (stateType))
        throw RenderError ("Not a Quaventa preset file: " + file.getFullPathName());

    return xml;
}
} // namespace quaventa::render
