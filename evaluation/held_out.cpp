#include "evaluation/held_out.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>

#include "engine/composition.h"
#include "engine/learned_choice.h"
#include "engine/terms.h"
#include "evaluation/word_bags.h"

namespace {

constexpr std::uint32_t kFloorsShown = 3;  // Min Shared Words 0, 1, 2
constexpr std::size_t kHeldOutShare = 3;   // the last third of each file
constexpr std::uint64_t kExampleSeed = 7;
constexpr double kPercent = 100.0;

// Sums over tested pairs, in fractions; turned into percent at the end. The
// random reply's F1 is added for the answered share of each message, so that
// it stands over the same messages as the reply's.
struct Sums {
    double answered = 0, word = 0, keyword = 0;
    double randomWord = 0, randomKeyword = 0;
    void add(const Sums& other) {
        answered += other.answered;
        word += other.word;
        keyword += other.keyword;
        randomWord += other.randomWord;
        randomKeyword += other.randomKeyword;
    }
    EvalFigures percent(std::size_t tested) const {
        const double n = tested ? static_cast<double>(tested) : 1.0;
        return {kPercent * answered / n, kPercent * word / n, kPercent * keyword / n};
    }
};

// One held-out part: the pairs tested, and the sums over them.
struct Part {
    std::size_t file = 0;
    std::size_t first = 0, end = 0;  // database positions tested
    std::size_t tested() const { return end - first; }
    Sums bot, random, best;
    std::vector<Sums> floors = std::vector<Sums>(kFloorsShown);
    std::vector<Sums> scoreFloors = std::vector<Sums>(kMinScoresShown.size());
    std::vector<Sums> rows;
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

