// quaventa-render-diff: compares two folders of renders file by file and reports the largest
// sample difference, so a rework of the engine can show that it still sounds the same.
#include <cmath>
#include <iostream>
#include <juce_audio_formats/juce_audio_formats.h>
#include <limits>
#include <optional>

namespace
{
std::optional<juce::AudioBuffer<float>> readAudio (juce::AudioFormatManager& formats, const juce::File& file)
{
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return std::nullopt;

    juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

/** The largest absolute difference; infinite when the shapes differ or only one side is NaN. */
double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<double>::infinity();

    double largest = 0.0;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int n = 0; n < a.getNumSamples(); ++n)
        {
            const double x = a.getSample (c, n), y = b.getSample (c, n);

            if (std::isnan (x) != std::isnan (y))
                return std::numeric_limits<double>::infinity();

            if (! std::isnan (x))
                largest = std::max (largest, std::abs (x - y));
        }

    return largest;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3 || argc > 4)
    {
        std::cerr << "usage: quaventa-render-diff REFERENCE_FOLDER CANDIDATE_FOLDER [TOLERANCE]\n"
                     "Compares every .wav of the reference folder with the candidate's file of the same name;\n"
                     "fails when one is missing, differs in shape or differs by more than the tolerance (1e-6).\n";
        return 2;
    }

    const auto current = juce::File::getCurrentWorkingDirectory();
    const auto reference = current.getChildFile (argv[1]);
    const auto candidate = current.getChildFile (argv[2]);
    const auto tolerance = argc == 4 ? std::stod (argv[3]) : 1.0e-6;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    auto files = reference.findChildFiles (juce::File::findFiles, false, "*.wav");
    files.sort();

    if (files.isEmpty())
    {
        std::cerr << "no renders in " << reference.getFullPathName() << "\n";
        return 1;
    }

    double overall = 0.0;
    juce::String worstFile;
    int failures = 0;

    for (const auto& file : files)
    {
        const auto expected = readAudio (formats, file);
        const auto actual = readAudio (formats, candidate.getChildFile (file.getFileName()));
        const auto difference = expected && actual ? largestDifference (*expected, *actual)
                                                   : std::numeric_limits<double>::infinity();
        const auto failed = ! (difference <= tolerance);
        failures += failed ? 1 : 0;

        if (! (difference <= overall))
        {
            overall = difference;
            worstFile = file.getFileName();
        }

        std::cout << (failed ? "DIFFERS " : "same    ") << juce::String (difference, 3, true) << "  " << file.getFileName() << "\n";
    }

    std::cout << files.size() << " renders compared, " << failures << " beyond " << tolerance
              << "; largest difference " << overall << " in " << worstFile << "\n";
    return failures == 0 ? 0 : 1;
}
