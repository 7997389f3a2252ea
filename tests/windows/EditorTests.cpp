/*
 * Drives the built plug-in as a Windows host does: loads it, opens its editor in a real window,
 * clicks and types, then checks what comes back through three channels. Those are the pixels of a
 * captured picture, the parameter texts and saved state the host sees, and the files and
 * accessibility elements Windows sees. Clicks take effect through the message loop, so the tests
 * wait with MessageLoop::waitFor for a result before they compare. The fixture clears stored
 * preferences and user presets around each test, because the editor's size and the preset order
 * depend on them. Positions are in design coordinates and scaled to the picture by its width.
 */
#include "../HostHeartbeat.h"
#include "../MessageLoop.h"
#include "../SineBlock.h"
#include "../Watchdog.h"
#include "AccessibilityTree.h"
#include "HostedEditorWindow.h"
#include "HostedPlugin.h"
#include "PngFile.h"
#include "TestFolders.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using quaventa::render::HostedPlugin;

namespace
{
/** Areas of the editor in design coordinates (the window at 720 x 320), measured on the Linux
    editor: an area where nothing is drawn stays one flat colour. */
struct EditorArea
{
    // Printed when the area turns out blank, so a failure says which part of the editor is
    // missing.
    const char* name;
    juce::Rectangle<float> bounds;
};

// The same list serves the 720 x 320 and the 1440 x 640 picture, since inImage scales the bounds;
// only the number of pixels asked for changes.
const EditorArea drawnAreas[] = {
    { "product logo", { 3.0f, 270.0f, 200.0f, 22.0f } },
    { "maker logo", { 517.0f, 267.0f, 200.0f, 28.0f } },
    { "randomize icon", { 204.0f, 269.0f, 25.0f, 25.0f } },
    { "previous icon", { 258.0f, 269.0f, 25.0f, 25.0f } },
    { "preset name", { 288.0f, 269.0f, 144.0f, 25.0f } },
    { "next icon", { 437.0f, 269.0f, 25.0f, 25.0f } },
    { "configuration icon", { 491.0f, 269.0f, 25.0f, 25.0f } },
    { "buffer panel title", { 2.0f, 2.0f, 213.0f, 20.0f } },
    { "filter panel title", { 217.0f, 2.0f, 213.0f, 20.0f } },
    { "delay panel title", { 432.0f, 2.0f, 213.0f, 20.0f } },
    { "buffer LFO rate knob", { 18.0f, 193.0f, 39.0f, 39.0f } },
    { "output panel", { 647.0f, 2.0f, 71.0f, 242.0f } },
};

// Click points near the middle of the matching areas above: the next icon spans x 437 to 462 and y
// 269 to 294, so (449, 281) is well inside it. If the layout moves, both the area and the point
// have to follow.
const juce::Point<float> nextButton { 449.0f, 281.0f };
const juce::Point<float> presetNameButton { 360.0f, 281.0f };
const juce::Point<float> previousButton { 270.0f, 281.0f };

/** The buffer panel's LFO wave icon and sync switch, and the filter's type icon. */
const juce::Rectangle<float> bufferWaveIcon { 167.0f, 200.0f, 25.0f, 25.0f };
const juce::Rectangle<float> bufferSyncIcon { 94.0f, 198.0f, 29.0f, 29.0f };
const juce::Rectangle<float> filterTypeIcon { 311.0f, 73.0f, 25.0f, 25.0f };

// Compared through pixelsNear, which allows 24 steps per channel, so blended edge pixels further
// away than that are not counted.
const juce::Colour syncOnColour (0xff33fe64);

/** The filter cutoff and dry/wet knobs' centres. */
const juce::Point<float> cutoffKnob { 252.5f, 85.5f };
const juce::Point<float> dryWetKnob { 682.5f, 212.5f };
// Lies inside the "buffer panel title" area, on a part of the panel that is no control.
const juce::Point<float> bufferPanelTitle { 108.0f, 8.0f };

// Turns a design area into whole pixels of a picture. Rounding goes outwards, so a thin edge is
// kept, and the result is cut to the picture so the pixel loops stay within it.
juce::Rectangle<int> inImage (const juce::Image& image, juce::Rectangle<float> designArea)
{
    // The width alone gives the scale, which holds because the editor keeps its ratio. A picture
    // 1440 wide gives 2, so the sync icon at (94, 198), 29 wide, becomes (188, 396), 58 wide.
    const auto scale = static_cast<float> (image.getWidth()) / HostedEditorWindow::designWidth;
    return (designArea * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
}

// The largest difference of the three colour channels; alpha is ignored. Differences of 10, 4 and
// 30 give 30, which is too far for pixelsNear (24) but still background for inkIn (48).
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}

/** How many pixels of an area stand out from its most common colour: what is drawn on it. */
int inkIn (const juce::Image& image, juce::Rectangle<float> designArea)
{
    const auto area = inImage (image, designArea);
    // Counts pixels per exact colour, so the most common one can serve as background without the
    // test knowing the editor's colours.
    std::map<juce::uint32, int> histogram;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++histogram[image.getPixelAt (x, y).getARGB()];

    // An area outside the picture, or an invalid picture, has no pixels; max_element would then
    // return end(), which must not be dereferenced.
    if (histogram.empty())
        return 0;

    const auto background = juce::Colour (std::max_element (histogram.begin(), histogram.end(), [] (auto& a, auto& b)
                                                            { return a.second < b.second; })
                                              ->first);
    int ink = 0;

    // Works on distinct colours and adds their pixel counts. Shades within 48 of the background,
    // such as a soft gradient, are not ink, so a nearly flat area still counts as blank.
    for (const auto& [argb, count] : histogram)
        if (channelDistance (juce::Colour (argb), background) > 48)
            ink += count;

    return ink;
}

/** How many pixels of an area are close to a colour. */
int pixelsNear (const juce::Image& image, juce::Rectangle<float> designArea, juce::Colour colour)
{
    // Unlike inkIn this looks for one known colour, so it can tell a switch's state and not just
    // that something is drawn.
    const auto area = inImage (image, designArea);
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDistance (image.getPixelAt (x, y), colour) <= 24)
                ++count;