    // Average and best F1 of the responses marked in `training` against
    // `answer`, added to `random` and `best`; the average is also `average`.
    void score(const Bag& answer, const std::vector<Bag>& responses,
               const std::vector<char>& training, std::size_t trainingCount,
               const Vocabulary& vocabulary, Sums& random, Sums& best, Scores& average) {
        average = Scores{};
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
        average = Scores{word / n, keyword / n};
        random.answered += 1;
        random.word += average.word;
        random.keyword += average.keyword;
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

// What is learned from while a part is tested: a Bot of those pairs (the
// engine decides from it), their database positions, and the same as a mask.
struct Training {
    Bot bot;
    std::vector<std::uint32_t> positions;  // the Bot's pair -> database position
    std::vector<char> mask;
};

void learnRange(const std::vector<LearnedPair>& all, const LearnedFile& file, std::size_t first,
                std::size_t end, Training& training) {
    std::vector<LearnedPair> pairs;
    for (std::size_t at = first; at < end; ++at) {
        pairs.push_back(all[at]);
        training.positions.push_back(static_cast<std::uint32_t>(at));
        training.mask[at] = 1;
    }
    training.bot.learned().addFile(file.contact, pairs);
}

std::size_t heldOutFrom(const LearnedFile& file, HoldOut holdOut) {
    if (holdOut == HoldOut::WholeFiles) {
        return file.firstPair;
    }
    return file.endPair - (file.endPair - file.firstPair) / kHeldOutShare;
}

// Learns every file but `held` (whole files), or the first part of every
// file (last thirds held out).
void buildTraining(const Bot& source, HoldOut holdOut, std::size_t held, Training& training) {
    const std::vector<LearnedPair>& all = source.learned().pairs();
    training.mask.assign(all.size(), 0);
    for (std::size_t f = 0; f < source.learned().files().size(); ++f) {
        const LearnedFile& file = source.learned().files()[f];
        if (holdOut == HoldOut::WholeFiles && f == held) {
            continue;
        }
        const std::size_t end =
            holdOut == HoldOut::WholeFiles ? file.endPair : heldOutFrom(file, holdOut);
        learnRange(all, file, file.firstPair, end, training);
    }
}

// Which of `total` tested pairs (in testing order) are shown as examples.
std::set<std::size_t> exampleNumbers(std::size_t total, std::size_t wanted) {
    std::vector<std::size_t> numbers(total);
    for (std::size_t i = 0; i < total; ++i) {
        numbers[i] = i;
    }
    std::mt19937_64 generator(kExampleSeed);
    const std::size_t count = std::min(total, wanted);
    for (std::size_t i = 0; i < count; ++i) {
        std::swap(numbers[i], numbers[i + generator() % (total - i)]);
    }
    return std::set<std::size_t>(numbers.begin(), numbers.begin() + count);
}

// Everything one evaluation reads and fills.
struct Run {
    const Bot& source;
    const EvalRequest& request;
    const ReplyOptions& options;
    HoldOut holdOut;
    Vocabulary vocabulary;
    std::vector<Bag> responses;
    std::vector<std::uint32_t> selections;  // each rule to ask the engine
    std::set<std::size_t> examples;
    std::size_t testedSoFar = 0;
};

EvalExample exampleOf(Run& run, Training& training, const LearnedFile& file, std::size_t at,
                      const std::string& message) {
    const LearnedPair& pair = run.source.learned().pairs()[at];
    EvalExample example;
    example.contact = file.contact;
    example.message = std::string(pair.message);
    example.answer = std::string(pair.response);
    ReplyOptions options = run.options;
    training.bot.settings().replyOptions = options;
    const LearnedChoice choice = training.bot.chooseLearned(file.contact, message);
    example.outcome = choice.outcome;
    example.bestScore = choice.bestScore;
    if (!choice.candidates.empty()) {
        const LearnedPair& chosen = training.bot.learned().pairs()[choice.chosen];
        example.reply = std::string(chosen.response);
        example.fromContact = training.bot.learned().source(choice.chosen);
        example.fromMessage = std::string(chosen.message);
        example.sharedWords = choice.sharedWords;
    }
    return example;
}

// Whether chooseLearned sends the chosen candidate under these floors.
bool sent(std::uint32_t selection, std::size_t shared, double bestScore,
          std::uint32_t minSharedWords, std::uint32_t minScore) {
    return floorsOutcome(selection, minSharedWords, minScore, shared, bestScore) ==
           LearnedChoice::Outcome::Reply;
}

// The engine's choice under each rule for one held-out pair, its tied
// candidates averaged, added to every figure that rule gives. `random` is a
// random reply's F1 on the same message.
void testPair(Run& run, Training& training, const LearnedFile& file, const Bag& answer,
              const std::string& message, const Scores& random, Part& part) {
    const std::vector<LearnedPair>& all = run.source.learned().pairs();
    const std::vector<EvalSettings>& rows = run.request.compared;
    const ReplyOptions& mine = run.options;
    for (std::uint32_t selection : run.selections) {
        ReplyOptions options = mine;
        options.selection = selection;
        options.minSharedWords = 0;
        options.minScore = 0;
        training.bot.settings().replyOptions = options;
        const LearnedChoice choice = training.bot.chooseLearned(file.contact, message);
        const double share = choice.candidates.empty() ? 0.0 : 1.0 / choice.candidates.size();
        const double best = choice.bestScore;
        for (std::uint32_t local : choice.candidates) {
            const std::uint32_t chosen = training.positions[local];
            const Scores scores = scoreBags(run.responses[chosen], answer, run.vocabulary);
            const std::size_t shared = sharedTermCount(message, all[chosen].message);
            const Sums added{share, share * scores.word, share * scores.keyword,
                             share * random.word, share * random.keyword};
            if (selection == mine.selection) {
                if (sent(selection, shared, best, mine.minSharedWords, mine.minScore)) {
                    part.bot.add(added);
                }
                for (std::uint32_t floor = 0; floor < kFloorsShown; ++floor) {
                    if (sent(selection, shared, best, floor, mine.minScore)) {
                        part.floors[floor].add(added);
                    }
                }
                for (std::size_t row = 0; row < kMinScoresShown.size(); ++row) {
                    if (sent(selection, shared, best, mine.minSharedWords, kMinScoresShown[row])) {
                        part.scoreFloors[row].add(added);
                    }
                }
            }
            for (std::size_t row = 0; row < rows.size(); ++row) {
                const EvalSettings& settings = rows[row];
                if (settings.selection == selection &&
                    sent(selection, shared, best, settings.minSharedWords, settings.minScore)) {
                    part.rows[row].add(added);
                }
            }
        }
    }
}

void testPart(Run& run, Training& training, ResponsePostings& postings, Part& part,
              EvalReport& report) {
    const std::vector<LearnedPair>& all = run.source.learned().pairs();
    const LearnedFile& file = run.source.learned().files()[part.file];
    for (std::size_t at = part.first; at < part.end; ++at) {
        const Bag& answer = run.responses[at];
        const std::string message = cleanMessage(std::string(all[at].message));
        Scores random;
        postings.score(answer, run.responses, training.mask, training.positions.size(),
                       run.vocabulary, part.random, part.best, random);
        testPair(run, training, file, answer, message, random, part);
        if (run.examples.count(run.testedSoFar)) {
            report.examples.push_back(exampleOf(run, training, file, at, message));
        }
        ++run.testedSoFar;
    }
}

double ratio(double part, double whole) {
    return whole > 0 ? kPercent * part / whole : 0.0;
}

SettingsResult compareRow(const std::vector<Part>& parts,
                          const std::vector<std::vector<std::uint32_t>>& draws, std::size_t row,
                          const EvalSettings& settings, std::size_t tested) {
    SettingsResult result;
    result.settings = settings;
    Sums total;
    for (const Part& part : parts) {
        total.add(part.rows[row]);
    }
    result.figures = total.percent(tested);
    result.answeredWordF1 = ratio(total.word, total.answered);
    result.answeredKeywordF1 = ratio(total.keyword, total.answered);
    // This row minus the default, over the drawn files.
    auto difference = [&](double Sums::*field, bool perAnswered) {
        return bootstrapInterval(draws, parts.size(), [&](const std::vector<std::uint32_t>& drawn) {
            Sums mine, base;
            std::size_t count = 0;
            for (std::uint32_t at : drawn) {
                mine.add(parts[at].rows[row]);
                base.add(parts[at].rows[0]);
                count += parts[at].tested();
            }
            if (perAnswered) {
                return ratio(mine.*field, mine.answered) - ratio(base.*field, base.answered);
            }
            return ratio(mine.*field - base.*field, static_cast<double>(count));
        });
    };
    result.answered = difference(&Sums::answered, false);
    result.wordF1 = difference(&Sums::word, false);
    result.keywordF1 = difference(&Sums::keyword, false);
    result.answeredWordF1Difference = difference(&Sums::word, true);
    result.answeredKeywordF1Difference = difference(&Sums::keyword, true);
    return result;
}

// The rows of Min Score under the current rule; none under rule 0.
void summariseMinScores(const Run& run, const std::vector<Part>& parts, EvalReport& report) {
    if (run.options.selection == ReplyOptions::kWordsAndLength) {
        return;
    }
    for (std::size_t row = 0; row < kMinScoresShown.size(); ++row) {
        Sums sums;
        for (const Part& part : parts) {
            sums.add(part.scoreFloors[row]);
        }
        MinScoreFigures figures;
        figures.minScore = kMinScoresShown[row];
        figures.answered = sums.percent(report.tested).answered;
        figures.answeredWordF1 = ratio(sums.word, sums.answered);
        figures.answeredKeywordF1 = ratio(sums.keyword, sums.answered);
        figures.randomWordF1 = ratio(sums.randomWord, sums.answered);
        figures.randomKeywordF1 = ratio(sums.randomKeyword, sums.answered);
        report.byMinScore.push_back(figures);
    }
}

void summarise(const Run& run, std::vector<Part>& parts, EvalReport& report) {
    Sums bot, random, best;
    std::vector<Sums> floors(kFloorsShown);
    for (const Part& part : parts) {
        bot.add(part.bot);
        random.add(part.random);
        best.add(part.best);
        for (std::uint32_t floor = 0; floor < kFloorsShown; ++floor) {
            floors[floor].add(part.floors[floor]);
        }
    }
    report.bot = bot.percent(report.tested);
    report.random = random.percent(report.tested);
    report.best = best.percent(report.tested);
    for (const Sums& floor : floors) {
        report.byMinSharedWords.push_back(floor.percent(report.tested));
    }
    summariseMinScores(run, parts, report);
    // The files that were tested are the ones drawn.
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const Part& part) { return part.tested() == 0; }),
                parts.end());
    report.filesTested = parts.size();
    const auto draws = drawFiles(parts.size());
    const Interval difference =
        bootstrapInterval(draws, parts.size(), [&](const std::vector<std::uint32_t>& drawn) {
            double sum = 0;
            std::size_t tested = 0;
            for (std::uint32_t at : drawn) {
                sum += parts[at].bot.word - parts[at].random.word;
                tested += parts[at].tested();
            }
            return ratio(sum, static_cast<double>(tested));
        });
    report.difference = report.bot.wordF1 - report.random.wordF1;
    report.low = difference.low;
    report.high = difference.high;
    report.verdict = verdictOf(Interval{report.difference, report.low, report.high});
    for (std::size_t row = 0; row < run.request.compared.size(); ++row) {
        report.compared.push_back(
            compareRow(parts, draws, row, run.request.compared[row], report.tested));
    }
    report.recommended = recommendedRow(report.compared);
}

}  // namespace

