/*
 * Copies a part of a window into a bitmap whose memory can be read directly, then converts it
 * pixel by pixel into a JUCE image. The GDI objects live only for the length of the call. A null
 * window, an empty area or a failed copy gives an invalid image.
 */
#include "ScreenCapture.h"

#include <windows.h>

namespace ScreenCapture
{
// The area is counted from the corner of the window's client area, since the device context is
// taken without the window's frame.
juce::Image capture (void* windowHandle, juce::Rectangle<int> areaInWindow)
{
    const auto width = areaInWindow.getWidth();
    const auto height = areaInWindow.getHeight();
    auto* window = static_cast<HWND> (windowHandle);

    if (window == nullptr || width <= 0 || height <= 0)
        return {};

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    // At 4 bytes per pixel the rows need no padding, which the index calculation below relies on.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    // Without clipping the children away: the plug-in draws in a child window of the host's.
    auto* windowContext = GetDCEx (window, nullptr, DCX_CACHE);
    auto* memory = CreateCompatibleDC (windowContext);
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (windowContext, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image image;

    if (bitmap != nullptr && bits != nullptr)
    {
        // The earlier object is kept so that it can be put back: a bitmap must not be deleted
        // while it is selected into a context.
        auto* previous = SelectObject (memory, bitmap);

        if (BitBlt (memory, 0, 0, width, height, windowContext, areaInWindow.getX(), areaInWindow.getY(), SRCCOPY))
        {
            // GDI may queue its drawing, so the copy has to be finished before the bits are read
            // directly.
            GdiFlush();
            image = juce::Image (juce::Image::RGB, width, height, false);
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            const auto* source = static_cast<const juce::uint8*> (bits);

            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    // GDI stores blue, green, red and an unused byte. With a width of 720, the
                    // pixel at x 1, y 2 starts at byte (2 x 720 + 1) x 4 = 5764.
                    const auto* bgr = source + (static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)) * 4;
                    pixels.setPixelColour (x, y, juce::Colour (bgr[2], bgr[1], bgr[0]));
                }
        }

        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }

    DeleteDC (memory);
    ReleaseDC (window, windowContext);
    return image;
}
} // namespace ScreenCapture
