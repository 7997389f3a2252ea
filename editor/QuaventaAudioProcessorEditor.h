#pragma once

#include "../zant/gui/OBLookAndFeel.h"
#include "MainComponent.h"

namespace quaventa
{
/** The plug-in's window. It draws the 720 x 320 design canvas scaled to its width, keeps a fixed
    aspect ratio when resized, and remembers its size for the user in the preferences file. */
class QuaventaAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit QuaventaAudioProcessorEditor (QuaventaAudioProcessor&);
    ~QuaventaAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    MainComponent& getMainComponent() noexcept { return mainComponent; }

    static constexpr int designWidth = 720;
    static constexpr int designHeight = 320;

    /** The keys of the window's size in the preferences file. */
    static constexpr const char* widthKey = "ui_width";
    static constexpr const char* heightKey = "ui_height";

private:
    void timerCallback() override;

    /** The size stored in the preferences file, or the design size when none is stored or the
        stored one cannot be a window. */
    juce::Rectangle<int> readStoredSize();
    void storeSize();

    QuaventaAudioProcessor& audioProcessor;
    zant::gui::OBLookAndFeel lookAndFeel;
    MainComponent mainComponent;
    juce::TooltipWindow tooltipWindow { this, 700 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuaventaAudioProcessorEditor)
};
} // namespace quaventa