    return count;
}

/** Whether two pictures of the same area differ anywhere by more than anti-aliasing would. */
bool looksDifferent (const juce::Image& a, const juce::Image& b)
{
    // Pictures of different sizes count as different, which also keeps the loop below from reading
    // outside the smaller one.
    if (a.getBounds() != b.getBounds())
        return true;

    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 48)
                ++differing;

    // Nine or fewer strongly changed pixels still count as the same picture.
    return differing >= 10;
}

juce::File orbistaneAppData() { return TestFolders::roamingAppData().getChildFile ("Orbistane"); }
juce::File preferencesFile() { return orbistaneAppData().getChildFile ("Quaventa.prefs"); }
juce::File userPresetsFolder() { return orbistaneAppData().getChildFile ("Presets").getChildFile ("Quaventa"); }

/** A stored integer of the preferences file, or -1 if it has none. */
int storedPreference (const juce::String& key)
{
    // Null when the file is missing or is not valid XML; both are reported as -1, like a missing
    // key.
    const auto xml = juce::parseXML (preferencesFile());

    if (xml == nullptr)
        return -1;

    // Settings are VALUE elements directly under the root, with the key in "name" and the number
    // in "val". The first match decides.
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == key)
            return value->getIntAttribute ("val", -1);

    return -1;
}

