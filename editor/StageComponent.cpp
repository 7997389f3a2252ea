/*
 * Builds one stage's panel from its StageLayout: up to three columns of controls, some with a
 * modulation knob below, above a row of LFO controls. The constructor creates every control and
 * ties it to its parameter; resized() later finds the column controls again by parameter index,
 * through knobFor() and selectorFor(). The free and synced rate knobs share one place, as do the
 * free time and note length knobs where a stage has note sync. This class only stacks them;
 * MainComponent decides which of each pair is visible.
 */
#include "StageComponent.h"

#include "../processor/QuaventaAudioProcessor.h"
#include "../zant/gui/Palette.h"
#include "BinaryData.h"
#include "PanelGrid.h"
#include "ParameterContextMenu.h"

namespace quaventa
{
namespace
{
    // Each call parses a new Drawable. makeSyncButton() needs two separate ones, because it
    // recolours the icon for the on state.
    std::unique_ptr<juce::Drawable> createSyncIcon()
    {
        return juce::Drawable::createFromImageData (BinaryData::Icon_Sync_svg, static_cast<size_t> (BinaryData::Icon_Sync_svgSize));
    }

    /** The icons of a choice list's choices, in choice order. */
    std::vector<std::pair<const char*, int>> iconsOf (quaventa::ChoiceList list)
    {
        // The position of an icon is the index of the choice it stands for, so this order must
        // change together with the choice list.
        if (list == quaventa::ChoiceList::filterTypes)
            return { { BinaryData::filter_none_svg, BinaryData::filter_none_svgSize },
                     { BinaryData::filter_lpf_svg, BinaryData::filter_lpf_svgSize },
                     { BinaryData::filter_hpf_svg, BinaryData::filter_hpf_svgSize },
                     { BinaryData::filter_bpf_svg, BinaryData::filter_bpf_svgSize },
                     { BinaryData::filter_notch_svg, BinaryData::filter_notch_svgSize } };

        // Only these two lists have icons. Another list used for a selector needs its own branch
        // above, since the assertion is checked in debug builds only.
        jassert (list == quaventa::ChoiceList::waves);
        return { { BinaryData::lfo_sine_svg, BinaryData::lfo_sine_svgSize },
                 { BinaryData::lfo_square_svg, BinaryData::lfo_square_svgSize },
                 { BinaryData::lfo_saw_up_svg, BinaryData::lfo_saw_up_svgSize },
                 { BinaryData::lfo_saw_down_svg, BinaryData::lfo_saw_down_svgSize },
                 { BinaryData::lfo_tri_svg, BinaryData::lfo_tri_svgSize },
                 { BinaryData::lfo_rnd_svg, BinaryData::lfo_rnd_svgSize },
                 { BinaryData::lfo_smooth_rnd_svg, BinaryData::lfo_smooth_rnd_svgSize } };
    }

    /** The unit a knob's value bubble adds: the parameter's own. */
    juce::String suffixOf (quaventa::ParameterIndex index)
    {
        // A parameter without a unit gets no suffix at all, not a lone space; a label of "Hz"
        // would give " Hz".
        const juce::String unit (quaventa::declarationOf (index).label);
        return unit.isEmpty() ? unit : " " + unit;
    }

    // The panel's grid lines, counted from 1 as juce::Grid counts them: the title, the captions, the
    // stage's controls, the modulation depths, then the LFO's captions and controls.
    enum Row
    {
        // These values index the six tracks of panelRows(), where captions get one part of the
        // height and main controls two. A track added or moved there must be matched here.
        titleRow = 1,
        captionRow,
        controlRow,
        modulationRow,
        lfoCaptionRow,
        lfoControlRow
    };

