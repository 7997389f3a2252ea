#pragma once

#include "../processor/ParameterTable.h"
#include "../zant/gui/IconButtonControl.h"
#include "../zant/gui/KnobControl.h"
#include "../zant/gui/KnobNameLabel.h"
#include "../zant/gui/MultiIconToggleControl.h"
#include "../zant/gui/OBModKnobLookAndFeel.h"
#include "../zant/gui/ob/OrbistaneHeaderBar.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>

namespace quaventa
{
class QuaventaAudioProcessor;

/** How a stage panel shows its parameter in a column's middle row. */
enum class StageControl
{
    knob,
    bipolarKnob, // its arc grows from 12 o'clock to either side
    iconSelector // one icon per choice, stepped by clicks
};

/** One column of a stage panel: a caption over the control, and under it the control's
    modulation depth, if it has one. */
struct StageColumn
{
    const char* caption;
    ParameterIndex parameter;
    StageControl control;
    std::optional<ParameterIndex> modulation;
};

/** A switch that shows a note-value knob in place of the first column's knob. */
struct NoteSync
{
    ParameterIndex sync, noteLength;
};

/** Everything a stage panel shows: its title, three columns, its LFO and its note-value switch. */
struct StageLayout
{
    const char* title;
    std::array<StageColumn, 3> columns;
    LfoParameters lfo;
    std::optional<NoteSync> noteSync;
};

inline constexpr StageLayout bufferStageLayout {
    "BUFFER",
    { { { "SIZE", bufferSize, StageControl::knob, bufferSizeMod },
        { "REPEATS", bufferRepeats, StageControl::knob, bufferRepeatsMod },
        { "RATIO", bufferSpeedRatio, StageControl::bipolarKnob, bufferSpeedRatioMod } } },
    lfoParameters[0],
    NoteSync { bufferSync, bufferSyncedSize },
};

inline constexpr StageLayout filterStageLayout {
    "FILTER",
    { { { "CUTOFF", filterCutoff, StageControl::knob, filterCutoffMod },
        { "TYPE", filterType, StageControl::iconSelector, std::nullopt },
        { "RESO", filterResonance, StageControl::knob, std::nullopt } } },
    lfoParameters[1],
    std::nullopt,
};

inline constexpr StageLayout delayStageLayout {
    "DELAY",
    { { { "TIME", delayTime, StageControl::knob, delayTimeMod },
        { "FEED", delayFeedback, StageControl::knob, std::nullopt },
        { "MIX", delayMix, StageControl::knob, std::nullopt } } },
    lfoParameters[2],
    NoteSync { delaySync, delaySyncedTime },
};
/** A stage panel, laid out from its StageLayout: the title bar; a row of captions over a row of
    the stage's controls, each bound to its parameter, and under them the modulation-depth knobs;
    at the bottom the stage's LFO controls (rate, tempo sync, wave) on a rounded backdrop. */
class StageComponent : public juce::Component
{
public:
    StageComponent (QuaventaAudioProcessor&, const quaventa::StageLayout&);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The knob of a parameter the panel shows as a knob (a stage knob or a modulation depth). */
    zant::gui::KnobControl& knobFor (quaventa::ParameterIndex);

    /** The icon selector of a choice parameter the panel shows. */
    zant::gui::MultiIconToggleControl& selectorFor (quaventa::ParameterIndex);

    /** The free-rate and synced-rate knobs share one place; the window shows the one the sync
        button asks for. */
    zant::gui::KnobControl rateKnob { false };
    zant::gui::KnobControl syncedRateKnob { false };
    std::unique_ptr<zant::gui::IconButtonControl> syncButton;
    std::unique_ptr<zant::gui::MultiIconToggleControl> waveSelector;

    /** The buffer and delay panels' note values: a sync switch beside the time knob's caption
        shows the note-value knob in the time knob's place. The filter panel has none. */
    zant::gui::KnobControl* freeTimeKnob = nullptr;
    zant::gui::KnobControl noteLengthKnob { false };
    std::unique_ptr<zant::gui::IconButtonControl> noteSyncButton;

private:
    struct Knob
    {
        quaventa::ParameterIndex parameter;
        std::unique_ptr<zant::gui::KnobControl> control;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    struct Selector
    {
        quaventa::ParameterIndex parameter;
        std::unique_ptr<zant::gui::MultiIconToggleControl> control;
    };

    void addColumns();
    zant::gui::KnobControl& addStageKnob (quaventa::ParameterIndex, bool bipolar);
    void addModulationKnob (quaventa::ParameterIndex);
    void addNoteSync (const quaventa::NoteSync&);
    void attach (zant::gui::KnobControl&, quaventa::ParameterIndex);
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachmentFor (zant::gui::KnobControl&,
                                                                                         quaventa::ParameterIndex);
    std::unique_ptr<zant::gui::IconButtonControl> makeSyncButton (quaventa::ParameterIndex);
    std::unique_ptr<zant::gui::MultiIconToggleControl> makeSelector (quaventa::ParameterIndex);
    juce::Component& controlOf (const quaventa::StageColumn&);
    juce::Array<juce::GridItem> columnItems();
    juce::Array<juce::GridItem> lfoItems();

    QuaventaAudioProcessor& processor;
    const quaventa::StageLayout& layout;
    std::shared_ptr<zant::gui::OBModKnobLookAndFeel> modKnobLookAndFeel;
    zant::gui::ob::OrbistaneHeaderBar headerBar;
    std::vector<Knob> knobs;
    std::vector<Selector> selectors;
    juce::OwnedArray<zant::gui::KnobNameLabel> captions;
    zant::gui::KnobNameLabel rateLabel { "RATE" };
    zant::gui::KnobNameLabel syncLabel { "SYNC" };
    zant::gui::KnobNameLabel waveLabel { "WAVE" };
    juce::Rectangle<float> lfoArea;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> lfoAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> syncAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageComponent)
};
} // namespace quaventa
