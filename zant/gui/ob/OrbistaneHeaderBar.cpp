#include "OrbistaneHeaderBar.h"

namespace zant::gui::ob
{
OrbistaneHeaderBar::OrbistaneHeaderBar (const juce::String& title)
{
    label.setText (title, juce::dontSendNotification);
    label.setFont (juce::Font (14.0f, juce::Font::plain));
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (label);
    // A panel's title is decoration: its controls carry their own names for screen readers.
    setAccessible (false);
}

void OrbistaneHeaderBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
    g.setColour (juce::Colour (0xff26272e));
    g.fillRect (0, (getHeight() - 2) / 2, getWidth(), 2);
}

void OrbistaneHeaderBar::resized() { label.setBounds (0, 0, juce::jmax (0, labelWidth), getHeight()); }
} // namespace zant::gui::ob
