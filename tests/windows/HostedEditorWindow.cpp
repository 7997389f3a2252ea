#include "HostedEditorWindow.h"

#include "../MessageLoop.h"
#include "ScreenCapture.h"
#include <windows.h>

namespace
{
/** Where the window opens: clear of the screen's edges, so every click lands inside it. */
const juce::Point<int> windowPosition { 40, 40 };
} // namespace

/** The host's window: it follows the size the plug-in's view settles on. */
class HostedEditorWindow::Frame : public juce::Component
{
public:
    explicit Frame (juce::Component& content)
    {
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child != nullptr)
            setSize (child->getWidth(), child->getHeight());
    }
};

HostedEditorWindow::HostedEditorWindow (juce::AudioPluginInstance& plugin)
    : hostedEditor (plugin.createEditorIfNeeded())
{
    if (hostedEditor == nullptr)
        return;

    frame = std::make_unique<Frame> (*hostedEditor);
    frame->setTopLeftPosition (windowPosition);
    frame->addToDesktop (0);
    // Showing the window is what attaches the plug-in's view to it.
    frame->setVisible (true);
    frame->toFront (true);
    MessageLoop::run (500);
}

HostedEditorWindow::~HostedEditorWindow()
{
    if (frame != nullptr)
        frame->removeFromDesktop();

    frame.reset();
    hostedEditor.reset();
    MessageLoop::run (200);
}

void HostedEditorWindow::resizeTo (int width, int height)
{
    hostedEditor->setSize (width, height);
    MessageLoop::run (300);
}

juce::Point<int> HostedEditorWindow::toScreen (juce::Point<float> designPoint) const
{
    const auto scale = static_cast<float> (hostedEditor->getWidth()) / designWidth;
    return hostedEditor->getScreenPosition() + (designPoint * scale).roundToInt();
}

namespace
{
void pressAndRelease (juce::Point<int> screenPoint, DWORD down, DWORD up)
{
    SetCursorPos (screenPoint.x, screenPoint.y);
    MessageLoop::run (50);

    INPUT inputs[2] {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = down;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = up;
    SendInput (2, inputs, sizeof (INPUT));
    MessageLoop::run (50);
}

INPUT keyEvent (WORD virtualKey, DWORD flags)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = flags;
    return input;
}
} // namespace

void HostedEditorWindow::click (juce::Point<float> designPoint)
{
    pressAndRelease (toScreen (designPoint), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

void HostedEditorWindow::rightClick (juce::Point<float> designPoint)
{
    pressAndRelease (toScreen (designPoint), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

void HostedEditorWindow::moveTo (juce::Point<int> screenPoint) { SetCursorPos (screenPoint.x, screenPoint.y); }

void HostedEditorWindow::clickOnScreen (juce::Point<int> screenPoint)
{
    pressAndRelease (screenPoint, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

void HostedEditorWindow::type (const juce::String& text)
{
    for (const auto character : text)
    {
        // Each as the key a keyboard sends for it: digits and capitals are their own virtual keys.
        const auto key = static_cast<WORD> (character == '\n' ? VK_RETURN : juce::CharacterFunctions::toUpperCase (character));
        INPUT inputs[2] { keyEvent (key, 0), keyEvent (key, KEYEVENTF_KEYUP) };
        SendInput (2, inputs, sizeof (INPUT));
        MessageLoop::run (50);
    }
}

juce::Rectangle<int> HostedEditorWindow::topmostWindowBounds()
{
    struct Search
    {
        DWORD process;
        HWND found;
    } search { GetCurrentProcessId(), nullptr };

    // Windows lists top-level windows from the top of the stack down.
    EnumWindows ([] (HWND window, LPARAM data) -> BOOL
                 {
                     auto& searching = *reinterpret_cast<Search*> (data);
                     DWORD owner = 0;
                     GetWindowThreadProcessId (window, &owner);

                     // Menus cast their shadows as windows of their own that let clicks through.
                     const auto ignoresClicks = (GetWindowLongW (window, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0;

                     if (owner != searching.process || ! IsWindowVisible (window) || ignoresClicks)
                         return TRUE;

                     searching.found = window;
                     return FALSE; },
                 reinterpret_cast<LPARAM> (&search));

    RECT bounds {};

    if (search.found == nullptr || ! GetWindowRect (search.found, &bounds))
        return {};

    return { bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top };
}

juce::Image HostedEditorWindow::capture()
{
    auto* peer = frame->getPeer();

    if (peer == nullptr)
        return {};

    // JUCE 7 paces its repaints by DXGI's vertical blank, which Wine on a virtual display does not
    // deliver dependably; asking Windows to redraw makes the window paint what it shows now, as
    // uncovering it would.
    auto* window = static_cast<HWND> (peer->getNativeHandle());
    RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MessageLoop::run (100);
    return ScreenCapture::capture (window, hostedEditor->getBounds());
}

int HostedEditorWindow::countVisibleWindows()
{
    struct Count
    {
        DWORD process;
        int windows;
    } count { GetCurrentProcessId(), 0 };

    EnumWindows ([] (HWND window, LPARAM data) -> BOOL
                 {
                     auto& counted = *reinterpret_cast<Count*> (data);
                     DWORD owner = 0;
                     GetWindowThreadProcessId (window, &owner);

                     if (owner == counted.process && IsWindowVisible (window))
                         ++counted.windows;

                     return TRUE; },
                 reinterpret_cast<LPARAM> (&count));
    return count.windows;
}

void HostedEditorWindow::pressEscapeAndClickAway()
{
    INPUT inputs[4] {};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = VK_ESCAPE;
    inputs[1].type = INPUT_KEYBOARD;
    inputs[1].ki.wVk = VK_ESCAPE;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    inputs[2].type = INPUT_MOUSE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[3].type = INPUT_MOUSE;
    inputs[3].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SetCursorPos (1800, 1000);
    SendInput (4, inputs, sizeof (INPUT));
}
