/*
 * Supplies preset states as XML that the caller owns, either copied from the factory bank or read
 * from a file.
 */
#include "PresetLibrary.h"

#include "../../processor/StateXml.h"
#include "RenderError.h"

namespace quaventa::render
{
PresetLibrary::PresetLibrary()
    : bank (PresetBank::readFactoryPresets())
{
    // Names are added in bank order, so an index found in names also fits bank; both must change
    // together.
    for (const auto& preset : bank)
        names.add (preset->getStringAttribute (presetNameAttribute));
}

juce::StringArray PresetLibrary::factoryPresetNames() const
{
    return names;
}

std::unique_ptr<juce::XmlElement> PresetLibrary::factoryPreset (const juce::String& name) const
{
    const auto index = names.indexOf (name);

    if (index < 0)
    {
        // Another case only earns a hint: "warm pad" does not load "Warm Pad".
        const auto sameIgnoringCase = names.indexOf (name, true);
        const auto hint = sameIgnoringCase >= 0 ? " Did you mean \"" + names[sameIgnoringCase] + "\"?"
                                                : juce::String (" Run --list-presets to see the factory presets.");
        throw RenderError ("Unknown preset \"" + name + "\"." + hint);
    }

    // A deep copy, so changes by the caller leave the bank intact.
    return std::make_unique<juce::XmlElement> (*bank[static_cast<size_t> (index)]);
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
