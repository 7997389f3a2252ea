#pragma once

#include <juce_core/juce_core.h>

class QuaventaAudioProcessor;

namespace quaventa
{
/** What the editor's preset controls do: list and apply user and factory presets, step through
    them, initialise and randomise. Runs on the message thread. */
class PresetOperations
{
public:
    explicit PresetOperations (QuaventaAudioProcessor& processorToUse);

    /** The preset files in the presets folder, in natural order; read afresh on every call. */
    juce::StringArray getUserPresetNames() const;
    juce::File getUserPresetFile (const juce::String& name) const;

    void loadUserPreset (const juce::StringArray& names, int index);
    void loadFactoryPreset (int index);

    /** Step within the ring the current preset belongs to: the factory bank or the user files. */
    void selectPreviousPreset();
    void selectNextPreset();

    /** All parameters to their defaults, named "Init". */
    void initialisePreset();

private:
    void step (int direction);
    void setPlainValue (int index, float normalised);

    QuaventaAudioProcessor& processor;
};
} // namespace quaventa
