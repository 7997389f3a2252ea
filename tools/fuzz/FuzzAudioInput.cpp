// Audio files of arbitrary bytes, read as the render tool reads its input: opened through its
// readers (WAV, AIFF, FLAC, whichever recognises the bytes) and read in blocks to the end.
#include "../../tests/TestHome.h"
#include "../render/AudioFiles.h"
#include "../render/RenderError.h"

namespace
{
// A header may promise hours of audio; the first blocks show how the reader handles it.
constexpr juce::int64 mostSamplesRead = 1 << 16;
constexpr int blockSize = 512;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto home = TestHome::create();
    static const auto file = home.getChildFile ("input.audio");
    static quaventa::render::AudioFiles files;
    static juce::AudioBuffer<float> buffer (2, blockSize);

    file.replaceWithData (data, size);

    try
    {
        const auto reader = files.openInput (file);
        const auto end = std::min (reader->lengthInSamples, mostSamplesRead);

        for (juce::int64 position = 0; position < end; position += blockSize)
            reader->read (buffer.getArrayOfWritePointers(), 2, position, static_cast<int> (std::min<juce::int64> (blockSize, end - position)));
    }
    catch (const quaventa::render::RenderError&)
    {
    }

    return 0;
}
