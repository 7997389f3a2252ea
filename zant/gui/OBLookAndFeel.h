#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zant::gui
{
/** The plug-in's look: flat dark buttons with a one-pixel drop shadow, pie-style
    rotary knobs with an optional bipolar arc, plain bubbles and tooltips. */
class OBLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OBLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    juce::Font getPopupMenuFont() override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;

    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** A ring in the accent colour around a control reached with the keyboard. */
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;

    /** Whether a slider asks for a bipolar knob (the "bipolar" property set by KnobControl). */
    static bool isBipolar (const juce::Slider&);

protected:
    /** The 12-point text font of every button, menu and value bubble. */
    juce::Font getCommonFont();

    /** The same font in this look-and-feel's default typeface when one is installed. JUCE 7 resolves
        default-typeface fonts through the application's default look-and-feel only, so a typeface set
        on this one must be attached to the fonts it hands out. */
    juce::Font withDefaultTypeface (const juce::Font&);

    /** The colour a knob's value and pointer draw in: opaque, or half transparent when disabled. */
    static juce::Colour getKnobFillColour (const juce::Slider&);
};
} // namespace zant::gui
