/*
 * Arranges the three stage panels, the output panel and the footer, and keeps them in step with
 * the processor. The constructor adopts the stored chain order and calls updateFromProcessor()
 * once; after that the editor calls it from a timer and when the window becomes visible.
 * chainOrderIndex links the two halves: updateFromProcessor() changes it, and resized() uses it to
 * pick the panel row from layoutTemplates.
 */
#include "MainComponent.h"

#include "../processor/QuaventaAudioProcessor.h"
#include "PanelGrid.h"

namespace quaventa
{
namespace
{
    // The two knobs of a pair share the same bounds, so exactly one of them is shown at a time. A
    // stage without note sync has a null noteSyncButton; where the button exists, addNoteSync()
    // has already set freeTimeKnob.
    void showKnobsTheSyncSwitchesChoose (StageComponent& stage)
    {
        const auto sync = stage.syncButton->getToggleState();
        stage.rateKnob.setVisible (! sync);
        stage.syncedRateKnob.setVisible (sync);

        if (stage.noteSyncButton != nullptr)
        {
            const auto noteSync = stage.noteSyncButton->getToggleState();
            stage.freeTimeKnob->setVisible (! noteSync);
            stage.noteLengthKnob.setVisible (noteSync);
        }
    }
} // namespace

MainComponent::MainComponent (QuaventaAudioProcessor& processorToUse)
    : bufferComponent (processorToUse, quaventa::bufferStageLayout)
    , filterComponent (processorToUse, quaventa::filterStageLayout)
    , delayComponent (processorToUse, quaventa::delayStageLayout)
    , outputComponent (processorToUse)
    , footerComponent (processorToUse)
    , processor (processorToUse)
{
    addAndMakeVisible (bufferComponent);
    addAndMakeVisible (filterComponent);
    addAndMakeVisible (delayComponent);
    addAndMakeVisible (outputComponent);
    addAndMakeVisible (footerComponent);

    const auto storedOrder = readChainOrder();

    // An order with no row in layoutTemplates leaves the index at 0, so resized() can use it
    // without a range check.
    if (juce::isPositiveAndBelow (storedOrder, layoutTemplates.size()))
        chainOrderIndex = storedOrder;

    // A host may draw the window before the editor's timer first runs: show the state from the start.
    updateFromProcessor();
}

juce::StringArray MainComponent::panelRows()
{
    juce::StringArray rows;

    for (const auto& stages : quaventa::chainOrderStages)
    {
        juce::StringArray areas;

        // The stage names must match the area names that resized() gives its grid items, or a
        // panel finds no cell.
        for (const auto stage : stages)
            areas.add (quaventa::stageName (stage));

        areas.add ("output");
        rows.add (areas.joinIntoString (" "));
    }

    return rows;
}

int MainComponent::readChainOrder() const
{
    return static_cast<int> (processor.getValueTreeState().getParameterAsValue (quaventa::declarationOf (quaventa::chainOrder).id).getValue());
}

void MainComponent::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff000000)); }

void MainComponent::resized()
{
    using Track = juce::Grid::TrackInfo;
    using juce::operator""_fr;

    auto grid = makeCentredGrid();
    // At 720 x 320, the 2-pixel border and three column gaps leave 710 pixels for 10 parts: each
    // stage is 213 wide and the output 71.
    grid.templateColumns = { Track (3_fr), Track (3_fr), Track (3_fr), Track (1_fr) };
    grid.templateRows = { Track (10_fr), Track (3_fr) };
    grid.templateAreas = { layoutTemplates[chainOrderIndex], "footer footer footer footer" };
    grid.columnGap = juce::Grid::Px (2);
    grid.rowGap = juce::Grid::Px (2);
    grid.items = {
        juce::GridItem (bufferComponent).withArea ("buffer"),
        juce::GridItem (filterComponent).withArea ("filter"),
        juce::GridItem (delayComponent).withArea ("delay"),
        juce::GridItem (outputComponent).withArea ("output"),
        juce::GridItem (footerComponent).withArea ("footer"),
    };
    grid.performLayout (getLocalBounds().reduced (2));
}

void MainComponent::updateFromProcessor()
{
    const auto chainOrder = readChainOrder();

    // A value outside the known orders can only come from damaged state: keep the layout shown.
    if (chainOrder != chainOrderIndex && juce::isPositiveAndBelow (chainOrder, layoutTemplates.size()))
    {
        // The index must change before resized() runs, because the new row is looked up through
        // it.
        chainOrderIndex = chainOrder;
        resized();
    }

    showKnobsTheSyncSwitchesChoose (bufferComponent);
    showKnobsTheSyncSwitchesChoose (filterComponent);
    showKnobsTheSyncSwitchesChoose (delayComponent);

    footerComponent.presetButton->setButtonText (processor.getPresetName());
}
} // namespace quaventa
