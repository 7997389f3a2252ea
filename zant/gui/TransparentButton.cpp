/*
 * Stores the shift state before passing the click on, so click handlers can read it.
 */
#include "TransparentButton.h"

namespace zant::gui
{
TransparentButton::TransparentButton()
    : ControlHabits (juce::String())
{
}

void TransparentButton::clicked (const juce::ModifierKeys& modifiers)
{
    shiftHeld = modifiers.isShiftDown();
    clicked();
}
} // namespace zant::gui
