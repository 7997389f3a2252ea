#include "KnobNameLabel.h"

namespace zant::gui
{
KnobNameLabel::KnobNameLabel (const juce::String& text)
    : juce::Label ({}, {})
{
    setText (text, juce::dontSendNotification);
    setFont (juce::Font (12.0f, juce::Font::plain));
    setJustificationType (juce::Justification::centred);
    // The knob it names carries the same name for screen readers; read once is enough.
    setAccessible (false);
}
} // namespace zant::gui
