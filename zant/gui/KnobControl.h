#pragma once

#include "ControlHabits.h"

namespace zant::gui
{
/** A rotary knob turned by vertical drags, showing its value in a bubble while dragged or turned
    with the wheel. Shift or Ctrl held during a drag turns it at a tenth of the speed, and pressing
    or releasing either mid-drag moves on from where the knob is, without a jump; the wheel turns it
    in fine steps. A bipolar knob draws its value arc from 12 o'clock towards either side. */
class KnobControl : public ControlHabits<juce::Slider>
{
public:
    explicit KnobControl (bool bipolar);

    /** The speed of a drag with Shift or Ctrl held, against a plain drag. */
    static constexpr float fineDragSpeed = 0.1f;

    /** The wheel's step against JUCE's default step for the same turn. */
    static constexpr float wheelSpeed = 0.25f;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Hides the value bubble now, for a window that closes before the bubble's time is up. */
    void hideValueBubble();

private:
    static constexpr int bubbleMilliseconds = 2000;
    void showValueBubble (const juce::MouseEvent&);

    // The drag as the slider sees it: the pointer's moves, each scaled by the speed of its moment.
    juce::Point<float> lastPointer, scaledPointer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobControl)
};
} // namespace zant::gui
