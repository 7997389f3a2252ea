/*
 * Fills the filter panel in the same way as the delay panel, with a row of filter-type icons
 * between the two main knobs. The constructor passes LFO 2's parameters to the base, attaches the
 * knobs and builds the selector; the layout overrides then supply area names and the items that go
 * in them.
 */
#include "FilterComponent.h"

#include "BinaryData.h"

FilterComponent::FilterComponent (QuaventaAudioProcessor& processorToUse)
    : StageComponent (processorToUse, "FILTER", { quaventa::lfo2Wave, quaventa::lfo2Rate, quaventa::lfo2Sync, quaventa::lfo2SyncedRate })
{
    showKnob (cutoffKnob, " Hz");
    showKnob (resonanceKnob, " %");
    showModulationKnob (cutoffModKnob);

    addAndMakeVisible (cutoffLabel);
    addAndMakeVisible (resonanceLabel);
    addAndMakeVisible (typeLabel);

    attach (attachments, cutoffKnob, quaventa::filterCutoff);
    attach (attachments, resonanceKnob, quaventa::filterResonance);
    attach (attachments, cutoffModKnob, quaventa::filterCutoffMod);

    // The order of the icons has to agree with the values of the type parameter, in which
    // filterTail takes 0 as no filter. Each entry pairs the embedded image with its size in bytes.
    filterTypeSelector = makeSelector (quaventa::filterType, { { BinaryData::filter_none_svg, BinaryData::filter_none_svgSize },
                                                               { BinaryData::filter_lpf_svg, BinaryData::filter_lpf_svgSize },
                                                               { BinaryData::filter_hpf_svg, BinaryData::filter_hpf_svgSize },
                                                               { BinaryData::filter_bpf_svg, BinaryData::filter_bpf_svgSize },
                                                               { BinaryData::filter_notch_svg, BinaryData::filter_notch_svgSize } });
}

juce::StringArray FilterComponent::getStageAreas() const
{
    return { "cutLbl ftypeLbl resLbl", "cutKnob ftypeMenu resKnob", "cutMod blank blank" };
}

juce::Array<juce::GridItem> FilterComponent::getStageItems()
{
    // The selector is dereferenced here, so the layout can be asked for once the constructor has
    // made it, not before.
    return {
        juce::GridItem (cutoffLabel).withArea ("cutLbl"),
        juce::GridItem (typeLabel).withArea ("ftypeLbl"),
        juce::GridItem (resonanceLabel).withArea ("resLbl"),
        juce::GridItem (cutoffKnob).withArea ("cutKnob").withSize (38.0f, 38.0f),
        juce::GridItem (*filterTypeSelector).withArea ("ftypeMenu").withSize (24.0f, 24.0f),
        juce::GridItem (resonanceKnob).withArea ("resKnob").withSize (38.0f, 38.0f),
        juce::GridItem (cutoffModKnob).withArea ("cutMod").withSize (24.0f, 24.0f),
    };
}
