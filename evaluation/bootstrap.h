// The 95 % interval of `parley eval`: a bootstrap over files. Each draw takes
// as many files as there are, drawn with replacement by a fixed generator
// (std::mt19937_64 seeded 12, its raw output modulo the count: the same draws
// on every system), and a figure is computed over the drawn files; the
// interval runs from the 2.5th to the 97.5th percentile of 2000 draws. Every
// figure of one report uses the same draws, so differences are paired.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

constexpr std::size_t kBootstrapDraws = 2000;
constexpr std::uint64_t kBootstrapSeed = 12;

// A figure with its interval; all three equal when there was nothing to draw.
struct Interval {
    double value = 0;
    double low = 0;
    double high = 0;
};

// The drawn file numbers (0 to files - 1) of each draw; empty for no file.
std::vector<std::vector<std::uint32_t>> drawFiles(std::size_t files);

// `figure` of the files given (numbers, repeats counted) over every file
// once, with its interval over `draws`.
using FileFigure = std::function<double(const std::vector<std::uint32_t>& files)>;
Interval bootstrapInterval(const std::vector<std::vector<std::uint32_t>>& draws, std::size_t files,
                           const FileFigure& figure);

// The interval of a figure whose value over every file is `value` and whose
// values over the draws are `drawn` (any order): the same percentiles as
// bootstrapInterval. For figures computed many at a time from one pass over
// the draws.
Interval percentileInterval(double value, std::vector<double> drawn);
