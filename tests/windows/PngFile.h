#pragma once

#include <juce_graphics/juce_graphics.h>

/** Writes an image as an 8-bit RGB PNG file with zlib alone: the Windows build of JUCE has no
    PNG writer (Debian ships no libpng for MinGW). */
namespace PngFile
{
bool write (const juce::Image& image, const juce::File& file);
}
