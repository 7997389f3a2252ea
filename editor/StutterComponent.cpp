/*
 * Builds the buffer panel on top of StageComponent, which receives the title and the LFO
 * parameters. The constructor shows the knobs and captions, then binds the knobs to their
 * parameters. getStageAreas and getStageItems together describe a three-column grid, matched by
 * area name.
 */
#include "StutterComponent.h"

StutterComponent::StutterComponent (QuaventaAudioProcessor& processorToUse)
    : StageComponent (processorToUse, "BUFFER", { quaventa::lfo1Wave, quaventa::lfo1Rate, quaventa::lfo1Sync, quaventa::lfo1SyncedRate })
{
    showKnob (sizeKnob, " ms");
    showKnob (repKnob);
    showKnob (ratioKnob);
    showModulationKnob (sizeModKnob);
    showModulationKnob (repModKnob);
    showModulationKnob (ratioModKnob);

    addAndMakeVisible (sizeLabel);
    addAndMakeVisible (repLabel);
    addAndMakeVisible (ratioLabel);

    attach (attachments, sizeKnob, quaventa::bufferSize);
    attach (attachments, repKnob, quaventa::bufferRepeats);
    attach (attachments, ratioKnob, quaventa::bufferSpeedRatio);
    attach (attachments, sizeModKnob, quaventa::bufferSizeMod);
    attach (attachments, repModKnob, quaventa::bufferRepeatsMod);
    attach (attachments, ratioModKnob, quaventa::bufferSpeedRatioMod);
    // The note-value knob takes turns with sizeKnob in one place, so sizeKnob is the knob handed
    // over here.
    addNoteSync (sizeKnob, quaventa::bufferSync, quaventa::bufferSyncedSize);
}

juce::StringArray StutterComponent::getStageAreas() const
{
    // One string per row and one word per cell. An area renamed here must be renamed in
    // getStageItems too, because the items find their cells by these names.
    return { "sizeLbl repLbl ratioLbl", "sizeKnob repKnob ratioKnob", "sizeMod repMod ratioMod" };
}

juce::Array<juce::GridItem> StutterComponent::getStageItems()
{
    return {
        juce::GridItem (sizeLabel).withArea ("sizeLbl"),
        juce::GridItem (repLabel).withArea ("repLbl"),
        juce::GridItem (ratioLabel).withArea ("ratioLbl"),
        juce::GridItem (sizeKnob).withArea ("sizeKnob").withSize (38.0f, 38.0f),
        juce::GridItem (repKnob).withArea ("repKnob").withSize (38.0f, 38.0f),
        juce::GridItem (ratioKnob).withArea ("ratioKnob").withSize (38.0f, 38.0f),
        juce::GridItem (sizeModKnob).withArea ("sizeMod").withSize (24.0f, 24.0f),
        juce::GridItem (repModKnob).withArea ("repMod").withSize (24.0f, 24.0f),
        juce::GridItem (ratioModKnob).withArea ("ratioMod").withSize (24.0f, 24.0f),
        noteSyncItem ("sizeLbl"),
    };
}
