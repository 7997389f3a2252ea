/*
 * Keeps the on icon tinted with the look-and-feel's accent. The constructor turns white into the
 * accent and a look-and-feel change turns the old accent into the new one, so currentAccent must
 * match the colour now in the icon.
 */
#include "IconButtonControl.h"

namespace zant::gui
{
IconButtonControl::IconButtonControl (std::unique_ptr<juce::Drawable> normalIconToUse,
                                      std::unique_ptr<juce::Drawable> onIconToUse)
    : ControlHabits ("icon_button", juce::DrawableButton::ImageOnButtonBackground)
    , normalIcon (std::move (normalIconToUse))
    , onIcon (std::move (onIconToUse))
    , currentAccent (findAccent())
{
    if (onIcon != nullptr)
        onIcon->replaceColour (juce::Colours::white, currentAccent);

    updateImages();
}

juce::Colour IconButtonControl::findAccent() const
{
    return getLookAndFeel().findColour (juce::TextButton::textColourOnId);
}

void IconButtonControl::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();

    const auto newAccent = findAccent();

    if (onIcon != nullptr)
        onIcon->replaceColour (currentAccent, newAccent);

    currentAccent = newAccent;
    updateImages();
}

void IconButtonControl::updateImages()
{
    // The button keeps copies of the drawables, so a recoloured icon shows only after this call.
    setImages (normalIcon.get(), nullptr, onIcon.get(), nullptr, onIcon.get());
}
} // namespace zant::gui
