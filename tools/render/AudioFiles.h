#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <optional>

namespace quaventa::render
{
/** Reading and writing WAV, FLAC and AIFF files through JUCE's audio formats. */
class AudioFiles
{
public:
    AudioFiles();

    /** Throws RenderError if the file is missing, not audio in a supported format, or a WAV or
        AIFF file that holds less than its header promises. */
    std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file);

    /** The format the file's extension names; throws RenderError for other extensions. */
    juce::AudioFormat& outputFormatFor (const juce::File& file);

    /** The requested bit depth, or the format's best one (32-bit float for WAV); throws
        RenderError if the format cannot store the requested depth. */
    static int bitDepthFor (juce::AudioFormat& format, std::optional<int> requested);

    /** Throws RenderError, naming shownAs and the reason, if the writer cannot be created. The
        file may be a temporary one that the user would not recognise. */
    static std::unique_ptr<juce::AudioFormatWriter> createWriter (juce::AudioFormat& format, const juce::File& file,
                                                                  double sampleRate, int bitDepth, const juce::File& shownAs);

private:
    juce::AudioFormatManager manager;
};
} // namespace quaventa::render
