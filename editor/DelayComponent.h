/*
 * Declares the delay panel's controls, with the knobs public and the labels, layout overrides and
 * parameter attachments kept private.
 */
#pragma once

#include "StageComponent.h"

/** The delay stage: time, feedback and mix, the time's modulation depth, and LFO 3. */
class DelayComponent : public StageComponent
{
public:
    explicit DelayComponent (QuaventaAudioProcessor&);

    zant::gui::KnobControl timeKnob { false };
    zant::gui::KnobControl feedKnob { false };
    zant::gui::KnobControl mixKnob { false };
    zant::gui::KnobControl timeModKnob { false };

private:
    juce::StringArray getStageAreas() const override;
    juce::Array<juce::GridItem> getStageItems() override;

    zant::gui::KnobNameLabel timeLabel { "TIME" };
    zant::gui::KnobNameLabel feedLabel { "FEED" };
    zant::gui::KnobNameLabel mixLabel { "MIX" };
    /* Declared after the knobs, so destroyed before them: an attachment must let go of its slider
       while that slider still exists. */
    SliderAttachments attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayComponent)
};
