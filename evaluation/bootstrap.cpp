/*
 * Draws file numbers with replacement from a generator seeded with kBootstrapSeed, and turns a
 * figure's values over those draws into a percentile interval around its value over every file.
 * bootstrapInterval evaluates the figure once on each file taken once and once per draw, then
 * hands both to percentileInterval.
 */
#include "evaluation/bootstrap.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>

namespace {

constexpr double kLowQuantile = 0.025;
constexpr double kHighQuantile = 0.975;

}  // namespace

std::vector<std::vector<std::uint32_t>> drawFiles(std::size_t files) {
    std::vector<std::vector<std::uint32_t>> draws;
    if (files == 0) {
        return draws;
    }
    std::mt19937_64 generator(kBootstrapSeed);
    draws.assign(kBootstrapDraws, std::vector<std::uint32_t>(files));
    for (std::vector<std::uint32_t>& draw : draws) {
        for (std::uint32_t& file : draw) {
            // With 3 files every draw holds 3 numbers, each 0, 1 or 2, repeats allowed.
            file = static_cast<std::uint32_t>(generator() % files);
        }
    }
    return draws;
}

Interval percentileInterval(double value, std::vector<double> drawn) {
    Interval interval{value, value, value};
    if (drawn.empty()) {
        return interval;
    }
    std::sort(drawn.begin(), drawn.end());
    const double count = static_cast<double>(drawn.size());
    // As many drawn values lie below the low end as above the high end.
    interval.low = drawn[static_cast<std::size_t>(kLowQuantile * count)];
    interval.high = drawn[static_cast<std::size_t>(kHighQuantile * count) - 1];
    return interval;
}

Interval bootstrapInterval(const std::vector<std::vector<std::uint32_t>>& draws, std::size_t files,
                           const FileFigure& figure) {
    std::vector<std::uint32_t> every(files);
    std::iota(every.begin(), every.end(), 0u);
    std::vector<double> values;
    values.reserve(draws.size());
    for (const std::vector<std::uint32_t>& draw : draws) {
        values.push_back(figure(draw));
    }
    return percentileInterval(figure(every), std::move(values));
}
