/*
 * Runs one typed edit of a parameter. The field opens with the current value as text, and submit()
 * parses what was typed: a readable entry is written to the parameter and closes the editor, while
 * an unreadable one shows its error below the field. Finishing, by whichever route, goes through
 * close(), which tells the owner once.
 */
#include "ValueEntry.h"

#include "../processor/ParameterValueText.h"
#include "../zant/gui/Palette.h"

namespace quaventa
{
namespace
{
    constexpr int smallestWidth = 96;

    /** The parameter's text as the knob's bubble shows it, unit included. */
    juce::String currentText (const juce::RangedAudioParameter& parameter, const ParameterDeclaration& declared)
    {
        const juce::String unit (declared.label);
        return parameter.getCurrentValueAsText() + (unit.isEmpty() ? juce::String() : " " + unit);
    }
} // namespace

ValueEntry::ValueEntry (juce::RangedAudioParameter& parameterToSet, const ParameterDeclaration& declaration)
    : parameter (parameterToSet)
    , declared (declaration)
{
    field.setText (currentText (parameter, declared), false);
    field.setJustification (juce::Justification::centred);
    field.setSelectAllWhenFocused (true);
    field.setTitle ("Value of " + juce::String (declared.name));
    field.addListener (this);
    addAndMakeVisible (field);

    message.setJustificationType (juce::Justification::centredTop);
    message.setColour (juce::Label::backgroundColourId, zant::gui::palette::panel);
    message.setMinimumHorizontalScale (1.0f);
    addChildComponent (message);

    // Only the field, and the message once shown, take clicks: the rest lets them through.
    setInterceptsMouseClicks (false, true);
}

ValueEntry::~ValueEntry() { field.removeListener (this); }

void ValueEntry::placeOver (juce::Rectangle<int> area)
{
    const auto width = juce::jmax (area.getWidth(), smallestWidth);
    // The field, not the whole component, is centred on the area. For an area 40 wide centred at
    // (100, 60), the width becomes 96, x runs from 52 to 148 and the top is 51, so the field spans
    // 51 to 69 with the message below.
    setBounds (juce::Rectangle<int> (width, fieldHeight + messageHeight).withCentre (area.getCentre()).withY (area.getCentreY() - fieldHeight / 2));
}

void ValueEntry::resized()
{
    auto area = getLocalBounds();
    field.setBounds (area.removeFromTop (fieldHeight));
    message.setBounds (area);
}

void ValueEntry::submit()
{
    const auto reading = ParameterValueText::read (declared, field.getText(), declared.name);

    if (! reading.value.has_value())
    {
        message.setText (reading.error, juce::dontSendNotification);
        message.setVisible (true);
        return;
    }

    // The gesture calls let a host treat the edit as one change. The reading is in the parameter's
    // own unit, but the host call takes 0 to 1, hence the conversion.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (*reading.value));
    parameter.endChangeGesture();
    close();
}

void ValueEntry::close()
{
    // The flag must be set before hiding: hiding a focused field can make it lose focus, which
    // calls close() again.
    if (std::exchange (closed, true))
        return;

    setVisible (false);

    if (onClose != nullptr)
        onClose();
}
} // namespace quaventa
