// The 3-gram rule (Selection=2) written the plain way, as it is defined: every
// text split into words and its words into the 3-byte substrings of
// "^" + word + "$", kept as strings; df counted per side over every pair; and
// every pair that may answer scored in turn as 0.5 cos_msg + 0.5 cos_resp.
// The differential tests hold the engine's index to it, and the benchmark
// checks its choices with it. Nothing here shares code with the engine.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/reference_responder.h"

namespace reference {

// The distinct grams of `text`, sorted by bytes.
std::vector<std::string> gramsOf(const std::string& text);

class GramScan {
  public:
    // Weighs the grams over all of `pairs`; keeps copies of their grams only.
    explicit GramScan(const std::vector<Pair>& pairs);

    // The score of pair `pair` for `message`.
    double score(const std::string& message, std::size_t pair) const;

    // The pairs within a relative 1e-9 of the highest score, when that is above
    // 0, in stored order; `best` gets the highest score (0 when none). With
    // `allowed` (ascending positions) only those pairs are scored, and the
    // result holds positions into `allowed`.
    std::vector<std::size_t> tied(const std::string& message, double& best,
                                  const std::vector<std::size_t>* allowed = nullptr) const;

  private:
    struct Asked;
    Asked ask(const std::string& message) const;
    double scoreOf(const Asked& asked, std::size_t pair) const;

    double count_ = 0;
    std::vector<std::vector<std::string>> grams_[2];          // per side, per pair
    std::vector<double> norm_[2];                             // per side, per pair
    std::vector<std::pair<std::string, std::size_t>> df_[2];  // sorted by gram
};

// The whole Selection=2 choice among the pairs at `allowed` (all when null):
// the tie set, or the default rule's candidates among those pairs when no pair
// scores above 0, shuffled as the default rule shuffles with draws from
// `generator`; the front entry's position in `pairs`, or -1 when there is none.
long gramChoice(const std::vector<Pair>& pairs, const GramScan& scan, const std::string& message,
                Generator& generator, const std::vector<std::size_t>* allowed = nullptr);

}  // namespace reference
