#include "QuaventaAudioProcessorEditor.h"

#include "../processor/QuaventaAudioProcessor.h"
#include "BinaryData.h"

namespace quaventa
{
namespace
{
    constexpr double aspectRatio = 720.0 / 320.0;
    constexpr int minimumWidth = 90;

    /** Larger than any screen: a stored size beyond this is damaged, not chosen. */
    constexpr int largestStoredSide = 16384;
} // namespace

QuaventaAudioProcessorEditor::QuaventaAudioProcessorEditor (QuaventaAudioProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse)
    , audioProcessor (processorToUse)
    , mainComponent (processorToUse)
{
    const auto roboto = juce::Typeface::createSystemTypefaceFor (BinaryData::RobotoMedium_ttf,
                                                                 static_cast<size_t> (BinaryData::RobotoMedium_ttfSize));
    lookAndFeel.setDefaultSansSerifTypeface (roboto);
    // The modulation knobs draw through their own shared look, which inherits nothing from the
    // window's: their value bubbles need the face too.
    zant::gui::getSharedModKnobLookAndFeel()->setDefaultSansSerifTypeface (roboto);
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (mainComponent);

    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    getConstrainer()->setMinimumWidth (minimumWidth);

    const auto size = readStoredSize();
    setSize (size.getWidth(), size.getHeight());
    startTimer (50);
}

QuaventaAudioProcessorEditor::~QuaventaAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
    audioProcessor.getPreferences().saveIfNeeded();
}

juce::Rectangle<int> QuaventaAudioProcessorEditor::readStoredSize()
{
    const juce::Rectangle<int> designSize (designWidth, designHeight);
    const auto& preferences = audioProcessor.getPreferences();
    const auto width = preferences.getIntValue (widthKey, designWidth);
    const auto height = preferences.getIntValue (heightKey, designHeight);
    const auto usable = [] (int side)
    { return side > 0 && side <= largestStoredSide; };

    return usable (width) && usable (height) ? juce::Rectangle<int> (width, height) : designSize;
}

void QuaventaAudioProcessorEditor::storeSize()
{
    auto& preferences = audioProcessor.getPreferences();
    preferences.setValue (widthKey, getWidth());
    preferences.setValue (heightKey, getHeight());
}

void QuaventaAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff000000)); }

void QuaventaAudioProcessorEditor::resized()
{
    mainComponent.setBounds (0, 0, designWidth, designHeight);
    mainComponent.setTransform (juce::AffineTransform::scale (static_cast<float> (getWidth()) / static_cast<float> (designWidth)));
    storeSize();
}

void QuaventaAudioProcessorEditor::timerCallback() { mainComponent.updateFromProcessor(); }
} // namespace quaventa