// Gives each test its own plug-in instance and an empty preferences and preset store, so tests can
// run in any order.
class WindowsEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts as a new user: no stored window size, no user presets.
        TestFolders::remove (preferencesFile());
        TestFolders::remove (userPresetsFolder());
        // Loaded only after the files are gone, so nothing the plug-in reads from here on can come
        // from an earlier test.
        hosted = std::make_unique<HostedPlugin> (TestFolders::moduleBinary(), 48000.0, 512);
    }

    void TearDown() override
    {
        // The plug-in goes first and the files second: anything it writes while being destroyed is
        // then removed as well.
        hosted.reset();
        TestFolders::remove (preferencesFile());
        TestFolders::remove (userPresetsFolder());
    }

    // Reads the name from the state the plug-in would save, not from the screen. Without a state
    // it is empty, so a waitFor on a name simply keeps waiting.
    juce::String presetName() const
    {
        const auto state = hosted->readState();
        return state != nullptr ? state->getStringAttribute ("preset_name") : juce::String();
    }

    /** The host's view of a parameter, found by the name it shows; null if there is none. */
    juce::AudioProcessorParameter* parameterNamed (const juce::String& parameterName) const
    {
        // Matches the shown name exactly, after a cut at 100 characters; the first match wins.
        for (auto* parameter : hosted->instance().getParameters())
            if (parameter->getName (100) == parameterName)
                return parameter;

        return nullptr;
    }

    juce::String text (const juce::String& parameterName) const
    {
        const auto* parameter = parameterNamed (parameterName);
        // The text in brackets matches no expected value, so a renamed parameter fails its
        // comparison with a readable message and no null pointer is used.
        return parameter != nullptr ? parameter->getText (parameter->getValue(), 100) : "(no such parameter)";
    }

    // Has to outlive any editor window made from it. The windows are locals of the test bodies, so
    // they are gone before TearDown destroys this.
    std::unique_ptr<HostedPlugin> hosted;
};
} // namespace

TEST_F (WindowsEditor, OpensAtTheDesignSizeAndDrawsEveryAreaAndThePresetName)
{
    HostedEditorWindow window (hosted->instance());
    ASSERT_NE (window.editor(), nullptr);
    EXPECT_EQ (window.editor()->getWidth(), 720);
    EXPECT_EQ (window.editor()->getHeight(), 320);

    const auto picture = window.capture();
    ASSERT_TRUE (picture.isValid());
    // Written before the checks, so the picture is there to look at when one of them fails.
    PngFile::write (picture, TestFolders::output().getChildFile ("editor-720x320.png"));

    for (const auto& area : drawnAreas)
        EXPECT_GE (inkIn (picture, area.bounds), 12) << area.name << " is not drawn";

    EXPECT_GE (inkIn (picture, bufferWaveIcon), 12) << "wave icon";
    EXPECT_GE (inkIn (picture, bufferSyncIcon), 12) << "sync icon";
    EXPECT_GE (inkIn (picture, filterTypeIcon), 12) << "filter type icon";
    // Other tests rely on this starting name: stepping to the next preset from "Init" leads to the
    // first preset.
    EXPECT_EQ (presetName(), "Init");
}

