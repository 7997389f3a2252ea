/*
 * Draws the small knob in layers, track, value, then centre disc, each covering part of the last,
 * and hands out one shared look-and-feel behind a lock.
 */
#include "OBModKnobLookAndFeel.h"

#include "Palette.h"

namespace zant::gui
{
void OBModKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The halves are integer divisions, so a 25 by 25 area gives 12 - 2 = 10.
    const auto radius = static_cast<float> (juce::jmin (width / 2, height / 2)) - 2.0f;

    if (radius <= 0.0f)
        return;

    const auto left = static_cast<float> (x) + static_cast<float> (width) * 0.5f - radius;
    const auto top = static_cast<float> (y) + static_cast<float> (height) * 0.5f - radius;
    const juce::Rectangle<float> box (left, top, 2.0f * radius, 2.0f * radius);
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    juce::Path track;
    track.addPieSegment (box, rotaryStartAngle, rotaryEndAngle, 0.2f);
    g.setColour (juce::Colours::black);
    g.fillPath (track);

    juce::Path value;
    value.addPieSegment (box, rotaryStartAngle, angle, 0.2f);
    g.setColour (getKnobFillColour (slider).withMultipliedAlpha (0.8f));
    g.fillPath (value);

    // The disc reaches 0.4 of the radius and so hides the segments' inner hole at 0.2, which is
    // why it is drawn last.
    const juce::Rectangle<float> disc (left + 0.6f * radius, top + 0.6f * radius, 0.4f * 2.0f * radius,
                                       0.4f * 2.0f * radius);
    g.setColour (palette::panel);
    g.fillEllipse (disc);
    g.drawEllipse (disc, 2.0f);
}

std::shared_ptr<OBModKnobLookAndFeel> getSharedModKnobLookAndFeel()
{
    static juce::SpinLock lock;
    static std::weak_ptr<OBModKnobLookAndFeel> sharedInstance;

    // Held across both the check and the store, so two threads cannot each create an instance. The
    // weak pointer lets the object die with its last holder.
    const juce::SpinLock::ScopedLockType scopedLock (lock);

    if (auto existing = sharedInstance.lock())
        return existing;

    std::shared_ptr<OBModKnobLookAndFeel> created (new OBModKnobLookAndFeel());
    sharedInstance = created;
    return created;
}
} // namespace zant::gui
