#include "cli/eval.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iomanip>
#include <random>
#include <sstream>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "cli/bot_loader.h"
#include "cli/log_review.h"
#include "engine/learned_choice.h"
#include "engine/terms.h"
#include "engine/text.h"

namespace {

constexpr std::size_t kBootstrapDraws = 2000;
constexpr std::uint64_t kBootstrapSeed = 12;
constexpr double kLowQuantile = 0.025;
constexpr double kHighQuantile = 0.975;
constexpr std::uint32_t kFloorsShown = 3;  // Min Shared Words 0, 1, 2
constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kProgressPeriod = std::chrono::milliseconds(250);

// A bag of words: (word id, times) sorted by id, with its total and the same
// for key words only.
struct Bag {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> counts;
    std::uint32_t words = 0;
    std::uint32_t keywords = 0;
};

// Word ids for every text of the database, and which of them are stop words.
class Vocabulary {
  public:
    std::uint32_t id(std::string_view word) {
        const auto [it, added] =
            ids_.emplace(std::string(word), static_cast<std::uint32_t>(counts_.size()));
        if (added) {
            counts_.push_back(0);
        }
        return it->second;
    }
    void count(std::string_view text) {
        forEachTerm(text, [&](std::string_view word) {
            ++counts_[id(word)];
            ++total_;
        });
    }
    // The most frequent words up to the first that brings them to half of all
    // occurrences.
    void markStopWords() {
        std::vector<std::pair<const std::string*, std::uint32_t>> ranked;
        for (const auto& [word, id] : ids_) {
            ranked.emplace_back(&word, id);
        }
        std::sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
            const std::uint64_t ca = counts_[a.second], cb = counts_[b.second];
            return ca != cb ? ca > cb : *a.first < *b.first;
        });
        stop_.assign(counts_.size(), false);
        std::uint64_t covered = 0;
        for (const auto& entry : ranked) {
            if (covered * 2 >= total_) {
                break;
            }
            stop_[entry.second] = true;
            covered += counts_[entry.second];
        }
    }
    bool isStop(std::uint32_t id) const { return stop_[id]; }
    std::size_t size() const { return counts_.size(); }

    Bag bagOf(std::string_view text) {
        Bag bag;
        std::vector<std::uint32_t> ids;
        forEachTerm(text, [&](std::string_view word) { ids.push_back(id(word)); });
        std::sort(ids.begin(), ids.end());
        for (std::size_t at = 0; at < ids.size();) {
            std::size_t end = at;
            while (end < ids.size() && ids[end] == ids[at]) {
                ++end;
            }
            const std::uint32_t times = static_cast<std::uint32_t>(end - at);
            bag.counts.emplace_back(ids[at], times);
            bag.words += times;
            if (!isStop(ids[at])) {
                bag.keywords += times;
            }
            at = end;
        }
        return bag;
    }

  private:
    std::unordered_map<std::string, std::uint32_t> ids_;
    std::vector<std::uint64_t> counts_;
    std::uint64_t total_ = 0;
    std::vector<bool> stop_;
};

double f1(std::uint64_t shared, std::uint64_t a, std::uint64_t b) {
    return shared == 0 ? 0.0 : 2.0 * static_cast<double>(shared) / static_cast<double>(a + b);
}

// Word and key-word F1 of one pair of bags, by walking both sorted lists.
struct Scores {
    double word = 0;
    double keyword = 0;
};
Scores scoreBags(const Bag& reply, const Bag& answer, const Vocabulary& vocabulary) {
    std::uint64_t shared = 0, sharedKeys = 0;
    auto a = reply.counts.begin();
    auto b = answer.counts.begin();
    while (a != reply.counts.end() && b != answer.counts.end()) {
        if (a->first < b->first) {
            ++a;
        } else if (b->first < a->first) {
            ++b;
        } else {
            const std::uint32_t both = std::min(a->second, b->second);
            shared += both;
            if (!vocabulary.isStop(a->first)) {
                sharedKeys += both;
            }
            ++a;
            ++b;
        }
    }
    return {f1(shared, reply.words, answer.words), f1(sharedKeys, reply.keywords, answer.keywords)};
}

// Sums over tested pairs, in fractions; turned into percent at the end.
struct Sums {
    double answered = 0, word = 0, keyword = 0;
    EvalFigures percent(std::size_t tested) const {
        const double n = tested ? static_cast<double>(tested) : 1.0;
        return {100.0 * answered / n, 100.0 * word / n, 100.0 * keyword / n};
    }
};

