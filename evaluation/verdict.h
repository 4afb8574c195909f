// What an interval of a difference lets a person conclude: sure only when the
// whole 95 % interval lies on one side of 0.
#pragma once

#include "evaluation/bootstrap.h"

enum class Verdict {
    Better,             // low > 0
    NoClearDifference,  // the interval holds 0 (or touches it)
    Worse,              // high < 0
};

inline Verdict verdictOf(const Interval& difference) {
    if (difference.low > 0) {
        return Verdict::Better;
    }
    if (difference.high < 0) {
        return Verdict::Worse;
    }
    return Verdict::NoClearDifference;
}
