/*
 * Draws the controls in a flat dark style and sets the colours they look up. The constructor fills
 * the colour table from the palette, and most of the drawing methods read their colours back
 * through findColour, so a component can still override its own. Knobs are painted as stacked
 * discs, each hiding the middle of the one below. Fonts pass through withDefaultTypeface, which
 * leaves deliberately chosen fonts alone.
 */
#include "OBLookAndFeel.h"

#include "Palette.h"

namespace zant::gui
{
namespace
{
    constexpr float buttonCornerSize = 4.0f;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // A corner is rounded only if neither side meeting at it is connected to a neighbour. A button
    // connected only on its left has square left corners and rounded right ones, so a row of
    // buttons reads as one bar.
    juce::Path makeButtonBody (const juce::Button& button, juce::Rectangle<float> box)
    {
        const auto left = button.isConnectedOnLeft();
        const auto right = button.isConnectedOnRight();
        const auto top = button.isConnectedOnTop();
        const auto bottom = button.isConnectedOnBottom();

        juce::Path body;
        body.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                                  buttonCornerSize, buttonCornerSize,
                                  ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
        return body;
    }
} // namespace

OBLookAndFeel::OBLookAndFeel()
{
    const auto accent = palette::accent;
    const auto background = palette::panel;
    const auto frame = palette::frame;
    const auto black = juce::Colour (0xff000000);
    const auto white = juce::Colour (0xffffffff);

    setColour (juce::Slider::rotarySliderFillColourId, accent);
    setColour (juce::Slider::textBoxTextColourId, accent);
    // IconButtonControl also takes its accent from this colour, so changing it recolours the on
    // icons as well.
    setColour (juce::TextButton::textColourOnId, accent);
    setColour (juce::ResizableWindow::backgroundColourId, background);
    setColour (juce::Slider::backgroundColourId, frame);
    setColour (juce::BubbleComponent::backgroundColourId, black);
    setColour (juce::BubbleComponent::outlineColourId, frame);
    setColour (juce::TooltipWindow::textColourId, white);
    setColour (juce::TooltipWindow::backgroundColourId, black);
    setColour (juce::TooltipWindow::outlineColourId, frame);
    setColour (juce::Slider::textBoxBackgroundColourId, black);
    setColour (juce::Slider::textBoxOutlineColourId, frame);
    setColour (juce::PopupMenu::backgroundColourId, background.darker (0.4f));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, frame);
    setColour (juce::TextButton::buttonColourId, background.brighter (0.1f));
    setColour (juce::TextButton::buttonOnColourId, black);
    setColour (juce::TextButton::textColourOffId, white);
}

// Swaps the typeface only for a plain font with the default sans-serif name; one with its own
// typeface or a bold or italic style comes back as it was.
juce::Font OBLookAndFeel::withDefaultTypeface (const juce::Font& font)
{
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName()
        || font.getStyleFlags() != juce::Font::plain)
        return font;

    // A font built from a typeface starts at a default height, so the requested height has to be
    // set again.
    return juce::Font (getTypefaceForFont (font)).withHeight (font.getHeight());
}

juce::Font OBLookAndFeel::getCommonFont() { return withDefaultTypeface (juce::Font (12.0f, juce::Font::plain)); }

juce::Font OBLookAndFeel::getTextButtonFont (juce::TextButton&, int) { return getCommonFont(); }
juce::Font OBLookAndFeel::getPopupMenuFont() { return getCommonFont(); }
juce::Font OBLookAndFeel::getSliderPopupFont (juce::Slider&) { return getCommonFont(); }
juce::Font OBLookAndFeel::getLabelFont (juce::Label& label) { return withDefaultTypeface (label.getFont()); }

bool OBLookAndFeel::isBipolar (const juce::Slider& slider)
{
    // KnobControl stores this property as 1 or 0; a slider without it counts as unipolar.
    return static_cast<int> (slider.getProperties().getWithDefault ("bipolar", 0)) == 1;
}

