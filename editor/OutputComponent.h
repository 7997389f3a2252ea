#pragma once

#include "../zant/gui/KnobControl.h"
#include "../zant/gui/KnobNameLabel.h"
#include "../zant/gui/ob/OrbistaneHeaderBar.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace quaventa
{
class QuaventaAudioProcessor;

/** The narrow panel at the right of the panel row: the amp and dry/wet knobs under their names. */
class OutputComponent : public juce::Component
{
public:
    explicit OutputComponent (QuaventaAudioProcessor&);

    void paint (juce::Graphics&) override;
    void resized() override;

    zant::gui::ob::OrbistaneHeaderBar headerBar { "OUT" };
    zant::gui::KnobControl ampKnob { false };
    zant::gui::KnobControl dryWetKnob { true };
    zant::gui::KnobNameLabel ampLabel { "AMP" };
    zant::gui::KnobNameLabel dryWetLabel { "DRY/WET" };

private:
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputComponent)
};
} // namespace quaventa
