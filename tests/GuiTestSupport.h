#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Helpers for editor tests: render components as the user sees them, probe pixels in design
    coordinates and press controls with real mouse events. */
namespace GuiTestSupport
{
/** An opaque parent to put a control on, so a snapshot shows it over a known colour. */
class Backdrop : public juce::Component
{
public:
    explicit Backdrop (juce::Colour colourToUse = juce::Colour (0xff191919));
    void paint (juce::Graphics&) override;

private:
    juce::Colour colour;
};

/** A picture of a component, drawn at the given number of pixels per design pixel. */
struct Snapshot
{
    Snapshot (juce::Component&, float scale = 1.0f);

    /** The colour at a point given in the component's own (design) coordinates. */
    juce::Colour at (juce::Point<float> designPoint) const;
    juce::Colour at (float x, float y) const { return at ({ x, y }); }

    /** How many pixels inside an area are within the tolerance of a colour. */
    int count (juce::Rectangle<float> designArea, juce::Colour colour, int tolerance = 8) const;

    juce::Image image;
    float scale;
};

/** A point at a distance from a centre, in JUCE's angle convention (clockwise from 12 o'clock). */
juce::Point<float> polar (juce::Point<float> centre, float angleDegrees, float radius);

bool isNear (juce::Colour actual, juce::Colour expected, int tolerance);

/** gtest assertion for colours with a per-channel tolerance. */
::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 3);

/** Mouse presses at a component's centre, delivered to the child under that point as JUCE would
    deliver them from the main mouse. */
void pressMouse (juce::Component&, juce::ModifierKeys modifiers = {});
void releaseMouse (juce::Component&, juce::ModifierKeys modifiers = {});
void click (juce::Component&, juce::ModifierKeys modifiers = {});

/** The main mouse moving onto a component without pressing. */
void hoverMouse (juce::Component&);
} // namespace GuiTestSupport