juce::Colour OBLookAndFeel::getKnobFillColour (const juce::Slider& slider)
{
    return slider.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (slider.isEnabled() ? 1.0f : 0.5f);
}

// Paints a black shape one pixel lower than the body, so that a thin shadow shows along the bottom
// edge. Disabled buttons are drawn at half opacity and pressed ones darker.
void OBLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool, bool shouldDrawButtonAsDown)
{
    const auto width = static_cast<float> (juce::jmax (button.getWidth() - 1, 0));
    const auto fullHeight = static_cast<float> (juce::jmax (button.getHeight() - 1, 0));
    // One pixel is given up for the shadow, without going below zero. A button 40 by 20 gets a
    // body 39 by 18, from 0.5 to 18.5 down, with the shadow ending at 19.5.
    const auto height = fullHeight - juce::jmin (fullHeight, 1.0f);

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (0.5f, 1.5f, width, height, buttonCornerSize);

    auto colour = backgroundColour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    if (shouldDrawButtonAsDown)
        colour = colour.darker (0.4f);

    g.setColour (colour);

    const juce::Rectangle<float> body (0.5f, 0.5f, width, height);

    if (button.isConnectedOnLeft() || button.isConnectedOnRight() || button.isConnectedOnTop()
        || button.isConnectedOnBottom())
        g.fillPath (makeButtonBody (button, body));
    else
        g.fillRoundedRectangle (body, buttonCornerSize);
}

// Fills the whole body in the outline colour and then a box one pixel smaller on each side, which
// leaves the rim as the outline. The tip position is ignored, so the bubble has no arrow.
void OBLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&,
                                const juce::Rectangle<float>& body)
{
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.fillRoundedRectangle (body, 2.0f);

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle (body.getX() + 1.0f, body.getY() + 1.0f, juce::jmax (body.getWidth() - 2.0f, 0.0f),
                            juce::jmax (body.getHeight() - 2.0f, 0.0f), 2.0f);
}

// Paints from back to front: the track, the value arc, a disc that cuts both down to a thin rim,
// the face with its shadow, and the pointer. A knob 44 by 44 has a radius of 20, the size used in
// the examples below.
void OBLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto halfWidth = static_cast<float> (width) * 0.5f;
    const auto halfHeight = static_cast<float> (height) * 0.5f;
    const auto radius = juce::jmin (halfWidth, halfHeight) - 2.0f;

    if (radius <= 0.0f)
        return;

    const juce::Point<float> centre (static_cast<float> (x) + halfWidth, static_cast<float> (y) + halfHeight);
    const juce::Rectangle<float> box (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    // sliderPos runs from 0 to 1, so 0.5 points halfway between the two end angles.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    const auto background = slider.findColour (juce::Slider::backgroundColourId);
    const auto fill = getKnobFillColour (slider);

    juce::Path track;
    // An inner size of 0 makes a full pie rather than a ring; the disc drawn later hides its
    // middle.
    track.addPieSegment (box, rotaryStartAngle, rotaryEndAngle, 0.0f);
    g.setColour (background.brighter (0.1f));
    g.fillPath (track);

    juce::Path value;

    // Angles run clockwise from 12 o'clock, and a rotary range normally passes the top at two pi,
    // not at 0. A bipolar arc therefore starts from two pi: below the middle it is filled from the
    // pointer up to the top, otherwise from the top on to the pointer.
    if (! isBipolar (slider))
        value.addPieSegment (box, rotaryStartAngle, angle, 0.0f);
    else if (slider.valueToProportionOfLength (slider.getValue()) < 0.5)
        value.addPieSegment (box, angle, twoPi, 0.0f);
    else
        value.addPieSegment (box, twoPi, angle, 0.0f);

    // The arc is a little fainter than the pointer; on a disabled knob the two factors give 0.5
    // times 0.8, or 0.4.
    g.setColour (fill.withMultipliedAlpha (0.8f));
    g.fillPath (value);

    // With radius 20 this disc is 36 wide in a box of 40, so 2 pixels of track and value stay
    // visible all round.
    const auto rimCutSize = juce::jmax (2.0f * radius - 4.0f, 0.0f);
    g.setColour (background.darker (0.3f));
    g.fillEllipse (box.getX() + 2.0f, box.getY() + 2.0f, rimCutSize, rimCutSize);

    // The face takes 80 percent of the radius: with radius 20 the inset is 4 and the face 32 wide.
    const auto faceInset = radius * (1.0f - 0.8f);
    const auto faceSize = juce::jmax (2.0f * radius - 2.0f * faceInset, 0.0f);
    const juce::Rectangle<float> face (box.getX() + faceInset, box.getY() + faceInset, faceSize, faceSize);

    g.setColour (juce::Colours::black);
    // The black disc sits one pixel low and the face on top is one pixel smaller all round, which
    // leaves a dark edge that is heavier below.
    g.fillEllipse (face.translated (0.0f, 1.0f));
    g.setColour (background.darker (0.1f));
    g.fillEllipse (face.getX() + 1.0f, face.getY() + 1.0f, juce::jmax (faceSize - 2.0f, 0.0f),
                   juce::jmax (faceSize - 2.0f, 0.0f));

    juce::Path pointer;
    // The pointer is built around the origin, pointing up: with radius 20 it runs from 6 to 12.8
    // above the centre and is 1.6 thick. It has to be rotated before it is moved to the centre, or
    // it would swing around the component's corner.
    pointer.addLineSegment ({ 0.0f, -0.3f * radius, 0.0f, -(0.8f * 0.8f) * radius }, 0.04f * 2.0f * radius);
    g.setColour (fill);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre));
}

