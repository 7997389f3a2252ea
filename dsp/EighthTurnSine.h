#pragma once

#include <array>

namespace quaventa
{
/** sin x for 0 <= x <= pi/4 from its Taylor series through x^17, whose remainder there is below
    1e-19: within an ulp of std::sin, inlined, with no range reduction and no branch. */
inline double eighthTurnSine (double x) noexcept
{
    // (-1)^k / (2k + 1)! for k = 1 to 8.
    constexpr std::array<double, 8> series { -0.16666666666666666, 0.008333333333333333, -0.0001984126984126984,
                                             2.7557319223985893e-06, -2.505210838544172e-08, 1.6059043836821613e-10,
                                             -7.647163731819816e-13, 2.8114572543455206e-15 };
    const double s = x * x;
    double sum = 0.0;

    for (auto k = series.size(); k-- > 0;)
        sum = sum * s + series[k];

    // x plus a correction of at most a tenth of it, so the largest term is not rounded.
    return x + x * s * sum;
}
} // namespace quaventa
