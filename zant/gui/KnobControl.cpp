#include "KnobControl.h"

namespace zant::gui
{
KnobControl::KnobControl (bool bipolar)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setPopupDisplayEnabled (true, false, getParentComponent(), 2000);
    getProperties().set ("bipolar", bipolar ? 1 : 0);
}
} // namespace zant::gui