    // Gives only the starting lines, so the item covers a single cell. Without a later withSize()
    // it fills that cell.
    juce::GridItem inCell (juce::Component& component, int row, int column)
    {
        return juce::GridItem (component).withArea (row, column);
    }
} // namespace

StageComponent::StageComponent (QuaventaAudioProcessor& processorToUse, const quaventa::StageLayout& layoutToShow)
    : processor (processorToUse)
    , layout (layoutToShow)
    , modKnobLookAndFeel (zant::gui::getSharedModKnobLookAndFeel())
    , headerBar (layout.title)
{
    rateKnob.setTextValueSuffix (suffixOf (layout.lfo.rate));
    addAndMakeVisible (rateKnob);
    // Added hidden, as it lies in the same place as rateKnob. MainComponent shows one or the other
    // according to syncButton.
    addChildComponent (syncedRateKnob);
    syncButton = makeSyncButton (layout.lfo.sync);

    addAndMakeVisible (rateLabel);
    addAndMakeVisible (syncLabel);
    addAndMakeVisible (waveLabel);
    addAndMakeVisible (headerBar);

    attach (rateKnob, layout.lfo.rate);
    attach (syncedRateKnob, layout.lfo.syncedRate);
    waveSelector = makeSelector (layout.lfo.wave);

    addColumns();
}

// The order of these steps matters. addNoteSync() looks up the first column's knob, so the knobs
// must exist by then. It also runs after the captions are added, which puts its button in front of
// the first caption, whose cell it shares.
void StageComponent::addColumns()
{
    for (const auto& column : layout.columns)
        if (column.control != quaventa::StageControl::iconSelector)
            addStageKnob (column.parameter, column.control == quaventa::StageControl::bipolarKnob);

    for (const auto& column : layout.columns)
        if (column.modulation.has_value())
            addModulationKnob (*column.modulation);

    // One caption is added for each column, in column order, because columnItems() uses the same
    // index for both.
    for (const auto& column : layout.columns)
        addAndMakeVisible (captions.add (std::make_unique<zant::gui::KnobNameLabel> (column.caption)));

    if (layout.noteSync.has_value())
        addNoteSync (*layout.noteSync);

    for (const auto& column : layout.columns)
        if (column.control == quaventa::StageControl::iconSelector)
            selectors.push_back ({ column.parameter, makeSelector (column.parameter) });
}

// Modulation knobs come through here too, so knobFor() finds both kinds in the one list. The
// returned reference stays valid when knobs grows: the vector moves the owning pointers, not the
// controls.
zant::gui::KnobControl& StageComponent::addStageKnob (quaventa::ParameterIndex index, bool bipolar)
{
    auto knob = std::make_unique<zant::gui::KnobControl> (bipolar);
    knob->setTextValueSuffix (suffixOf (index));
    addAndMakeVisible (*knob);
    auto attachment = attachmentFor (*knob, index);
    knobs.push_back ({ index, std::move (knob), std::move (attachment) });
    return *knobs.back().control;
}

void StageComponent::addModulationKnob (quaventa::ParameterIndex index)
{
    auto& knob = addStageKnob (index, false);
    // setLookAndFeel() takes no ownership, so the look held by this component must last as long as
    // the knob uses it.
    knob.setLookAndFeel (modKnobLookAndFeel.get());
    knob.setColour (juce::Slider::rotarySliderFillColourId, zant::gui::palette::modulationKnob);
}

void StageComponent::addNoteSync (const quaventa::NoteSync& noteSync)
{
    // The first column of a stage with note sync must be a knob, not an icon selector, because
    // selectors are not in knobs. The pointer is also what resized() tests before it places
    // noteLengthKnob.
    freeTimeKnob = &knobFor (layout.columns[0].parameter);
    addChildComponent (noteLengthKnob);
    attach (noteLengthKnob, noteSync.noteLength);
    noteSyncButton = makeSyncButton (noteSync.sync);
}

// The parameter must already have a knob from addStageKnob(). The LFO's knobs and noteLengthKnob
// are separate members and cannot be found here.
zant::gui::KnobControl& StageComponent::knobFor (quaventa::ParameterIndex index)
{
    const auto found = std::find_if (knobs.begin(), knobs.end(), [index] (const Knob& knob)
                                     { return knob.parameter == index; });
    jassert (found != knobs.end());
    return *found->control;
}

// Usable only once addColumns() has finished, since the selectors are created in its last step.
zant::gui::MultiIconToggleControl& StageComponent::selectorFor (quaventa::ParameterIndex index)
{
    const auto found = std::find_if (selectors.begin(), selectors.end(),
                                     [index] (const Selector& selector)
                                     { return selector.parameter == index; });
    jassert (found != selectors.end());
    return *found->control;
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> StageComponent::attachmentFor (
    zant::gui::KnobControl& knob, quaventa::ParameterIndex index)
{
    const auto& id = quaventa::declarationOf (index).id;
    // Creating the attachment gives the knob the parameter's range and current value at once. The
    // caller receives ownership and must keep the attachment for as long as the knob should follow
    // the parameter.
    auto attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.getValueTreeState(), id, knob);
    // A screen reader names the knob after its parameter and reads the parameter's text as its value.
    knob.setTitle (processor.getValueTreeState().getParameter (id)->getName (100));
    knob.onContextMenu = ParameterContextMenu::opener (knob, processor, index);
    return attachment;
}

void StageComponent::attach (zant::gui::KnobControl& knob, quaventa::ParameterIndex index)
{
    // Passes ownership to lfoAttachments. The attachment of noteLengthKnob goes there as well,
    // although that knob is not part of the LFO.
    lfoAttachments.add (attachmentFor (knob, index).release());
}

std::unique_ptr<zant::gui::IconButtonControl> StageComponent::makeSyncButton (quaventa::ParameterIndex sync)
{
    auto onIcon = createSyncIcon();
    // Replaces only fills that are exactly white, so the icon must be drawn in that colour for the
    // on state to look different.
    onIcon->replaceColour (juce::Colours::white, zant::gui::palette::syncOn);

    auto button = std::make_unique<zant::gui::IconButtonControl> (createSyncIcon(), std::move (onIcon));
    // Without this a click would leave the toggle state as it was, and that state drives both the
    // parameter and the choice of visible knob.
    button->setClickingTogglesState (true);
    button->setTooltip ("Tempo Sync");
    addAndMakeVisible (*button);

    const auto& id = quaventa::declarationOf (sync).id;
    syncAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (processor.getValueTreeState(), id, *button));
    button->setTitle (processor.getValueTreeState().getParameter (id)->getName (100));
    button->onContextMenu = ParameterContextMenu::opener (*button, processor, sync);
    return button;
}

