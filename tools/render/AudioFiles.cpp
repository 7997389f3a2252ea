#include "AudioFiles.h"

#include "RenderError.h"

namespace quaventa::render
{
namespace
{
    /** The depths the format can write, leaving out 8 bits, which no render should be reduced to. */
    juce::Array<int> usefulDepths (juce::AudioFormat& format)
    {
        juce::Array<int> depths;

        for (auto depth : format.getPossibleBitDepths())
            if (depth >= 16)
                depths.add (depth);

        return depths;
    }

    juce::String describe (const juce::Array<int>& depths)
    {
        juce::StringArray names;

        for (auto depth : depths)
            names.add (juce::String (depth));

        return names.joinIntoString (" or ");
    }
} // namespace

AudioFiles::AudioFiles()
{
    manager.registerFormat (new juce::WavAudioFormat(), true);
    manager.registerFormat (new juce::AiffAudioFormat(), false);
    manager.registerFormat (new juce::FlacAudioFormat(), false);
}

std::unique_ptr<juce::AudioFormatReader> AudioFiles::openInput (const juce::File& file)
{
    if (! file.existsAsFile())
        throw RenderError ("Input file not found: " + file.getFullPathName());

    std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));

    if (reader == nullptr)
        throw RenderError ("Cannot read " + file.getFullPathName() + " as audio: give a WAV, FLAC or AIFF file.");

    return reader;
}

juce::AudioFormat& AudioFiles::outputFormatFor (const juce::File& file)
{
    auto* format = manager.findFormatForFileExtension (file.getFileExtension());

    if (format == nullptr)
        throw RenderError ("Cannot write \"" + file.getFileName() + "\": the output must end in .wav, .flac, .aif or .aiff.");

    return *format;
}

int AudioFiles::bitDepthFor (juce::AudioFormat& format, std::optional<int> requested)
{
    const auto depths = usefulDepths (format);

    if (! requested.has_value())
        return depths.getLast();

    if (! depths.contains (*requested))
        throw RenderError (format.getFormatName() + " output takes a bit depth of " + describe (depths) + ", not "
                           + juce::String (*requested) + ".");

    return *requested;
}

std::unique_ptr<juce::AudioFormatWriter> AudioFiles::createWriter (juce::AudioFormat& format, const juce::File& file,
                                                                   double sampleRate, int bitDepth)
{
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        throw RenderError ("Cannot write to " + file.getFullPathName());

    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate, 2, bitDepth, {}, 0));

    if (writer == nullptr)
        throw RenderError ("Cannot write " + format.getFormatName() + " at " + juce::String (sampleRate) + " Hz and "
                           + juce::String (bitDepth) + " bits.");

    stream.release(); // the writer owns the stream now
    return writer;
}
} // namespace quaventa::render
