/*
 * Checks how the editor window chooses, stores and applies its size, and how its content looks and
 * follows the processor. Opening takes the stored size or falls back to 720 by 320, resizing
 * stores the new size, and a transform scales the content by width / 720. Processors share the
 * stored size, so it can outlast the editor and the processor that wrote it. WindowScene therefore
 * clears it on construction, and a test that needs a stored size has to write it after that and
 * before opening an editor.
 */
#include "../editor/QuaventaAudioProcessorEditor.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "GuiTestSupport.h"
#include "MessageLoop.h"

using namespace quaventa;

namespace
{
/** A processor whose user has no window size stored yet. */
struct WindowScene
{
    WindowScene()
    {
        processor.getPreferences().removeValue (QuaventaAudioProcessorEditor::widthKey);
        processor.getPreferences().removeValue (QuaventaAudioProcessorEditor::heightKey);
    }

    void store (int width, int height)
    {
        processor.getPreferences().setValue (QuaventaAudioProcessorEditor::widthKey, width);
        processor.getPreferences().setValue (QuaventaAudioProcessorEditor::heightKey, height);
    }

    // A missing key reads as 0, so a point of 0, 0 means that nothing is stored.
    juce::Point<int> storedSize()
    {
        const auto& preferences = processor.getPreferences();
        return { preferences.getIntValue (QuaventaAudioProcessorEditor::widthKey),
                 preferences.getIntValue (QuaventaAudioProcessorEditor::heightKey) };
    }

    // The caller owns the editor and has to destroy it before the scene whose processor it refers
    // to; a local declared after the scene does so.
    std::unique_ptr<QuaventaAudioProcessorEditor> openEditor()
    {
        return std::make_unique<QuaventaAudioProcessorEditor> (processor);
    }

    QuaventaAudioProcessor processor;
};

// mat00 is the transform's horizontal scale factor.
float scaleOf (QuaventaAudioProcessorEditor& editor) { return editor.getMainComponent().getTransform().mat00; }

/** A corner drag to a size, as the window's resizer applies it. */
void dragCornerTo (QuaventaAudioProcessorEditor& editor, int width, int height)
{
    // The flags stand for top, left, bottom and right, so the lower right corner moves. A plain
    // setSize does not pass through the constrainer, which is why other tests can set shapes such
    // as 720 x 600.
    editor.getConstrainer()->setBoundsForComponent (&editor, { editor.getX(), editor.getY(), width, height }, false, false, true, true);
}
} // namespace

TEST (EditorWindow, ProcessorOpensThePluginsOwnEditor)
{
    QuaventaAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (dynamic_cast<QuaventaAudioProcessorEditor*> (editor.get()), nullptr);
}

TEST (EditorWindow, OpensAtTheDesignSizeAndStoresItWhenNothingIsStored)
{
    WindowScene scene;
    const auto editor = scene.openEditor();

    EXPECT_EQ (editor->getWidth(), 720);
    EXPECT_EQ (editor->getHeight(), 320);
    EXPECT_FLOAT_EQ (scaleOf (*editor), 1.0f);
    EXPECT_EQ (scene.storedSize(), juce::Point<int> (720, 320));
}

TEST (EditorWindow, OpensAtTheDesignSizeWithoutAPreferencesFile)
{
    WindowScene scene;
    const auto editor = scene.openEditor();
    editor->setSize (1440, 640);

    EXPECT_FLOAT_EQ (scaleOf (*editor), 2.0f);
}

TEST (EditorWindow, UnusableStoredSizesOpenAtTheDesignSize)
{
    // One bad dimension discards both. The pair -300 x 200 shows it: replacing the width alone
    // would open at 720 x 200, not at 720 x 320.
    const std::pair<int, int> storedSizes[] = { { 0, 320 }, { 720, 0 }, { -300, 200 }, { 500000, 320 }, { 720, 99999 } };

    for (const auto& [width, height] : storedSizes)
    {
        WindowScene scene;
        scene.store (width, height);
        const auto editor = scene.openEditor();
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (720, 320)) << width << " x " << height;
    }
}

