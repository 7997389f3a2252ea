#include "TestHome.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
juce::File home;

[[noreturn]] void refuse (const char* what, const juce::String& path)
{
    std::fprintf (stderr, "Test home: %s: %s\n", what, path.toRawUTF8());
    std::abort();
}

// Without JUCE: it runs after static destructors, as late as the process itself.
char removedAtExit[64] = {};

void removeHomeAtExit()
{
    std::error_code ignored;
    std::filesystem::remove_all (removedAtExit, ignored);
}
} // namespace

namespace TestHome
{
juce::File create()
{
    char pattern[] = "/tmp/quaventa-test-home-XXXXXX";

    if (mkdtemp (pattern) == nullptr)
        refuse ("cannot make a temporary home folder", pattern);

    home = juce::File (pattern);
    setenv ("HOME", pattern, 1);

    // The other user folders then follow HOME too, for this program and whatever it starts.
    for (const auto* variable : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME" })
        unsetenv (variable);

    std::snprintf (removedAtExit, sizeof (removedAtExit), "%s", pattern);
    std::atexit (removeHomeAtExit);
    return home;
}

juce::File folder() { return home; }

void makeEmpty (const juce::File& folderToEmpty)
{
    if (home == juce::File() || ! folderToEmpty.isAChildOf (home))
        refuse ("refusing to delete a folder outside the test home", folderToEmpty.getFullPathName());

    folderToEmpty.deleteRecursively();
    folderToEmpty.createDirectory();
}
} // namespace TestHome
