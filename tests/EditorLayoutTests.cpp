/*
 * Runs the window content against a real processor and checks where panels and controls land,
 * which knobs show and what text they carry. MainScene lays the content out at 720 by 320 pixels;
 * automate changes a parameter and flushes it into the parameter tree, and updateFromProcessor
 * then makes the content follow, so a change shows only after that call. The chain order, sync and
 * preset tests exercise this path, the first-frame test checks that construction alone gives the
 * right picture, and the StagePanels tests check colours, units and captions on a scene left as
 * built.
 */
#include "../editor/MainComponent.h"
#include "../presets/PresetBank.h"
#include "../processor/ParameterLabels.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "../zant/gui/OBLookAndFeel.h"
#include "GuiTestSupport.h"
#include <tuple>

using namespace quaventa;

namespace
{
/** The window's content at its design size, as the editor shows it. */
struct MainScene
{
    MainScene()
    {
        main.setLookAndFeel (&lookAndFeel);
        main.setBounds (0, 0, 720, 320);
    }

    // Detaches the look before the members go. They are destroyed in reverse order of declaration,
    // main first while the processor and the look still exist, so main has to stay the last
    // member.
    ~MainScene() { main.setLookAndFeel (nullptr); }

    // The id has to name an existing parameter, as getParameter returns null for an unknown one.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.getValueTreeState().getParameter (id); }

    /** A change as the host's automation makes it; the parameter tree takes it over on its next
        flush, which copyState forces. */
    void automate (const char* id, float plainValue)
    {
        auto& p = parameter (id);
        // plainValue is in the parameter's own units, such as 3 for chain order 3, while a host
        // sends 0 to 1.
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
        processor.getValueTreeState().copyState();
    }

    QuaventaAudioProcessor processor;
    zant::gui::OBLookAndFeel lookAndFeel;
    MainComponent main { processor };
};

/** Grid cells have fractional edges; a panel gets the smallest whole-pixel box around its cell. */
juce::Rectangle<int> onPixels (float x, float y, float width, float height)
{
    // The near edge rounds down and the far edge up: a stage spans y 2 to 2 + 241.54 = 243.54, so
    // its box runs from 2 to 244 and is 242 pixels high.
    return juce::Rectangle<float> (x, y, width, height).getSmallestIntegerContainer();
}

// Inside the 2-pixel border: 710 pixels of columns (3:3:3:1) and 314 of rows (10:3), 2-pixel gaps.
constexpr float stageWidth = 213.0f, outputWidth = 71.0f, rowUnit = 314.0f / 13.0f;
// A column starts one gap after the last one ends: 2 + 213 + 2 = 217, then 432, then 647. The
// output ends at 647 + 71 = 718, which leaves the border on the right.
constexpr float columnX[] = { 2.0f, 217.0f, 432.0f, 647.0f };
} // namespace

TEST (MainLayout, StagePanelsStandInSignalPathOrderBesideTheOutputAboveTheFooter)
{
    struct Case
    {
        int chainOrder;
        const char* label;
        // Indexed by stage, not by position: entry 0 is the buffer's column, 1 the filter's and 2
        // the delay's. "F -> D -> B" is therefore { 2, 0, 1 }, with the buffer last, the filter
        // first and the delay between them.
        std::array<int, 3> columnOfBufferFilterDelay;
    };

    const Case cases[] = {
        { 0, "B -> F -> D", { 0, 1, 2 } },
        { 1, "B -> D -> F", { 0, 2, 1 } },
        { 2, "F -> B -> D", { 1, 0, 2 } },
        { 3, "F -> D -> B", { 2, 0, 1 } },
        { 4, "D -> F -> B", { 2, 1, 0 } },
        { 5, "D -> B -> F", { 1, 2, 0 } },
    };

    MainScene scene;

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.label);
        // Ties the table's index to the processor's own label. If the orders were renumbered, the
        // column checks below would mean nothing, so the test stops here.
        ASSERT_EQ (quaventa::labelsOf (quaventa::ChoiceList::chainOrders)[testCase.chainOrder], testCase.label);

        scene.automate ("chain_order", static_cast<float> (testCase.chainOrder));
        scene.main.updateFromProcessor();

        // Has to stay in the order buffer, filter, delay, because i also indexes
        // columnOfBufferFilterDelay.
        const juce::Component* stages[] = { &scene.main.bufferComponent, &scene.main.filterComponent, &scene.main.delayComponent };

        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (stages[i]->getBounds(), onPixels (columnX[testCase.columnOfBufferFilterDelay[i]], 2.0f, stageWidth, 10.0f * rowUnit));

        EXPECT_EQ (scene.main.outputComponent.getBounds(), onPixels (columnX[3], 2.0f, outputWidth, 10.0f * rowUnit));
        // The footer starts below the border, ten row units and a gap, 2 + 241.54 + 2 = 245.54,
        // and is 720 - 4 = 716 wide.
        EXPECT_EQ (scene.main.footerComponent.getBounds(), onPixels (2.0f, 4.0f + 10.0f * rowUnit, 716.0f, 3.0f * rowUnit));
    }
}