// Each selector gets exactly as many clicks as it has labels, so the last click must wrap to the
// first label. For the filter's five types the expected texts are LPF, HPF, BPF, NOTCH and then
// "---" again.
TEST_F (WindowsEditor, ClickedIconsStepThroughEveryWaveAndFilterTypeAndTellTheHost)
{
    HostedEditorWindow window (hosted->instance());
    ASSERT_NE (window.editor(), nullptr);

    struct Selector
    {
        const char* parameter;
        juce::Rectangle<float> icon;
        juce::StringArray labels;
    };

    for (const auto& selector : { Selector { "LFO1 Wave", bufferWaveIcon, { "SINE", "SQUARE", "SAW UP", "SAW DOWN", "TRIANGLE", "SAMPLE AND HOLD", "SMOOTH RANDOM" } },
                                  Selector { "Filter Type", filterTypeIcon, { "---", "LPF", "HPF", "BPF", "NOTCH" } } })
    {
        const auto first = window.capture();
        // A clipped image shares its pixels with the picture it was cut from; the copy stands
        // alone, so it can be kept for the comparison after the next click.
        auto previous = first.getClippedImage (inImage (first, selector.icon)).createCopy();

        for (int step = 1; step <= selector.labels.size(); ++step)
        {
            // labels[0] is the state before any click, so click 1 expects labels[1], and the click
            // numbered labels.size() gives index 0.
            const auto expected = selector.labels[step % selector.labels.size()];
            window.click (selector.icon.getCentre());
            EXPECT_TRUE (MessageLoop::waitFor ([&]
                                               { return text (selector.parameter) == expected; }))
                << selector.parameter << " shows " << text (selector.parameter) << " after click " << step << ", expected " << expected;

            // Taken after the wait, so the picture belongs to the new value. Two checks are
            // needed: an icon that vanished would differ from the previous one but have no ink.
            const auto picture = window.capture();
            const auto icon = picture.getClippedImage (inImage (picture, selector.icon));
            EXPECT_GE (inkIn (picture, selector.icon), 12) << selector.parameter << " " << expected << ": icon not drawn";
            EXPECT_TRUE (looksDifferent (icon, previous)) << selector.parameter << " " << expected << ": same icon as before";
            previous = icon.createCopy();
        }
    }

    window.click (bufferSyncIcon.getCentre());
    EXPECT_TRUE (MessageLoop::waitFor ([&]
                                       { return text ("LFO1 Sync") == "On"; }));
    EXPECT_GE (pixelsNear (window.capture(), bufferSyncIcon, syncOnColour), 12) << "the sync icon turns green";

    window.click (bufferSyncIcon.getCentre());
    EXPECT_TRUE (MessageLoop::waitFor ([&]
                                       { return text ("LFO1 Sync") == "Off"; }));
    // Not one pixel near the green may remain, so a partly repainted icon fails too.
    EXPECT_EQ (pixelsNear (window.capture(), bufferSyncIcon, syncOnColour), 0);
}

TEST_F (WindowsEditor, ResizesWithItsFixedRatioKeepsTheSizeInAppDataAndReopensAtItDrawnToScale)
{
    {
        // The inner block ends the window's life, and with it the editor's, before the preferences
        // file is read below.
        HostedEditorWindow window (hosted->instance());
        ASSERT_NE (window.editor(), nullptr);

        // 1440 x 400 is a ratio of 3.6 where the editor needs 2.25, so the plug-in has to choose
        // another size. Only the ratio is checked, not which side gives way.
        window.resizeTo (1440, 400);
        const auto& editor = *window.editor();
        EXPECT_NEAR (static_cast<double> (editor.getWidth()) / editor.getHeight(), 720.0 / 320.0, 0.01)
            << editor.getWidth() << " x " << editor.getHeight();

        // 1440 / 640 is exactly 2.25, so this size must be taken as it is; it is also the one
        // expected in the file.
        window.resizeTo (1440, 640);
        EXPECT_EQ (editor.getWidth(), 1440);
        EXPECT_EQ (editor.getHeight(), 640);
    }

    ASSERT_TRUE (preferencesFile().existsAsFile()) << "closing the editor writes " << preferencesFile().getFullPathName();
    EXPECT_EQ (storedPreference ("ui_width"), 1440);
    EXPECT_EQ (storedPreference ("ui_height"), 640);

    // A second instance, so a size remembered only in the first one's members would not pass.
    const auto another = std::make_unique<HostedPlugin> (TestFolders::moduleBinary(), 48000.0, 512);
    HostedEditorWindow reopened (another->instance());
    ASSERT_NE (reopened.editor(), nullptr);
    EXPECT_EQ (reopened.editor()->getWidth(), 1440) << "a new editor opens at the stored size";
    EXPECT_EQ (reopened.editor()->getHeight(), 640);

    const auto picture = reopened.capture();
    // The checks below need a scale of exactly 2: an area then has 2 x 2 = 4 times the pixels,
    // hence 4 * 12.
    ASSERT_EQ (picture.getWidth(), 1440);
    PngFile::write (picture, TestFolders::output().getChildFile ("editor-1440x640.png"));

    for (const auto& area : drawnAreas)
        EXPECT_GE (inkIn (picture, area.bounds), 4 * 12) << area.name << " is not drawn at twice the size";
}

