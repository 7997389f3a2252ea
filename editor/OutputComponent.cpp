/*
 * Shows the amp and dry/wet knobs and ties each to its parameter. The constructor sets the unit,
 * attachment, accessible title and context menu of both knobs, and the attachments then carry
 * values both ways between knob and parameter. resized() uses the same row heights as the stage
 * panels, so the two kinds of panel line up.
 */
#include "OutputComponent.h"

#include "../processor/QuaventaAudioProcessor.h"
#include "../zant/gui/Palette.h"
#include "PanelGrid.h"
#include "ParameterContextMenu.h"

namespace quaventa
{
OutputComponent::OutputComponent (QuaventaAudioProcessor& processor)
{
    for (const auto& [knob, index] : { std::pair { &ampKnob, quaventa::amp }, std::pair { &dryWetKnob, quaventa::dryWet } })
    {
        knob->setTextValueSuffix (juce::String (" ") + quaventa::declarationOf (index).label);
        addAndMakeVisible (*knob);
    }

    addAndMakeVisible (ampLabel);
    addAndMakeVisible (dryWetLabel);
    addAndMakeVisible (headerBar);
    headerBar.labelWidth = 36;

    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    // An attachment refers to its knob without owning it. The attachments member is declared after
    // the knobs, so it is destroyed before them; keep that order.
    attachments.add (new Attachment (processor.getValueTreeState(), quaventa::declarationOf (quaventa::amp).id, ampKnob));
    attachments.add (new Attachment (processor.getValueTreeState(), quaventa::declarationOf (quaventa::dryWet).id, dryWetKnob));

    // A screen reader names each knob after its parameter; a right-click offers the parameter's menu.
    for (const auto& [knob, index] : { std::pair { &ampKnob, quaventa::amp }, std::pair { &dryWetKnob, quaventa::dryWet } })
    {
        knob->setTitle (processor.getValueTreeState().getParameter (quaventa::declarationOf (index).id)->getName (100));
        knob->onContextMenu = ParameterContextMenu::opener (*knob, processor, index);
    }
}

void OutputComponent::paint (juce::Graphics& g) { g.fillAll (zant::gui::palette::panel); }

void OutputComponent::resized()
{
    using juce::operator""_fr;

    auto grid = makeCentredGrid();
    grid.templateColumns = { juce::Grid::TrackInfo (1_fr) };
    grid.templateRows = panelRows();
    // One name for each of the six tracks of panelRows(). The blank row is level with the stages'
    // modulation knobs, which puts the amp knob beside the stage controls and the dry/wet knob
    // beside the LFO controls.
    grid.templateAreas = { "header", "ampLbl", "ampKnob", "blank", "dwLbl", "dwKnob" };
    grid.items = {
        juce::GridItem (headerBar).withArea ("header"),
        juce::GridItem (ampLabel).withArea ("ampLbl"),
        juce::GridItem (ampKnob).withArea ("ampKnob").withSize (panelSizes::knob, panelSizes::knob),
        juce::GridItem (dryWetLabel).withArea ("dwLbl"),
        juce::GridItem (dryWetKnob).withArea ("dwKnob").withSize (panelSizes::knob, panelSizes::knob),
    };
    grid.performLayout (getLocalBounds());
}
} // namespace quaventa