TEST (MainLayout, ChainOrderOutsideTheKnownOrdersKeepsTheLayout)
{
    MainScene scene;
    // Order 3 puts the buffer in the last stage column, at x 432. A fallback to order 0 would move
    // it to x 2, so keeping the layout can be told apart from resetting it.
    scene.automate ("chain_order", 3.0f);
    scene.main.updateFromProcessor();
    const auto bufferBounds = scene.main.bufferComponent.getBounds();

    for (const auto damaged : { 9, -1 })
    {
        // Written straight into the tree, because automate goes through a 0 to 1 value, which
        // cannot carry an index outside the range. The null argument means no undo manager.
        scene.processor.getValueTreeState().state.getChildWithProperty ("id", "chain_order").setProperty ("value", damaged, nullptr);
        scene.main.updateFromProcessor();
        EXPECT_EQ (scene.main.bufferComponent.getBounds(), bufferBounds) << damaged;
    }
}

TEST (MainLayout, ChainOrderChoiceFromTheMenuMovesThePanelsAtTheNextUpdate)
{
    MainScene scene;
    const auto bufferAtLeft = scene.main.bufferComponent.getBounds();

    // Menu choice 6 selects order 5, one less than the choice's number.
    scene.main.footerComponent.applyConfigMenuChoice (6);
    EXPECT_EQ (scene.main.bufferComponent.getBounds(), bufferAtLeft) << "nothing moves before the update";

    scene.main.updateFromProcessor();
    EXPECT_EQ (scene.main.bufferComponent.getX(), 217) << "D -> B -> F puts the buffer in the middle";
    EXPECT_EQ (scene.main.delayComponent.getX(), 2);
}

TEST (MainLayout, SyncSwitchShowsTheSyncedRateKnobInPlaceOfTheRateKnob)
{
    MainScene scene;
    const std::pair<const char*, StageComponent*> stages[] = { { "lfo1_sync", &scene.main.bufferComponent },
                                                               { "lfo2_sync", &scene.main.filterComponent },
                                                               { "lfo3_sync", &scene.main.delayComponent } };

    for (const auto& [syncId, stage] : stages)
    {
        SCOPED_TRACE (syncId);
        scene.main.updateFromProcessor();
        EXPECT_TRUE (stage->rateKnob.isVisible());
        EXPECT_FALSE (stage->syncedRateKnob.isVisible());
        // The two knobs share one place, so exactly one of them may be visible; that is why the
        // checks look at both after each switch.
        EXPECT_EQ (stage->syncedRateKnob.getBounds(), stage->rateKnob.getBounds());

        scene.automate (syncId, 1.0f);
        scene.main.updateFromProcessor();
        EXPECT_FALSE (stage->rateKnob.isVisible());
        EXPECT_TRUE (stage->syncedRateKnob.isVisible());
        // Only the switch has changed, so this is the text of the value the synced rate starts
        // with.
        EXPECT_EQ (stage->syncedRateKnob.getTextFromValue (stage->syncedRateKnob.getValue()), "8 BARS");

        scene.automate (syncId, 0.0f);
        scene.main.updateFromProcessor();
        EXPECT_TRUE (stage->rateKnob.isVisible());
        EXPECT_FALSE (stage->syncedRateKnob.isVisible());
    }
}

