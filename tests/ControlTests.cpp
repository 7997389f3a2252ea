/*
 * Checks two icon controls by driving them with simulated mouse input and reading back what they
 * paint or report. The button tests put a button in a small parent, swap the parent's
 * look-and-feel, and count pixels of each expected colour in a snapshot. The selector tests bind a
 * control to a real processor parameter, so a choice can travel either way: the parameter moves
 * the icon, and a click moves the parameter. A listener on that parameter counts changes and
 * gestures, and is reset once the starting choice is set.
 */
#include "../processor/QuaventaAudioProcessor.h"
#include "../zant/gui/IconButtonControl.h"
#include "../zant/gui/MultiIconToggleControl.h"
#include "../zant/gui/OBLookAndFeel.h"
#include "BinaryData.h"
#include "GuiTestSupport.h"

using namespace quaventa;

using GuiTestSupport::coloursMatch;

namespace
{
const auto white = juce::Colour (0xffffffff);
const auto productAccent = juce::Colour (0xff53a6ff);
const auto otherAccent = juce::Colour (0xff2660a4);
const auto syncGreen = juce::Colour (0xff33fe64);

// Parses a fresh drawable on each call, so the button's two icons are separate objects and
// recolouring one leaves the other white.
std::unique_ptr<juce::Drawable> configIcon()
{
    return juce::Drawable::createFromImageData (BinaryData::Icon_Config_svg, BinaryData::Icon_Config_svgSize);
}

/** An icon button inside a window-like parent whose look-and-feel can be swapped. */
struct IconButtonScene
{
    // Both icons have the same shape by default, so only their colour tells a snapshot which one
    // is showing.
    explicit IconButtonScene (std::unique_ptr<juce::Drawable> onIcon = configIcon())
        : button (configIcon(), std::move (onIcon))
    {
        window.setSize (24, 24);
        button.setBounds (0, 0, 24, 24);
        window.addAndMakeVisible (button);
    }

    ~IconButtonScene() { window.setLookAndFeel (nullptr); }

    /** Pixels of the icon (the middle half of the button) close to a colour. */
    int iconPixels (juce::Colour colour)
    {
        // Covers x and y from 6 to 18 of the 24-unit button, which leaves out the margin where the
        // tests sample the background.
        return GuiTestSupport::Snapshot (window, 4.0f).count ({ 6.0f, 6.0f, 12.0f, 12.0f }, colour, 6);
    }

    // Both looks are declared before the window so that they are destroyed after it and outlive
    // the components using them.
    zant::gui::OBLookAndFeel productLook;
    juce::LookAndFeel_V4 otherLook;
    GuiTestSupport::Backdrop window;
    zant::gui::IconButtonControl button;
};
} // namespace

TEST (IconButton, ShowsTheAccentIconWhileHeldAndTheWhiteOneAtRest)
{
    IconButtonScene scene;
    scene.window.setLookAndFeel (&scene.productLook);

    EXPECT_GT (scene.iconPixels (white), 20);
    EXPECT_EQ (scene.iconPixels (productAccent), 0);

    GuiTestSupport::pressMouse (scene.button);
    EXPECT_GT (scene.iconPixels (productAccent), 20);
    EXPECT_EQ (scene.iconPixels (white), 0);
    // The point (3, 12) lies left of the icon area. Darkening 0x2d (45) by 0.4 gives 45 / 1.4,
    // about 32 per channel, and the tolerance of 1 absorbs rounding.
    EXPECT_TRUE (coloursMatch (GuiTestSupport::Snapshot (scene.window, 4.0f).at (3.0f, 12.0f), juce::Colour (0xff2d2d2d).darker (0.4f), 1))
        << "background darkened while held";

    GuiTestSupport::releaseMouse (scene.button);
    EXPECT_FALSE (scene.button.getToggleState());
    EXPECT_GT (scene.iconPixels (white), 20);
    EXPECT_EQ (scene.iconPixels (productAccent), 0);
}

TEST (IconButton, ToggledOnShowsTheAccentIconOnABlackBackground)
{
    IconButtonScene scene;
    scene.window.setLookAndFeel (&scene.productLook);
    // JUCE buttons don't toggle on a click by default, which is why the previous test ends with
    // the toggle state still off.
    scene.button.setClickingTogglesState (true);

    GuiTestSupport::click (scene.button);
    ASSERT_TRUE (scene.button.getToggleState());
    EXPECT_GT (scene.iconPixels (productAccent), 20);
    EXPECT_TRUE (coloursMatch (GuiTestSupport::Snapshot (scene.window, 4.0f).at (3.0f, 12.0f), juce::Colour (0xff000000)));
}

TEST (IconButton, LookAndFeelChangeRecoloursTheOnIcon)
{
    IconButtonScene scene;
    scene.button.setToggleState (true, juce::dontSendNotification);

    scene.window.setLookAndFeel (&scene.productLook);
    EXPECT_GT (scene.iconPixels (productAccent), 20);

    // Set before the look is attached, because setColour on a look-and-feel doesn't notify
    // components; setLookAndFeel does.
    scene.otherLook.setColour (juce::TextButton::textColourOnId, otherAccent);
    scene.window.setLookAndFeel (&scene.otherLook);
    EXPECT_GT (scene.iconPixels (otherAccent), 20);
    // The second change has to replace the first accent, as the on icon is no longer white by
    // then.
    EXPECT_EQ (scene.iconPixels (productAccent), 0);
}

