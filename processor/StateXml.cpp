#include "StateXml.h"

#include <cstring>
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

    /** A multi-byte UTF-8 sequence: its length and the range of its second byte, which rules out
        overlong forms, surrogates and values past U+10FFFF. */
    struct Utf8Sequence
    {
        size_t length;
        juce::uint8 low, high;
    };

    Utf8Sequence sequenceStartedBy (juce::uint8 lead)
    {
        if (lead >= 0xc2 && lead <= 0xdf)
            return { 2, 0x80, 0xbf };

        if (lead == 0xe0)
            return { 3, 0xa0, 0xbf };

        if (lead == 0xed)
            return { 3, 0x80, 0x9f };

        if (lead >= 0xe1 && lead <= 0xef)
            return { 3, 0x80, 0xbf };

        if (lead == 0xf0)
            return { 4, 0x90, 0xbf };

        if (lead >= 0xf1 && lead <= 0xf3)
            return { 4, 0x80, 0xbf };

        if (lead == 0xf4)
            return { 4, 0x80, 0x8f };

        return { 0, 0, 0 };
    }

    /** Well-formed UTF-8 only. JUCE's own check lets overlong forms and surrogates through, and its
        strings count an overlong character by its shortest form while copying all of its bytes,
        so the next copy of such a string writes past its end. */
    bool isWellFormedUtf8 (const juce::uint8* bytes, size_t size)
    {
        for (size_t i = 0; i < size;)
        {
            if (bytes[i] < 0x80)
            {
                ++i;
                continue;
            }

            const auto sequence = sequenceStartedBy (bytes[i]);

            if (sequence.length == 0 || size - i < sequence.length || bytes[i + 1] < sequence.low || bytes[i + 1] > sequence.high)
                return false;

            for (size_t k = 2; k < sequence.length; ++k)
                if ((bytes[i + k] & 0xc0) != 0x80)
                    return false;

            i += sequence.length;
        }

        return true;
    }

    /** The text up to its first zero, as JUCE's strings end there anyway: a block may carry one
        after its text. */
    std::optional<juce::String> decodeUtf8 (const char* text, size_t size)
    {
        if (text == nullptr)
            return std::nullopt;

        const auto* end = static_cast<const char*> (std::memchr (text, 0, size));
        const auto length = std::min (end != nullptr ? static_cast<size_t> (end - text) : size,
                                      static_cast<size_t> (std::numeric_limits<int>::max()));

        if (! isWellFormedUtf8 (reinterpret_cast<const juce::uint8*> (text), length))
            return std::nullopt;

        return juce::String::fromUTF8 (text, static_cast<int> (length));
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
