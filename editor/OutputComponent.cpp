#include "OutputComponent.h"

#include "../processor/QuaventaAudioProcessor.h"

OutputComponent::OutputComponent (QuaventaAudioProcessor& processor)
{
    ampKnob.setTextValueSuffix (" dB");
    addAndMakeVisible (ampKnob);
    dryWetKnob.setTextValueSuffix (" %");
    addAndMakeVisible (dryWetKnob);

    addAndMakeVisible (ampLabel);
    addAndMakeVisible (dryWetLabel);
    addAndMakeVisible (headerBar);
    headerBar.labelWidth = 36;

    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    attachments.add (new Attachment (processor.apvts, processor.parameterIds[quaventa::amp], ampKnob));
    attachments.add (new Attachment (processor.apvts, processor.parameterIds[quaventa::dryWet], dryWetKnob));
}

void OutputComponent::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff191919)); }

void OutputComponent::resized()
{
    using Track = juce::Grid::TrackInfo;
    using juce::operator""_fr;
    using juce::operator""_px;

    juce::Grid grid;
    grid.justifyItems = juce::Grid::JustifyItems::center;
    grid.alignItems = juce::Grid::AlignItems::center;
    grid.templateColumns = { Track (1_fr) };
    grid.templateRows = { Track (20_px), Track (1_fr), Track (2_fr), Track (1_fr), Track (1_fr), Track (2_fr) };
    grid.templateAreas = { "header", "ampLbl", "ampKnob", "blank", "dwLbl", "dwKnob" };
    grid.items = {
        juce::GridItem (headerBar).withArea ("header"),
        juce::GridItem (ampLabel).withArea ("ampLbl"),
        juce::GridItem (ampKnob).withArea ("ampKnob").withSize (38.0f, 38.0f),
        juce::GridItem (dryWetLabel).withArea ("dwLbl"),
        juce::GridItem (dryWetKnob).withArea ("dwKnob").withSize (38.0f, 38.0f),
    };
    grid.performLayout (getLocalBounds());
}
