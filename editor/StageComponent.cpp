#include "StageComponent.h"

#include "../processor/QuaventaAudioProcessor.h"
#include "BinaryData.h"
#include "PanelGrid.h"

namespace
{
const auto panelColour = juce::Colour (0xff191919);
const auto lfoBackdropColour = juce::Colour (0xff2a2a2a);
const auto modulationKnobColour = juce::Colour (0xff9e9e9e);
const auto syncOnColour = juce::Colour (0xff33fe64);

std::unique_ptr<juce::Drawable> createSyncIcon()
{
    return juce::Drawable::createFromImageData (BinaryData::Icon_Sync_svg, static_cast<size_t> (BinaryData::Icon_Sync_svgSize));
}
} // namespace

StageComponent::StageComponent (QuaventaAudioProcessor& processorToUse, const juce::String& title, LfoParameters lfo)
    : processor (processorToUse)
    , modKnobLookAndFeel (zant::gui::getSharedModKnobLookAndFeel())
    , headerBar (title)
{
    showKnob (rateKnob, " Hz");
    addChildComponent (syncedRateKnob);
    syncButton = makeSyncButton (lfo.sync);

    addAndMakeVisible (rateLabel);
    addAndMakeVisible (syncLabel);
    addAndMakeVisible (waveLabel);
    addAndMakeVisible (headerBar);

    attach (lfoAttachments, rateKnob, lfo.rate);
    attach (lfoAttachments, syncedRateKnob, lfo.syncedRate);

    waveSelector = makeSelector (lfo.wave, { { BinaryData::lfo_sine_svg, BinaryData::lfo_sine_svgSize },
                                             { BinaryData::lfo_square_svg, BinaryData::lfo_square_svgSize },
                                             { BinaryData::lfo_saw_up_svg, BinaryData::lfo_saw_up_svgSize },
                                             { BinaryData::lfo_saw_down_svg, BinaryData::lfo_saw_down_svgSize },
                                             { BinaryData::lfo_tri_svg, BinaryData::lfo_tri_svgSize },
                                             { BinaryData::lfo_rnd_svg, BinaryData::lfo_rnd_svgSize },
                                             { BinaryData::lfo_smooth_rnd_svg, BinaryData::lfo_smooth_rnd_svgSize } });
}

std::unique_ptr<zant::gui::IconButtonControl> StageComponent::makeSyncButton (quaventa::ParameterIndex sync)
{
    auto onIcon = createSyncIcon();
    onIcon->replaceColour (juce::Colours::white, syncOnColour);

    auto button = std::make_unique<zant::gui::IconButtonControl> (createSyncIcon(), std::move (onIcon));
    button->setClickingTogglesState (true);
    button->setTooltip ("Tempo Sync");
    addAndMakeVisible (*button);

    syncAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (processor.apvts, processor.parameterIds[sync], *button));
    button->setTitle (processor.apvts.getParameter (processor.parameterIds[sync])->getName (100));
    return button;
}

void StageComponent::addNoteSync (zant::gui::KnobControl& timeKnob, quaventa::ParameterIndex sync, quaventa::ParameterIndex noteLength)
{
    freeTimeKnob = &timeKnob;
    addChildComponent (noteLengthKnob);
    attach (noteAttachments, noteLengthKnob, noteLength);
    noteSyncButton = makeSyncButton (sync);
}

juce::GridItem StageComponent::noteSyncItem (const juce::String& labelArea)
{
    return juce::GridItem (*noteSyncButton).withArea (labelArea).withSize (14.0f, 14.0f).withJustifySelf (juce::GridItem::JustifySelf::end);
}

void StageComponent::showKnob (zant::gui::KnobControl& knob, const juce::String& suffix)
{
    knob.setTextValueSuffix (suffix);
    addAndMakeVisible (knob);
}

void StageComponent::showModulationKnob (zant::gui::KnobControl& knob)
{
    knob.setTextValueSuffix (" %");
    knob.setLookAndFeel (modKnobLookAndFeel.get());
    knob.setColour (juce::Slider::rotarySliderFillColourId, modulationKnobColour);
    addAndMakeVisible (knob);
}

void StageComponent::attach (SliderAttachments& attachments, zant::gui::KnobControl& knob, quaventa::ParameterIndex index)
{
    attachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (processor.apvts, processor.parameterIds[index], knob));
    // A screen reader names the knob after its parameter and reads the parameter's text as its value.
    knob.setTitle (processor.apvts.getParameter (processor.parameterIds[index])->getName (100));
}

std::unique_ptr<zant::gui::MultiIconToggleControl> StageComponent::makeSelector (
    quaventa::ParameterIndex index, std::initializer_list<std::pair<const char*, int>> icons)
{
    auto selector = std::make_unique<zant::gui::MultiIconToggleControl> (processor.parameterIds[index], processor.apvts);

    for (const auto& [data, size] : icons)
        selector->addIcon (data, static_cast<size_t> (size));

    selector->attachment.sendInitialUpdate();
    addAndMakeVisible (*selector);
    return selector;
}

void StageComponent::resized()
{
    using Track = juce::Grid::TrackInfo;
    using juce::operator""_fr;

    auto grid = makeCentredGrid();
    grid.templateRows = panelRows();
    grid.templateColumns = { Track (1_fr), Track (1_fr), Track (1_fr) };

    grid.templateAreas.add ("header header header");
    grid.templateAreas.addArray (getStageAreas());
    grid.templateAreas.add ("rateLbl syncLbl waveLbl");
    grid.templateAreas.add ("rateCtl syncCtl waveCtl");

    grid.items = getStageItems();
    grid.items.addArray ({
        juce::GridItem (headerBar).withArea ("header"),
        juce::GridItem (rateKnob).withArea ("rateCtl").withSize (38.0f, 38.0f),
        juce::GridItem (*syncButton).withArea ("syncCtl").withSize (28.0f, 28.0f),
        juce::GridItem (*waveSelector).withArea ("waveCtl").withSize (24.0f, 24.0f),
        juce::GridItem (rateLabel).withArea ("rateLbl"),
        juce::GridItem (syncLabel).withArea ("syncLbl"),
        juce::GridItem (waveLabel).withArea ("waveLbl"),
    });
    grid.performLayout (getLocalBounds());

    syncedRateKnob.setBounds (rateKnob.getBounds());

    if (freeTimeKnob != nullptr)
        noteLengthKnob.setBounds (freeTimeKnob->getBounds());

    const auto rateBounds = rateKnob.getBounds();
    const auto left = juce::jmin (16, getWidth() - 16);
    lfoArea = juce::Rectangle<int> (left, rateBounds.getY(), juce::jmax (getWidth() - 16 - left, 0), rateBounds.getHeight())
                  .expanded (8)
                  .toFloat();
}

void StageComponent::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);
    g.setColour (lfoBackdropColour);
    g.fillRoundedRectangle (lfoArea, 8.0f);
}
