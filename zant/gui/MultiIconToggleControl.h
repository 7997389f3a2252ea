#pragma once

#include "TransparentButton.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

namespace zant::gui
{
/** A selector for a choice parameter: shows one icon per choice and steps to the next choice on
    each click, to the previous one on a shift-click, wrapping around at either end. Screen readers
    see one button named after the parameter, its choice's text as the value, and a press that
    steps to the next choice. Reached with Tab, it shows a focus ring and Return or space steps it;
    a click never gives it the keyboard focus, and a right-click asks for its context menu. */
class MultiIconToggleControl : public juce::Component
{
public:
    MultiIconToggleControl (const juce::String& parameterId, juce::AudioProcessorValueTreeState& parameters);

    /** Appends the icon of the next choice; called once per choice, in choice order. */
    void addIcon (const void* svgData, size_t svgSize);

    /** The choice shown, 0-based. */
    size_t getIndex() const noexcept { return index; }

    /** Called on a right-click; unset, a right-click does nothing. */
    void setOnContextMenu (std::function<void()> callback) { button.onContextMenu = std::move (callback); }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Public so the owner can recolour the icons after adding them. */
    std::vector<std::unique_ptr<juce::Drawable>> icons;

private:
    void parameterChanged (float newValue);
    void step (bool backwards);
    void announceChoice();

    juce::RangedAudioParameter& parameter;
    TransparentButton button;
    size_t index = 0;

public:
    /** Public so the owner can send the first update once every icon is added. */
    juce::ParameterAttachment attachment;

private:
    bool updating = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiIconToggleControl)
};
} // namespace zant::gui
