#pragma once

#include <juce_core/juce_core.h>

/** The temporary home folder every test runs in, so nothing reads or writes the real user's
    presets or preferences. */
namespace TestHome
{
/** Makes a fresh home folder and points HOME at it, to be deleted when the process exits; ends
    the process if that fails. Call it before anything reads HOME. */
juce::File create();

/** The folder made by create(). */
juce::File folder();

/** Deletes a folder and makes it again empty, but only inside the test home: anything else ends
    the process, since it would be the user's own files. */
void makeEmpty (const juce::File& folderToEmpty);
} // namespace TestHome
