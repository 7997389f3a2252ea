#pragma once

#include "FooterComponent.h"
#include "OutputComponent.h"
#include "StageComponent.h"

namespace quaventa
{
/** Everything inside the window, laid out on the 720 x 320 design canvas: the three stage panels
    from left to right in signal-path order, the output panel at the right and the footer across
    the bottom. */
class MainComponent : public juce::Component
{
public:
    explicit MainComponent (QuaventaAudioProcessor&);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Follows the processor: moves the panels when the chain order changes, shows the free or the
        synced rate knob of each LFO and shows the current preset's name. */
    void updateFromProcessor();

    StageComponent bufferComponent;
    StageComponent filterComponent;
    StageComponent delayComponent;
    OutputComponent outputComponent;
    FooterComponent footerComponent;

private:
    /** The chain order the parameter tree holds, truncated to a whole number. */
    int readChainOrder() const;

    QuaventaAudioProcessor& processor;
    int chainOrderIndex = 0;

    /** The panel row for each chain order, left to right: its stages, then the output. */
    static juce::StringArray panelRows();

    const juce::StringArray layoutTemplates = panelRows();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
} // namespace quaventa
