/*
 * Renders one input through the Windows module once per Linux reference found in the data folder
 * and compares the two results sample by sample. Each reference's name leads to its settings file
 * and to the name of the new render. The Windows audio goes through a WAV file and is read back by
 * the same function as the reference. The largest differences are gathered in a report, which is
 * printed and saved next to the renders.
 */
#include "AudioComparison.h"
#include "HostedPlugin.h"
#include "OfflineRenderer.h"
#include "TestFolders.h"
#include <gtest/gtest.h>
#include <iostream>

using namespace quaventa::render;

namespace
{
/** The most the Windows module's output may differ from the Linux module's: the two builds use
    different C libraries for exp, tanh and sin, so the last bits may differ. */
constexpr double tolerance = 1.0e-5;

// The stream is released to the reader, and the true makes JUCE delete it even when no reader can
// be made.
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    return std::unique_ptr<juce::AudioFormatReader> (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
}

/** Renders the input through the Windows module with the same host settings as the Linux
    render tool uses by default (blocks of 512, 120 BPM), for as long as the reference runs. */
void renderOnWindows (const juce::File& settingsFile, const juce::File& input, juce::int64 totalLength, const juce::File& output)
{
    // ASSERT macros return from the function they stand in, so this one has to be void; the audio
    // reaches the caller through the output file.
    const auto reader = openWav (input);
    ASSERT_NE (reader, nullptr) << input.getFullPathName();
    const auto settingsXml = juce::parseXML (settingsFile);
    ASSERT_NE (settingsXml, nullptr) << settingsFile.getFullPathName();

    RenderSettings settings;
    settings.sampleRate = reader->sampleRate;
    // The tail fills up the reference's length: a reference of 240000 samples and an input of
    // 96000 leave 144000.
    settings.tailSamples = totalLength - reader->lengthInSamples;

    HostedPlugin plugin (TestFolders::moduleBinary(), settings.sampleRate, settings.blockSize);
    // The settings go in before rendering starts, so the first block already uses them.
    plugin.writeState (*settingsXml);

    // JUCE opens an existing file for appending, so an old render left here would stay in front of
    // the new one.
    output.deleteFile();
    auto stream = output.createOutputStream();
    ASSERT_NE (stream, nullptr) << output.getFullPathName();
    // With 32 bits JUCE writes floating-point samples, so rounding to integer steps does not add
    // to the differences being measured.
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), settings.sampleRate, 2, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream once it exists. Releasing only after the check means that a
    // failed creation still frees the stream here.
    stream.release();

    // The writer is destroyed when the function returns, which completes the WAV file before the
    // caller reads it.
    OfflineRenderer (plugin.instance(), settings).render (*reader, *writer, [] (double) {});
}

// The highest absolute sample over all channels.
double peak (const juce::AudioBuffer<float>& buffer)
{
    return static_cast<double> (buffer.getMagnitude (0, buffer.getNumSamples()));
}
} // namespace

TEST (WindowsModule, RendersTheSameAudioAsTheLinuxModule)
{
    const auto input = TestFolders::data().getChildFile ("input.wav");
    const auto references = TestFolders::data().findChildFiles (juce::File::findFiles, false, "*.linux.wav");
    ASSERT_FALSE (references.isEmpty()) << "no Linux renders in " << TestFolders::data().getFullPathName();

    juce::String report;
    double largestOverall = 0.0;

    for (const auto& reference : references)
    {
        // Cut at the first dot: "echo.linux.wav" gives "echo", which leads to "echo.qvcp" and
        // "echo.windows.wav".
        const auto name = reference.getFileName().upToFirstOccurrenceOf (".", false, false);
        const auto linuxRender = readAudioSamples (reference);
        ASSERT_EQ (linuxRender.getNumChannels(), 2) << name;
        // Two silent renders would match perfectly and prove nothing, so the reference has to
        // reach about -40 dB.
        ASSERT_GT (peak (linuxRender), 0.01) << name << ": the reference is silent";

        const auto output = TestFolders::output().getChildFile (name + ".windows.wav");
        renderOnWindows (TestFolders::data().getChildFile (name + ".qvcp"), input, linuxRender.getNumSamples(), output);
        const auto windowsRender = readAudioSamples (output);
        ASSERT_EQ (windowsRender.getNumChannels(), 2) << name;
        ASSERT_EQ (windowsRender.getNumSamples(), linuxRender.getNumSamples()) << name;

        const auto difference = largestDifference (windowsRender, linuxRender);
        // EXPECT and not ASSERT, so one preset over the tolerance does not keep the others from
        // being measured and reported.
        EXPECT_LE (difference.largest, tolerance) << name << ": channel " << difference.channel << ", sample " << difference.sample
                                                  << " differs by " << difference.largest;

        largestOverall = std::max (largestOverall, difference.largest);
        report << name << ": largest difference " << juce::String (difference.largest, 10) << " (peak " << juce::String (peak (linuxRender), 3)
               << ", " << linuxRender.getNumSamples() << " samples)\n";
    }

    // Ten decimals, because differences below the tolerance of 0.00001 would otherwise print as
    // zero.
    report << "largest difference of all: " << juce::String (largestOverall, 10) << "\n";
    std::cout << report;
    TestFolders::output().getChildFile ("render-differences.txt").replaceWithText (report);
    RecordProperty ("largest_difference", juce::String (largestOverall, 10).toStdString());
}
