#pragma once

#include "../../processor/QuaventaAudioProcessor.h"
#include <cmath>
#include <cstdlib>

namespace quaventa::fuzz
{
/** The processor the fuzz targets feed, created once: its bank takes a while to parse. */
QuaventaAudioProcessor& processor();

/** Whatever was loaded, every parameter must hold a finite value of its range and a block of
    audio must come out finite and within full scale; anything else stops the fuzzer. */
void checkProcessorIsSound();
} // namespace quaventa::fuzz
