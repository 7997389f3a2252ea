/*
 * Draws JUCE controls as flat shapes and supplies their fonts and slider parts. applyPalette fills
 * the colour table from three base colours, and the drawing methods look ids up again at paint
 * time; where they ask the control, a colour set on that control wins over the table. The font
 * getters go through withDefaultTypeface, which attaches this look-and-feel's typeface to plain
 * fonts that name no other. For sliders with step buttons, createSliderButton and getSliderLayout
 * work as a pair: unpainted buttons share the whole slider area with the value text.
 */
#include "ZTLookAndFeel.h"

#include "TransparentButton.h"

namespace zant::gui
{
namespace
{
    constexpr float buttonCornerSize = 4.0f;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // Squares off both corners of a connected side, so joined buttons meet without a notch. A
    // button connected only on its right keeps its two left corners round and gets two square
    // right ones.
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

ZTLookAndFeel::ZTLookAndFeel()
{
    applyPalette (juce::Colour (0xff2660a4), juce::Colour (0xff191919), juce::Colour (0xff343434));
}

// Overwrites the table entries, so it can be called again with other colours. Button and combo box
// shades are derived from the background by brightening and the menu shade by darkening, so they
// follow it. JUCE does not repaint components when a look-and-feel's colours change; controls
// already on screen need a repaint to show the new ones.
void ZTLookAndFeel::applyPalette (juce::Colour accent, juce::Colour background, juce::Colour frame)
{
    const auto black = juce::Colour (0xff000000);
    const auto white = juce::Colour (0xffffffff);

    setColour (juce::Slider::rotarySliderFillColourId, accent);
    setColour (juce::Slider::textBoxTextColourId, accent);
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
    setColour (juce::ComboBox::backgroundColourId, background.brighter (0.1f));
    setColour (juce::PopupMenu::backgroundColourId, background.darker (0.4f));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, frame);
    setColour (juce::TextButton::buttonColourId, background.brighter (0.1f));
    setColour (juce::TextButton::buttonOnColourId, black);
    setColour (juce::TextButton::textColourOffId, white);
}

juce::Font ZTLookAndFeel::withDefaultTypeface (const juce::Font& font)
{
    // A font that names its own typeface, or is bold, italic or underlined, was chosen on purpose
    // and passes through untouched.
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName()
        || font.getStyleFlags() != juce::Font::plain)
        return font;

    // A font built from a typeface starts at JUCE's default height, so the requested height has to
    // be put back.
    return juce::Font (getTypefaceForFont (font)).withHeight (font.getHeight());
}

juce::Font ZTLookAndFeel::getCommonFont() { return withDefaultTypeface (juce::Font (12.0f, juce::Font::plain)); }

juce::Font ZTLookAndFeel::getTextButtonFont (juce::TextButton&, int) { return getCommonFont(); }
juce::Font ZTLookAndFeel::getPopupMenuFont() { return getCommonFont(); }
juce::Font ZTLookAndFeel::getComboBoxFont (juce::ComboBox&) { return getCommonFont(); }
juce::Font ZTLookAndFeel::getSliderPopupFont (juce::Slider&) { return getCommonFont(); }
// Keeps the label's own font and height, unlike the getters above, and swaps only the typeface.
juce::Font ZTLookAndFeel::getLabelFont (juce::Label& label) { return withDefaultTypeface (label.getFont()); }

bool ZTLookAndFeel::isBipolar (const juce::Slider& slider)
{
    // A slider without the property reads as 0 and is drawn filling from its start.
    return static_cast<int> (slider.getProperties().getWithDefault ("bipolar", 0)) == 1;
}

juce::Colour ZTLookAndFeel::getKnobFillColour (const juce::Slider& slider)
{
    // withAlpha replaces the alpha the colour came with, so a translucent accent still draws
    // opaque on an enabled knob.
    return slider.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (slider.isEnabled() ? 1.0f : 0.5f);
}

void ZTLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool, bool shouldDrawButtonAsDown)
{
    const auto width = static_cast<float> (juce::jmax (button.getWidth() - 1, 0));
    const auto fullHeight = static_cast<float> (juce::jmax (button.getHeight() - 1, 0));
    // Leaves one more row free for the shadow. A button 24 high gives fullHeight 23 and height 22:
    // the body spans 0.5 to 22.5 and the shadow 1.5 to 23.5, both inside the bounds. The clamps
    // keep a button of zero or one pixel from getting a negative size.
    const auto height = fullHeight - juce::jmin (fullHeight, 1.0f);

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (0.5f, 1.5f, width, height, buttonCornerSize);

    // The shadow is already painted in full black, so a disabled button's half-transparent body
    // also darkens by letting it show through.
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

void ZTLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&,
                                const juce::Rectangle<float>& body)
{
    // The outline is a full rounded rectangle in the outline colour; the background then covers
    // all but a one-pixel border. Swapping the two fills would hide the background. The tip
    // position is ignored, so the bubble has no arrow.
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.fillRoundedRectangle (body, 2.0f);

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle (body.getX() + 1.0f, body.getY() + 1.0f, juce::jmax (body.getWidth() - 2.0f, 0.0f),
                            juce::jmax (body.getHeight() - 2.0f, 0.0f), 2.0f);
}

void ZTLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                  juce::ComboBox& box)
{
    // Inside a property panel's choice row the box gets square corners.
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    // One row is kept for the shadow: a box 24 high fills rows 0 to 23 and its shadow 1 to 24. At
    // height 0 the result is 0, not -1.
    const auto boxHeight = static_cast<float> (height - juce::jmin (height, 1));

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (0.0f, 1.0f, static_cast<float> (width), boxHeight, cornerSize);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), boxHeight, cornerSize);

    const auto centreY = static_cast<float> (height / 2);
    const auto right = static_cast<float> (width);

    juce::Path arrow;
    // The arrow is placed from the right edge, so it stays put as the box widens: at width 100 and
    // height 24 it runs from (83, 10) down to (87, 15) and up to (91, 10).
    arrow.startNewSubPath (right - 17.0f, centreY - 2.0f);
    arrow.lineTo (right - 13.0f, centreY + 3.0f);
    arrow.lineTo (right - 9.0f, centreY - 2.0f);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ZTLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                      float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto isHorizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
                              || style == juce::Slider::TwoValueHorizontal
                              || style == juce::Slider::ThreeValueHorizontal;

    // Vertical styles draw nothing here.
    if (! isHorizontal)
        return;

    // Centres the four-pixel track: a height of 20 puts it 8 pixels below y.
    const auto trackTop = y + (height - 4) / 2;

    g.setColour (juce::Colours::black);
    g.fillRect (x, trackTop, width, 4);

    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);

    if (isBipolar (slider))
    {
        // Marks the zero point at mid-track: with x 0 and width 100 it covers 48 to 52. It comes
        // before the thumb, which covers it when the slider is centred.
        g.setColour (thumbColour.withAlpha (0.6f));
        g.fillRect (static_cast<float> (x + (width - 4) / 2), static_cast<float> (trackTop + 1), 4.0f, 2.0f);
    }

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    // Here sliderPos is a pixel coordinate, not the 0 to 1 proportion that drawRotarySlider
    // receives. The dark bar spans the full height and the thumb on top is two pixels shorter, so
    // a dark edge remains above and below it.
    g.fillRect (sliderPos - 2.0f, static_cast<float> (y), 4.0f, static_cast<float> (height));

    g.setColour (thumbColour);
    g.fillRect (sliderPos - 2.0f, static_cast<float> (y) + 0.5f, 4.0f, static_cast<float> (juce::jmax (height - 2, 0)));
}

void ZTLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto halfWidth = static_cast<float> (width) * 0.5f;
    const auto halfHeight = static_cast<float> (height) * 0.5f;
    const auto radius = juce::jmin (halfWidth, halfHeight) - 2.0f;

    // Areas of four pixels or less across leave no room for a knob.
    if (radius <= 0.0f)
        return;

    const juce::Point<float> centre (static_cast<float> (x) + halfWidth, static_cast<float> (y) + halfHeight);
    const juce::Rectangle<float> box (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    const auto background = slider.findColour (juce::Slider::backgroundColourId);
    const auto fill = getKnobFillColour (slider);

    juce::Path track;
    // The segments are full wedges down to the centre. The discs painted later cover all but their
    // outer two pixels, which turns them into a ring, so the painting order must stay as it is.
    track.addPieSegment (box, rotaryStartAngle, rotaryEndAngle, 0.0f);
    g.setColour (background.brighter (0.1f));
    g.fillPath (track);

    juce::Path value;

    if (! isBipolar (slider))
        value.addPieSegment (box, rotaryStartAngle, angle, 0.0f);
    else if (slider.valueToProportionOfLength (slider.getValue()) < 0.5)
        value.addPieSegment (box, angle, twoPi, 0.0f);
    else
        value.addPieSegment (box, twoPi, angle, 0.0f);

    // Multiplies with the alpha from getKnobFillColour: 0.8 when enabled, 0.4 when disabled.
    g.setColour (fill.withMultipliedAlpha (0.8f));
    g.fillPath (value);

    const auto rimCutSize = juce::jmax (2.0f * radius - 4.0f, 0.0f);
    g.setColour (background.darker (0.3f));
    g.fillEllipse (box.getX() + 2.0f, box.getY() + 2.0f, rimCutSize, rimCutSize);

    // The face takes 0.8 of the knob's radius: radius 18 gives an inset of 3.6 and a size of 28.8,
    // inside the rim disc of 32.
    const auto faceInset = radius * (1.0f - 0.8f);
    const auto faceSize = juce::jmax (2.0f * radius - 2.0f * faceInset, 0.0f);
    const juce::Rectangle<float> face (box.getX() + faceInset, box.getY() + faceInset, faceSize, faceSize);

    g.setColour (juce::Colours::black);
    g.fillEllipse (face.translated (0.0f, 1.0f));
    g.setColour (background.darker (0.1f));
    g.fillEllipse (face.getX() + 1.0f, face.getY() + 1.0f, juce::jmax (faceSize - 2.0f, 0.0f),
                   juce::jmax (faceSize - 2.0f, 0.0f));

    juce::Path pointer;
    // Built around the origin pointing straight up, which is angle 0, so it must be rotated before
    // it is moved to the centre. At radius 18 it runs from 5.4 to 11.52 pixels out and is 1.44
    // thick.
    pointer.addLineSegment ({ 0.0f, -0.3f * radius, 0.0f, -(0.8f * 0.8f) * radius }, 0.04f * 2.0f * radius);
    g.setColour (fill);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre));
}

