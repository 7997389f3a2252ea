#pragma once

#include "../zant/gui/OBLookAndFeel.h"
#include "MainComponent.h"
#include "ValueEntry.h"
#include <memory>

namespace quaventa
{
/** The plug-in's window. It draws the 720 x 320 design canvas scaled to its width, keeps a fixed
    aspect ratio when resized, and remembers its size for the user in the preferences file. What
    it opens on top (menus, value bubbles, a value entry) closes with it: when the host closes,
    hides or re-parents it, not only when the host deletes it. */
class QuaventaAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit QuaventaAudioProcessorEditor (QuaventaAudioProcessor&);
    ~QuaventaAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void parentHierarchyChanged() override;

    /** Opens a value entry over a control, for its parameter; one at a time. */
    void openValueEntry (juce::Component& control, quaventa::ParameterIndex);
    ValueEntry* getValueEntry() noexcept { return valueEntry.get(); }

    /** Closes the menus, the value bubbles and the value entry. */
    void closeTransientWindows();

    MainComponent& getMainComponent() noexcept { return mainComponent; }

    static constexpr int designWidth = 720;
    static constexpr int designHeight = 320;

    /** The keys of the window's size in the preferences file. */
    static constexpr const char* widthKey = "ui_width";
    static constexpr const char* heightKey = "ui_height";

private:
    void timerCallback() override;

    /** How often the window looks at the processor for changes made elsewhere (the chain order,
        the sync switches, the preset name). */
    static constexpr int pollMilliseconds = 50;

    /** The size stored in the preferences file, or the design size when none is stored or the
        stored one cannot be a window. */
    juce::Rectangle<int> readStoredSize();
    void storeSize();

    QuaventaAudioProcessor& audioProcessor;
    zant::gui::OBLookAndFeel lookAndFeel;
    MainComponent mainComponent;
    juce::TooltipWindow tooltipWindow { this, 700 };
    std::unique_ptr<ValueEntry> valueEntry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuaventaAudioProcessorEditor)
};
} // namespace quaventa