juce::Label* OBLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base class builds the label with its colours and behaviour, and only the font is
    // replaced. The slider that asked for the label takes ownership of it.
    auto* textBox = juce::LookAndFeel_V4::createSliderTextBox (slider);
    textBox->setFont (getCommonFont());
    return textBox;
}

void OBLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 5.0f);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // The half-pixel inset keeps the one-pixel stroke inside the window, where its outer half
    // would otherwise be clipped.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bounds.getHeight() - 1.0f, 0.0f), 5.0f, 1.0f);

    juce::AttributedString attributedText;
    attributedText.setJustification (juce::Justification::centredLeft);
    attributedText.setWordWrap (juce::AttributedString::byWord);
    attributedText.append (text, getCommonFont(), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    // Lines wrap at 400 pixels and are balanced in length; the huge height means that text is not
    // cut off for being too tall.
    layout.createLayoutWithBalancedLineLengths (attributedText, 400.0f, 1.0e7f);
    layout.draw (g, { 10.0f, 0.0f, bounds.getWidth() - 10.0f, bounds.getHeight() });
}
// The ring lies in outline windows around the focused component, so it needs no room within the
// component's own bounds.
std::unique_ptr<juce::FocusOutline> OBLookAndFeel::createFocusOutlineForComponent (juce::Component&)
{
    struct Ring : juce::FocusOutline::OutlineWindowProperties
    {
        // Two pixels wider on every side, so a control of 80 by 30 gets an outline area of 84 by
        // 34.
        juce::Rectangle<int> getOutlineBounds (juce::Component& focused) override { return focused.getScreenBounds().expanded (2); }

        void drawOutline (juce::Graphics& g, int width, int height) override
        {
            g.setColour (palette::accent);
            // The stroke is 2 thick and centred on its path, so reducing by 1 makes it fill just
            // the outer two pixels and stay clear of the control.
            g.drawRoundedRectangle (juce::Rectangle<float> (static_cast<float> (width), static_cast<float> (height)).reduced (1.0f), 4.0f, 2.0f);
        }
    };

    return std::make_unique<juce::FocusOutline> (std::make_unique<Ring>());
}
} // namespace zant::gui