TEST_F (WindowsEditor, NextAndPreviousStepThroughTheWholeFactoryBankInOrder)
{
    auto files = TestFolders::factoryPresets().findChildFiles (juce::File::findFiles, false, "*.xml");
    // findChildFiles promises no order, while the test takes the order of the file names as the
    // order of the bank.
    files.sort();
    // Fatal, because the steps below index the files from 0 to 99.
    ASSERT_EQ (files.size(), 100) << TestFolders::factoryPresets().getFullPathName();

    // The bank's presets as a host would restore them from the preset files, for comparison.
    HostedPlugin reference (TestFolders::moduleBinary(), 48000.0, 512);
    // Sends the file through a plug-in's own load and save, so both sides of the comparison are
    // written by the same code, including parameters the file may leave out.
    const auto expectedState = [&reference, &files] (int index)
    {
        const auto xml = juce::parseXML (files[index]);
        reference.writeState (*xml);
        return reference.readState();
    };

    HostedEditorWindow window (hosted->instance());
    ASSERT_NE (window.editor(), nullptr);

    // The ASSERT inside leaves only this lambda, not the test: after a missed step the loop goes
    // on with the next index.
    const auto stepTo = [&] (juce::Point<float> button, int index)
    {
        const auto expected = expectedState (index);
        const auto name = expected->getStringAttribute ("preset_name");
        window.click (button);
        ASSERT_TRUE (MessageLoop::waitFor ([&]
                                           { return presetName() == name; }))
            << "expected " << name << " (file " << files[index].getFileName() << "), the plug-in shows " << presetName();
        // The name alone would not show that the parameters were loaded. With false, the order of
        // attributes counts too; it can, since both states come from the same writer.
        EXPECT_TRUE (hosted->readState()->isEquivalentTo (expected.get(), false)) << name << " differs from its file";
    };

    // From "Init" with no user presets, next goes to the first factory preset, then on in order,
    // wrapping from the last to the first; previous goes back across the wrap.
    for (int step = 0; step <= 100; ++step)
        stepTo (nextButton, step % 100);

    // Step 100 ended on index 0 (100 % 100), so going back must cross the wrap to 99 and then
    // reach 98.
    stepTo (previousButton, 99);
    stepTo (previousButton, 98);
}

TEST_F (WindowsEditor, UserPresetsLiveInAppDataOrbistanePresetsQuaventa)
{
    EXPECT_FALSE (userPresetsFolder().exists()) << "loading the plug-in makes no folder: only saving a preset does";
    // The preset is added after the plug-in was loaded but before its editor opens, so the folder
    // must be read no earlier than that.
    ASSERT_TRUE (userPresetsFolder().createDirectory());
    const auto file = userPresetsFolder().getChildFile ("Alpha.qvcp");
    // Values are plain, not normalised: 321 is shown as "321", and filter type 2 is the third
    // label, "HPF", counting from "---" as 0.
    const auto content = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QUAVENTA preset_name=\"Alpha\">\r\n")
                         + "  <PARAM id=\"buffer_size\" value=\"321\"/>\r\n  <PARAM id=\"filter_type\" value=\"2\"/>\r\n</QUAVENTA>\r\n";
    ASSERT_TRUE (file.replaceWithText (content));

    HostedEditorWindow window (hosted->instance());
    ASSERT_NE (window.editor(), nullptr);

    // With one user preset and the name "Init", next applies that preset.
    window.click (nextButton);
    ASSERT_TRUE (MessageLoop::waitFor ([&]
                                       { return presetName() == "Alpha"; }))
        << "the preset in " << userPresetsFolder().getFullPathName() << " was not found; the plug-in shows " << presetName();
    EXPECT_EQ (text ("Buffer Size"), "321");
    EXPECT_EQ (text ("Filter Type"), "HPF");
}

