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

void HostedEditorWindow::click (juce::Point<float> designPoint)
{
    const auto point = toScreen (designPoint);
    SetCursorPos (point.x, point.y);
    MessageLoop::run (50);

    INPUT inputs[2] {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput (2, inputs, sizeof (INPUT));
    MessageLoop::run (50);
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
