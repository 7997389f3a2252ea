#include "StateXml.h"

#include <optional>
#include <vector>

namespace quaventa
{
namespace
{
    /** Where the one processing instruction JUCE's parser takes may stand: first, after blanks. */
    int leadingInstructionEnd (const juce::String& text)
    {
        const auto first = text.indexOf ("<?");
        return first >= 0 && text.substring (0, first).trim().isEmpty() ? first + 2 : 0;
    }

    /** JUCE's parser loops for ever on a processing instruction inside an element, and state never
        has one: only a leading XML declaration is accepted. */
    bool hasOnlyALeadingDeclaration (const juce::String& text)
    {
        return text.indexOf (leadingInstructionEnd (text), "<?") < 0;
    }

    /** Turns every "<?" after the leading one into " ?". In a comment, where editors and people
        write anything, that changes nothing; elsewhere it makes a processing instruction, which
        means nothing to a preset, plain text. Context-free on purpose: no quoting or comment syntax
        can hide an instruction from it. */
    juce::String withInstructionsAsText (const juce::String& text)
    {
        const auto end = leadingInstructionEnd (text);
        return text.substring (0, end) + text.substring (end).replace ("<?", " ?");
    }

    std::optional<juce::String> decodeUtf8 (const char* text, size_t size)
    {
        const auto length = static_cast<int> (std::min (size, static_cast<size_t> (std::numeric_limits<int>::max())));

        if (text == nullptr || ! juce::CharPointer_UTF8::isValidString (text, length))
            return std::nullopt;

        return juce::String::fromUTF8 (text, length);
    }

    /** UTF-16 after its byte-order mark; none for an odd length, an unpaired surrogate or a zero,
        which no XML text holds. */
    std::optional<juce::String> decodeUtf16 (const juce::uint8* bytes, size_t size, bool bigEndian)
    {
        if (size % 2 != 0)
            return std::nullopt;

        const auto unitAt = [&] (size_t i)
        {
            const auto high = bigEndian ? bytes[2 * i] : bytes[2 * i + 1];
            const auto low = bigEndian ? bytes[2 * i + 1] : bytes[2 * i];
            return static_cast<juce::juce_wchar> ((high << 8) | low);
        };

        std::vector<juce::juce_wchar> characters;
        characters.reserve (size / 2 + 1);
        const auto numUnits = size / 2;

        for (size_t i = 0; i < numUnits; ++i)
        {
            auto c = unitAt (i);

            if (c >= 0xdc00 && c <= 0xdfff)
                return std::nullopt;

            if (c >= 0xd800 && c <= 0xdbff)
            {
                const auto next = i + 1 < numUnits ? unitAt (i + 1) : 0;

                if (next < 0xdc00 || next > 0xdfff)
                    return std::nullopt;

                c = 0x10000 + ((c - 0xd800) << 10) + (next - 0xdc00);
                ++i;
            }

            if (c == 0)
                return std::nullopt;

            characters.push_back (c);
        }

        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }

    std::optional<juce::String> decodeText (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const juce::uint8*> (data);

        if (bytes == nullptr)
            return std::nullopt;

        if (size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff)
            return decodeUtf16 (bytes + 2, size - 2, true);

        if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe)
            return decodeUtf16 (bytes + 2, size - 2, false);

        if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
            return decodeUtf8 (reinterpret_cast<const char*> (bytes + 3), size - 3);

        return decodeUtf8 (static_cast<const char*> (data), size);
    }
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText (const void* data, size_t size)
{
    const auto text = decodeUtf8 (static_cast<const char*> (data), size);

    if (! text.has_value() || ! hasOnlyALeadingDeclaration (*text))
        return nullptr;

    return juce::parseXML (*text);
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (storedLength <= 0)
        return nullptr;

    return parseXmlText (juce::addBytesToPointer (data, 8), static_cast<size_t> (std::min (sizeInBytes - 8, storedLength)));
}

std::unique_ptr<juce::XmlElement> parsePresetFile (const void* data, size_t size)
{
    const auto text = decodeText (data, size);

    if (! text.has_value())
        return nullptr;

    return juce::parseXML (withInstructionsAsText (*text));
}

std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file)
{
    juce::MemoryBlock content;
    return file.existsAsFile() && file.loadFileAsData (content) ? parsePresetFile (content.getData(), content.getSize()) : nullptr;
}
} // namespace quaventa