TEST (EditorWindow, NewEditorTakesTheSizeTheLastOneLeft)
{
    WindowScene scene;
    // The editor is a temporary that closes at the end of this statement, so the next one can
    // learn the size only from the preferences.
    scene.openEditor()->setSize (900, 400);
    EXPECT_EQ (scene.storedSize(), juce::Point<int> (900, 400));

    const auto reopened = scene.openEditor();
    EXPECT_EQ (reopened->getBounds(), juce::Rectangle<int> (900, 400));
    EXPECT_FLOAT_EQ (scaleOf (*reopened), 1.25f);

    // A bare processor, because the constructor of another WindowScene would remove the size just
    // stored.
    QuaventaAudioProcessor otherInstance;
    const auto otherEditor = std::make_unique<QuaventaAudioProcessorEditor> (otherInstance);
    EXPECT_EQ (otherEditor->getBounds(), juce::Rectangle<int> (900, 400)) << "the size belongs to the user";
}

TEST (EditorWindow, ClosingWritesTheSizeToDisk)
{
    WindowScene scene;
    scene.openEditor()->setSize (1080, 480);

    juce::PropertiesFile::Options xmlFile;
    xmlFile.storageFormat = juce::PropertiesFile::storeAsXML;
    // A second PropertiesFile loads the file itself, apart from the values the processor holds in
    // memory. The keys below are spelled out so that renaming the constants fails here; a rename
    // would orphan the sizes users have already stored.
    juce::PropertiesFile onDisk (scene.processor.getPreferences().getFile(), xmlFile);
    EXPECT_EQ (onDisk.getIntValue ("ui_width"), 1080);
    EXPECT_EQ (onDisk.getIntValue ("ui_height"), 480);
}

TEST (EditorWindow, ContentScalesWithTheWidthOnly)
{
    struct Case
    {
        int width, height;
        float scale;
    };

    WindowScene scene;
    const auto editor = scene.openEditor();

    // At 1000 x 320 the scaled content would need a height of 444, and at 720 x 600 it leaves
    // space below; in neither case does the height change the scale.
    for (const auto& testCase : { Case { 1440, 640, 2.0f }, Case { 1000, 320, 1000.0f / 720.0f }, Case { 720, 600, 1.0f }, Case { 360, 160, 0.5f } })
    {
        SCOPED_TRACE (juce::String (testCase.width) + " x " + juce::String (testCase.height));
        editor->setSize (testCase.width, testCase.height);

        EXPECT_FLOAT_EQ (scaleOf (*editor), testCase.scale);
        // getBounds leaves out the component's own transform, so it stays at the design size
        // whatever the scale.
        EXPECT_EQ (editor->getMainComponent().getBounds(), juce::Rectangle<int> (720, 320)) << "laid out in design pixels";
        EXPECT_EQ (editor->getMainComponent().bufferComponent.getWidth(), 213);
        EXPECT_EQ (scene.storedSize(), juce::Point<int> (testCase.width, testCase.height));
    }
}

TEST (EditorWindow, BlackBandShowsBelowContentInATallWindow)
{
    WindowScene scene;
    const auto editor = scene.openEditor();
    // At width 720 the scale is 1 and the content ends at y 320, so the sample at y 500 falls in
    // the 280 rows below it. The second sample shows that the content itself was drawn.
    editor->setSize (720, 600);
    const GuiTestSupport::Snapshot snapshot (*editor);

    EXPECT_TRUE (GuiTestSupport::coloursMatch (snapshot.at (360.0f, 500.0f), juce::Colour (0xff000000)));
    EXPECT_TRUE (GuiTestSupport::coloursMatch (snapshot.at (8.0f, 100.0f), juce::Colour (0xff191919))) << "panel";
}

TEST (EditorWindow, ResizingKeepsTheAspectRatioAndTheMinimumWidth)
{
    WindowScene scene;
    const auto editor = scene.openEditor();

    dragCornerTo (*editor, 1200, 300);
    // The tolerance allows for whole pixels: 1200 x 533, for example, gives 2.2514 where the
    // design ratio is 720 / 320 = 2.25.
    EXPECT_NEAR (static_cast<double> (editor->getWidth()) / editor->getHeight(), 2.25, 0.01);

    dragCornerTo (*editor, 30, 10);
    // The width stops at its minimum of 90 and the ratio sets the height: 90 / 2.25 = 40.
    EXPECT_EQ (editor->getWidth(), 90);
    EXPECT_EQ (editor->getHeight(), 40);
    EXPECT_EQ (scene.storedSize(), juce::Point<int> (90, 40));
}

