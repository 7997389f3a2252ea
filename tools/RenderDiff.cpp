// quaventa-render-diff: compares two folders of renders file by file and reports the largest
// sample difference, so a rework of the engine can show that it still sounds the same.
#include "render/AudioComparison.h"
#include <iostream>
#include <limits>

namespace
{
/** The largest difference between two renders; infinite when either is unreadable or their
    shapes differ. */
double differenceBetween (const juce::File& expectedFile, const juce::File& actualFile)
{
    const auto expected = quaventa::render::readAudioFile (expectedFile);
    const auto actual = quaventa::render::readAudioFile (actualFile);

    // Both results must be known to exist before their lengths are read. Infinity exceeds any
    // finite tolerance, so a missing candidate file fails like an audible difference.
    if (! expected || ! actual || expected->audio.getNumSamples() != actual->audio.getNumSamples())
        return std::numeric_limits<double>::infinity();

    return quaventa::render::largestDifference (expected->audio, actual->audio).largest;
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

    auto files = reference.findChildFiles (juce::File::findFiles, false, "*.wav");
    // Sorting keeps the report's order independent of the file system.
    files.sort();

    // An empty reference folder has to fail here: with nothing to compare, the failure count would
    // stay at 0 and the exit code would claim success.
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
        const auto difference = differenceBetween (file, candidate.getChildFile (file.getFileName()));
        // Written as a negated "within tolerance" so that a NaN difference, for which every
        // comparison is false, counts as a failure.
        const auto failed = ! (difference <= tolerance);
        failures += failed ? 1 : 0;

        // Equal differences keep the earlier file: with 0, 2e-7 and 2e-7, the second file is
        // named. When all differences are 0, no file is named.
        if (! (difference <= overall))
        {
            overall = difference;
            worstFile = file.getFileName();
        }

        std::cout << (failed ? "DIFFERS " : "same    ") << juce::String (difference, 3, true) << "  " << file.getFileName() << "\n";
    }

    std::cout << files.size() << " renders compared, " << failures << " beyond " << tolerance
              << "; largest difference " << overall << " in " << worstFile << "\n";
    // The exit code is 0 when all files are within tolerance, 1 for failures or an empty reference
    // folder, and 2 for wrong usage.
    return failures == 0 ? 0 : 1;
}
