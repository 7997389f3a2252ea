#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

namespace zant
{
/** The read-only bank of presets embedded in the module, parsed once and kept in bank order. */
class FactoryPresetsManager
{
public:
    explicit FactoryPresetsManager (juce::String presetNameAttributeToUse);

    /** Parses a preset text and appends it; a text that does not parse is skipped. */
    void addPreset (const juce::String& presetText);

    /** Adds every embedded preset, in bank order. */
    void loadFactoryPresets();

    int size() const noexcept { return static_cast<int> (presets.size()); }
    juce::String getName (int index) const { return presetNames[index]; }
    const std::unique_ptr<juce::XmlElement>& getPreset (int index) const
    {
        jassert (juce::isPositiveAndBelow (index, size()));
        return presets[static_cast<size_t> (index)];
    }

    /** Exact, case-sensitive lookup; -1 when absent. */
    int indexOf (const juce::String& name) const { return presetNames.indexOf (name); }

    std::vector<std::unique_ptr<juce::XmlElement>> presets;
    juce::StringArray presetNames;
    const juce::String presetNameAttribute;
};
} // namespace zant
