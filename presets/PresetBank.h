#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

namespace quaventa
{
class QuaventaAudioProcessor;

/** The presets: the factory bank embedded in the module and the user's preset files in the
    folder it is given. It lists, loads, saves and steps through them, and initialises. Runs on the
    message thread; nothing here touches the disk until a user preset is listed, loaded or saved. */
class PresetBank
{
public:
    /** The extension of user preset files, without its dot. */
    static constexpr const char* fileExtension = "qvcp";

    PresetBank (QuaventaAudioProcessor&, juce::File userFolder);

    /** The factory presets embedded in the module, parsed, in bank order: for tools that use the
        bank without a plug-in. A text that does not parse is left out. */
    static std::vector<std::unique_ptr<juce::XmlElement>> readFactoryPresets();

    // ---- The factory bank, in bank order --------------------------------------------------------
    int getNumFactoryPresets() const noexcept { return static_cast<int> (factoryPresets.size()); }
    const juce::StringArray& getFactoryNames() const noexcept { return factoryNames; }
    const juce::XmlElement& getFactoryPreset (int index) const;

    /** Exact, case-sensitive lookup; -1 when absent. */
    int indexOfFactoryPreset (const juce::String& name) const { return factoryNames.indexOf (name); }

    // ---- User files -------------------------------------------------------------------------------
    const juce::File& getUserFolder() const noexcept { return userFolder; }

    /** The preset files in the user folder, in natural order; read afresh on every call. */
    juce::StringArray getUserPresetNames() const;
    juce::File getUserPresetFile (const juce::String& name) const;

    /** Makes the user folder if it is missing (for a file chooser or a file manager to open). */
    void createUserFolder() const;

    // ---- Loading and saving -------------------------------------------------------------------------
    void loadFactoryPreset (int index);
    void loadUserPreset (const juce::StringArray& names, int index);

    /** Loads a preset file; a missing, unreadable or foreign file changes nothing. */
    void loadFromFile (const juce::File&);

    /** Writes the current state as a preset named after the file; false if it could not be written,
        in which case the preset name stays as it was. */
    bool saveToFile (const juce::File&);

    /** Step within the ring the current preset belongs to: the factory bank or the user files. */
    void selectPreviousPreset();
    void selectNextPreset();

    /** All parameters to their defaults, named "Init". */
    void initialisePreset();

private:
    void step (int direction);

    QuaventaAudioProcessor& processor;
    const juce::File userFolder;
    std::vector<std::unique_ptr<juce::XmlElement>> factoryPresets;
    juce::StringArray factoryNames;
};
} // namespace quaventa