// The slider takes ownership of the returned button.
juce::Button* ZTLookAndFeel::createSliderButton (juce::Slider&, bool) { return new TransparentButton(); }

juce::Label* ZTLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* textBox = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // Replaces only the font; the label's other settings come from the base implementation, and
    // the slider owns the label.
    textBox->setFont (getCommonFont());
    return textBox;
}

juce::Slider::SliderLayout ZTLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    if (slider.getSliderStyle() != juce::Slider::IncDecButtons)
        return juce::LookAndFeel_V4::getSliderLayout (slider);

    juce::Slider::SliderLayout layout;
    // Both areas are the full bounds on purpose: the buttons paint nothing, so the value text
    // stays visible beneath the clickable area.
    layout.sliderBounds = slider.getLocalBounds();
    layout.textBoxBounds = slider.getLocalBounds();
    return layout;
}

void ZTLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 5.0f);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // The half-pixel inset centres the one-pixel stroke on whole pixels; without it half the line
    // would fall outside the bounds and be clipped.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bounds.getHeight() - 1.0f, 0.0f), 5.0f, 1.0f);

    juce::AttributedString attributedText;
    attributedText.setJustification (juce::Justification::centredLeft);
    attributedText.setWordWrap (juce::AttributedString::byWord);
    attributedText.append (text, getCommonFont(), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    // Lines wrap at 400 pixels at the widest and are evened out in length; the huge height means
    // the text is not cut off vertically.
    layout.createLayoutWithBalancedLineLengths (attributedText, 400.0f, 1.0e7f);
    layout.draw (g, { 10.0f, 0.0f, bounds.getWidth() - 10.0f, bounds.getHeight() });
}

int ZTLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    const auto& bar = button.getTabbedButtonBar();
    // Shares the bar's width equally, dropping the remainder: 302 pixels over 4 tabs gives 75
    // each. The jmax avoids a division by zero on a bar without tabs.
    return bar.getWidth() / juce::jmax (1, bar.getNumTabs());
}

void ZTLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const auto activeArea = button.getActiveArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto tabColour = button.getTabBackgroundColour();

    g.setColour (button.getToggleState() ? tabColour : tabColour.withMultipliedBrightness (0.3f));
    g.fillRect (activeArea);

    g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    auto outline = activeArea;

    // The edge facing the tab's content stays open: tabs at the top get no bottom line, tabs at
    // the left no right line. Each strip is cut from what the previous one left, so corners are
    // not painted twice, which would show with a translucent outline colour.
    if (orientation != juce::TabbedButtonBar::TabsAtBottom)
        g.fillRect (outline.removeFromTop (1));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)
        g.fillRect (outline.removeFromBottom (1));
    if (orientation != juce::TabbedButtonBar::TabsAtRight)
        g.fillRect (outline.removeFromLeft (1));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)
        g.fillRect (outline.removeFromRight (1));

    auto textColour = tabColour.contrasting();

    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
    {
        const auto colourId = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId
                                                  : juce::TabbedButtonBar::tabTextColourId;

        // The bar's own colour wins, then this look-and-feel's, and otherwise the contrasting
        // colour stays. The checks come first because findColour on an id nobody has set asserts
        // and returns black.
        if (bar->isColourSpecified (colourId))
            textColour = bar->findColour (colourId);
        else if (isColourSpecified (colourId))
            textColour = findColour (colourId);
    }

    textColour = textColour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.3f);

    const auto textArea = button.getTextArea().toFloat();
    auto length = textArea.getWidth();
    auto depth = textArea.getHeight();

    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    juce::TextLayout layout;
    createTabTextLayout (button, length, depth, textColour, layout);

    juce::AffineTransform transform;

    switch (orientation)
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            // Turning the text a quarter anticlockwise sends it upwards from the origin, so it
            // starts at the bottom left corner. The right-hand case turns clockwise and starts at
            // the top right, reading downwards.
            transform = transform.rotated (-juce::MathConstants<float>::halfPi).translated (textArea.getX(), textArea.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            transform = transform.rotated (juce::MathConstants<float>::halfPi).translated (textArea.getRight(), textArea.getY());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
            transform = transform.translated (textArea.getX(), textArea.getY());
            break;
    }

    // The transform stays on the graphics context, so the text has to be the last thing drawn
    // here.
    g.addTransform (transform);
    layout.draw (g, { length, depth });
}
} // namespace zant::gui
