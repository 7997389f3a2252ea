/*
 * Injects mouse and keyboard input into the X server through the XTest extension and reads back
 * the state of the top-level windows. Each input function hands its events to one helper, which
 * opens a connection, sends them, waits for the server and disconnects; the returned bool says
 * only whether a display could be opened. Pointer position and held buttons or keys live in the
 * server, so they outlast the connection: a button press, a move and a release in separate calls
 * make a drag.
 */
#include "XDisplayInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
// A unique_ptr calls its deleter only for a non-null pointer, so a failed open never reaches
// XCloseDisplay.
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

DisplayConnection openDisplay() { return DisplayConnection (XOpenDisplay (nullptr)); }

// Xlib's default handler ends the process on a protocol error. Returning instead lets the failed
// request report through its own result, as when a window vanishes between being listed and being
// queried.
int reportProtocolError (Display*, XErrorEvent*) { return 0; }

/** Opens the display, sends the events and waits until the server has them; false without a display. */
bool send (const std::function<void (Display*)>& events)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    events (display.get());
    // Flushes the buffered requests and waits until the server has processed them, before the
    // connection closes. It does not wait for the application under the pointer to react.
    XSync (display.get(), False);
    return true;
}

void typeKey (Display* display, KeySym symbol)
{
    const auto code = XKeysymToKeycode (display, symbol);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
}

void pressAndRelease (Display* display, unsigned int button, int screenX, int screenY)
{
    // Button events carry no position, so the move must come first. Screen -1 means the one the
    // pointer is on.
    XTestFakeMotionEvent (display, -1, screenX, screenY, CurrentTime);
    XTestFakeButtonEvent (display, button, True, CurrentTime);
    XTestFakeButtonEvent (display, button, False, CurrentTime);
}
} // namespace

namespace XDisplayInput
{
void setUpLikeAHost()
{
    XInitThreads();
    XSetErrorHandler (reportProtocolError);
}

bool click (int screenX, int screenY)
{
    return send ([=] (Display* display)
                 { pressAndRelease (display, 1, screenX, screenY); });
}

bool moveTo (int screenX, int screenY)
{
    return send ([=] (Display* display)
                 { XTestFakeMotionEvent (display, -1, screenX, screenY, CurrentTime); });
}

bool rightClick (int screenX, int screenY)
{
    return send ([=] (Display* display)
                 { pressAndRelease (display, 3, screenX, screenY); });
}

// Acts wherever the pointer is, so call moveTo first; a press holds until a call with false.
bool setLeftButton (bool down)
{
    return send ([=] (Display* display)
                 { XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime); });
}

bool setModifier (Modifier modifier, bool down)
{
    return send ([=] (Display* display)
                 {
                     const auto key = XKeysymToKeycode (display, modifier == Modifier::shift ? XK_Shift_L : XK_Control_L);
                     XTestFakeKeyEvent (display, key, down ? True : False, CurrentTime); });
}

bool scroll (int screenX, int screenY, int notches)
{
    // X reports a wheel's notches as presses of buttons 4 (up) and 5 (down).
    return send ([=] (Display* display)
                 {
                     // For example, -3 notches give three clicks of button 5, and 0 sends nothing.
                     for (int n = 0; n < std::abs (notches); ++n)
                         pressAndRelease (display, notches > 0 ? 4u : 5u, screenX, screenY); });
}

bool pressEscape()
{
    return send ([] (Display* display)
                 { typeKey (display, XK_Escape); });
}

bool typeLine (const char* text)
{
    return send ([text] (Display* display)
                 {
                     for (auto* c = text; *c != 0; ++c)
                         typeKey (display, static_cast<KeySym> (*c)); // Latin-1 key symbols are the characters themselves

                     typeKey (display, XK_Return); });
}

// Leaves the four outputs untouched when it returns false.
bool newestWindowBounds (int& x, int& y, int& width, int& height)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;

    if (XQueryTree (display.get(), DefaultRootWindow (display.get()), &root, &parent, &children, &numChildren) == 0)
        return false;

    // The query lists windows from the bottom of the stack; a new window opens on top.
    auto found = false;

    // Counts from numChildren down to 1 and indexes with i - 1, so the unsigned counter never
    // wraps: three children are visited as 2, 1, 0.
    for (auto i = numChildren; i > 0 && ! found; --i)
    {
        XWindowAttributes attributes;

        if (XGetWindowAttributes (display.get(), children[i - 1], &attributes) != 0 && attributes.map_state == IsViewable)
        {
            x = attributes.x;
            y = attributes.y;
            width = attributes.width;
            height = attributes.height;
            found = true;
        }
    }

    XFree (children);
    return found;
}

// A result of 0 can also mean that the display or the window query failed.
int countViewableWindows()
{
    const auto display = openDisplay();

    if (display == nullptr)
        return 0;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;

    if (XQueryTree (display.get(), DefaultRootWindow (display.get()), &root, &parent, &children, &numChildren) == 0)
        return 0;

    int viewable = 0;

    for (unsigned int i = 0; i < numChildren; ++i)
    {
        XWindowAttributes attributes;

        if (XGetWindowAttributes (display.get(), children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            ++viewable;
    }

    XFree (children);
    return viewable;
}
} // namespace XDisplayInput
