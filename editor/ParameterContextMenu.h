#pragma once

#include "../processor/ParameterTable.h"
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>

namespace quaventa
{
class QuaventaAudioProcessor;

/** The menu a right-click on a control opens. In a host that offers menus for parameters (VST3
    hosts with context menus), it starts with the host's own items for the control's parameter
    (automation, MIDI learn and the like); Quaventa's own items follow: "Reset to Default" and
    "Enter Value...". It opens without blocking, and an item chosen after its editor has closed
    does nothing. */
class ParameterContextMenu
{
public:
    static constexpr const char* resetItem = "Reset to Default";
    static constexpr const char* enterValueItem = "Enter Value...";

    /** What a control's onContextMenu calls, for the control of the given parameter. */
    static std::function<void()> opener (juce::Component& control, QuaventaAudioProcessor&, ParameterIndex);

    static void show (juce::Component& control, QuaventaAudioProcessor&, ParameterIndex);

    /** The menu show() opens for the control. */
    static juce::PopupMenu build (juce::Component& control, QuaventaAudioProcessor&, ParameterIndex);

private:
    static juce::PopupMenu hostItems (juce::AudioProcessorEditor*, const juce::AudioProcessorParameter&);
};
} // namespace quaventa
