#pragma once

#include "../../presets/PresetBank.h"
#include "../../processor/StateXml.h"
#include <juce_core/juce_core.h>

namespace quaventa::render
{
/** The presets a render can start from: the factory bank, which is the same bank the plug-in
    embeds, and user preset files. */
class PresetLibrary
{
public:
    PresetLibrary();

    juce::StringArray factoryPresetNames() const;

    /** The factory preset's state; throws RenderError if there is no preset of that name. */
    std::unique_ptr<juce::XmlElement> factoryPreset (const juce::String& name) const;

    /** The state in a user preset file; throws RenderError if it is missing or not a Quaventa preset. */
    static std::unique_ptr<juce::XmlElement> presetFile (const juce::File& file);

private:
    std::vector<std::unique_ptr<juce::XmlElement>> bank;
    juce::StringArray names;
};
} // namespace quaventa::render
