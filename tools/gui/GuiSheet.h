/*
 * Declares a component that owns all it shows: controls and captions as children, selector icons
 * as plain drawables for paint(). The processor goes only to the output panel.
 */
#pragma once

#include "../../editor/OutputComponent.h"
#include "../../zant/gui/IconButtonControl.h"
#include "../../zant/gui/OBLookAndFeel.h"
#include "../../zant/gui/OBModKnobLookAndFeel.h"
#include <memory>
#include <vector>

namespace quaventa
{
class QuaventaAudioProcessor;
}

/** A reference sheet of the editor's building blocks on a 720 x 414 design canvas: the button
    icons, the selector icons, a row of knobs, the logos and the output panel. */
class GuiSheet : public juce::Component
{
public:
    explicit GuiSheet (quaventa::QuaventaAudioProcessor&);
    ~GuiSheet() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int width = 720;
    static constexpr int height = 414;

private:
    /* A panel's full bounds with the header bar that resized() lays over its top edge. */
    struct Section
    {
        std::unique_ptr<zant::gui::ob::OrbistaneHeaderBar> header;
        juce::Rectangle<int> bounds;
    };

    /* Each of the add methods for controls also appends one caption, which keeps captions in step
       with the rows. */
    void addSection (const juce::String& title, juce::Rectangle<int> bounds);
    void addButton (const char* svgData, int svgSize, const juce::String& caption, bool syncStyle, bool toggledOn);
    void addKnob (const juce::String& caption, bool bipolar, double minimum, double maximum, double value);
    void addModKnob (const juce::String& caption, double value);
    void addCaption (const juce::String& text);

    /* Both look-and-feels are declared before the components that use them, so they are destroyed
       after them. */
    zant::gui::OBLookAndFeel lookAndFeel;
    std::shared_ptr<zant::gui::OBModKnobLookAndFeel> modKnobLookAndFeel = zant::gui::getSharedModKnobLookAndFeel();

    std::vector<Section> sections;
    std::vector<std::unique_ptr<zant::gui::IconButtonControl>> buttons;
    std::vector<std::unique_ptr<zant::gui::KnobControl>> knobs;
    std::vector<std::unique_ptr<zant::gui::KnobNameLabel>> captions;
    std::vector<std::unique_ptr<juce::Drawable>> waveIcons, filterIcons;
    std::unique_ptr<juce::Drawable> productLogo, makerLogo;
    quaventa::OutputComponent outputPanel;

    /* Set by resized(); paint() reads the wave and filter areas to draw the icons above their
       captions. */
    juce::Rectangle<int> waveArea, filterArea, logoArea;
};
