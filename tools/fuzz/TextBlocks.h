#pragma once

#include <juce_core/juce_core.h>

/** The text in UTF-16, encoded here by hand: surrogate pairs beyond the 16-bit plane. */
inline juce::MemoryBlock utf16Text (const juce::String& text, bool bigEndian, bool withMark = true)
{
    juce::MemoryOutputStream bytes;
    const auto write = [&] (juce::uint32 unit)
    {
        const auto value = static_cast<short> (unit);
        bigEndian ? bytes.writeShortBigEndian (value) : bytes.writeShort (value);
    };

    if (withMark)
        write (0xfeff);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = static_cast<juce::uint32> (p.getAndAdvance());

        if (c < 0x10000)
        {
            write (c);
        }
        else
        {
            write (0xd800 + ((c - 0x10000) >> 10));
            write (0xdc00 + ((c - 0x10000) & 0x3ff));
        }
    }

    return bytes.getMemoryBlock();
}

/** A JUCE state block ("VC2!", length, text, terminator) around the bytes as they are, so tests and
    seeds can hand the plug-in text that is not valid XML or not even valid UTF-8. */
inline juce::MemoryBlock rawStateBlock (const char* text, size_t length)
{
    juce::MemoryOutputStream block;
    block.write ("VC2!", 4);
    block.writeInt (static_cast<int> (length));
    block.write (text, length);
    block.writeByte (0);
    return block.getMemoryBlock();
}

inline juce::MemoryBlock rawStateBlock (const juce::String& text) { return rawStateBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); }
