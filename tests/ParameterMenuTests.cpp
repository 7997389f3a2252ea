/*
 * Checks a control's right-click menu and the box for typing a value by calling the editor's and
 * the menu's own methods, then reading the processor's parameters. The tests build scenes, a
 * processor with its editor on the desktop, and open everything from the cutoff knob, even where
 * the typed value is for another parameter. Some of the work is finished by the message loop, so
 * the loop is run before deletions, closed windows and unchanged values are judged. A scene's
 * processor outlives its editor, which lets a test close the editor and still read the parameters.
 */
#include "../editor/ParameterContextMenu.h"
#include "../editor/QuaventaAudioProcessorEditor.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "MessageLoop.h"
#include <gtest/gtest.h>

using namespace quaventa;

// A control's right-click menu and the value entry it opens, in an editor on the desktop as a host
// shows it. The mouse and keys through the X server are in Vst3EditorLoopTests.
namespace
{
struct EditorOnDesktop
{
    EditorOnDesktop()
    {
        editor = std::make_unique<QuaventaAudioProcessorEditor> (processor);
        editor->setTopLeftPosition (100, 100);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // The window system shows the window in its own time. The tests need an editor that is
        // showing and has a native window, since menus and keyboard focus depend on both.
        MessageLoop::waitFor ([this]
                              { return editor->isShowing() && editor->getPeer() != nullptr; });
        MessageLoop::run (100);
    }

    ~EditorOnDesktop()
    {
        // A test that stops at a failed assertion can leave a menu open. It is dismissed while the
        // control it belongs to still exists.
        juce::PopupMenu::dismissAllActiveMenus();
        // Does nothing where the test has already closed the editor.
        editor.reset();
        MessageLoop::run (50);
    }

    // The value tree's raw values are in plain units, so this gives Hz, dB or a choice's index,
    // not the 0 to 1 a host sees.
    float plain (ParameterIndex index)
    {
        return processor.getValueTreeState().getRawParameterValue (declarationOf (index).id)->load();
    }

    // The reference is good only while the editor exists.
    juce::Component& cutoffKnob() { return editor->getMainComponent().filterComponent.knobFor (filterCutoff); }

    // Declared before the editor, which is built on it, so that it is destroyed after it.
    QuaventaAudioProcessor processor;
    std::unique_ptr<QuaventaAudioProcessorEditor> editor;
};

/** The menu's items by text, and each one's action. */
std::map<juce::String, std::function<void()>> itemsOf (const juce::PopupMenu& menu)
{
    // The actions are copied, so they can be called after the menu itself is gone. Two items with
    // the same text would share one entry, and submenus are not entered.
    std::map<juce::String, std::function<void()>> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            items[it.getItem().text] = it.getItem().action;

    return items;
}

// JUCE makes an open popup menu modal. Any other modal component would count as a menu here too.
bool aMenuIsOpen() { return juce::Component::getCurrentlyModalComponent() != nullptr; }
} // namespace

TEST (ValueEntry, ReadsWhatTheRenderToolReadsAndAnUnreadableEntryChangesNothing)
{
    struct Case
    {
        ParameterIndex parameter;
        const char* typed;
        float expected; // the plain value after Return; ignored where a message is expected
        const char* message;
    };

    // An empty message marks an entry that must be accepted. Choices are expected as their index:
    // BPF is 3 in the list ---, LPF, HPF, BPF, NOTCH. Percentages stay as typed, so 75% is 75 and
    // not 0.75.
    const Case cases[] = {
        { filterCutoff, "1500", 1500.0f, "" },
        { filterCutoff, "1500 Hz", 1500.0f, "" },
        { filterCutoff, "20hz", 20.0f, "" },
        { amp, "-6 dB", -6.0f, "" },
        { dryWet, "75%", 75.0f, "" },
        { filterType, "BPF", 3.0f, "" },
        { lfo2Wave, "smooth random", 6.0f, "" },
        { lfo3Sync, "on", 1.0f, "" },
        { bufferSyncedSize, "1/8", 8.0f, "" },
        { filterCutoff, "abc", 0.0f, "\"abc\" is not a value of Filter Cutoff: give a number in Hz." },
        { filterCutoff, "30000", 0.0f, "Value 30000 is out of range for Filter Cutoff: it takes 20 to 11000 Hz." },
        { filterType, "BANDPASS", 0.0f, "\"BANDPASS\" is not a value of Filter Type: give one of ---, LPF, HPF, BPF, NOTCH." },
        { lfo1Sync, "maybe", 0.0f, "\"maybe\" is not a value of LFO1 Sync: give on or off." },
    };

    EditorOnDesktop scene;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (declarationOf (c.parameter).id) + " <- " + c.typed);
        // Read anew for each case because the cases share one scene: when "abc" is typed, the
        // cutoff is still the 20 Hz that an earlier case entered.
        const auto before = scene.plain (c.parameter);
        scene.editor->openValueEntry (scene.cutoffKnob(), c.parameter);
        auto* entry = scene.editor->getValueEntry();
        ASSERT_NE (entry, nullptr);
        entry->getField().setText (c.typed);
        entry->submit();

        // Judged before the message loop runs: there, a window of another test program on the
        // same display may take the keyboard, and the entry rightly closes when it loses it.
        if (juce::String (c.message).isNotEmpty())
        {
            EXPECT_TRUE (entry->isVisible()) << "the entry closed on an unreadable value";
            EXPECT_EQ (entry->getMessage(), c.message);
            MessageLoop::run (20);
            EXPECT_EQ (scene.plain (c.parameter), before);
        }
        else
        {
            // Submitting hides the entry at once, but it is deleted from the message loop. After
            // the next line the pointer must not be used again, so the editor is asked instead.
            EXPECT_FALSE (entry->isVisible()) << "the entry stayed open";
            MessageLoop::run (20);
            EXPECT_EQ (scene.plain (c.parameter), c.expected);
            EXPECT_EQ (scene.editor->getValueEntry(), nullptr) << "the closed entry was not deleted";
        }
    }
}

