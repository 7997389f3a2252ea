/*
 * Builds the whole PNG in memory and then replaces the file with it: the image becomes rows of
 * bytes, zlib compresses them, and each part is wrapped in a chunk with its length and checksum.
 * The helpers append to growing vectors, so the order of the calls is the order of the bytes in
 * the file. Transparency is not stored. An invalid image or a failed compression returns false
 * before the file is touched.
 */
#include "PngFile.h"

#include <vector>
#include <zlib.h>

namespace PngFile
{
namespace
{
    // Highest byte first: 720 is 0x000002D0 and is appended as 00 00 02 D0. The cast keeps the low
    // 8 bits of each shifted value.
    void appendBigEndian (std::vector<juce::uint8>& bytes, juce::uint32 value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back (static_cast<juce::uint8> (value >> shift));
    }

    /** A chunk: length, type, data and the CRC of type and data. */
    void appendChunk (std::vector<juce::uint8>& png, const char* type, const std::vector<juce::uint8>& data)
    {
        // The length counts the data alone, without the type and the CRC.
        appendBigEndian (png, static_cast<juce::uint32> (data.size()));
        // Kept as an index because the inserts below may move the vector's memory and leave a
        // pointer dangling.
        const auto typeStart = png.size();
        png.insert (png.end(), type, type + 4);
        png.insert (png.end(), data.begin(), data.end());
        const auto crc = crc32 (0, png.data() + typeStart, static_cast<uInt> (png.size() - typeStart));
        appendBigEndian (png, static_cast<juce::uint32> (crc));
    }

    /** Each row as filter type 0 (none) followed by its RGB bytes. */
    std::vector<juce::uint8> scanlines (const juce::Image& image)
    {
        std::vector<juce::uint8> rows;
        // One filter byte and three colour bytes per pixel: 720 x 320 needs 320 x 2161 = 691520
        // bytes.
        rows.reserve (static_cast<size_t> (image.getHeight()) * (1 + 3 * static_cast<size_t> (image.getWidth())));
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < image.getHeight(); ++y)
        {
            rows.push_back (0);

            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto colour = pixels.getPixelColour (x, y);
                rows.insert (rows.end(), { colour.getRed(), colour.getGreen(), colour.getBlue() });
            }
        }

        return rows;
    }
} // namespace

bool write (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid())
        return false;

    std::vector<juce::uint8> header;
    appendBigEndian (header, static_cast<juce::uint32> (image.getWidth()));
    appendBigEndian (header, static_cast<juce::uint32> (image.getHeight()));
    header.insert (header.end(), { 8, 2, 0, 0, 0 }); // 8 bits, RGB, deflate, adaptive filters, no interlace

    const auto raw = scanlines (image);
    // The worst-case size for the buffer. compress2 then overwrites it with the number of bytes it
    // really wrote.
    auto compressedSize = compressBound (static_cast<uLong> (raw.size()));
    std::vector<juce::uint8> compressed (compressedSize);

    if (compress2 (compressed.data(), &compressedSize, raw.data(), static_cast<uLong> (raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;

    // Cuts off the unused end of the buffer, which would otherwise go into the IDAT chunk as stray
    // bytes after the zlib stream.
    compressed.resize (compressedSize);

    std::vector<juce::uint8> png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    appendChunk (png, "IHDR", header);
    appendChunk (png, "IDAT", compressed);
    appendChunk (png, "IEND", {});

    return file.replaceWithData (png.data(), png.size());
}
} // namespace PngFile