TEST (MainLayout, NoteSyncSwitchShowsTheNoteValueKnobInPlaceOfTheTimeKnob)
{
    MainScene scene;
    // Holds the sync parameter, its panel, the time knob that gives way and the text of the note
    // the replacement starts on.
    const std::tuple<const char*, StageComponent*, zant::gui::KnobControl*, const char*> stages[] = {
        { "buffer_sync", &scene.main.bufferComponent, &scene.main.bufferComponent.knobFor (quaventa::bufferSize), "1/16" },
        { "delay_sync", &scene.main.delayComponent, &scene.main.delayComponent.knobFor (quaventa::delayTime), "1/8D" }
    };
    EXPECT_EQ (scene.main.filterComponent.noteSyncButton, nullptr) << "the filter has no time to sync";

    for (const auto& [syncId, stage, timeKnob, defaultNote] : stages)
    {
        SCOPED_TRACE (syncId);
        scene.main.updateFromProcessor();
        // Stops the test on null, as the button is dereferenced below.
        ASSERT_NE (stage->noteSyncButton, nullptr);
        EXPECT_TRUE (timeKnob->isVisible());
        EXPECT_FALSE (stage->noteLengthKnob.isVisible());
        EXPECT_EQ (stage->noteLengthKnob.getBounds(), timeKnob->getBounds());

        // The switch sits inside the panel, right of the time knob's label and above the knob.
        const auto button = stage->noteSyncButton->getBounds();
        EXPECT_EQ (button.getWidth(), 14);
        EXPECT_TRUE (stage->getLocalBounds().contains (button));
        EXPECT_LT (button.getBottom(), timeKnob->getY());
        EXPECT_GT (button.getCentreX(), timeKnob->getBounds().getCentreX());

        scene.automate (syncId, 1.0f);
        scene.main.updateFromProcessor();
        EXPECT_FALSE (timeKnob->isVisible());
        EXPECT_TRUE (stage->noteLengthKnob.isVisible());
        EXPECT_EQ (stage->noteLengthKnob.getTextFromValue (stage->noteLengthKnob.getValue()), defaultNote);

        scene.automate (syncId, 0.0f);
        scene.main.updateFromProcessor();
        EXPECT_TRUE (timeKnob->isVisible());
        EXPECT_FALSE (stage->noteLengthKnob.isVisible());
    }
}

TEST (MainLayout, PresetButtonFollowsThePresetName)
{
    MainScene scene;
    scene.main.updateFromProcessor();
    EXPECT_EQ (scene.main.footerComponent.presetButton->getButtonText(), "Init");

    // Loading changes the processor alone; the button keeps its old text until updateFromProcessor
    // reads the new name.
    scene.processor.getPresetBank().loadFactoryPreset (scene.processor.getPresetBank().indexOfFactoryPreset ("BerlinDub"));
    EXPECT_EQ (scene.main.footerComponent.presetButton->getButtonText(), "Init") << "the footer never sets the name itself";

    scene.main.updateFromProcessor();
    EXPECT_EQ (scene.main.footerComponent.presetButton->getButtonText(), "BerlinDub");
}

TEST (MainLayout, FirstFrameShowsThePresetNameAndTheRateKnobsTheSyncSwitchesChoose)
{
    // A host may draw a new window before any timer has run; a validator even closes it again.
    QuaventaAudioProcessor processor;
    // The preset is loaded before the content exists, which MainScene cannot do because it builds
    // both together. As updateFromProcessor is not called here, what the checks see has to come
    // from MainComponent's constructor.
    processor.getPresetBank().loadFactoryPreset (processor.getPresetBank().indexOfFactoryPreset ("BerlinDub"));

    MainComponent main { processor };
    EXPECT_EQ (main.footerComponent.presetButton->getButtonText(), "BerlinDub");
    EXPECT_TRUE (main.filterComponent.syncedRateKnob.isVisible()) << "BerlinDub syncs the filter's LFO";
    EXPECT_FALSE (main.filterComponent.rateKnob.isVisible());
    EXPECT_TRUE (main.delayComponent.rateKnob.isVisible()) << "and runs the delay's LFO free";
    EXPECT_FALSE (main.delayComponent.syncedRateKnob.isVisible());
}

TEST (StagePanels, LfoBackdropFramesTheLfoRowAndModulationKnobsUseTheSharedLook)
{
    MainScene scene;
    auto& filter = scene.main.filterComponent;
    const GuiTestSupport::Snapshot snapshot (filter);
    const auto rate = filter.rateKnob.getBounds();

    // x 10 lies two pixels inside the backdrop's left edge and x 5 three pixels outside it, so the
    // two samples enclose the edge.
    EXPECT_TRUE (GuiTestSupport::coloursMatch (snapshot.at (10.0f, static_cast<float> (rate.getCentreY())), juce::Colour (0xff2a2a2a))) << "backdrop starts 8 pixels in";
    EXPECT_TRUE (GuiTestSupport::coloursMatch (snapshot.at (5.0f, static_cast<float> (rate.getCentreY())), juce::Colour (0xff191919))) << "panel outside the backdrop";
    EXPECT_TRUE (GuiTestSupport::coloursMatch (snapshot.at (static_cast<float> (filter.getWidth() / 2), static_cast<float> (rate.getY() - 10)), juce::Colour (0xff191919)));

    // Compares addresses: the modulation knob uses the shared look, while the cutoff knob finds
    // the scene's look, which was set only on main, through its parents.
    EXPECT_EQ (&filter.knobFor (quaventa::filterCutoffMod).getLookAndFeel(), zant::gui::getSharedModKnobLookAndFeel().get());
    EXPECT_EQ (&filter.knobFor (quaventa::filterCutoff).getLookAndFeel(), &scene.lookAndFeel);
    EXPECT_EQ (filter.syncButton->getTooltip(), "Tempo Sync");
}

