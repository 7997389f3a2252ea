#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zant::gui
{
/** A rotary knob turned by vertical drags, showing its value in a bubble while dragged.
    A bipolar knob draws its value arc from 12 o'clock towards either side. */
class KnobControl : public juce::Slider
{
public:
    explicit KnobControl (bool bipolar);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobControl)
};
} // namespace zant::gui
