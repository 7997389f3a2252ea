#include "MultiIconToggleControl.h"

namespace zant::gui
{
MultiIconToggleControl::MultiIconToggleControl (const juce::String& parameterId,
                                                juce::AudioProcessorValueTreeState& parameters)
    : attachment (
        *parameters.getParameter (parameterId), [this] (float value)
        { parameterChanged (value); },
        nullptr)
{
    addAndMakeVisible (button);
    button.onClick = [this]
    { stepFromClick(); };
    button.setWantsKeyboardFocus (false);
}

void MultiIconToggleControl::addIcon (const void* svgData, size_t svgSize)
{
    icons.push_back (juce::Drawable::createFromImageData (svgData, svgSize));
}

void MultiIconToggleControl::resized() { button.setBounds (getLocalBounds()); }

void MultiIconToggleControl::paint (juce::Graphics& g)
{
    if (index < icons.size() && icons[index] != nullptr)
        icons[index]->drawWithin (g, button.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void MultiIconToggleControl::parameterChanged (float newValue)
{
    if (updating || icons.empty())
        return;

    index = juce::jmin (static_cast<size_t> (juce::jmax (0.0f, newValue)), icons.size() - 1);
    repaint (button.getBounds());
}

void MultiIconToggleControl::stepFromClick()
{
    const auto count = icons.size();

    if (count == 0)
        return;

    updating = true;

    if (button.wasShiftHeld())
        index = (index != 0 ? index : count) - 1;
    else
        index = index + 1 == count ? 0 : index + 1;

    attachment.setValueAsCompleteGesture (static_cast<float> (index));
    updating = false;
}
} // namespace zant::gui