TEST (StagePanels, EveryKnobShowsItsValueWithItsParametersUnit)
{
    MainScene scene;
    auto& main = scene.main;

    // The suffix carries its own leading space, since a slider appends it directly to the number,
    // as in "250 ms". The filter type has no row because it is a selector, not a knob.
    const std::tuple<StageComponent*, ParameterIndex, const char*> knobs[] = {
        { &main.bufferComponent, bufferSize, " ms" },
        { &main.bufferComponent, bufferRepeats, "" },
        { &main.bufferComponent, bufferSpeedRatio, "" },
        { &main.bufferComponent, bufferSizeMod, " %" },
        { &main.bufferComponent, bufferRepeatsMod, " %" },
        { &main.bufferComponent, bufferSpeedRatioMod, " %" },
        { &main.filterComponent, filterCutoff, " Hz" },
        { &main.filterComponent, filterResonance, " %" },
        { &main.filterComponent, filterCutoffMod, " %" },
        { &main.delayComponent, delayTime, " ms" },
        { &main.delayComponent, delayFeedback, " %" },
        { &main.delayComponent, delayMix, " %" },
        { &main.delayComponent, delayTimeMod, " %" },
    };

    for (const auto& [panel, index, unit] : knobs)
        EXPECT_EQ (panel->knobFor (index).getTextValueSuffix(), unit) << parameterTable[static_cast<size_t> (index)].id;

    for (auto* panel : { &main.bufferComponent, &main.filterComponent, &main.delayComponent })
    {
        EXPECT_EQ (panel->rateKnob.getTextValueSuffix(), " Hz");
        EXPECT_EQ (panel->syncedRateKnob.getTextValueSuffix(), "") << "a note value names itself";
    }
}

TEST (StagePanels, EachStageShowsItsControlsLeftToRightUnderTheirCaptions)
{
    MainScene scene;
    auto& main = scene.main;

    struct Panel
    {
        StageComponent* panel;
        std::array<const char*, 3> captions;
        std::array<ParameterIndex, 3> controls;
    };

    const Panel panels[] = {
        { &main.bufferComponent, { "SIZE", "REPEATS", "RATIO" }, { bufferSize, bufferRepeats, bufferSpeedRatio } },
        { &main.filterComponent, { "CUTOFF", "TYPE", "RESO" }, { filterCutoff, filterType, filterResonance } },
        { &main.delayComponent, { "TIME", "FEED", "MIX" }, { delayTime, delayFeedback, delayMix } },
    };

    // Returns the first direct child label with exactly this text, or null. The return type is
    // spelled out because a Label pointer and nullptr would not deduce to one type.
    const auto captionNamed = [] (juce::Component& panel, const juce::String& text) -> juce::Component*
    {
        for (auto* child : panel.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == text)
                return label;

        return nullptr;
    };

    for (const auto& [panel, captions, controls] : panels)
    {
        // Dividing a centre by a third of the width gives its column. In a 213-pixel panel a third
        // is 71, so centres 0 to 70 give column 0, 71 to 141 column 1 and 142 to 212 column 2.
        const auto third = panel->getWidth() / 3;

        for (int column = 0; column < 3; ++column)
        {
            const auto index = controls[static_cast<size_t> (column)];
            SCOPED_TRACE (parameterTable[static_cast<size_t> (index)].id);
            // The cast gives both branches a common type, so the conditional yields a reference to
            // the control itself.
            juce::Component& control = index == filterType ? static_cast<juce::Component&> (panel->selectorFor (index))
                                                           : panel->knobFor (index);
            auto* caption = captionNamed (*panel, captions[static_cast<size_t> (column)]);
            ASSERT_NE (caption, nullptr);

            EXPECT_EQ (control.getBounds().getCentreX() / third, column) << "in its column";
            EXPECT_EQ (caption->getBounds().getCentreX() / third, column) << "its caption in the same column";
            EXPECT_LT (caption->getBottom(), control.getY()) << "its caption above it";
        }
    }
}