// Responses of the database by word, for the random and the best reply: one
// pass over the postings of the answer's words gives every response's overlap.
class ResponsePostings {
  public:
    ResponsePostings(const std::vector<Bag>& responses, std::size_t vocabularySize)
        : postings_(vocabularySize),
          shared_(responses.size()),
          sharedKeys_(responses.size()),
          stamp_(responses.size(), 0) {
        for (std::uint32_t pair = 0; pair < responses.size(); ++pair) {
            for (const auto& [id, times] : responses[pair].counts) {
                postings_[id].emplace_back(pair, times);
            }
        }
    }

    // Average and best F1 of the responses marked in `training` against `answer`.
    void score(const Bag& answer, const std::vector<Bag>& responses,
               const std::vector<char>& training, std::size_t trainingCount,
               const Vocabulary& vocabulary, Sums& random, Sums& best) {
        if (trainingCount == 0) {
            return;
        }
        ++query_;
        touched_.clear();
        for (const auto& [id, times] : answer.counts) {
            const bool key = !vocabulary.isStop(id);
            for (const auto& [pair, count] : postings_[id]) {
                if (!training[pair]) {
                    continue;
                }
                if (stamp_[pair] != query_) {
                    stamp_[pair] = query_;
                    shared_[pair] = 0;
                    sharedKeys_[pair] = 0;
                    touched_.push_back(pair);
                }
                const std::uint32_t both = std::min(times, count);
                shared_[pair] += both;
                if (key) {
                    sharedKeys_[pair] += both;
                }
            }
        }
        double word = 0, keyword = 0, bestWord = 0, bestKeyword = 0;
        for (std::uint32_t pair : touched_) {
            const double w = f1(shared_[pair], responses[pair].words, answer.words);
            const double k = f1(sharedKeys_[pair], responses[pair].keywords, answer.keywords);
            word += w;
            keyword += k;
            // Each measure has its own best reply.
            bestWord = std::max(bestWord, w);
            bestKeyword = std::max(bestKeyword, k);
        }
        const double n = static_cast<double>(trainingCount);
        random.answered += 1;
        random.word += word / n;
        random.keyword += keyword / n;
        best.answered += 1;
        best.word += bestWord;
        best.keyword += bestKeyword;
    }

  private:
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> postings_;
    std::vector<std::uint32_t> shared_, sharedKeys_, stamp_;
    std::uint32_t query_ = 0;
    std::vector<std::uint32_t> touched_;
};

struct FileTotals {
    std::size_t tested = 0;
    double difference = 0;  // sum over its pairs of bot minus random word F1
};

void bootstrap(const std::vector<FileTotals>& files, EvalReport& report) {
    std::vector<FileTotals> used;
    for (const FileTotals& file : files) {
        if (file.tested > 0) {
            used.push_back(file);
        }
    }
    if (used.empty()) {
        return;
    }
    std::mt19937_64 generator(kBootstrapSeed);
    std::vector<double> draws;
    draws.reserve(kBootstrapDraws);
    for (std::size_t draw = 0; draw < kBootstrapDraws; ++draw) {
        double difference = 0;
        std::size_t tested = 0;
        for (std::size_t i = 0; i < used.size(); ++i) {
            // The generator's raw output modulo the count: the same draws on
            // every system, unlike the library's distributions.
            const FileTotals& file = used[generator() % used.size()];
            difference += file.difference;
            tested += file.tested;
        }
        draws.push_back(100.0 * difference / static_cast<double>(tested));
    }
    std::sort(draws.begin(), draws.end());
    report.low = draws[static_cast<std::size_t>(kLowQuantile * kBootstrapDraws)];
    report.high = draws[static_cast<std::size_t>(kHighQuantile * kBootstrapDraws) - 1];
}

// The message as the composition hands it to selection.
std::string cleaned(std::string_view message) {
    std::string text = stripTags(std::string(message));
    toLowerAscii(text);
    return text;
}

}  // namespace