// A Windows host may close the editor while the plug-in's menu is open (the user closes the window
// or the project): the menu must neither stop the host's loop nor act on the editor once it is gone.
TEST_F (WindowsEditor, PresetMenuKeepsTheHostRunningAndClosingTheEditorUnderItIsSafe)
{
    // Loaded the same way but never given an editor; its output is what the first instance must
    // still produce at the end.
    HostedPlugin reference (TestFolders::moduleBinary(), 48000.0, 512);
    const auto stateBefore = hosted->readState();
    // Two baselines are taken: the count with the editor tells that a menu opened, and the count
    // without it tells that both the menu and the editor are gone.
    const auto windowsWithoutEditor = HostedEditorWindow::countVisibleWindows();
    // Held by pointer so that it can be destroyed in the middle of the test, while the menu is
    // open.
    auto window = std::make_unique<HostedEditorWindow> (hosted->instance());
    ASSERT_NE (window->editor(), nullptr);
    const auto windowsWithEditor = HostedEditorWindow::countVisibleWindows();

    {
        // Watched while the click is handled: a modal menu would not let it return. Under Wine,
        // building the menu windows alone can take several seconds.
        Watchdog watchdog (std::chrono::seconds (30), []
                           { HostedEditorWindow::pressEscapeAndClickAway(); });
        const auto clicked = juce::Time::getMillisecondCounter();
        window->click (presetNameButton);
        // Tests for more windows, not exactly one more, since a menu may bring shadow windows
        // along.
        ASSERT_TRUE (MessageLoop::waitFor ([&]
                                           { return HostedEditorWindow::countVisibleWindows() > windowsWithEditor; }))
            << "the preset menu did not open";
        std::printf ("the preset menu was up %u ms after the click\n", juce::Time::getMillisecondCounter() - clicked);

        // Measured once the menu is up: under Wine, building the first menu window (and its
        // shadows) alone takes seconds.
        HostHeartbeat heartbeat;
        // A standstill of 400 ms or longer within this half second fails the test.
        MessageLoop::run (500);
        EXPECT_LT (heartbeat.longestGapMilliseconds(), 400.0) << "the host's loop stood still while the menu was open";
    }

    // The block above has ended, so the watchdog's thread is already joined and cannot send Escape
    // or a click while the editor closes.
    window.reset();
    EXPECT_TRUE (MessageLoop::waitFor ([&]
                                       { return HostedEditorWindow::countVisibleWindows() == windowsWithoutEditor; }))
        << "the menu outlived the editor";
    // Gives a late callback of the menu time to run, so that its effect would show in the state
    // read next.
    MessageLoop::run (300);

    const auto stateAfter = hosted->readState();
    ASSERT_NE (stateAfter, nullptr);
    EXPECT_TRUE (stateAfter->isEquivalentTo (stateBefore.get(), false)) << "the menu acted after the editor was gone";

    // Both instances get the same preparation, so their output can be compared sample by sample
    // without a tolerance.
    for (auto* plugin : { &hosted->instance(), &reference.instance() })
    {
        plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
        plugin->prepareToPlay (48000.0, 512);
    }

    const auto output = sineBlockThrough (hosted->instance(), 512);
    const auto expected = sineBlockThrough (reference.instance(), 512);

    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < 512; ++n)
            ASSERT_EQ (output.getSample (channel, n), expected.getSample (channel, n)) << "channel " << channel << ", sample " << n;
}

