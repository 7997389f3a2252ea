#pragma once

#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>

/** A hosted plug-in's editor in its own borderless window on the desktop, as a DAW shows it,
    with the user's mouse and eyes: clicks go through Windows' input queue and pictures come from
    the window's pixels. Points are given in the editor's design coordinates (720 x 320). */
class HostedEditorWindow
{
public:
    static constexpr float designWidth = 720.0f;

    explicit HostedEditorWindow (juce::AudioPluginInstance& plugin);
    ~HostedEditorWindow();

    /** The host's view of the editor; null if the plug-in gave none. */
    juce::AudioProcessorEditor* editor() const noexcept { return hostedEditor.get(); }

    /** Resizes the editor as a host does when the user drags its window's corner. */
    void resizeTo (int width, int height);

    /** Presses and releases the left button at a design point. */
    void click (juce::Point<float> designPoint);

    /** Presses and releases the right button at a design point. */
    void rightClick (juce::Point<float> designPoint);

    /** Moves the mouse to a screen point, as a user resting on a menu item does. */
    static void moveTo (juce::Point<int> screenPoint);

    /** Presses and releases the left button at a screen point. */
    static void clickOnScreen (juce::Point<int> screenPoint);

    /** Types digits, letters and '\n' (Return) through the keyboard, as a user does. */
    static void type (const juce::String& text);

    /** Where the topmost visible window of this process that takes clicks is on the screen: the
        newest menu, once one opened. */
    static juce::Rectangle<int> topmostWindowBounds();

    /** What the window shows of the editor. */
    juce::Image capture();

    /** The screen point of a design point at the editor's current size. */
    juce::Point<int> toScreen (juce::Point<float> designPoint) const;

    /** How many windows of this process are visible on the desktop: a menu that opens adds one. */
    static int countVisibleWindows();

    /** Presses and releases Escape, and the left button at a screen point far from any window. */
    static void pressEscapeAndClickAway();

private:
    class Frame;

    std::unique_ptr<juce::AudioProcessorEditor> hostedEditor;
    std::unique_ptr<Frame> frame;
};