bool evaluate(const Bot& bot, EvalReport& report,
              const std::function<void(std::size_t, std::size_t)>& progress) {
    report = EvalReport{};
    const std::vector<LearnedFile>& files = bot.learnedFiles();
    const std::vector<LearnedPair>& all = bot.learned();
    const ReplyOptions& options = bot.replyOptions();
    report.files = files.size();
    if (files.size() < 2) {
        return false;
    }

    Vocabulary vocabulary;
    for (const LearnedPair& pair : all) {
        vocabulary.count(pair.message);
        vocabulary.count(pair.response);
    }
    vocabulary.markStopWords();
    std::vector<Bag> responses;
    responses.reserve(all.size());
    for (const LearnedPair& pair : all) {
        responses.push_back(vocabulary.bagOf(pair.response));
    }
    ResponsePostings postings(responses, vocabulary.size());

    Sums bot_, random, best;
    std::vector<Sums> floors(kFloorsShown);
    std::vector<FileTotals> totals(files.size());
    std::vector<char> training(all.size(), 0);
    for (std::size_t held = 0; held < files.size(); ++held) {
        // The training part: every other file, or only the held-out contact's
        // other files when contacts are answered from their own logs alone.
        // The 3-gram rule weighs its grams over every other file even then.
        std::vector<LearnedPair> pairs;
        std::vector<std::uint32_t> positions;
        std::vector<LearnedPair> others;
        std::vector<std::uint32_t> ownInOthers;
        std::fill(training.begin(), training.end(), 0);
        for (std::size_t f = 0; f < files.size(); ++f) {
            if (f == held) {
                continue;
            }
            const bool own = options.learnAcrossContacts || files[f].contact == files[held].contact;
            for (std::size_t at = files[f].firstPair; at < files[f].endPair; ++at) {
                if (own) {
                    ownInOthers.push_back(static_cast<std::uint32_t>(others.size()));
                    pairs.push_back(all[at]);
                    positions.push_back(static_cast<std::uint32_t>(at));
                    training[at] = 1;
                }
                others.push_back(all[at]);
            }
        }
        const CandidatePool pool{options.learnAcrossContacts ? pairs : others, pairs,
                                 options.learnAcrossContacts ? nullptr : &ownInOthers};
        LearnedIndex words;
        TfidfIndex tfidf;
        GramIndex grams;
        for (std::size_t at = files[held].firstPair; at < files[held].endPair; ++at) {
            const Bag& answer = responses[at];
            const std::string message = cleaned(all[at].message);
            Sums pairBot;
            std::vector<Sums> pairFloors(kFloorsShown);
            if (!pairs.empty()) {
                CandidateScore score;
                const std::vector<std::uint32_t>& candidates =
                    selectCandidates(words, tfidf, grams, pool, message, options.selection, score);
                const double share = candidates.empty() ? 0.0 : 1.0 / candidates.size();
                const bool scoreReached = options.selection == ReplyOptions::kWordsAndLength ||
                                          reachesMinScore(score.best, options.minScore);
                for (std::uint32_t local : candidates) {
                    const std::uint32_t chosen = positions[local];
                    const Scores scores = scoreBags(responses[chosen], answer, vocabulary);
                    const std::size_t shared = sharedTermCount(message, all[chosen].message);
                    auto add = [&](Sums& sums) {
                        sums.answered += share;
                        sums.word += share * scores.word;
                        sums.keyword += share * scores.keyword;
                    };
                    if (shared >= options.minSharedWords && scoreReached) {
                        add(pairBot);
                    }
                    for (std::uint32_t floor = 0; floor < kFloorsShown; ++floor) {
                        if (shared >= floor) {
                            add(pairFloors[floor]);
                        }
                    }
                }
            }
            Sums pairRandom;
            postings.score(answer, responses, training, pairs.size(), vocabulary, pairRandom, best);
            bot_.answered += pairBot.answered;
            bot_.word += pairBot.word;
            bot_.keyword += pairBot.keyword;
            random.answered += pairRandom.answered;
            random.word += pairRandom.word;
            random.keyword += pairRandom.keyword;
            for (std::uint32_t floor = 0; floor < kFloorsShown; ++floor) {
                floors[floor].answered += pairFloors[floor].answered;
                floors[floor].word += pairFloors[floor].word;
                floors[floor].keyword += pairFloors[floor].keyword;
            }
            ++totals[held].tested;
            totals[held].difference += pairBot.word - pairRandom.word;
            ++report.tested;
        }
        if (progress) {
            progress(held + 1, files.size());
        }
    }

    report.bot = bot_.percent(report.tested);
    report.random = random.percent(report.tested);
    report.best = best.percent(report.tested);
    for (const Sums& floor : floors) {
        report.byMinSharedWords.push_back(floor.percent(report.tested));
    }
    report.difference = report.bot.wordF1 - report.random.wordF1;
    bootstrap(totals, report);
    report.verdict = report.low > 0    ? "better than"
                     : report.high < 0 ? "worse than"
                                       : "no better than";
    return true;
}

