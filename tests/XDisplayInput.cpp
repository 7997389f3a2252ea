#include "XDisplayInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <memory>

namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

DisplayConnection openDisplay() { return DisplayConnection (XOpenDisplay (nullptr)); }

int reportProtocolError (Display*, XErrorEvent*) { return 0; }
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
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    XTestFakeMotionEvent (display.get(), -1, screenX, screenY, CurrentTime);
    XTestFakeButtonEvent (display.get(), 1, True, CurrentTime);
    XTestFakeButtonEvent (display.get(), 1, False, CurrentTime);
    XSync (display.get(), False);
    return true;
}

bool moveTo (int screenX, int screenY)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    XTestFakeMotionEvent (display.get(), -1, screenX, screenY, CurrentTime);
    XSync (display.get(), False);
    return true;
}

bool rightClick (int screenX, int screenY)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    XTestFakeMotionEvent (display.get(), -1, screenX, screenY, CurrentTime);
    XTestFakeButtonEvent (display.get(), 3, True, CurrentTime);
    XTestFakeButtonEvent (display.get(), 3, False, CurrentTime);
    XSync (display.get(), False);
    return true;
}

bool setLeftButton (bool down)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    XTestFakeButtonEvent (display.get(), 1, down ? True : False, CurrentTime);
    XSync (display.get(), False);
    return true;
}

bool setModifier (Modifier modifier, bool down)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    const auto key = XKeysymToKeycode (display.get(), modifier == Modifier::shift ? XK_Shift_L : XK_Control_L);
    XTestFakeKeyEvent (display.get(), key, down ? True : False, CurrentTime);
    XSync (display.get(), False);
    return true;
}

bool scroll (int screenX, int screenY, int notches)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    // X reports a wheel's notches as presses of buttons 4 (up) and 5 (down).
    XTestFakeMotionEvent (display.get(), -1, screenX, screenY, CurrentTime);

    for (int n = 0; n < std::abs (notches); ++n)
    {
        const auto button = notches > 0 ? 4u : 5u;
        XTestFakeButtonEvent (display.get(), button, True, CurrentTime);
        XTestFakeButtonEvent (display.get(), button, False, CurrentTime);
    }

    XSync (display.get(), False);
    return true;
}

bool pressEscape()
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    const auto escape = XKeysymToKeycode (display.get(), XK_Escape);
    XTestFakeKeyEvent (display.get(), escape, True, CurrentTime);
    XTestFakeKeyEvent (display.get(), escape, False, CurrentTime);
    XSync (display.get(), False);
    return true;
}

bool typeLine (const char* text)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    const auto press = [&display] (KeySym symbol)
    {
        const auto code = XKeysymToKeycode (display.get(), symbol);
        XTestFakeKeyEvent (display.get(), code, True, CurrentTime);
        XTestFakeKeyEvent (display.get(), code, False, CurrentTime);
    };

    for (auto* c = text; *c != 0; ++c)
        press (static_cast<KeySym> (*c)); // Latin-1 key symbols are the characters themselves

    press (XK_Return);
    XSync (display.get(), False);
    return true;
}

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
