/*
 * Declares the buffer panel as a StageComponent that owns its stage knobs, their captions and
 * their attachments, and supplies its grid through two private overrides.
 */
#pragma once

#include "StageComponent.h"

/** The buffer stage: slice size, repeats and speed ratio with their modulation depths, and LFO 1. */
class StutterComponent : public StageComponent
{
public:
    explicit StutterComponent (QuaventaAudioProcessor&);

    zant::gui::KnobControl sizeKnob { false };
    zant::gui::KnobControl repKnob { false };
    zant::gui::KnobControl ratioKnob { true };
    zant::gui::KnobControl sizeModKnob { false };
    zant::gui::KnobControl repModKnob { false };
    zant::gui::KnobControl ratioModKnob { false };

private:
    juce::StringArray getStageAreas() const override;
    juce::Array<juce::GridItem> getStageItems() override;

    zant::gui::KnobNameLabel sizeLabel { "SIZE" };
    zant::gui::KnobNameLabel repLabel { "REPEATS" };
    zant::gui::KnobNameLabel ratioLabel { "RATIO" };
    /* Declared after the knobs because members are destroyed in reverse order: the attachments
       must let go while their sliders still exist. */
    SliderAttachments attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StutterComponent)
};
