#pragma once

/** The user's mouse and keyboard on the X display the tests run on, through the XTEST extension,
    so that events reach whichever program owns the window under the pointer: a hosted plug-in's
    editor gets them from the X server exactly as it would in a DAW. Kept free of JUCE's headers,
    which clash with Xlib's. */
namespace XDisplayInput
{
/** Sets Xlib up as a host does before it opens any window: threads enabled, and protocol errors
    (such as asking for a window manager's property where no window manager runs, as on a virtual
    display) reported instead of ending the process. JUCE does this itself only in its own apps. */
void setUpLikeAHost();

/** Moves the pointer to a screen point and clicks the left button there; false without a display. */
bool click (int screenX, int screenY);

/** Moves the pointer to a screen point without pressing. */
bool moveTo (int screenX, int screenY);

/** Moves the pointer to a screen point and clicks the right button there. */
bool rightClick (int screenX, int screenY);

/** Presses or releases the left button where the pointer is, for drags made of moveTo steps. */
bool setLeftButton (bool down);

/** Presses or releases a modifier key: Shift or Control. */
enum class Modifier
{
    shift,
    control
};
bool setModifier (Modifier, bool down);

/** Turns the wheel by whole notches at a screen point: up for positive counts. */
bool scroll (int screenX, int screenY, int notches);

/** Presses and releases the Escape key. */
bool pressEscape();

/** Types lower-case letters and digits, then presses Return. */
bool typeLine (const char* text);

/** The screen bounds of the window mapped last among the top-level windows; false if none. */
bool newestWindowBounds (int& x, int& y, int& width, int& height);

/** How many windows are mapped on the screen: a menu that opens adds one. */
int countViewableWindows();
} // namespace XDisplayInput