namespace {

std::string fixed(double value, int decimals = 1) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

void printRow(std::ostream& out, const char* label, const EvalFigures& figures) {
    out << std::left << std::setw(30) << label << std::right << std::setw(8)
        << fixed(figures.answered) + " %" << std::setw(9) << fixed(figures.wordF1) << std::setw(13)
        << fixed(figures.keywordF1) << "\n";
}

void printText(const EvalReport& report, const ReplyOptions& options, std::ostream& out) {
    out << "Held out: each of " << report.files << " log files in turn, " << report.tested
        << " pairs tested\n";
    out << "Settings: Selection=" << options.selection
        << ", Min Shared Words=" << options.minSharedWords
        << ", Learn Across Contacts=" << (options.learnAcrossContacts ? 1 : 0) << "\n\n";
    out << std::left << std::setw(30) << "" << std::right << std::setw(10) << "answered"
        << std::setw(9) << "word F1" << std::setw(13) << "key-word F1"
        << "\n";
    printRow(out, "Your bot", report.bot);
    printRow(out, "A random reply of yours", report.random);
    printRow(out, "The best reply in your logs", report.best);
    out << "\nBot minus random: " << fixed(report.difference) << " word F1 points (95 % interval "
        << fixed(report.low) << " to " << fixed(report.high) << ", bootstrap over files)\n";
    out << "Verdict: your bot is " << report.verdict << " a random reply of yours.\n\n";
    out << "With each Min Shared Words:\n";
    for (std::size_t floor = 0; floor < report.byMinSharedWords.size(); ++floor) {
        const EvalFigures& figures = report.byMinSharedWords[floor];
        out << "  Min Shared Words=" << floor << ": answered " << fixed(figures.answered)
            << " %, word F1 " << fixed(figures.wordF1) << ", key-word F1 "
            << fixed(figures.keywordF1) << "\n";
    }
}

nlohmann::json figuresJson(const EvalFigures& figures) {
    return {{"answered", figures.answered},
            {"word_f1", figures.wordF1},
            {"keyword_f1", figures.keywordF1}};
}

void printJson(const EvalReport& report, std::ostream& out) {
    nlohmann::json floors = nlohmann::json::array();
    for (std::size_t floor = 0; floor < report.byMinSharedWords.size(); ++floor) {
        nlohmann::json entry = figuresJson(report.byMinSharedWords[floor]);
        entry["min_shared_words"] = floor;
        floors.push_back(entry);
    }
    const nlohmann::json document = {
        {"files", report.files},
        {"tested", report.tested},
        {"bot", figuresJson(report.bot)},
        {"random", figuresJson(report.random)},
        {"best", figuresJson(report.best)},
        {"bot_minus_random",
         {{"word_f1", report.difference}, {"low", report.low}, {"high", report.high}}},
        {"verdict", report.verdict + " a random reply of yours"},
        {"by_min_shared_words", floors}};
    out << document.dump(2) << "\n";
}

}  // namespace

int evalCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    loadBot(options, bot, err);
    const auto start = std::chrono::steady_clock::now();
    bool shown = false;
    auto lastShown = start;
    // Quiet for a quick run; then one line rewritten in place a few times a second.
    auto progress = [&](std::size_t done, std::size_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (now - start < kQuietTime || (now - lastShown < kProgressPeriod && done < total)) {
            return;
        }
        err << "\rparley eval: held out " << done << " of " << total << " log files" << std::flush;
        shown = true;
        lastShown = now;
    };
    EvalReport report;
    const bool evaluated = evaluate(bot, report, progress);
    if (shown) {
        err << "\n";
    }
    const std::string full = capacitySentence(bot);
    if (!evaluated) {
        err << "parley eval: found " << report.files
            << (report.files == 1 ? " log file" : " log files")
            << "; at least two are needed to hold one out and learn from the others"
            << (full.empty() ? "" : "; " + full) << "\n";
        return 1;
    }
    if (!full.empty()) {
        err << "parley eval: " << full << "\n";
    }
    if (options.json) {
        printJson(report, out);
    } else {
        printText(report, bot.replyOptions(), out);
    }
    out.flush();
    return 0;
}
