#pragma once

#include "../processor/ParameterTable.h"
#include "../zant/gui/IconButtonControl.h"
#include "../zant/gui/KnobControl.h"
#include "../zant/gui/KnobNameLabel.h"
#include "../zant/gui/MultiIconToggleControl.h"
#include "../zant/gui/OBModKnobLookAndFeel.h"
#include "../zant/gui/ob/OrbistaneHeaderBar.h"
#include <juce_audio_processors/juce_audio_processors.h>

class QuaventaAudioProcessor;

/** What the buffer, filter and delay panels share: the title bar, the stage's LFO controls (rate,
    tempo sync, wave) on a rounded backdrop at the bottom, and the layout around the stage's own
    controls, which each panel adds above the LFO rows. */
class StageComponent : public juce::Component
{
public:
    /** The parameters of a stage's LFO. */
    struct LfoParameters
    {
        quaventa::ParameterIndex wave, rate, sync, syncedRate;
    };

    StageComponent (QuaventaAudioProcessor&, const juce::String& title, LfoParameters);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The free-rate and synced-rate knobs share one place; the window shows the one the sync
        button asks for. */
    zant::gui::KnobControl rateKnob { false };
    zant::gui::KnobControl syncedRateKnob { false };
    std::unique_ptr<zant::gui::IconButtonControl> syncButton;
    std::unique_ptr<zant::gui::MultiIconToggleControl> waveSelector;

    /** The buffer and delay panels' note values: a sync switch beside the time knob's label shows
        the note-value knob in the time knob's place. The filter panel has none. */
    zant::gui::KnobControl* freeTimeKnob = nullptr;
    zant::gui::KnobControl noteLengthKnob { false };
    std::unique_ptr<zant::gui::IconButtonControl> noteSyncButton;

protected:
    using SliderAttachments = juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment>;

    /** Shows a stage knob with the unit its value bubble adds. */
    void showKnob (zant::gui::KnobControl&, const juce::String& suffix = {});

    /** Shows a modulation-depth knob (a percentage): a grey ring in the shared modulation look. */
    void showModulationKnob (zant::gui::KnobControl&);

    /** Gives the stage's time knob a sync switch and a note-value knob, bound to their parameters. */
    void addNoteSync (zant::gui::KnobControl& timeKnob, quaventa::ParameterIndex sync, quaventa::ParameterIndex noteLength);

    /** Where the note-value sync switch sits: at the end of the time knob's label cell. */
    juce::GridItem noteSyncItem (const juce::String& labelArea);

    /** Binds a knob to its parameter; the panel owns the attachment. */
    void attach (SliderAttachments&, zant::gui::KnobControl&, quaventa::ParameterIndex);

    /** A selector on a choice parameter showing one embedded SVG per choice. */
    std::unique_ptr<zant::gui::MultiIconToggleControl> makeSelector (quaventa::ParameterIndex,
                                                                     std::initializer_list<std::pair<const char*, int>> icons);

    /** The three rows of template areas between the title and the LFO rows. */
    virtual juce::StringArray getStageAreas() const = 0;

    /** The stage's own controls, each with its area and, for fixed-size controls, its size. */
    virtual juce::Array<juce::GridItem> getStageItems() = 0;

    QuaventaAudioProcessor& processor;

private:
    std::unique_ptr<zant::gui::IconButtonControl> makeSyncButton (quaventa::ParameterIndex);

    std::shared_ptr<zant::gui::OBModKnobLookAndFeel> modKnobLookAndFeel;
    zant::gui::ob::OrbistaneHeaderBar headerBar;
    zant::gui::KnobNameLabel rateLabel { "RATE" };
    zant::gui::KnobNameLabel syncLabel { "SYNC" };
    zant::gui::KnobNameLabel waveLabel { "WAVE" };
    juce::Rectangle<float> lfoArea;
    SliderAttachments lfoAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> syncAttachments;
    SliderAttachments noteAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageComponent)
};
