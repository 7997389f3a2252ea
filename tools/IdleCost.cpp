// What an open, idle editor costs its host: the built VST3 hosted through JUCE's VST3 hosting on
// the X display, left alone, measured as the process's CPU time and its wake-ups (context switches
// it gave up) per second. Beside it, for the breakdown: the host with no window open, a plain JUCE
// window that polls at the editor's rate, and the editor with its window hidden.
//   quaventa-idle-cost [SECONDS]     (run under an X server, e.g. xvfb-run)
#include "../tests/Vst3Host.h"
#include "../tests/XDisplayInput.h"
#include <cstdio>
#include <juce_gui_basics/juce_gui_basics.h>
#include <sys/resource.h>

// JUCE's plug-in clients pump the message queue through this when modal loops are off, as here.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
struct Usage
{
    double cpuSeconds;
    long wakeUps;
};

Usage usageNow()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t)
    { return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_usec) * 1.0e-6; };
    return { seconds (usage.ru_utime) + seconds (usage.ru_stime), usage.ru_nvcsw };
}

/** A host's loop: it sleeps until the window system or a timer has something for it. A tick
    once a second (counted in every line) bounds the sleep, so the loop ends on time. */
void runMessageLoop (double seconds)
{
    struct Tick : juce::Timer
    {
        Tick() { startTimer (1000); }
        void timerCallback() override {}
    } tick;

    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

void measure (const char* what, double seconds)
{
    runMessageLoop (1.0); // let the window settle first
    const auto before = usageNow();
    runMessageLoop (seconds);
    const auto after = usageNow();
    std::printf ("%-52s %6.2f %% of a core   %7.1f wake-ups/s\n", what, 100.0 * (after.cpuSeconds - before.cpuSeconds) / seconds,
                 static_cast<double> (after.wakeUps - before.wakeUps) / seconds);
}

/** A window of the editor's size that polls as often as the editor does and draws nothing else:
    what the framework costs on its own. */
struct PollingWindow : juce::Component, private juce::Timer
{
    PollingWindow()
    {
        setSize (720, 320);
        startTimerHz (20);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void timerCallback() override {}
};

void show (juce::Component& window)
{
    window.setTopLeftPosition (100, 100);
    window.addToDesktop (0);
    window.setVisible (true);
}
} // namespace

int main (int argc, char* argv[])
{
    const auto seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 10.0;
    XDisplayInput::setUpLikeAHost();
    juce::ScopedJuceInitialiser_GUI gui;
    measure ("host alone", seconds);

    auto plugin = Vst3Host::load (48000.0, 512);

    if (plugin == nullptr)
    {
        std::fprintf (stderr, "The built Quaventa.vst3 did not load.\n");
        return 1;
    }

    measure ("host with the plug-in loaded, no window", seconds);

    {
        PollingWindow window;
        show (window);
        measure ("plain JUCE window polling at 20 Hz", seconds);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    show (*editor);
    measure ("Quaventa's editor, idle", seconds);

    editor->setVisible (false);
    measure ("Quaventa's editor, window hidden", seconds);

    editor.reset();
    plugin.reset();
    return 0;
}
