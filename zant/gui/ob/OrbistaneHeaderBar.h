#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zant::gui::ob
{
/** The title strip across the top of a panel: the title on black at the left, followed by a thin
    rule running to the right edge. */
class OrbistaneHeaderBar : public juce::Component
{
public:
    explicit OrbistaneHeaderBar (const juce::String& title);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Width of the title in pixels; the next layout applies a change. */
    int labelWidth = 60;

private:
    juce::Label label { {}, {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbistaneHeaderBar)
};
} // namespace zant::gui::ob
