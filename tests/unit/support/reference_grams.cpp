/*
 * Builds a 3-gram scorer from the definition of the rule. gramsOf turns a text into its sorted
 * distinct grams. The GramScan constructor stores each pair's grams for both sides (message and
 * response), counts each gram's document frequency and computes each pair's norm once. ask weighs
 * a message's grams once, so scoreOf can rate any pair against them. tied scores every pair, or
 * those at `allowed`, and keeps the near-equal best. gramChoice shuffles that set, and falls back
 * to the responder reference's word-count candidates when nothing scores above 0.
 */
#include "support/reference_grams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace reference {

namespace {

// ASCII letters and digits and every byte from 0x80 up belong to words; every other byte separates
// them.
bool inWord(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (inWord(c)) {
            // Only ASCII capitals are lowered; high bytes pass through unchanged.
            word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// A smoothed idf. With 3 pairs and a gram found in all 3, log(4/4)+1 = 1. A gram found in none
// gives log(4/1)+1, about 2.39, so rare and unseen grams weigh the most.
double idfOf(double count, std::size_t df) {
    return std::log((count + 1.0) / (static_cast<double>(df) + 1.0)) + 1.0;
}

}  // namespace

std::vector<std::string> gramsOf(const std::string& text) {
    std::vector<std::string> grams;
    for (const std::string& word : wordsOf(text)) {
        // The markers make word edges part of the grams: "hi" becomes "^hi$", which gives "^hi"
        // and "hi$".
        const std::string padded = "^" + word + "$";
        // A padded word has at least 3 bytes, so this case is a one-byte word such as "a", kept
        // whole as "^a$".
        if (padded.size() <= 3) {
            grams.push_back(padded);
            continue;
        }
        for (std::size_t i = 0; i + 3 <= padded.size(); ++i) {
            grams.push_back(padded.substr(i, 3));
        }
    }
    // Sorting and removing duplicates turns the list into a set, which the merge walk in scoreOf
    // depends on.
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    return grams;
}

// The message's grams with their weight on each side.
struct GramScan::Asked {
    std::vector<std::string> grams;
    std::vector<double> weight[2];  // idf^2, per gram
    double norm[2] = {0, 0};
};

// Side 0 holds the messages and side 1 the responses; each side has its own df table and norms.
GramScan::GramScan(const std::vector<Pair>& pairs) : count_(static_cast<double>(pairs.size())) {
    for (int side = 0; side < 2; ++side) {
        std::vector<std::string> all;
        for (const Pair& pair : pairs) {
            grams_[side].push_back(gramsOf(side == 0 ? pair.message : pair.response));
            all.insert(all.end(), grams_[side].back().begin(), grams_[side].back().end());
        }
        std::sort(all.begin(), all.end());
        // Each run of equal grams in the sorted list gives that gram's df, the number of pairs
        // holding it, because each pair's grams are distinct. df_ ends up sorted by gram.
        for (std::size_t at = 0; at < all.size();) {
            std::size_t end = at;
            while (end < all.size() && all[end] == all[at]) {
                ++end;
            }
            df_[side].emplace_back(all[at], end - at);
            at = end;
        }
        for (const std::vector<std::string>& grams : grams_[side]) {
            double sum = 0;
            for (const std::string& gram : grams) {
                // Every gram of a stored pair is in df_, so this lookup lands on its own entry.
                const auto it = std::lower_bound(df_[side].begin(), df_[side].end(),
                                                 std::make_pair(gram, std::size_t{0}));
                const double idf = idfOf(count_, it->second);
                sum += idf * idf;
            }
            // The norm of the pair's vector with weight idf per gram: the square root of the sum
            // of idf squared.
            norm_[side].push_back(std::sqrt(sum));
        }
    }
}

GramScan::Asked GramScan::ask(const std::string& message) const {
    Asked asked;
    asked.grams = gramsOf(message);
    for (int side = 0; side < 2; ++side) {
        double sum = 0;
        for (const std::string& gram : asked.grams) {
            const auto it = std::lower_bound(df_[side].begin(), df_[side].end(),
                                             std::make_pair(gram, std::size_t{0}));
            // A gram that no pair holds gets df 0; its weight still counts in the message's norm.
            const std::size_t df = it != df_[side].end() && it->first == gram ? it->second : 0;
            const double idf = idfOf(count_, df);
            // Weight is idf squared, which is the product of the two idf weights for a gram both
            // texts share.
            asked.weight[side].push_back(idf * idf);
            sum += idf * idf;
        }
        asked.norm[side] = std::sqrt(sum);
    }
    return asked;
}

// Both gram lists are sorted: one walk finds the grams they share.
double GramScan::scoreOf(const Asked& asked, std::size_t pair) const {
    double score = 0;
    for (int side = 0; side < 2; ++side) {
        const std::vector<std::string>& stored = grams_[side][pair];
        double shared = 0;
        std::size_t a = 0, b = 0;
        // A merge walk over two sorted lists, linear in their total length.
        while (a < asked.grams.size() && b < stored.size()) {
            if (asked.grams[a] < stored[b]) {
                ++a;
            } else if (stored[b] < asked.grams[a]) {
                ++b;
            } else {
                shared += asked.weight[side][a];
                ++a;
                ++b;
            }
        }
        // Each side adds half its cosine, so a score lies between 0 and 1. A side with no grams
        // adds nothing instead of dividing by zero.
        if (asked.norm[side] > 0 && norm_[side][pair] > 0) {
            score += 0.5 * (shared / (asked.norm[side] * norm_[side][pair]));
        }
    }
    return score;
}

double GramScan::score(const std::string& message, std::size_t pair) const {
    return scoreOf(ask(message), pair);
}

std::vector<std::size_t> GramScan::tied(const std::string& message, double& best,
                                        const std::vector<std::size_t>* allowed) const {
    const Asked asked = ask(message);
    const std::size_t count = allowed ? allowed->size() : grams_[0].size();
    std::vector<double> scores(count);
    best = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // With `allowed`, i is a position in it and is mapped to the pair it names.
        scores[i] = scoreOf(asked, allowed ? (*allowed)[i] : i);
        best = std::max(best, scores[i]);
    }
    std::vector<std::size_t> list;
    // best stays 0 when no pair shares a gram, and the list is then empty.
    for (std::size_t i = 0; i < count && best > 0; ++i) {
        // The relative margin keeps scores that differ only by rounding inside the tie.
        if (scores[i] >= best * (1.0 - 1e-9)) {
            list.push_back(i);
        }
    }
    return list;
}

long gramChoice(const std::vector<Pair>& pairs, const GramScan& scan, const std::string& message,
                Generator& generator, const std::vector<std::size_t>* allowed) {
    double best = 0;
    std::vector<std::size_t> list = scan.tied(message, best, allowed);
    // No pair scored above 0. The default rule then runs on copies of the allowed pairs, and its
    // indices into `own` are positions in `allowed`, just as tied's are.
    if (list.empty()) {
        std::vector<Pair> own;
        for (std::size_t i = 0; i < (allowed ? allowed->size() : pairs.size()); ++i) {
            own.push_back(pairs[allowed ? (*allowed)[i] : i]);
        }
        std::int64_t score = 0;
        list = candidates(own, message, score);
    }
    // Both rules found nothing, for example when every default score is below 0.
    if (list.empty()) {
        return -1;
    }
    // The shuffle learnedReply uses. For a tie of 3, k=1 swaps with index draw%2 and k=2 with
    // index draw%3. Past 32767 entries the draw becomes r*32768+32767 before the modulo.
    for (std::size_t k = 1; k < list.size(); ++k) {
        std::uint32_t r = static_cast<std::uint32_t>(generator.draw());
        if (k + 1 > 32767) {
            r = r * 32768u + 32767u;
        }
        std::swap(list[k], list[r % (k + 1)]);
    }
    // Maps the front entry back to its position in `pairs`.
    return static_cast<long>(allowed ? (*allowed)[list[0]] : list[0]);
}

}  // namespace reference