std::optional<std::size_t> recommendedRow(const std::vector<SettingsResult>& rows) {
    std::optional<std::size_t> best;
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const SettingsResult& result = rows[row];
        if (verdictOf(result.answeredWordF1Difference) != Verdict::Better ||
            verdictOf(result.answeredKeywordF1Difference) != Verdict::Better) {
            continue;
        }
        if (!best || result.answeredWordF1 > rows[*best].answeredWordF1) {
            best = row;
        }
    }
    return best;
}

bool evaluate(const Bot& bot, EvalReport& report, const EvalRequest& request,
              const EvalProgress& progress) {
    report = EvalReport{};
    const std::vector<LearnedFile>& files = bot.learned().files();
    const std::vector<LearnedPair>& all = bot.learned().pairs();
    report.files = files.size();
    if (files.size() < 2) {
        return false;
    }
    const HoldOut holdOut = bot.settings().replyOptions.learnAcrossContacts
                                ? HoldOut::WholeFiles
                                : HoldOut::LastThirdOfEachFile;
    report.holdOut = holdOut;
    Run run{bot, request, bot.settings().replyOptions, holdOut, {}, {}, {}, {}, 0};
    for (const LearnedPair& pair : all) {
        run.vocabulary.count(pair.message);
        run.vocabulary.count(pair.response);
    }
    run.vocabulary.markStopWords();
    run.responses.reserve(all.size());
    for (const LearnedPair& pair : all) {
        run.responses.push_back(run.vocabulary.bagOf(pair.response));
    }
    ResponsePostings postings(run.responses, run.vocabulary.size());
    std::set<std::uint32_t> selections = {run.options.selection};
    for (const EvalSettings& row : request.compared) {
        selections.insert(row.selection);
    }
    run.selections.assign(selections.begin(), selections.end());

    std::vector<Part> parts(files.size());
    for (std::size_t f = 0; f < files.size(); ++f) {
        parts[f].file = f;
        parts[f].first = heldOutFrom(files[f], holdOut);
        parts[f].end = files[f].endPair;
        parts[f].rows.resize(request.compared.size());
        report.tested += parts[f].tested();
    }
    run.examples = exampleNumbers(report.tested, request.examples);

    // Last thirds are all tested against one training part; whole files each
    // against the others.
    std::optional<Training> shared;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (progress.cancelled()) {
            report = EvalReport{};
            report.cancelled = true;
            return false;
        }
        std::optional<Training> own;
        Training* training = nullptr;
        if (holdOut == HoldOut::LastThirdOfEachFile) {
            if (!shared) {
                shared.emplace();
                buildTraining(bot, holdOut, f, *shared);
            }
            training = &*shared;
        } else if (parts[f].tested() > 0) {
            own.emplace();
            buildTraining(bot, holdOut, f, *own);
            training = &*own;
        }
        if (training) {
            testPart(run, *training, postings, parts[f], report);
        }
        progress.step(f + 1, files.size(), "held out log files");
    }
    summarise(run, parts, report);
    return true;
}

bool compareSettings(const Bot& bot, EvalReport& report, const EvalProgress& progress) {
    EvalRequest request;
    request.compared = comparedSettings();
    return evaluate(bot, report, request, progress);
}

Bot copyForEvaluation(const Bot& bot) {
    Bot copy;
    copy.settings() = bot.settings();
    const std::vector<LearnedPair>& all = bot.learned().pairs();
    for (const LearnedFile& file : bot.learned().files()) {
        const std::vector<LearnedPair> pairs(all.begin() + file.firstPair,
                                             all.begin() + file.endPair);
        copy.learned().addFile(file.contact, pairs);
    }
    return copy;
}
