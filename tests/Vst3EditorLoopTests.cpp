#include "../editor/QuaventaAudioProcessorEditor.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "GuiTestSupport.h"
#include "HostHeartbeat.h"
#include "MessageLoop.h"
#include "SineBlock.h"
#include "Vst3Host.h"
#include "Watchdog.h"
#include "XDisplayInput.h"
#include <atomic>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

// The built VST3's editor inside a host's event loop, clicked through the X server as a user
// would: the plug-in handles the click in a callback from the host's loop and must return to it.
namespace
{
using MessageLoop::waitFor;

/** What closes a menu opened from a button: Escape, and a second click on the button. */
std::function<void()> releaseAt (juce::Point<int> button)
{
    return [button]
    {
        XDisplayInput::pressEscape();
        XDisplayInput::click (button.x, button.y);
    };
}

/** The plug-in's editor as the host shows it, at a fixed place on the screen. */
struct HostedEditor
{
    explicit HostedEditor (juce::AudioPluginInstance& plugin)
        : editor (plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        editor->setTopLeftPosition (300, 200);
        editor->addToDesktop (0);
        editor->setVisible (true);
        MessageLoop::run (600);
    }

    /** The screen point of a point of the 720 x 320 design. */
    juce::Point<int> onScreen (juce::Point<float> designPoint) const
    {
        const auto scale = static_cast<float> (editor->getWidth()) / 720.0f;
        return editor->getScreenPosition() + (designPoint * scale).roundToInt();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** Where a control sits in the 720 x 320 design, read from an editor of the same build. */
juce::Point<float> designCentreOf (quaventa::ParameterIndex index)
{
    quaventa::QuaventaAudioProcessor processor;
    quaventa::QuaventaAudioProcessorEditor editor (processor);
    auto& main = editor.getMainComponent();
    const auto control = [&]() -> juce::Component*
    {
        switch (index)
        {
            case quaventa::filterCutoff:
                return &main.filterComponent.knobFor (index);
            case quaventa::filterType:
                return &main.filterComponent.selectorFor (index);
            case quaventa::lfo1Sync:
                return main.bufferComponent.syncButton.get();
            case quaventa::dryWet:
                return &main.outputComponent.dryWetKnob;
            default:
                return nullptr;
        }
    }();

    jassert (control != nullptr);
    return main.getLocalArea (control, control->getLocalBounds()).getCentre().toFloat();
}

/** A point on the buffer panel's title bar, in the design: above the panel's note-value switch,
    its first control. */
juce::Point<float> bufferPanelTitle()
{
    quaventa::QuaventaAudioProcessor processor;
    quaventa::QuaventaAudioProcessorEditor editor (processor);
    auto& main = editor.getMainComponent();
    return main.getLocalPoint (&main.bufferComponent, juce::Point<int> (main.bufferComponent.getWidth() / 2, 6)).toFloat();
}

/** The host's view of a parameter of the hosted plug-in, 0 to 1. */
float valueOf (juce::AudioPluginInstance& plugin, quaventa::ParameterIndex index)
{
    return plugin.getParameters()[static_cast<int> (index)]->getValue();
}

/** Clicks the menu's item of the given place (0 for the first), resting on it first as a user does. */
void chooseMenuItem (int place)
{
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE (XDisplayInput::newestWindowBounds (x, y, width, height));
    const auto itemY = y + 12 + 16 * place;
    XDisplayInput::moveTo (x + width / 2, itemY);
    MessageLoop::run (300);
    XDisplayInput::click (x + width / 2, itemY);
    MessageLoop::run (300);
}

/** A vertical drag on the screen, upwards for positive distances, in steps of five pixels; Shift is
    held for the steps from `shiftFrom` on. */
void dragUp (juce::Point<int> start, int distance, int shiftFrom = std::numeric_limits<int>::max())
{
    XDisplayInput::moveTo (start.x, start.y);
    MessageLoop::run (100);
    XDisplayInput::setLeftButton (true);
    MessageLoop::run (100);

    for (int moved = 5; moved <= distance; moved += 5)
    {
        if (moved - 5 == shiftFrom)
        {
            XDisplayInput::setModifier (XDisplayInput::Modifier::shift, true);
            MessageLoop::run (100);
        }

        XDisplayInput::moveTo (start.x, start.y - moved);
        MessageLoop::run (60);
    }

    XDisplayInput::setLeftButton (false);
    XDisplayInput::setModifier (XDisplayInput::Modifier::shift, false);
    MessageLoop::run (200);
}

const juce::Point<float> presetName { 360.0f, 281.0f };
const juce::Point<float> configButton { 503.0f, 281.0f };
const juce::Point<float> nextButton { 449.0f, 281.0f };

} // namespace

TEST (Vst3EditorLoop, TheHostsLoopKeepsRunningWhileAMenuIsOpen)
{
    struct Case
    {
        const char* what;
        juce::Point<float> point;
        bool opensAWindow;
    };

    const Case cases[] = { { "preset name", presetName, true }, { "configuration button", configButton, true }, { "next", nextButton, false } };

    auto plugin = Vst3Host::load();
    ASSERT_NE (plugin, nullptr);
    HostedEditor hosted (*plugin);
    ASSERT_NE (hosted.editor, nullptr);
    const auto windowsBefore = XDisplayInput::countViewableWindows();
    HostHeartbeat heartbeat;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto point = hosted.onScreen (c.point);
        Watchdog watchdog (std::chrono::seconds (4), releaseAt (point));
        heartbeat.restart();
        ASSERT_TRUE (XDisplayInput::click (point.x, point.y));

        if (c.opensAWindow)
            EXPECT_TRUE (waitFor ([&]
                                  { return XDisplayInput::countViewableWindows() > windowsBefore; }))
                << "no menu opened";

        MessageLoop::run (500);
        EXPECT_LT (heartbeat.longestGapMilliseconds(), 400.0) << "the host's loop stood still";

        // A second click on the button closes the menu, as it does for the user.
        if (c.opensAWindow)
            XDisplayInput::click (point.x, point.y);

        EXPECT_TRUE (waitFor ([&]
                              { return XDisplayInput::countViewableWindows() == windowsBefore; }));
    }
}

TEST (Vst3EditorLoop, ClosingTheEditorWhileAMenuIsOpenLeavesThePluginWorking)
{
    for (const auto point : { presetName, configButton })
    {
        auto plugin = Vst3Host::load (44100.0, 512);
        auto reference = Vst3Host::load (44100.0, 512);
        ASSERT_NE (plugin, nullptr);
        ASSERT_NE (reference, nullptr);
        juce::MemoryBlock stateBefore;
        plugin->getStateInformation (stateBefore);

        const auto windowsWithoutEditor = XDisplayInput::countViewableWindows();
        auto hosted = std::make_unique<HostedEditor> (*plugin);
        ASSERT_NE (hosted->editor, nullptr);
        const auto windowsWithEditor = XDisplayInput::countViewableWindows();

        const auto screenPoint = hosted->onScreen (point);
        Watchdog watchdog (std::chrono::seconds (4), releaseAt (screenPoint));
        ASSERT_TRUE (XDisplayInput::click (screenPoint.x, screenPoint.y));
        ASSERT_TRUE (waitFor ([&]
                              { return XDisplayInput::countViewableWindows() > windowsWithEditor; }));

        hosted.reset();
        EXPECT_TRUE (waitFor ([&]
                              { return XDisplayInput::countViewableWindows() == windowsWithoutEditor; }))
            << "the menu outlived the editor";
        MessageLoop::run (300);

        juce::MemoryBlock stateAfter;
        plugin->getStateInformation (stateAfter);
        EXPECT_EQ (stateAfter, stateBefore);

        const auto output = sineBlockThrough (*plugin, 512);
        const auto expected = sineBlockThrough (*reference, 512);

        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < 512; ++n)
                ASSERT_EQ (output.getSample (channel, n), expected.getSample (channel, n)) << "channel " << channel << ", sample " << n;
    }
}

