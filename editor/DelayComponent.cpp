/*
 * Fills the delay panel: the constructor hands LFO 3's parameters to the shared stage base, then
 * shows the knobs and ties them to their parameters. The two layout overrides describe one grid
 * between them, area names in one and the controls placed in those areas in the other.
 */
#include "DelayComponent.h"

DelayComponent::DelayComponent (QuaventaAudioProcessor& processorToUse)
    : StageComponent (processorToUse, "DELAY", { quaventa::lfo3Wave, quaventa::lfo3Rate, quaventa::lfo3Sync, quaventa::lfo3SyncedRate })
{
    showKnob (timeKnob, " ms");
    showKnob (feedKnob, " %");
    showKnob (mixKnob, " %");
    showModulationKnob (timeModKnob);

    addAndMakeVisible (timeLabel);
    addAndMakeVisible (feedLabel);
    addAndMakeVisible (mixLabel);

    attach (attachments, timeKnob, quaventa::delayTime);
    attach (attachments, feedKnob, quaventa::delayFeed);
    attach (attachments, mixKnob, quaventa::delayMix);
    attach (attachments, timeModKnob, quaventa::delayTimeMod);
    addNoteSync (timeKnob, quaventa::delaySync, quaventa::delaySyncedTime);
}

juce::StringArray DelayComponent::getStageAreas() const
{
    // Each name here has to match a withArea call in getStageItems; the blank cells have no item
    // and just keep the modulation knob under the time knob.
    return { "timeLbl feedLbl mixLbl", "timeKnob feedKnob mixKnob", "timeMod blank blank" };
}

juce::Array<juce::GridItem> DelayComponent::getStageItems()
{
    return {
        juce::GridItem (timeLabel).withArea ("timeLbl"),
        juce::GridItem (feedLabel).withArea ("feedLbl"),
        juce::GridItem (mixLabel).withArea ("mixLbl"),
        juce::GridItem (timeKnob).withArea ("timeKnob").withSize (38.0f, 38.0f),
        juce::GridItem (feedKnob).withArea ("feedKnob").withSize (38.0f, 38.0f),
        juce::GridItem (mixKnob).withArea ("mixKnob").withSize (38.0f, 38.0f),
        juce::GridItem (timeModKnob).withArea ("timeMod").withSize (24.0f, 24.0f),
        noteSyncItem ("timeLbl"),
    };
}
