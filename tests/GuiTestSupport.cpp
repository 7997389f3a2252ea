/*
 * Renders components to images for pixel checks and feeds synthetic mouse events straight into
 * component handlers. A Snapshot draws its picture once, on construction, so a later change to the
 * component needs a new one. Probes take design coordinates and multiply them by the snapshot's
 * scale to reach image pixels.
 */
#include "GuiTestSupport.h"

namespace GuiTestSupport
{
Backdrop::Backdrop (juce::Colour colourToUse)
    : colour (colourToUse)
{
}

void Backdrop::paint (juce::Graphics& g) { g.fillAll (colour); }

Snapshot::Snapshot (juce::Component& component, float scaleToUse)
    : image (component.createComponentSnapshot (component.getLocalBounds(), true, scaleToUse))
    , scale (scaleToUse)
{
}

juce::Colour Snapshot::at (juce::Point<float> designPoint) const
{
    // Floor picks the pixel that contains the point: at scale 2, x = 10.3 becomes 20.6 and reads
    // column 20. A slightly negative coordinate goes to -1, outside the image, where a plain cast
    // would pull it back to 0.
    return image.getPixelAt (static_cast<int> (std::floor (designPoint.x * scale)),
                             static_cast<int> (std::floor (designPoint.y * scale)));
}

int Snapshot::count (juce::Rectangle<float> designArea, juce::Colour colour, int tolerance) const
{
    // Rounds outwards, so partly covered edge pixels count too: at scale 1.5, x from 1 to 4
    // becomes 1.5 to 6 and scans columns 1 to 5. Clipping to the image makes an area wholly
    // outside it count 0.
    const auto area = (designArea * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
    int matches = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isNear (image.getPixelAt (x, y), colour, tolerance))
                ++matches;

    return matches;
}

juce::Point<float> polar (juce::Point<float> centre, float angleDegrees, float radius)
{
    const auto angle = juce::degreesToRadians (angleDegrees);
    // Image y grows downwards, hence the minus: 0 degrees gives (0, -radius), and 90 degrees at
    // radius 10 around (50, 50) gives (60, 50).
    return centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle));
}

bool isNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // The limit is inclusive: with a tolerance of 3, 100 matches 103 but not 104. Alpha must pass
    // as well as the three colour channels.
    const auto near = [tolerance] (int a, int b)
    { return std::abs (a - b) <= tolerance; };
    return near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
           && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue());
}

::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance)
{
    if (isNear (actual, expected, tolerance))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not within "
                                         << tolerance << " of " << expected.toDisplayString (true);
}

namespace
{
    juce::MouseEvent mouseEventAtCentre (juce::Component& component, juce::ModifierKeys modifiers)
    {
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();

        return { juce::Desktop::getInstance().getMainMouseSource(),
                 centre,
                 modifiers.withFlags (juce::ModifierKeys::leftButtonModifier),
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &component,
                 &component,
                 now,
                 centre,
                 now,
                 1,
                 false };
    }

    /** The component a click at the centre lands on: the deepest child under that point. */
    juce::Component& clickTarget (juce::Component& component)
    {
        auto* target = component.getComponentAt (component.getLocalBounds().getCentre());
        // The lookup yields null when the component is invisible or its hit test refuses the
        // point; the component itself then takes the event.
        return target != nullptr ? *target : component;
    }
} // namespace

void pressMouse (juce::Component& component, juce::ModifierKeys modifiers)
{
    auto& target = clickTarget (component);
    // The event is built from the target, so its position is the child's own centre in the child's
    // coordinates.
    target.mouseDown (mouseEventAtCentre (target, modifiers));
}

void releaseMouse (juce::Component& component, juce::ModifierKeys modifiers)
{
    auto& target = clickTarget (component);
    target.mouseUp (mouseEventAtCentre (target, modifiers));
}

void hoverMouse (juce::Component& component)
{
    auto& target = clickTarget (component);
    target.mouseEnter (mouseEventAtCentre (target, {}));
}

void click (juce::Component& component, juce::ModifierKeys modifiers)
{
    pressMouse (component, modifiers);
    releaseMouse (component, modifiers);
}
} // namespace GuiTestSupport
