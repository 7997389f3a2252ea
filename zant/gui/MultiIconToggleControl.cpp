/*
 * Keeps a shown icon and a choice parameter in step, in both directions. Clicks, keys and the
 * screen reader's press all go through step(), which moves the index and writes it to the
 * parameter; changes from elsewhere arrive through the attachment in parameterChanged(). The
 * updating flag keeps the first path from running into the second.
 */
#include "MultiIconToggleControl.h"

namespace zant::gui
{
namespace
{
    /** The choice shown, as the parameter's text; read only, since the press steps it. */
    class ChoiceText : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ChoiceText (const juce::RangedAudioParameter& parameterToRead)
            : parameter (parameterToRead) {}

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return parameter.getCurrentValueAsText(); }
        void setValueAsString (const juce::String&) override {}

    private:
        const juce::RangedAudioParameter& parameter;
    };
} // namespace

MultiIconToggleControl::MultiIconToggleControl (const juce::String& parameterId,
                                                juce::AudioProcessorValueTreeState& parameters)
    : parameter (*parameters.getParameter (parameterId))
    , attachment (
          parameter, [this] (float value)
          { parameterChanged (value); },
          nullptr)
{
    addAndMakeVisible (button);
    button.onClick = [this]
    { step (button.wasShiftHeld()); };
    // The control speaks and takes keys for itself; the button inside is only its mouse area.
    button.setWantsKeyboardFocus (false);
    button.setAccessible (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setHasFocusOutline (true);
    setTitle (parameter.getName (100));
}

std::unique_ptr<juce::AccessibilityHandler> MultiIconToggleControl::createAccessibilityHandler()
{
    auto press = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this]
                                                         { step (false); });
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::button, std::move (press),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<ChoiceText> (parameter) });
}

void MultiIconToggleControl::addIcon (const void* svgData, size_t svgSize)
{
    icons.push_back (juce::Drawable::createFromImageData (svgData, svgSize));
}

void MultiIconToggleControl::resized() { button.setBounds (getLocalBounds()); }

bool MultiIconToggleControl::keyPressed (const juce::KeyPress& key)
{
    // Other keys are returned unused so that they can travel on to the parent.
    if (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey)
        return false;

    step (false);
    return true;
}

void MultiIconToggleControl::paint (juce::Graphics& g)
{
    // An icon is null when its data could not be read as an image; nothing is drawn for it.
    if (index < icons.size() && icons[index] != nullptr)
        icons[index]->drawWithin (g, button.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void MultiIconToggleControl::parameterChanged (float newValue)
{
    // During step() the index is already right and step() announces the change itself, so the
    // attachment's callback is ignored.
    if (updating || icons.empty())
        return;

    // Clamps to the icons added: with 4 icons, 2.0 gives 2, 7.0 gives 3 and -1.0 gives 0. Without
    // any icon the check above has returned, so size() - 1 can't wrap round.
    index = juce::jmin (static_cast<size_t> (juce::jmax (0.0f, newValue)), icons.size() - 1);
    repaint (button.getBounds());
    announceChoice();
}

void MultiIconToggleControl::announceChoice()
{
    // There may be no handler, for instance while the control is not on screen.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

void MultiIconToggleControl::step (bool backwards)
{
    const auto count = icons.size();

    if (count == 0)
        return;

    updating = true;

    // With 4 icons, stepping back from 0 gives 3 and stepping on from 3 gives 0. Zero is replaced
    // by count before subtracting because the index is unsigned.
    if (backwards)
        index = (index != 0 ? index : count) - 1;
    else
        index = index + 1 == count ? 0 : index + 1;

    // A complete gesture brackets the change with a begin and an end, so the host sees one
    // finished edit.
    attachment.setValueAsCompleteGesture (static_cast<float> (index));
    updating = false;
    announceChoice();
}
} // namespace zant::gui