// JUCE's VST3 wrapper outputs silence for a block that finds the plug-in suspended: saving a
// preset through the editor's dialog during playback must not drop the audio out.
TEST (Vst3EditorLoop, SavingPresetsThroughTheEditorDuringPlaybackSilencesNoBlock)
{
    auto plugin = Vst3Host::load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);
    HostedEditor hosted (*plugin);
    ASSERT_NE (hosted.editor, nullptr);
    const auto presetsFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Orbistane/Presets/Quaventa");

    std::atomic<bool> playing { true };
    std::atomic<int> blocks { 0 }, silentBlocks { 0 };
    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        double phase = 0.0;

        while (playing)
        {
            for (int n = 0; n < 512; ++n, phase += 0.05)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, n, 0.5f * static_cast<float> (std::sin (phase)));

            plugin->processBlock (buffer, midi);

            if (buffer.getMagnitude (0, 512) == 0.0f)
                ++silentBlocks;

            ++blocks;
        } });

    for (const auto* name : { "alpha", "bravo", "charlie" })
    {
        SCOPED_TRACE (name);
        const auto windows = XDisplayInput::countViewableWindows();
        const auto button = hosted.onScreen (presetName);
        Watchdog watchdog (std::chrono::seconds (4), releaseAt (button));
        XDisplayInput::click (button.x, button.y);
        ASSERT_TRUE (waitFor ([&]
                              { return XDisplayInput::countViewableWindows() > windows; }))
            << "no menu opened";

        // "SAVE PRESET..." is the menu's first item.
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE (XDisplayInput::newestWindowBounds (x, y, width, height));
        // As a user's mouse does, it rests on the item before it clicks.
        XDisplayInput::moveTo (x + width / 2, y + 12);
        MessageLoop::run (300);
        XDisplayInput::click (x + width / 2, y + 12);
        MessageLoop::run (800);

        ASSERT_TRUE (XDisplayInput::newestWindowBounds (x, y, width, height));
        // The dialog's file name box runs along its foot, above the buttons.
        XDisplayInput::click (x + width / 2, y + height - 64);
        MessageLoop::run (300);
        XDisplayInput::typeLine (name);
        EXPECT_TRUE (waitFor ([&]
                              { return presetsFolder.getChildFile (juce::String (name) + ".qvcp").existsAsFile(); }))
            << "not saved in " << presetsFolder.getFullPathName();
        EXPECT_TRUE (waitFor ([&]
                              { return XDisplayInput::countViewableWindows() == windows; }));
    }

    playing = false;
    audio.join();
    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (silentBlocks.load(), 0);
}

