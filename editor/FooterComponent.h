#pragma once

#include "../presets/PresetBank.h"
#include "../processor/ParameterTable.h"
#include "../zant/gui/IconButtonControl.h"
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace quaventa
{
class QuaventaAudioProcessor;

/** The strip across the bottom of the window: logos, randomize, previous and next preset, the
    current preset's name (which opens the preset menu) and the configuration menu.

    What each menu contains is built apart from showing it, and the chosen item is applied by its
    ID, so both can be used without running a menu. Menus and the save dialog are asynchronous: a
    plug-in's editor runs inside the host's event loop, which a modal loop would stall, and the host
    may destroy the editor while either is open, so every answer is dropped once the footer is gone. */
class FooterComponent : public juce::Component
{
public:
    explicit FooterComponent (QuaventaAudioProcessor&);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Menu items that are not presets or signal paths; the JUCE menu needs an ID to choose them. */
    enum CommandItemIds
    {
        versionItemId = -1,
        savePresetItemId = -2,
        initialiseItemId = -3,
        showPreferencesItemId = -4,
        openPresetsDirectoryItemId = -5,
        followSongItemId = -6
    };

    /** The first items of the oversampling sub-menus, one ID per choice from there. */
    static constexpr int firstOversamplingItemId = 101;
    static constexpr int firstRenderOversamplingItemId = 201;

    /** "SAVE PRESET...", then the "FACTORY" presets with IDs 1 to N and the "USER" presets after
        them; the current preset carries a tick. */
    juce::PopupMenu createPresetMenu (const juce::StringArray& userPresetNames) const;
    void applyPresetMenuChoice (int itemId, const juce::StringArray& userPresetNames);

    /** The "SIGNAL PATH" choices with IDs 1 to 6, initialise, the two file commands, Follow Song,
        the "OVERSAMPLING" and "RENDER OVERSAMPLING" choices and the version; choices are ticked. */
    juce::PopupMenu createConfigMenu() const;
    void applyConfigMenuChoice (int itemId);

    void showPresetMenu();
    void showConfigMenu();
    void showSavePresetDialog();

    /** Receives the file the user chose to save to; an empty file means the user cancelled. */
    using SaveFileCallback = std::function<void (const juce::File&)>;

    /** Asks where to save a preset and answers through the callback, now or later. */
    std::function<void (SaveFileCallback)> chooseSaveFile;

    /** Tells the user that a preset file could not be written. */
    std::function<void (const juce::File&)> reportSaveFailure;

    /** Shows a file or folder in the system's file browser. */
    std::function<void (const juce::File&)> revealFile;

    std::unique_ptr<juce::TextButton> presetButton;
    zant::gui::IconButtonControl prevButton;
    zant::gui::IconButtonControl nextButton;
    zant::gui::IconButtonControl configButton;
    zant::gui::IconButtonControl randomButton;

private:
    void setAccessibleTitles();
    void askForSaveFile (SaveFileCallback);
    void saveToChosenFile (const juce::File&);
    void showSaveFailure (const juce::File&);
    juce::Value parameterValue (quaventa::ParameterIndex index) const;
    /** A choice parameter's labels with IDs from firstItemId, the current one ticked. */
    juce::PopupMenu choiceMenu (quaventa::ParameterIndex index, int firstItemId) const;
    /** Sets the choice parameter if the item is one of its menu's; false otherwise. */
    bool applyChoiceItem (quaventa::ParameterIndex index, int firstItemId, int itemId);

    QuaventaAudioProcessor& processor;
    quaventa::PresetBank& presets;
    std::unique_ptr<juce::Drawable> productLogo;
    std::unique_ptr<juce::Drawable> makerLogo;
    std::unique_ptr<juce::FileChooser> saveChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterComponent)
};
} // namespace quaventa
