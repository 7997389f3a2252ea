#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

/** Ends a test whose host loop stands still, so that a regression fails instead of hanging. If the
    test has not finished within the patience, it runs the release (Escape and a click, which close
    a menu whose loop still reads input); if even that does not return the loop within the patience,
    as with a modal loop inside a plug-in that reads none of the host's events, it reports the freeze
    and ends the process. Header-only, so that the Windows tests share it. */
class Watchdog
{
public:
    Watchdog (std::chrono::seconds patience, std::function<void()> release)
        : thread ([this, patience, release = std::move (release)]
                  {
                      auto finished = done.get_future();

                      if (finished.wait_for (patience) == std::future_status::ready)
                          return;

                      release();

                      if (finished.wait_for (patience) == std::future_status::ready)
                          return;

                      std::fprintf (stderr, "The host's event loop stood still after a click in the plug-in's editor\n");
                      std::_Exit (1); })
    {
    }

    ~Watchdog()
    {
        done.set_value();
        thread.join();
    }

private:
    std::promise<void> done;
    std::thread thread;
};
