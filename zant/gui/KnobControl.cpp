#include "KnobControl.h"

namespace zant::gui
{
namespace
{
    bool wantsFineDrag (const juce::ModifierKeys& modifiers) { return modifiers.isShiftDown() || modifiers.isCtrlDown(); }
} // namespace

KnobControl::KnobControl (bool bipolar)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setPopupDisplayEnabled (true, false, nullptr, bubbleMilliseconds);
    // Fine dragging is this knob's own; JUCE's velocity mode would take Ctrl over.
    setVelocityModeParameters (1.0, 1, 0.0, false);
    getProperties().set ("bipolar", bipolar ? 1 : 0);
}

void KnobControl::mouseDown (const juce::MouseEvent& e)
{
    lastPointer = scaledPointer = e.position;
    ControlHabits::mouseDown (e);
}

void KnobControl::mouseDrag (const juce::MouseEvent& e)
{
    scaledPointer += (e.position - lastPointer) * (wantsFineDrag (e.mods) ? fineDragSpeed : 1.0f);
    lastPointer = e.position;
    ControlHabits::mouseDrag (e.withNewPosition (scaledPointer));
}

void KnobControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto fine = wheel;
    fine.deltaX *= wheelSpeed;
    fine.deltaY *= wheelSpeed;
    Slider::mouseWheelMove (e, fine);
    showValueBubble (e);
}

void KnobControl::showValueBubble (const juce::MouseEvent& e)
{
    // JUCE's slider shows its bubble for a drag or a hover only: a hover is what the wheel's turn
    // stands in for, for the bubble's usual time.
    setPopupDisplayEnabled (true, true, nullptr, bubbleMilliseconds);
    Slider::mouseMove (e);
    setPopupDisplayEnabled (true, false, nullptr, bubbleMilliseconds);
}

void KnobControl::hideValueBubble()
{
    // The slider drops its bubble when the pointer leaves it; nothing else reaches the bubble.
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent leaving (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                    juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, this, this, now, {}, now, 0, false);
    Slider::mouseExit (leaving);
}
} // namespace zant::gui
