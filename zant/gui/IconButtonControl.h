#pragma once

#include "ControlHabits.h"
#include <memory>

namespace zant::gui
{
/** A button showing an SVG icon on the look-and-feel's button background. While pressed or
    toggled on it shows a second copy of the icon in which the accent colour replaces white. */
class IconButtonControl : public ControlHabits<juce::DrawableButton>
{
public:
    IconButtonControl (std::unique_ptr<juce::Drawable> normalIcon, std::unique_ptr<juce::Drawable> onIcon);

    void lookAndFeelChanged() override;

private:
    juce::Colour findAccent() const;
    void updateImages();

    std::unique_ptr<juce::Drawable> normalIcon;
    std::unique_ptr<juce::Drawable> onIcon;
    juce::Colour currentAccent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButtonControl)
};
} // namespace zant::gui
