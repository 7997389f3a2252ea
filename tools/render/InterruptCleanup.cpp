#include "InterruptCleanup.h"

#include <array>
#include <csignal>
#include <cstring>

#if JUCE_WINDOWS
    #include <io.h>
    #define QUAVENTA_UNLINK _unlink
#else
    #include <unistd.h>
    #define QUAVENTA_UNLINK unlink
#endif

namespace quaventa::render
{
namespace
{
    // A signal handler may only touch plain memory: the path is copied here beforehand.
    std::array<char, 4096> unfinishedPath {};
    volatile std::sig_atomic_t armed = 0;

    constexpr std::array handledSignals {
        SIGINT,
        SIGTERM,
#ifdef SIGHUP
        SIGHUP,
#endif
    };

    extern "C" void removeUnfinishedAndEnd (int signalNumber)
    {
        if (armed != 0)
            QUAVENTA_UNLINK (unfinishedPath.data());

        // Ending through the signal itself gives the caller the usual status (130 for Ctrl-C).
        std::signal (signalNumber, SIG_DFL);
        std::raise (signalNumber);
    }
} // namespace

InterruptCleanup::InterruptCleanup (const juce::File& unfinishedFile)
{
    const auto path = unfinishedFile.getFullPathName().toRawUTF8();

    // A cut-off path could name another file: better to leave the unfinished one.
    if (std::strlen (path) >= unfinishedPath.size())
        return;

    std::strcpy (unfinishedPath.data(), path);
    armed = 1;

    for (const auto signalNumber : handledSignals)
        std::signal (signalNumber, removeUnfinishedAndEnd);
}

InterruptCleanup::~InterruptCleanup()
{
    for (const auto signalNumber : handledSignals)
        std::signal (signalNumber, SIG_DFL);

    armed = 0;
}
} // namespace quaventa::render