std::unique_ptr<zant::gui::MultiIconToggleControl> StageComponent::makeSelector (quaventa::ParameterIndex index)
{
    auto selector = std::make_unique<zant::gui::MultiIconToggleControl> (quaventa::declarationOf (index).id, processor.getValueTreeState());

    for (const auto& [data, size] : iconsOf (quaventa::declarationOf (index).choices))
        selector->addIcon (data, static_cast<size_t> (size));

    // Sent after the icons are added, so that the parameter's current choice reaches a selector
    // that already has its full set.
    selector->attachment.sendInitialUpdate();
    selector->setOnContextMenu (ParameterContextMenu::opener (*selector, processor, index));
    addAndMakeVisible (*selector);
    return selector;
}

// Selectors and knobs are kept in separate lists, and the column's control type tells which one to
// search.
juce::Component& StageComponent::controlOf (const quaventa::StageColumn& column)
{
    if (column.control == quaventa::StageControl::iconSelector)
        return selectorFor (column.parameter);

    return knobFor (column.parameter);
}

juce::Array<juce::GridItem> StageComponent::columnItems()
{
    juce::Array<juce::GridItem> items;

    for (int n = 0; n < static_cast<int> (layout.columns.size()); ++n)
    {
        const auto& column = layout.columns[static_cast<size_t> (n)];
        const auto size = column.control == quaventa::StageControl::iconSelector ? panelSizes::smallControl : panelSizes::knob;
        // The layout counts columns from 0 and the grid from 1, so the column at n = 1 goes to
        // grid column 2.
        items.add (inCell (*captions[n], captionRow, n + 1));
        items.add (inCell (controlOf (column), controlRow, n + 1).withSize (size, size));

        // A column without modulation leaves its cell in this row empty, and the rows below keep
        // their place.
        if (column.modulation.has_value())
            items.add (inCell (knobFor (*column.modulation), modulationRow, n + 1).withSize (panelSizes::smallControl, panelSizes::smallControl));
    }

    if (noteSyncButton != nullptr)
        items.add (inCell (*noteSyncButton, captionRow, 1)
                       .withSize (panelSizes::noteSyncButton, panelSizes::noteSyncButton)
                       .withJustifySelf (juce::GridItem::JustifySelf::end));

    return items;
}

juce::Array<juce::GridItem> StageComponent::lfoItems()
{
    return {
        inCell (rateLabel, lfoCaptionRow, 1),
        inCell (syncLabel, lfoCaptionRow, 2),
        inCell (waveLabel, lfoCaptionRow, 3),
        inCell (rateKnob, lfoControlRow, 1).withSize (panelSizes::knob, panelSizes::knob),
        inCell (*syncButton, lfoControlRow, 2).withSize (panelSizes::syncButton, panelSizes::syncButton),
        inCell (*waveSelector, lfoControlRow, 3).withSize (panelSizes::smallControl, panelSizes::smallControl),
    };
}

void StageComponent::resized()
{
    using Track = juce::Grid::TrackInfo;
    using juce::operator""_fr;

    auto grid = makeCentredGrid();
    grid.templateRows = panelRows();
    // Three columns suit the LFO's rate, sync and wave controls, and the layout's own columns use
    // the same three.
    grid.templateColumns = { Track (1_fr), Track (1_fr), Track (1_fr) };
    grid.items = columnItems();
    grid.items.addArray (lfoItems());
    grid.items.add (juce::GridItem (headerBar).withArea (titleRow, 1, titleRow + 1, 4));
    grid.performLayout (getLocalBounds());

    // The second knob of each pair is not a grid item. It copies its partner's bounds, which are
    // final only after performLayout().
    syncedRateKnob.setBounds (rateKnob.getBounds());

    if (freeTimeKnob != nullptr)
        noteLengthKnob.setBounds (freeTimeKnob->getBounds());

    const auto rateBounds = rateKnob.getBounds();
    // Insets the backdrop by 16 pixels at each side, then grows it by 8 all round. A panel 213
    // wide gives left 16 and width 181, then 8 and 197 after growing. Below 32 pixels the inset no
    // longer fits: at 24, left becomes 8 and the width is held at 0 instead of going negative.
    const auto left = juce::jmin (16, getWidth() - 16);
    lfoArea = juce::Rectangle<int> (left, rateBounds.getY(), juce::jmax (getWidth() - 16 - left, 0), rateBounds.getHeight())
                  .expanded (8)
                  .toFloat();
}

void StageComponent::paint (juce::Graphics& g)
{
    g.fillAll (zant::gui::palette::panel);
    g.setColour (zant::gui::palette::lfoBackdrop);
    // Child components are painted after their parent, so the backdrop lies behind the LFO's
    // controls. Its area comes from the last resized().
    g.fillRoundedRectangle (lfoArea, 8.0f);
}
} // namespace quaventa
