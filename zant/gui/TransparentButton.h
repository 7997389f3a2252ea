#pragma once

#include "ControlHabits.h"

namespace zant::gui
{
/** A button that takes clicks and draws nothing, laid over something else that shows what it does
    (a slider's value text, a selector's icon). It remembers whether shift was held for its last
    click, for owners that step backwards on a shift-click. */
class TransparentButton : public ControlHabits<juce::TextButton>
{
public:
    TransparentButton();

    void paint (juce::Graphics&) override {}

    /** Whether shift was held for the last click; read by the owner's onClick. */
    bool wasShiftHeld() const noexcept { return shiftHeld; }

protected:
    using juce::TextButton::clicked;
    void clicked (const juce::ModifierKeys& modifiers) override;

private:
    bool shiftHeld = false;
};
} // namespace zant::gui
