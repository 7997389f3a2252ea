#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zant::gui
{
/** The fixed caption above a knob or control. */
class KnobNameLabel : public juce::Label
{
public:
    explicit KnobNameLabel (const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobNameLabel)
};
} // namespace zant::gui