/** The built VST3 with its editor shown by the host, for the tests of the user's mouse and keys. */
class Vst3EditorHands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = Vst3Host::load();
        ASSERT_NE (plugin, nullptr);
        hosted = std::make_unique<HostedEditor> (*plugin);
        ASSERT_NE (hosted->editor, nullptr);
    }

    /** Right-clicks a parameter's control; true once a menu window has opened over the given count. */
    bool rightClickOpensAMenu (quaventa::ParameterIndex index, int windowsBefore)
    {
        const auto point = hosted->onScreen (designCentreOf (index));
        XDisplayInput::rightClick (point.x, point.y);
        return waitFor ([&]
                        { return XDisplayInput::countViewableWindows() > windowsBefore; });
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostedEditor> hosted;
};

TEST_F (Vst3EditorHands, AClickNeverTakesTheKeysFromTheHost)
{
    // Once, a click on a knob left the keyboard focus on a sync button nobody could see was
    // focused: typing "75" and Return then switched it.

    // Controls, and a panel's title, which is no control: JUCE would hand the focus on to the
    // panel's first control, a switch that Return presses.
    for (const auto point : { designCentreOf (quaventa::lfo1Sync), designCentreOf (quaventa::filterCutoff), bufferPanelTitle() })
    {
        const auto onScreen = hosted->onScreen (point);
        XDisplayInput::click (onScreen.x, onScreen.y);
        MessageLoop::run (300);
    }

    ASSERT_EQ (valueOf (*plugin, quaventa::lfo1Sync), 1.0f) << "the click switched the sync on";
    const auto settings = [this]
    {
        juce::MemoryBlock hostState;
        plugin->getStateInformation (hostState);
        const auto state = Vst3Host::pluginStateIn (hostState);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
        return xml != nullptr ? xml->toString() : juce::String();
    };

    const auto before = settings();
    XDisplayInput::typeLine ("75");
    MessageLoop::run (400);
    EXPECT_EQ (settings(), before) << "a key changed a setting";
}

