#pragma once

#include "StageComponent.h"

/** The filter stage: cutoff and resonance around the filter-type selector, the cutoff's
    modulation depth, and LFO 2. */
class FilterComponent : public StageComponent
{
public:
    explicit FilterComponent (QuaventaAudioProcessor&);

    zant::gui::KnobControl cutoffKnob { false };
    zant::gui::KnobControl resonanceKnob { false };
    zant::gui::KnobControl cutoffModKnob { false };
    std::unique_ptr<zant::gui::MultiIconToggleControl> filterTypeSelector;

private:
    juce::StringArray getStageAreas() const override;
    juce::Array<juce::GridItem> getStageItems() override;

    zant::gui::KnobNameLabel cutoffLabel { "CUTOFF" };
    zant::gui::KnobNameLabel resonanceLabel { "RESO" };
    zant::gui::KnobNameLabel typeLabel { "TYPE" };
    SliderAttachments attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComponent)
};
