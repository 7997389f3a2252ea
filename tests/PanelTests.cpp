/*
 * Draws the header bar and the output panel into snapshots and checks their pixels, layout and
 * link to the parameters. OutputScene supplies a live processor, so a knob can be moved and its
 * parameter read back, and the other way round.
 */
#include "../editor/OutputComponent.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "../zant/gui/OBLookAndFeel.h"
#include "../zant/gui/ob/OrbistaneHeaderBar.h"
#include "GuiTestSupport.h"

using namespace quaventa;

namespace
{
const auto ruleColour = juce::Colour (0xff26272e);
const auto black = juce::Colour (0xff000000);

// Counts the matching pixels of one row from fromX up to but not including toX, so neighbouring
// ranges can share a boundary without counting a pixel twice.
int countInRow (const GuiTestSupport::Snapshot& snapshot, int row, int fromX, int toX, juce::Colour colour)
{
    return snapshot.count ({ static_cast<float> (fromX), static_cast<float> (row), static_cast<float> (toX - fromX), 1.0f },
                           colour, 1);
}
} // namespace

TEST (HeaderBar, RuleRunsFromRightOfTheTitleToTheEdgeOnTheMiddleRows)
{
    struct Case
    {
        const char* title;
        int labelWidth;
        int height;
    };

    for (const auto& testCase : { Case { "BUFFER", 60, 20 }, Case { "OUT", 36, 20 }, Case { "DELAY", 60, 21 } })
    {
        SCOPED_TRACE (testCase.title);
        constexpr int width = 213;

        zant::gui::ob::OrbistaneHeaderBar header (testCase.title);
        header.labelWidth = testCase.labelWidth;
        header.setSize (width, testCase.height);
        const GuiTestSupport::Snapshot snapshot (header);

        // The rule fills all that the label leaves: 213 - 60 = 153 pixels for BUFFER, 213 - 36 =
        // 177 for OUT.
        const auto ruleLength = width - testCase.labelWidth;

        for (const auto row : { 9, 10 })
        {
            EXPECT_EQ (countInRow (snapshot, row, testCase.labelWidth, width, ruleColour), ruleLength) << "row " << row;
            EXPECT_EQ (countInRow (snapshot, row, 0, testCase.labelWidth, ruleColour), 0) << "row " << row;
        }

        // Black rows directly above and below show that the rule is exactly two pixels thick. The
        // 21-pixel bar must use the same rows as the 20-pixel ones, so its odd pixel goes below.
        for (const auto row : { 8, 11 })
            EXPECT_EQ (countInRow (snapshot, row, testCase.labelWidth, width, black), ruleLength) << "row " << row;

        int titlePixels = 0;

        for (int y = 0; y < testCase.height; ++y)
            for (int x = 0; x < testCase.labelWidth; ++x)
                titlePixels += snapshot.image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

        EXPECT_GT (titlePixels, 15) << "the title shows in white on the black left part";
    }
}

namespace
{
struct OutputScene
{
    OutputScene()
    {
        panel.setLookAndFeel (&lookAndFeel);
        panel.setSize (71, 242);
    }

    ~OutputScene() { panel.setLookAndFeel (nullptr); }

    // The order of these members matters: the panel is built from the processor and uses the
    // look-and-feel, so it comes last and is destroyed first.
    QuaventaAudioProcessor processor;
    zant::gui::OBLookAndFeel lookAndFeel;
    OutputComponent panel { processor };
};

/** Grid cells have fractional edges; a component gets the smallest whole-pixel box around its cell. */
juce::Rectangle<int> onPixels (juce::Rectangle<float> designArea) { return designArea.getSmallestIntegerContainer(); }
} // namespace

TEST (OutputPanel, StacksTitleAndTheTwoKnobGroupsInItsRows)
{
    OutputScene scene;

    // Below the 20-pixel title the 222 pixels split 1:2:1:1:2.
    const auto unit = 222.0f / 7.0f;
    // Centres a 38-pixel knob in a row two units high. A unit is about 31.71, so the first knob
    // starts at 20 + 31.71 + 12.71 = 64.43 and ends at 102.43; on whole pixels that becomes 64 to
    // 103, a box 39 high.
    const auto knobTop = [unit] (float rowTop)
    { return rowTop + (2.0f * unit - 38.0f) / 2.0f; };

    EXPECT_EQ (scene.panel.headerBar.getBounds(), onPixels ({ 0.0f, 0.0f, 71.0f, 20.0f }));
    EXPECT_EQ (scene.panel.ampLabel.getBounds(), onPixels ({ 0.0f, 20.0f, 71.0f, unit }));
    EXPECT_EQ (scene.panel.ampKnob.getBounds(), onPixels ({ 16.5f, knobTop (20.0f + unit), 38.0f, 38.0f }));
    EXPECT_EQ (scene.panel.dryWetLabel.getBounds(), onPixels ({ 0.0f, 20.0f + 4.0f * unit, 71.0f, unit }));
    EXPECT_EQ (scene.panel.dryWetKnob.getBounds(), onPixels ({ 16.5f, knobTop (20.0f + 5.0f * unit), 38.0f, 38.0f }));
    EXPECT_EQ (scene.panel.headerBar.labelWidth, 36);
}

TEST (OutputPanel, PaintsThePanelColourAroundItsControls)
{
    OutputScene scene;
    const GuiTestSupport::Snapshot snapshot (scene.panel);

    // This point lies in the empty row between the groups, which runs from about 115 to 147, so no
    // label or knob can cover it.
    EXPECT_TRUE (GuiTestSupport::coloursMatch (snapshot.at (3.0f, 130.0f), juce::Colour (0xff191919)));
    EXPECT_TRUE (GuiTestSupport::coloursMatch (snapshot.at (60.0f, 9.0f), ruleColour)) << "header rule right of OUT";
    EXPECT_GT (snapshot.count (scene.panel.dryWetKnob.getBounds().toFloat(), juce::Colour (0xff505050), 2), 60) << "dry/wet knob rim, without an arc at its middle";
}

TEST (OutputPanel, KnobsDriveTheirParametersAndShowTheirUnits)
{
    OutputScene scene;
    auto& amp = *scene.processor.getValueTreeState().getParameter ("amp");
    auto& dryWet = *scene.processor.getValueTreeState().getParameter ("dry_wet");

    // The synchronous notification makes the knob's change reach the parameter before the next
    // line reads it. The other parameter must still be at 50, which shows that the knobs are not
    // crossed.
    scene.panel.ampKnob.setValue (-12.0, juce::sendNotificationSync);
    EXPECT_NEAR (amp.convertFrom0to1 (amp.getValue()), -12.0f, 0.001f);
    EXPECT_NEAR (dryWet.convertFrom0to1 (dryWet.getValue()), 50.0f, 0.001f);

    // The opposite direction: parameters hold values from 0 to 1, so 75 is converted first, and
    // the knob must then show it in its own units.
    dryWet.setValueNotifyingHost (dryWet.convertTo0to1 (75.0f));
    EXPECT_NEAR (scene.panel.dryWetKnob.getValue(), 75.0, 0.001);

    EXPECT_TRUE (scene.panel.ampKnob.getTextFromValue (-12.0).endsWith (" dB"));
    EXPECT_TRUE (scene.panel.dryWetKnob.getTextFromValue (75.0).endsWith (" %"));
}