TEST_F (Vst3EditorHands, ARightClickOpensTheParametersMenuInsteadOfActing)
{
    const auto windows = XDisplayInput::countViewableWindows();

    for (const auto index : { quaventa::filterType, quaventa::lfo1Sync, quaventa::filterCutoff })
    {
        SCOPED_TRACE (quaventa::declarationOf (index).name);
        const auto before = valueOf (*plugin, index);
        Watchdog watchdog (std::chrono::seconds (4), []
                           { XDisplayInput::pressEscape(); });
        EXPECT_TRUE (rightClickOpensAMenu (index, windows)) << "no menu opened";
        EXPECT_EQ (valueOf (*plugin, index), before) << "the right-click acted on the control";
        XDisplayInput::pressEscape();
        EXPECT_TRUE (waitFor ([&]
                              { return XDisplayInput::countViewableWindows() == windows; }));
    }
}

TEST_F (Vst3EditorHands, ResetToDefaultAndATypedValueSetTheParameter)
{
    const auto windows = XDisplayInput::countViewableWindows();
    Watchdog watchdog (std::chrono::seconds (10), []
                       { XDisplayInput::pressEscape(); });

    // "Reset to Default" is the first of Quaventa's items; JUCE's hosting offers none of its own.
    plugin->getParameters()[quaventa::dryWet]->setValueNotifyingHost (0.9f);
    MessageLoop::run (200);
    ASSERT_TRUE (rightClickOpensAMenu (quaventa::dryWet, windows));
    chooseMenuItem (0);
    EXPECT_TRUE (waitFor ([&]
                          { return valueOf (*plugin, quaventa::dryWet) == 0.5f; }))
        << valueOf (*plugin, quaventa::dryWet);

    // "Enter Value..." opens a field over the knob, ready for typing.
    ASSERT_TRUE (rightClickOpensAMenu (quaventa::filterCutoff, windows));
    chooseMenuItem (1);
    XDisplayInput::typeLine ("1500");
    const juce::NormalisableRange<float> cutoffRange (20.0f, 11000.0f, 1.0f, 0.5f);
    EXPECT_TRUE (waitFor ([&]
                          { return std::abs (valueOf (*plugin, quaventa::filterCutoff) - cutoffRange.convertTo0to1 (1500.0f)) < 1.0e-6f; }))
        << valueOf (*plugin, quaventa::filterCutoff);
}

TEST_F (Vst3EditorHands, ShiftDragsATenthAsFarAndChangingMidDragDoesNotJump)
{
    const auto knob = hosted->onScreen (designCentreOf (quaventa::dryWet));
    auto* dryWet = plugin->getParameters()[quaventa::dryWet];

    const auto moveOf = [&] (int shiftFrom)
    {
        dryWet->setValueNotifyingHost (0.5f);
        MessageLoop::run (200);
        dragUp (knob, 40, shiftFrom);
        return dryWet->getValue() - 0.5f;
    };

    const auto plain = moveOf (std::numeric_limits<int>::max());
    const auto fine = moveOf (0);
    const auto halfFine = moveOf (20);

    ASSERT_GT (plain, 0.05f);
    EXPECT_NEAR (fine, plain * 0.1f, 0.002f);
    EXPECT_NEAR (halfFine, plain * 0.55f, 0.003f) << "a jump when Shift went down";
}

TEST_F (Vst3EditorHands, TheWheelTurnsAKnobInFineStepsAndShowsItsValue)
{
    const auto knob = hosted->onScreen (designCentreOf (quaventa::dryWet));
    XDisplayInput::moveTo (knob.x + 200, knob.y);
    MessageLoop::run (300);
    const auto windows = XDisplayInput::countViewableWindows();
    auto* dryWet = plugin->getParameters()[quaventa::dryWet];

    XDisplayInput::scroll (knob.x, knob.y, 1);
    EXPECT_TRUE (waitFor ([&]
                          { return XDisplayInput::countViewableWindows() > windows; }))
        << "no value bubble";
    const auto step = dryWet->getValue() - 0.5f;
    EXPECT_GT (step, 0.0f);
    EXPECT_LE (step, 0.015f);
}
