#include "AudioFiles.h"

#include "RenderError.h"
#include "ShortReadWatch.h"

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

    /** True when the frame at the position can be read whole from the file. */
    bool holdsFrame (juce::AudioFormatReader& reader, ShortReadWatch& watch, juce::int64 position)
    {
        int sample = 0;
        int* channel[] = { &sample };
        watch.forget();
        reader.read (channel, 1, position, 1, false);
        return ! watch.sawShortRead();
    }

    /** How many of the frames the header promises the file holds. WAV and AIFF frames lie one
        after another, so the first frame missing is found by halving. */
    juce::int64 framesPresent (juce::AudioFormatReader& reader, ShortReadWatch& watch)
    {
        if (reader.lengthInSamples <= 0 || holdsFrame (reader, watch, reader.lengthInSamples - 1))
            return reader.lengthInSamples;

        juce::int64 low = 0, high = reader.lengthInSamples - 1;

        while (low < high)
        {
            const auto middle = low + (high - low) / 2;

            if (holdsFrame (reader, watch, middle))
                low = middle + 1;
            else
                high = middle;
        }

        return low;
    }

    juce::String durationOf (juce::int64 frames, double sampleRate)
    {
        return juce::String (frames) + " samples (" + juce::String (static_cast<double> (frames) / sampleRate, 3) + " s)";
    }

    /** A reader pads a file that ends early with silence; a render of it would be wrong unheard. */
    void refuseIfCutShort (juce::AudioFormatReader& reader, ShortReadWatch& watch, const juce::File& file)
    {
        // FLAC frames are compressed and read in blocks, so a short read tells nothing there.
        if (reader.getFormatName() != juce::WavAudioFormat().getFormatName()
            && reader.getFormatName() != juce::AiffAudioFormat().getFormatName())
            return;

        const auto present = framesPresent (reader, watch);

        if (present < reader.lengthInSamples)
            throw RenderError (file.getFullPathName() + " ends early: its header promises " + durationOf (reader.lengthInSamples, reader.sampleRate)
                               + " but the file holds " + durationOf (present, reader.sampleRate) + ", so "
                               + durationOf (reader.lengthInSamples - present, reader.sampleRate)
                               + " are missing. Is it still being written, or was the copy cut off?");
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

    auto stream = file.createInputStream();

    if (stream == nullptr)
        throw RenderError ("Cannot open " + file.getFullPathName() + ": " + juce::FileInputStream (file).getStatus().getErrorMessage());

    auto watched = std::make_unique<ShortReadWatch> (std::move (stream));
    auto& watch = *watched;
    std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (std::move (watched)));

    if (reader == nullptr)
        throw RenderError ("Cannot read " + file.getFullPathName() + " as audio: give a WAV, FLAC or AIFF file.");

    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw RenderError ("The input has " + juce::String (reader->numChannels) + " channels; Quaventa takes mono or stereo.");

    // JUCE's WAV and AIFF readers never finish reading a frame larger than their 5,760-byte buffer.
    if (reader->bitsPerSample < 1 || reader->bitsPerSample > 64)
        throw RenderError ("Cannot read " + file.getFullPathName() + " as audio: its header gives "
                           + juce::String (reader->bitsPerSample) + " bits per sample.");

    refuseIfCutShort (*reader, watch, file);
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
                                                                   double sampleRate, int bitDepth, const juce::File& shownAs)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (stream->failedToOpen())
        throw RenderError ("Cannot write " + shownAs.getFullPathName() + ": " + stream->getStatus().getErrorMessage().toLowerCase() + ".");

    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate, 2, bitDepth, {}, 0));

    if (writer == nullptr)
        throw RenderError ("Cannot write " + format.getFormatName() + " at " + juce::String (sampleRate) + " Hz and "
                           + juce::String (bitDepth) + " bits.");

    stream.release(); // the writer owns the stream now
    return writer;
}
} // namespace quaventa::render