TEST (IconButton, OnIconRecolouredByItsOwnerKeepsItsColour)
{
    auto greenIcon = configIcon();
    // Leaves no white in the on icon, so the accent must not be applied to it when the look
    // changes.
    greenIcon->replaceColour (white, syncGreen);

    IconButtonScene scene (std::move (greenIcon));
    scene.button.setToggleState (true, juce::dontSendNotification);
    scene.window.setLookAndFeel (&scene.productLook);

    EXPECT_GT (scene.iconPixels (syncGreen), 20);
    EXPECT_EQ (scene.iconPixels (productAccent), 0);
}

// ---- Icon selector --------------------------------------------------------------------------------

namespace
{
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++changes; }
    // Both arms are int members, so the conditional picks the counter that gets incremented.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
    void reset() { changes = begins = ends = 0; }

    int changes = 0, begins = 0, ends = 0;
};

struct SelectorScene
{
    SelectorScene (const char* parameterId, int iconCount)
        : parameter (*processor.getValueTreeState().getParameter (parameterId))
        , selector (parameterId, processor.getValueTreeState())
    {
        for (int i = 0; i < iconCount; ++i)
            selector.addIcon (BinaryData::lfo_sine_svg, BinaryData::lfo_sine_svgSize);

        // Comes after the icons are added, since the index is limited by how many there are.
        selector.attachment.sendInitialUpdate();
        selector.setSize (24, 24);
        selector.setVisible (true);
        parameter.addListener (&gestures);
    }

    // The counter is declared last and so destroyed first; without this the processor's parameter
    // would keep a pointer to a dead listener.
    ~SelectorScene() { parameter.removeListener (&gestures); }

    void setChoice (float index) { parameter.setValueNotifyingHost (parameter.convertTo0to1 (index)); }
    float choice() const { return parameter.convertFrom0to1 (parameter.getValue()); }

    // Must stay first: the parameter reference and the selector are both initialised from it.
    QuaventaAudioProcessor processor;
    juce::RangedAudioParameter& parameter;
    zant::gui::MultiIconToggleControl selector;
    GestureCounter gestures;
};
} // namespace

TEST (IconSelector, ClickStepsForwardAndShiftClickBackWithWrapAroundInOneGesture)
{
    struct Case
    {
        int from;
        bool shift;
        int expected;
    };

    // With seven icons the index wraps at both ends: 6 steps forward to 0, and 0 steps back to 6.
    // Starting from 3 covers plain steps.
    for (const auto& step : { Case { 6, false, 0 }, Case { 6, true, 5 }, Case { 0, true, 6 }, Case { 3, false, 4 }, Case { 3, true, 2 } })
    {
        SCOPED_TRACE ("from " + std::to_string (step.from) + (step.shift ? " with shift" : ""));
        SelectorScene scene ("lfo1_wave", 7);
        scene.setChoice (static_cast<float> (step.from));
        ASSERT_EQ (scene.selector.getIndex(), static_cast<size_t> (step.from));
        // Setting the starting choice already counted as a change, so the counters are cleared to
        // leave only the click.
        scene.gestures.reset();

        GuiTestSupport::click (scene.selector, step.shift ? juce::ModifierKeys::shiftModifier : 0);

        EXPECT_EQ (scene.choice(), static_cast<float> (step.expected));
        EXPECT_EQ (scene.selector.getIndex(), static_cast<size_t> (step.expected));
        EXPECT_EQ (scene.gestures.begins, 1);
        EXPECT_EQ (scene.gestures.ends, 1);
        EXPECT_EQ (scene.gestures.changes, 1);
    }
}

TEST (IconSelector, FollowsTheParameterAndClampsToItsLastIcon)
{
    SelectorScene scene ("filter_type", 3);

    scene.setChoice (1.0f);
    EXPECT_EQ (scene.selector.getIndex(), 1u);

    // Three icons give indices 0 to 2, so choice 4 shows the last one.
    scene.setChoice (4.0f);
    EXPECT_EQ (scene.selector.getIndex(), 2u);
}

TEST (IconSelector, PaintsTheIconOfTheCurrentChoice)
{
    // SelectorScene repeats one drawing for every icon, so this test builds its own selector with
    // two different ones.
    QuaventaAudioProcessor processor;
    zant::gui::MultiIconToggleControl selector ("filter_type", processor.getValueTreeState());
    selector.addIcon (BinaryData::filter_none_svg, BinaryData::filter_none_svgSize);
    selector.addIcon (BinaryData::filter_lpf_svg, BinaryData::filter_lpf_svgSize);
    selector.attachment.sendInitialUpdate();
    selector.setSize (48, 24);

    const auto whitePixels = [&selector]
    { return GuiTestSupport::Snapshot (selector, 2.0f).count ({ 0.0f, 0.0f, 48.0f, 24.0f }, white, 8); };
    const auto noneIcon = whitePixels();

    auto& parameter = *processor.getValueTreeState().getParameter ("filter_type");
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (1.0f));

    EXPECT_GT (noneIcon, 20);
    EXPECT_GT (whitePixels(), 20);
    // The counts differ only because the two drawings cover different amounts of white; similar
    // artwork would defeat this check.
    EXPECT_NE (whitePixels(), noneIcon);
}

TEST (IconSelector, WithoutIconsDrawsNothingAndIgnoresClicks)
{
    SelectorScene scene ("filter_type", 0);
    scene.setChoice (2.0f);
    scene.gestures.reset();

    GuiTestSupport::click (scene.selector);

    EXPECT_EQ (scene.choice(), 2.0f);
    EXPECT_EQ (scene.gestures.begins, 0);
    // All 576 pixels must be fully transparent, with no tolerance, so even a faint background
    // would fail.
    EXPECT_EQ (GuiTestSupport::Snapshot (scene.selector).count ({ 0.0f, 0.0f, 24.0f, 24.0f }, juce::Colours::transparentBlack, 0), 24 * 24);
}