TEST_F (WindowsEditor, AClickNeverTakesTheKeysFromTheHost)
{
    // Once, a click left the keyboard focus on a switch nobody could see was focused, and
    // typing "75" and Return then pressed it.
    HostedEditorWindow window (hosted->instance());
    ASSERT_NE (window.editor(), nullptr);

    // A knob, a panel's title, which is no control (JUCE would hand the focus on to the panel's
    // first control, a switch), and a switch that Return would press if it had the focus.
    for (const auto point : { cutoffKnob, bufferPanelTitle, bufferSyncIcon.getCentre() })
        window.click (point);

    // "On" shows that the last click was handled. It also makes the check below sharp: a Return
    // that reached the switch would turn it off again.
    ASSERT_TRUE (MessageLoop::waitFor ([&]
                                       { return text ("LFO1 Sync") == "On"; }));
    MessageLoop::run (300);
    // Taken after the clicks have settled, because they may change settings themselves; only what
    // the keys change may count.
    const auto before = hosted->readState();
    HostedEditorWindow::type ("75\n");
    MessageLoop::run (500);
    const auto after = hosted->readState();
    ASSERT_NE (after, nullptr);
    EXPECT_TRUE (after->isEquivalentTo (before.get(), false)) << "a key changed a setting";
}

TEST_F (WindowsEditor, ARightClickOpensTheMenuWhoseItemsResetAndTypeAValue)
{
    HostedEditorWindow window (hosted->instance());
    ASSERT_NE (window.editor(), nullptr);
    // Counted with the editor open and no menu, so a higher count means a menu is up.
    const auto windows = HostedEditorWindow::countVisibleWindows();
    // The patience covers the whole test, not one click. Being declared after the window, the
    // watchdog is destroyed before it, also when an ASSERT leaves the test early.
    Watchdog watchdog (std::chrono::seconds (60), []
                       { HostedEditorWindow::pressEscapeAndClickAway(); });

    const auto openMenuOn = [&] (juce::Point<float> point)
    {
        window.rightClick (point);
        return MessageLoop::waitFor ([&]
                                     { return HostedEditorWindow::countVisibleWindows() > windows; },
                                     20000);
    };

    // Chosen as a user does, resting on the item first; JUCE's hosting adds no items of its own,
    // so Quaventa's come first: "Reset to Default", then "Enter Value...".
    const auto choose = [] (int place)
    {
        const auto menu = HostedEditorWindow::topmostWindowBounds();
        // Aims at the middle of the menu's width and steps down 16 pixels per item: place 0 is 12
        // pixels below the top edge, place 1 is 28. Extra items above these, or a different row
        // height, would make it hit the wrong one.
        const juce::Point<int> item { menu.getCentreX(), menu.getY() + 12 + 16 * place };
        HostedEditorWindow::moveTo (item);
        MessageLoop::run (300);
        HostedEditorWindow::clickOnScreen (item);
        MessageLoop::run (300);
    };

    // A right-click on a selector opens the menu instead of stepping it.
    ASSERT_TRUE (openMenuOn (filterTypeIcon.getCentre())) << "no menu opened";
    // An ordinary click would have stepped the type to "LPF".
    EXPECT_EQ (text ("Filter Type"), "---");
    HostedEditorWindow::pressEscapeAndClickAway();
    // The count has to return to the baseline first: a menu still open would make the next
    // openMenuOn succeed at once.
    ASSERT_TRUE (MessageLoop::waitFor ([&]
                                       { return HostedEditorWindow::countVisibleWindows() == windows; }));

    auto* dryWet = parameterNamed ("Dry/Wet");
    ASSERT_NE (dryWet, nullptr);
    // Moves the value off its default of 50, as a reset could not be seen otherwise.
    dryWet->setValueNotifyingHost (0.9f);
    ASSERT_EQ (text ("Dry/Wet"), "90.0");
    ASSERT_TRUE (openMenuOn (dryWetKnob)) << "no menu opened";
    choose (0);
    EXPECT_TRUE (MessageLoop::waitFor ([&]
                                       { return text ("Dry/Wet") == "50.0"; }))
        << text ("Dry/Wet");

    // "Enter Value..." opens a field over the knob, ready for typing.
    ASSERT_TRUE (openMenuOn (cutoffKnob)) << "no menu opened";
    choose (1);
    // The pause at the end of choose gives the field time to open and take the focus; the final
    // line break confirms the entry.
    HostedEditorWindow::type ("1500\n");
    EXPECT_TRUE (MessageLoop::waitFor ([&]
                                       { return text ("Filter Cutoff") == "1500"; }))
        << text ("Filter Cutoff");
}

