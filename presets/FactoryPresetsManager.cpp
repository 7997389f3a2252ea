/*
 * Parses preset texts into XML elements and keeps each name at the same index as its element, so a
 * name lookup also finds the preset.
 */
#include "FactoryPresetsManager.h"

#include "FactoryPresetData.h"

namespace zant
{
FactoryPresetsManager::FactoryPresetsManager (juce::String presetNameAttributeToUse)
    : presetNameAttribute (std::move (presetNameAttributeToUse))
{
}

void FactoryPresetsManager::addPreset (const juce::String& presetText)
{
    auto element = juce::XmlDocument (presetText).getDocumentElement();

    if (element == nullptr)
        return;

    // The name must be read before the move below, which leaves element null. Both lists grow
    // together to keep their indices equal.
    presetNames.add (element->getStringAttribute (presetNameAttribute));
    presets.push_back (std::move (element));
}

void FactoryPresetsManager::loadFactoryPresets()
{
    for (int i = 0; i < FactoryPresetData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = FactoryPresetData::getNamedResource (FactoryPresetData::namedResourceList[i], size);
        addPreset (juce::String::fromUTF8 (data, size));
    }
}
} // namespace zant