TEST (ValueEntry, StartsWithTheCurrentTextAndEscapeClosesItUnchanged)
{
    EditorOnDesktop scene;
    // The range is skewed, so 0.5 is not its middle: 20 + 10980 x 0.5 squared gives 2765 Hz, and
    // the field should open with "2765 Hz".
    scene.processor.getValueTreeState().getParameter ("filter_cutoff")->setValueNotifyingHost (0.5f);
    const auto before = scene.plain (filterCutoff);
    scene.editor->openValueEntry (scene.cutoffKnob(), filterCutoff);
    auto* entry = scene.editor->getValueEntry();
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getField().getText(), juce::String (juce::roundToInt (before)) + " Hz");

    entry->getField().setText ("440");
    // Handed straight to the field, so the test does not depend on the window having the keyboard.
    // The 440 is typed but never submitted.
    entry->getField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    MessageLoop::run (20);
    EXPECT_EQ (scene.editor->getValueEntry(), nullptr);
    EXPECT_EQ (scene.plain (filterCutoff), before);
}

TEST (ParameterMenu, OffersResetAndValueEntryWhichActOnTheControlsParameter)
{
    EditorOnDesktop scene;
    auto items = itemsOf (ParameterContextMenu::build (scene.cutoffKnob(), scene.processor, filterCutoff));
    ASSERT_EQ (items.size(), 2u) << "JUCE's hosting offers no items of its own, so only Quaventa's";
    ASSERT_EQ (items.count ("Reset to Default"), 1u);
    ASSERT_EQ (items.count ("Enter Value..."), 1u);

    // 20 + 10980 x 0.2 squared is 459 Hz after rounding to the 1 Hz step, far enough from the
    // default of 11000 for a reset without effect to show.
    scene.processor.getValueTreeState().getParameter ("filter_cutoff")->setValueNotifyingHost (0.2f);
    items["Reset to Default"]();
    EXPECT_EQ (scene.plain (filterCutoff), 11000.0f);

    items["Enter Value..."]();
    ASSERT_NE (scene.editor->getValueEntry(), nullptr);
    EXPECT_TRUE (scene.editor->getValueEntry()->getField().hasKeyboardFocus (false));
}

TEST (ParameterMenu, AnItemChosenAfterTheEditorClosedDoesNothing)
{
    EditorOnDesktop scene;
    // These copied actions outlive the knob and the editor they were built for, so they have to
    // find out for themselves that both are gone.
    auto items = itemsOf (ParameterContextMenu::build (scene.cutoffKnob(), scene.processor, filterCutoff));
    scene.processor.getValueTreeState().getParameter ("filter_cutoff")->setValueNotifyingHost (0.2f);
    // Away from the default, so that a reset which still reached the living processor would change
    // it.
    const auto before = scene.plain (filterCutoff);
    scene.editor.reset();

    items["Reset to Default"]();
    items["Enter Value..."]();
    EXPECT_EQ (scene.plain (filterCutoff), before);
}

TEST (ParameterMenu, MenusAndTheValueEntryCloseWhenTheEditorIsHiddenMovedOrClosed)
{
    struct Case
    {
        const char* what;
        std::function<void (EditorOnDesktop&, juce::Component& otherParent)> hostAction;
    };

    const Case cases[] = {
        { "hidden", [] (EditorOnDesktop& scene, juce::Component&)
          { scene.editor->setVisible (false); } },
        { "moved into another window", [] (EditorOnDesktop& scene, juce::Component& otherParent)
          { otherParent.addAndMakeVisible (*scene.editor); } },
        { "closed", [] (EditorOnDesktop& scene, juce::Component&)
          { scene.editor.reset(); } },
    };

    for (const auto& c : cases)
    {
        for (const auto valueEntry : { false, true })
        {
            SCOPED_TRACE (juce::String (c.what) + (valueEntry ? ", value entry" : ", menu"));
            EditorOnDesktop scene;
            // Never put on the desktop itself, so an editor moved into it leaves the screen.
            juce::Component otherParent;

            if (valueEntry)
                scene.editor->openValueEntry (scene.cutoffKnob(), filterCutoff);
            else
                ParameterContextMenu::show (scene.cutoffKnob(), scene.processor, filterCutoff);

            // Other test programs share the display, so the window system may take a moment.
            ASSERT_TRUE (MessageLoop::waitFor ([&]
                                               { return valueEntry ? scene.editor->getValueEntry() != nullptr : aMenuIsOpen(); }));

            c.hostAction (scene, otherParent);
            MessageLoop::run (50);
            EXPECT_FALSE (aMenuIsOpen());

            // After the "closed" case there is no editor left to ask.
            if (scene.editor != nullptr)
                EXPECT_EQ (scene.editor->getValueEntry(), nullptr);

            // The other parent is declared after the scene and destroyed before it, so the editor
            // is taken out first.
            if (scene.editor != nullptr && scene.editor->getParentComponent() == &otherParent)
                otherParent.removeChildComponent (scene.editor.get());
        }
    }
}
