/*
 * Carries out preset actions on state that the processor owns: its presets folder, factory bank,
 * parameters and current preset name. User presets are found by listing the folder and loaded by
 * file, factory presets by index. Stepping starts from the current name, so it follows whatever
 * was loaded last.
 */
#include "PresetOperations.h"

#include "../processor/QuaventaAudioProcessor.h"

namespace quaventa
{
PresetOperations::PresetOperations (QuaventaAudioProcessor& processorToUse)
    : processor (processorToUse)
{
}

juce::StringArray PresetOperations::getUserPresetNames() const
{
    juce::StringArray names;

    for (const auto& file : processor.presetsDirectory.findChildFiles (juce::File::findFiles, false,
                                                                       "*." + processor.presetFileExtension))
        names.add (file.getFileNameWithoutExtension());

    names.sortNatural();
    return names;
}

juce::File PresetOperations::getUserPresetFile (const juce::String& name) const
{
    return processor.presetsDirectory.getChildFile (name + "." + processor.presetFileExtension);
}

void PresetOperations::loadUserPreset (const juce::StringArray& names, int index)
{
    // The index refers to the list passed in, not to a fresh listing, so the caller must use the
    // same list it took the index from.
    if (! juce::isPositiveAndBelow (index, names.size()))
        return;

    const auto file = getUserPresetFile (names[index]);

    if (file.existsAsFile())
        processor.loadPresetFromFile (file);
}

void PresetOperations::loadFactoryPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, processor.factoryPresets.size()))
        return;

    processor.suspendProcessing (true);
    processor.loadStateFromXml (processor.factoryPresets.getPreset (index));
    processor.suspendProcessing (false);
}

void PresetOperations::selectPreviousPreset() { step (-1); }

void PresetOperations::selectNextPreset() { step (1); }

void PresetOperations::step (int direction)
{
    const auto name = processor.getPresetName();
    const auto factoryCount = processor.factoryPresets.size();
    const auto factoryIndex = processor.factoryPresets.indexOf (name);

    // Factory names are looked up first, so a user preset that shares a factory name steps through
    // the factory bank.
    if (factoryIndex >= 0)
    {
        // Wraps at both ends: with 5 presets, back from 0 gives (0 - 1 + 5) % 5 = 4, and on from 4
        // gives 10 % 5 = 0 wait.
        loadFactoryPreset ((factoryIndex + direction + factoryCount) % factoryCount);
        return;
    }

    const auto userNames = getUserPresetNames();

    if (userNames.isEmpty())
    {
        loadFactoryPreset (0);
        return;
    }

    // A name outside both rings steps as if it were the first user preset.
    const auto userIndex = juce::jmax (0, userNames.indexOf (name));
    loadUserPreset (userNames, (userIndex + direction + userNames.size()) % userNames.size());
}

void PresetOperations::setPlainValue (int index, float normalised)
{
    // The parameter's Value object holds the plain value, so the normalised input is limited to 0
    // to 1 and converted first: on a linear range of 0 to 100, 0.25 is stored as 25. An id without
    // a parameter is skipped.
    if (auto* parameter = processor.apvts.getParameter (processor.parameterIds[index]))
        processor.apvts.getParameterAsValue (parameter->paramID)
            .setValue (parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

void PresetOperations::initialisePreset()
{
    // getDefaultValue() is normalised, which is the form setPlainValue expects.
    for (int i = 0; i < processor.parameterIds.size(); ++i)
        if (auto* parameter = processor.apvts.getParameter (processor.parameterIds[i]))
            setPlainValue (i, parameter->getDefaultValue());

    processor.setPresetName ("Init");
}
} // namespace quaventa
