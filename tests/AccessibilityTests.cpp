/*
 * Opens the plug-in's editor on the desktop around a real processor and inspects the accessibility
 * handlers JUCE builds for it. AccessibleEditor owns both objects, and collect() flattens the
 * handler tree into a map from title to Element, which the first test compares with a full table
 * of expected controls. The second test looks up single handlers with find(), invokes their
 * actions and reads the parameters back, then changes the processor and waits for the handlers to
 * follow. Changes made from the processor's side need the message loop to run before they can be
 * seen, hence the waitFor() calls.
 */
#include "../editor/QuaventaAudioProcessorEditor.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "MessageLoop.h"
#include "ParameterAccess.h"
#include <gtest/gtest.h>
#include <map>

using namespace quaventa;

// What a screen reader finds in the editor: every control named after its parameter or its
// command, sliders reading their parameter's text with its unit, toggles their state, the icon
// selectors their choice, and nothing for the logos and panel titles.

namespace
{
// What is compared for one control. The title is left out because it is the key of the maps that
// hold these.
struct Element
{
    juce::String role, value, actions;

    bool operator== (const Element& other) const
    {
        return role == other.role && value == other.value && actions == other.actions;
    }
};

// Lets GoogleTest print an Element in a failure, for example {button, "Off", press toggle}. It is
// found through Element's own namespace, so the two must stay together.
std::ostream& operator<< (std::ostream& stream, const Element& element)
{
    return stream << "{" << element.role << ", \"" << element.value << "\", " << element.actions << "}";
}

// Folds JUCE's roles into the few words the expected table uses. Labels and static text count as
// one, and so do groups and components with no role set, which lets collect() skip untitled
// holders of either kind.
juce::String roleName (juce::AccessibilityRole role)
{
    switch (role)
    {
        case juce::AccessibilityRole::slider:
            return "slider";
        case juce::AccessibilityRole::button:
            return "button";
        case juce::AccessibilityRole::toggleButton:
            return "toggle";
        case juce::AccessibilityRole::label:
        case juce::AccessibilityRole::staticText:
            return "text";
        case juce::AccessibilityRole::image:
            return "image";
        case juce::AccessibilityRole::group:
        case juce::AccessibilityRole::unspecified:
            return "group";
        // Any further role still gets a non-empty name other than "group", so collect() records it
        // and the first test reports it as unexpected.
        default:
            return "other";
    }
}

// The order of the list below fixes the order of the words, so a control with both actions always
// reads "press toggle". Actions outside the list, such as focus, are ignored, and a handler with
// none of the three gives an empty string.
juce::String actionsOf (const juce::AccessibilityHandler& handler)
{
    juce::StringArray names;

    for (const auto& [type, name] : { std::pair { juce::AccessibilityActionType::press, "press" },
                                      std::pair { juce::AccessibilityActionType::toggle, "toggle" },
                                      std::pair { juce::AccessibilityActionType::showMenu, "menu" } })
        if (handler.getActions().contains (type))
            names.add (name);

    return names.joinIntoString (" ");
}

/** Every element of the tree below the handler that a screen reader announces, by title; groups
    without a title only hold others. */
void collect (const juce::AccessibilityHandler& handler, std::map<juce::String, Element>& found, juce::StringArray& untitled)
{
    for (auto* child : handler.getChildren())
    {
        const auto role = roleName (child->getRole());
        const auto title = child->getTitle();

        if (role != "group" || title.isNotEmpty())
        {
            // A handler without a value interface reads as an empty value, as the "Init" button
            // does in the expected table.
            auto* value = child->getValueInterface();
            const Element element { role, value != nullptr ? value->getCurrentValueAsString() : juce::String(), actionsOf (*child) };

            // Without a title there is no key for the map, so the role and value identify the
            // element in the failure message, for example: button "Off".
            if (title.isEmpty())
                untitled.add (role + " \"" + element.value + "\"");
            else
                found[title] = element;
        }

        // Descends whether or not the child was recorded, since controls may sit inside untitled
        // groups.
        collect (*child, found, untitled);
    }
}

struct AccessibleEditor
{
    AccessibleEditor()
    {
        // JUCE builds the tree only for components in a window, as a host's editor is.
        editor = std::make_unique<QuaventaAudioProcessorEditor> (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
        MessageLoop::run (20);
    }

    // Takes the window down while the editor and the processor still exist; the members are
    // destroyed after this body.
    ~AccessibleEditor() { editor->removeFromDesktop(); }

    // Takes a fresh snapshot of the tree and refills untitled as a side effect, so untitled is
    // only meaningful after this call. Without a root handler both come back empty.
    std::map<juce::String, Element> elements()
    {
        std::map<juce::String, Element> found;
        untitled.clear();

        if (auto* root = editor->getAccessibilityHandler())
            collect (*root, found, untitled);

        return found;
    }

    // Depth-first search below the root for the first handler with exactly this title, or null.
    // The handler belongs to its component, so callers must not delete it or keep it beyond the
    // editor.
    juce::AccessibilityHandler* find (const juce::String& title)
    {
        // A std::function, because the lambda has to call itself by name.
        std::function<juce::AccessibilityHandler*(juce::AccessibilityHandler&)> search = [&] (juce::AccessibilityHandler& handler) -> juce::AccessibilityHandler*
        {
            for (auto* child : handler.getChildren())
            {
                if (child->getTitle() == title)
                    return child;

                if (auto* found = search (*child))
                    return found;
            }

            return nullptr;
        };

        auto* root = editor->getAccessibilityHandler();
        return root != nullptr ? search (*root) : nullptr;
    }

    // Declared before the editor, which is built on it: members are destroyed in reverse order, so
    // the editor goes first.
    QuaventaAudioProcessor processor;
    std::unique_ptr<QuaventaAudioProcessorEditor> editor;
    juce::StringArray untitled;
};
} // namespace

// Compares in both directions, so a missing control, a changed one and an extra one each fail.
// These checks do not stop the test, and one run lists every difference.
TEST (Accessibility, EveryControlHasItsNameValueAndActions)
{
    AccessibleEditor scene;
    ASSERT_NE (scene.editor->getAccessibilityHandler(), nullptr);

    // At the defaults, with every LFO free-running and the slice and delay time in ms (so the
    // synced-rate and note-value knobs are hidden).
    const std::map<juce::String, Element> expected {
        { "Buffer Size", { "slider", "60 ms", "" } },
        { "Buffer Repeats", { "slider", "4", "" } },
        { "Buffer Speed Ratio", { "slider", "1.000", "" } },
        { "Buffer Size Mod", { "slider", "0.0 %", "" } },
        { "Buffer Repeats Mod", { "slider", "0.0 %", "" } },
        { "Buffer Speed Ratio Mod", { "slider", "0.0 %", "" } },
        { "Buffer Sync", { "button", "Off", "press toggle" } },
        { "LFO1 Rate", { "slider", "1.000 Hz", "" } },
        { "LFO1 Sync", { "button", "Off", "press toggle" } },
        { "LFO1 Wave", { "button", "SINE", "press" } },
        { "Filter Type", { "button", "---", "press" } },
        { "Filter Cutoff", { "slider", "11000 Hz", "" } },
        { "Filter Resonance", { "slider", "0.0 %", "" } },
        { "Filter Cutoff Mod", { "slider", "0.0 %", "" } },
        { "LFO2 Rate", { "slider", "1.000 Hz", "" } },
        { "LFO2 Sync", { "button", "Off", "press toggle" } },
        { "LFO2 Wave", { "button", "SINE", "press" } },
        { "Delay Time", { "slider", "70 ms", "" } },
        { "Delay Feed", { "slider", "40.0 %", "" } },
        { "Delay Mix", { "slider", "50.0 %", "" } },
        { "Delay Time Mod", { "slider", "0.0 %", "" } },
        { "Delay Sync", { "button", "Off", "press toggle" } },
        { "LFO3 Rate", { "slider", "1.000 Hz", "" } },
        { "LFO3 Sync", { "button", "Off", "press toggle" } },
        { "LFO3 Wave", { "button", "SINE", "press" } },
        { "Amp", { "slider", "0.000 dB", "" } },
        { "Dry/Wet", { "slider", "50.0 %", "" } },
        { "Init", { "button", "", "press" } },
        { "Randomize", { "button", "", "press" } },
        { "Previous Preset", { "button", "", "press" } },
        { "Next Preset", { "button", "", "press" } },
        { "Configuration", { "button", "", "press" } },
    };

    const auto found = scene.elements();

    for (const auto& [title, element] : expected)
    {
        const auto match = found.find (title);

        if (match == found.end())
            ADD_FAILURE() << "no element titled \"" << title << "\"";
        else
            EXPECT_EQ (match->second, element) << title;
    }

    for (const auto& [title, element] : found)
        EXPECT_TRUE (expected.count (title) == 1) << "unexpected element \"" << title << "\" " << element;

    EXPECT_TRUE (scene.untitled.isEmpty()) << "elements without a title: " << scene.untitled.joinIntoString (", ");
}

TEST (Accessibility, ActionsMoveTheirParametersAndTheValuesFollow)
{
    AccessibleEditor scene;
    ASSERT_NE (scene.editor->getAccessibilityHandler(), nullptr);

    auto* wave = scene.find ("LFO2 Wave");
    ASSERT_NE (wave, nullptr);
    ASSERT_TRUE (wave->getActions().invoke (juce::AccessibilityActionType::press));
    // Read without running the message loop: the press must have reached the parameter by the time
    // invoke() returns. One press moves the selector one step, from SINE at 0 to SQUARE at 1.
    EXPECT_EQ (ParameterAccess::plainValue (scene.processor, quaventa::lfo2Wave), 1.0f);
    EXPECT_EQ (wave->getValueInterface()->getCurrentValueAsString(), "SQUARE");

    auto* sync = scene.find ("LFO3 Sync");
    ASSERT_NE (sync, nullptr);
    ASSERT_TRUE (sync->getActions().invoke (juce::AccessibilityActionType::toggle));
    EXPECT_EQ (ParameterAccess::plainValue (scene.processor, quaventa::lfo3Sync), 1.0f);
    EXPECT_EQ (sync->getValueInterface()->getCurrentValueAsString(), "On");

    // With the LFO synced, its synced-rate knob is the one shown, reading the note value.
    ASSERT_TRUE (MessageLoop::waitFor ([&]
                                       { return scene.find ("LFO3 Synced Rate") != nullptr; }));
    EXPECT_EQ (scene.find ("LFO3 Synced Rate")->getValueInterface()->getCurrentValueAsString(), "8 BARS");
    // The two rate knobs replace each other: the free-running one, present at the defaults, must
    // have left the tree.
    EXPECT_EQ (scene.find ("LFO3 Rate"), nullptr);

    auto* cutoff = scene.find ("Filter Cutoff");
    ASSERT_NE (cutoff, nullptr);
    // setValueNotifyingHost() takes a value from 0 to 1, so the 2765 Hz go through the parameter's
    // own range first.
    scene.processor.getValueTreeState().getParameter ("filter_cutoff")->setValueNotifyingHost (scene.processor.getValueTreeState().getParameter ("filter_cutoff")->convertTo0to1 (2765.0f));
    ASSERT_TRUE (MessageLoop::waitFor ([&]
                                       { return cutoff->getValueInterface()->getCurrentValueAsString() == "2765 Hz"; }))
        << cutoff->getValueInterface()->getCurrentValueAsString();

    // Found by its title at the defaults. The handler is kept because the title itself changes
    // below, after which a search for "Init" would no longer find it.
    auto* preset = scene.find ("Init");
    ASSERT_NE (preset, nullptr);
    scene.processor.setPresetName ("Night Drive");
    EXPECT_TRUE (MessageLoop::waitFor ([&]
                                       { return preset->getTitle() == "Night Drive"; }))
        << "the preset button reads as the current preset";
}
