// What an interval of a difference lets a person conclude: sure only when the
// whole 95 % interval lies on one side of 0, clear of it by more than rounding.
#pragma once

#include "evaluation/bootstrap.h"

enum class Verdict {
    Better,             // low > 0
    NoClearDifference,  // the interval holds 0, or an end lies within rounding of it
    Worse,              // high < 0
};

// How far from 0 (in points of 100) an end must lie to count as clear of it:
// a sum of many per-message figures that should cancel leaves a few 1e-11
// behind, which is 0, not a sign.
inline constexpr double kRoundingOfZero = 1e-6;

inline Verdict verdictOf(const Interval& difference) {
    if (difference.low > kRoundingOfZero) {
        return Verdict::Better;
    }
    if (difference.high < -kRoundingOfZero) {
        return Verdict::Worse;
    }
    return Verdict::NoClearDifference;
}