// What a screen reader on Windows reads: the names, values and actions of the controls come
// through JUCE's UI Automation bridge of the Windows module.
TEST_F (WindowsEditor, ScreenReadersFindTheControlsByNameWithTheirValuesAndActions)
{
    HostedEditorWindow window (hosted->instance());
    ASSERT_NE (window.editor(), nullptr);
    MessageLoop::run (200);

    // Its names and values are read once, at construction, so they do not follow later changes of
    // the controls.
    const AccessibilityTree tree (window.editor()->getWindowHandle());
    ASSERT_TRUE (tree.problem().empty()) << tree.problem();

    struct Expected
    {
        const char* name;
        int controlType;
        const char* value;
        bool invokable;
        int toggleState; // -1: not a toggle
    };

    constexpr auto slider = AccessibilityTree::sliderControlType;
    constexpr auto button = AccessibilityTree::buttonControlType;

    // Sliders have a value but no action, selectors can be invoked and tell their choice as a
    // value, and switches have a toggle state as well. Plain buttons have an empty value.
    for (const auto& expected : { Expected { "Filter Cutoff", slider, "11000 Hz", false, -1 },
                                  Expected { "Buffer Size", slider, "60 ms", false, -1 },
                                  Expected { "Dry/Wet", slider, "50.0 %", false, -1 },
                                  Expected { "LFO2 Wave", button, "SINE", true, -1 },
                                  Expected { "Filter Type", button, "---", true, -1 },
                                  Expected { "LFO1 Sync", button, "Off", true, 0 },
                                  Expected { "Buffer Sync", button, "Off", true, 0 },
                                  Expected { "Init", button, "", true, -1 },
                                  Expected { "Next Preset", button, "", true, -1 },
                                  Expected { "Randomize", button, "", true, -1 } })
    {
        const auto found = tree.find (expected.name);

        if (! found.has_value())
        {
            ADD_FAILURE() << "no element named \"" << expected.name << "\"";
            // Goes on with the other controls, so one run reports each missing name, and the empty
            // optional is not read below.
            continue;
        }

        EXPECT_EQ (found->controlType, expected.controlType) << expected.name;
        EXPECT_EQ (found->value, expected.value) << expected.name;
        EXPECT_EQ (found->invokable, expected.invokable) << expected.name;
        EXPECT_EQ (found->toggleState, expected.toggleState) << expected.name;
    }

    // Builds a new tree per call, because the one above keeps its old values. A missing element
    // becomes a default one, with no value and toggle state -1, so the waits below keep trying
    // instead of failing on it.
    const auto readNow = [&] (const char* name)
    { return AccessibilityTree (window.editor()->getWindowHandle()).find (name).value_or (AccessibilityTree::Element {}); };

    ASSERT_TRUE (tree.invoke ("LFO1 Wave"));
    EXPECT_TRUE (MessageLoop::waitFor ([&]
                                       { return text ("LFO1 Wave") == "SQUARE"; }))
        << "LFO1 Wave is " << text ("LFO1 Wave");
    // Waits separately from the parameter check: the value can be right in the plug-in while the
    // screen reader is still given the old text.
    EXPECT_TRUE (MessageLoop::waitFor ([&]
                                       { return readNow ("LFO1 Wave").value == "SQUARE"; }))
        << "the screen reader still reads the old wave";

    // Uses the Toggle pattern where the wave used Invoke, so both ways of acting on a control are
    // tried.
    ASSERT_TRUE (tree.toggle ("LFO1 Sync"));
    EXPECT_TRUE (MessageLoop::waitFor ([&]
                                       { return text ("LFO1 Sync") == "On"; }))
        << "LFO1 Sync is " << text ("LFO1 Sync");
    EXPECT_TRUE (MessageLoop::waitFor ([&]
                                       { return readNow ("LFO1 Sync").toggleState == 1; }))
        << "the screen reader still reads the switch as off";
}
