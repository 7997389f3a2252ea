#pragma once

#include "OBLookAndFeel.h"
#include <memory>

namespace zant::gui
{
/** The look of the small modulation-depth knobs: a value ring around a plain centre disc. */
class OBModKnobLookAndFeel : public OBLookAndFeel
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

/** The one instance all open panels share; created again once every holder has let go. */
std::shared_ptr<OBModKnobLookAndFeel> getSharedModKnobLookAndFeel();
} // namespace zant::gui
