#pragma once

#include <juce_graphics/juce_graphics.h>

/** The pixels a window shows, read back through GDI from the window's device context, so child
    windows (a plug-in's view inside the host's window) are included. */
namespace ScreenCapture
{
juce::Image capture (void* windowHandle, juce::Rectangle<int> areaInWindow);
}