TEST (EditorWindow, TextAndValueBubblesUseTheEmbeddedRobotoMedium)
{
    WindowScene scene;
    const auto editor = scene.openEditor();
    auto& main = editor->getMainComponent();

    // A slider's value bubble takes its font from the slider's own look-and-feel.
    const std::pair<const char*, juce::Slider*> knobs[] = { { "buffer size", &main.bufferComponent.knobFor (quaventa::bufferSize) },
                                                            { "amp", &main.outputComponent.ampKnob },
                                                            { "buffer size mod", &main.bufferComponent.knobFor (quaventa::bufferSizeMod) },
                                                            { "cutoff mod", &main.filterComponent.knobFor (quaventa::filterCutoffMod) },
                                                            { "delay time mod", &main.delayComponent.knobFor (quaventa::delayTimeMod) } };

    // The list mixes ordinary and modulation knobs because modulation knobs use a look of their
    // own, which has to supply the font as well.
    for (const auto& [name, knob] : knobs)
    {
        const auto font = knob->getLookAndFeel().getSliderPopupFont (*knob);
        EXPECT_EQ (font.getTypefacePtr()->getName(), "Roboto") << name;
        EXPECT_EQ (font.getTypefacePtr()->getStyle(), "Medium") << name;
        EXPECT_FLOAT_EQ (font.getHeight(), 12.0f) << name;
    }

    auto& footer = main.footerComponent;
    const auto buttonFont = footer.getLookAndFeel().getTextButtonFont (*footer.presetButton, 24);
    EXPECT_EQ (buttonFont.getTypefacePtr()->getName(), "Roboto") << "the footer's text";
    EXPECT_EQ (buttonFont.getTypefacePtr()->getStyle(), "Medium") << "the footer's text";
}

TEST (EditorWindow, SharedModulationLookOutlivesOneOfTwoEditors)
{
    WindowScene first, second;
    auto firstEditor = first.openEditor();
    auto secondEditor = second.openEditor();

    auto& firstKnob = firstEditor->getMainComponent().bufferComponent.knobFor (quaventa::bufferSizeMod);
    auto& secondKnob = secondEditor->getMainComponent().bufferComponent.knobFor (quaventa::bufferSizeMod);
    ASSERT_EQ (&firstKnob.getLookAndFeel(), &secondKnob.getLookAndFeel());

    // A weak pointer watches the look without owning it; a shared pointer held here would keep it
    // alive and defeat the last check.
    const std::weak_ptr<zant::gui::OBModKnobLookAndFeel> shared = zant::gui::getSharedModKnobLookAndFeel();
    firstEditor.reset();
    ASSERT_FALSE (shared.expired());

    auto& depth = *second.processor.getValueTreeState().getParameter ("buffer_size_mod");
    depth.setValueNotifyingHost (1.0f);
    // Drawing after the first editor has gone shows that the shared look still works, not merely
    // that it exists. The expected colour is grey 158 at 0.8 opacity over black, about 126 per
    // channel.
    const GuiTestSupport::Snapshot snapshot (secondKnob, 4.0f);
    EXPECT_TRUE (GuiTestSupport::coloursMatch (snapshot.at (GuiTestSupport::polar ({ 12.0f, 12.0f }, 90.0f, 7.5f)),
                                               juce::Colour (0xff000000).overlaidWith (juce::Colour (0xff9e9e9e).withAlpha (0.8f))));

    // The second editor holds the last owners of the look, so closing it has to release the
    // object.
    secondEditor.reset();
    EXPECT_TRUE (shared.expired());
}

TEST (EditorWindow, AHiddenWindowStopsFollowingTheProcessorAndCatchesUpWhenShown)
{
    QuaventaAudioProcessor processor;
    QuaventaAudioProcessorEditor editor (processor);
    editor.setTopLeftPosition (100, 100);
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto& main = editor.getMainComponent();
    const auto bufferPlace = main.bufferComponent.getX();
    auto* chainOrder = processor.getValueTreeState().getParameter ("chain_order");

    editor.setVisible (false);
    chainOrder->setValueNotifyingHost (1.0f); // "D -> B -> F": the buffer panel moves
    // Running the message loop gives a timer that was left on the chance to fire, so an unmoved
    // panel means that polling has stopped.
    MessageLoop::run (300);
    EXPECT_EQ (main.bufferComponent.getX(), bufferPlace) << "a hidden window went on polling";

    // No message loop runs between this call and the check, so the catch-up has to happen inside
    // setVisible and not at a later timer tick.
    editor.setVisible (true);
    EXPECT_NE (main.bufferComponent.getX(), bufferPlace) << "the window did not catch up when shown";
}
