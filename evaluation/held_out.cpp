#include "evaluation/held_out.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <thread>

#include "engine/composition.h"
#include "engine/learned_choice.h"
#include "engine/terms.h"
#include "evaluation/word_bags.h"

namespace {

constexpr std::uint32_t kFloorsShown = 3;  // Min Shared Words 0, 1, 2
constexpr std::size_t kHeldOutShare = 3;   // the last third of each file
constexpr std::uint64_t kExampleSeed = 7;
// Whole files are held out one at a time while the run learns at most this
// many pairs in all (files x pairs); beyond, in kHeldOutGroups groups, the
// learned indexes built once per group. Every log of the shared test data is
// still held out one file at a time.
constexpr std::size_t kPairsLearnedInAll = 2000000;
constexpr std::size_t kHeldOutGroups = 20;
// The most threads testing held-out groups at once, each holding a training
// part (a Bot of nearly every pair, with its indexes).
constexpr std::size_t kMostWorkers = 4;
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
    std::vector<EvalExample> examples;  // of its pairs drawn to be shown
};

// Responses of the database by word, for the random and the best reply: one
// pass over the postings of the answer's words gives every response's overlap.
// Read by every evaluating thread; each brings a Scratch of its own.
class ResponsePostings {
  public:
    // One thread's counts of the words each response shares with an answer.
    struct Scratch {
        explicit Scratch(std::size_t responses)
            : shared(responses), sharedKeys(responses), stamp(responses, 0) {}
        std::vector<std::uint32_t> shared, sharedKeys, stamp;
        std::uint32_t query = 0;
        std::vector<std::uint32_t> touched;
    };

    ResponsePostings(const std::vector<Bag>& responses, std::size_t vocabularySize)
        : postings_(vocabularySize) {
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
               const Vocabulary& vocabulary, Scratch& scratch, Sums& random, Sums& best,
               Scores& average) const {
        average = Scores{};
        if (trainingCount == 0) {
            return;
        }
        const std::uint32_t query = ++scratch.query;
        std::vector<std::uint32_t>& shared = scratch.shared;
        std::vector<std::uint32_t>& sharedKeys = scratch.sharedKeys;
        scratch.touched.clear();
        for (const auto& [id, times] : answer.counts) {
            const bool key = !vocabulary.isStop(id);
            for (const auto& [pair, count] : postings_[id]) {
                if (!training[pair]) {
                    continue;
                }
                if (scratch.stamp[pair] != query) {
                    scratch.stamp[pair] = query;
                    shared[pair] = 0;
                    sharedKeys[pair] = 0;
                    scratch.touched.push_back(pair);
                }
                const std::uint32_t both = std::min(times, count);
                shared[pair] += both;
                if (key) {
                    sharedKeys[pair] += both;
                }
            }
        }
        double word = 0, keyword = 0, bestWord = 0, bestKeyword = 0;
        for (std::uint32_t pair : scratch.touched) {
            const double w = f1(shared[pair], responses[pair].words, answer.words);
            const double k = f1(sharedKeys[pair], responses[pair].keywords, answer.keywords);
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

// The held-out groups of files: file f belongs to group f % groups.
struct Groups {
    std::size_t count = 1;
    std::size_t held = 0;  // the group held out
    bool holds(std::size_t file) const { return file % count == held; }
};

// How many groups whole files are held out in (as the request asks, or
// within kPairsLearnedInAll); files when each is held out alone.
std::size_t groupCount(std::size_t files, std::size_t pairs, HoldOut holdOut,
                       const EvalRequest& request) {
    if (holdOut == HoldOut::LastThirdOfEachFile) {
        return files;
    }
    if (request.heldOutGroups > 0) {
        return std::min(request.heldOutGroups, files);
    }
    if (pairs == 0 || files <= kPairsLearnedInAll / pairs) {
        return files;
    }
    return kHeldOutGroups;
}

// Learns every file but those of the held-out group (whole files), or the
// first part of every file (last thirds held out).
void buildTraining(const Bot& source, HoldOut holdOut, const Groups& groups, Training& training) {
    const std::vector<LearnedPair>& all = source.learned().pairs();
    training.mask.assign(all.size(), 0);
    for (std::size_t f = 0; f < source.learned().files().size(); ++f) {
        const LearnedFile& file = source.learned().files()[f];
        if (holdOut == HoldOut::WholeFiles && groups.holds(f)) {
            continue;
        }
        const std::size_t end =
            holdOut == HoldOut::WholeFiles ? file.endPair : heldOutFrom(file, holdOut);
        learnRange(all, file, file.firstPair, end, training);
    }
}

// The database positions of the tested pairs shown as examples: `wanted` of
// `tested` (positions in testing order) drawn at random, an exchange (message
// and response) that repeats one already drawn passed over.
std::set<std::size_t> examplePositions(std::vector<std::size_t> tested, std::size_t wanted,
                                       const std::vector<LearnedPair>& all) {
    std::mt19937_64 generator(kExampleSeed);
    std::set<std::pair<std::string_view, std::string_view>> shown;
    std::set<std::size_t> drawn;
    const std::size_t total = tested.size();
    for (std::size_t i = 0; i < total && drawn.size() < wanted; ++i) {
        std::swap(tested[i], tested[i + generator() % (total - i)]);
        const LearnedPair& pair = all[tested[i]];
        if (shown.insert({pair.message, pair.response}).second) {
            drawn.insert(tested[i]);
        }
    }
    return drawn;
}

// Everything one evaluation reads and fills.
struct Run {
    const Bot& source;
    const EvalRequest& request;
    const ReplyOptions& options;
    HoldOut holdOut;
    Vocabulary vocabulary;
    std::vector<Bag> responses;
    // Per pair, the distinct words of its message (Vocabulary ids, ascending):
    // the shared words of a candidate, counted as sharedTermCount counts them.
    std::vector<std::vector<std::uint32_t>> messageWords;
    std::vector<std::uint32_t> selections;  // each rule to ask the engine
    std::set<std::size_t> examples;         // database positions
};

// An example's reply is the engine's pick among the tied candidates, drawn
// from a generator state of the example's own (its database position): the
// same whichever thread tests it and whatever was tested before.
EvalExample exampleOf(const Run& run, Training& training, const LearnedFile& file, std::size_t at,
                      const std::string& message) {
    const LearnedPair& pair = run.source.learned().pairs()[at];
    EvalExample example;
    example.contact = file.contact;
    example.message = std::string(pair.message);
    example.answer = std::string(pair.response);
    ReplyOptions options = run.options;
    training.bot.settings().replyOptions = options;
    std::uint32_t randomState = static_cast<std::uint32_t>(at) + 1;
    const LearnedChoice choice = training.bot.chooseLearned(file.contact, message, &randomState);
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
// random reply's F1 on the same message. Which candidate the shuffle picks
// does not count, so it draws from a state of its own, not the responder's.
void testPair(const Run& run, Training& training, const LearnedFile& file, const Bag& answer,
              const std::string& message, const Scores& random, Part& part) {
    const std::vector<EvalSettings>& rows = run.request.compared;
    const std::vector<std::uint32_t> asked = run.vocabulary.knownIds(message);
    const ReplyOptions& mine = run.options;
    for (std::uint32_t selection : run.selections) {
        ReplyOptions options = mine;
        options.selection = selection;
        options.minSharedWords = 0;
        options.minScore = 0;
        training.bot.settings().replyOptions = options;
        std::uint32_t unusedPick = 1;
        const LearnedChoice choice = training.bot.chooseLearned(file.contact, message, &unusedPick);
        const double share = choice.candidates.empty() ? 0.0 : 1.0 / choice.candidates.size();
        const double best = choice.bestScore;
        for (std::uint32_t local : choice.candidates) {
            const std::uint32_t chosen = training.positions[local];
            const Scores scores = scoreBags(run.responses[chosen], answer, run.vocabulary);
            const std::size_t shared = sharedIdCount(asked, run.messageWords[chosen]);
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

void testPart(const Run& run, Training& training, const ResponsePostings& postings,
              ResponsePostings::Scratch& scratch, Part& part) {
    const std::vector<LearnedPair>& all = run.source.learned().pairs();
    const LearnedFile& file = run.source.learned().files()[part.file];
    for (std::size_t at = part.first; at < part.end; ++at) {
        const Bag& answer = run.responses[at];
        const std::string message = cleanMessage(std::string(all[at].message));
        Scores random;
        postings.score(answer, run.responses, training.mask, training.positions.size(),
                       run.vocabulary, scratch, part.random, part.best, random);
        testPair(run, training, file, answer, message, random, part);
        if (run.examples.count(at)) {
            part.examples.push_back(exampleOf(run, training, file, at, message));
        }
    }
}

double ratio(double part, double whole) {
    return whole > 0 ? kPercent * part / whole : 0.0;
}

using Draws = std::vector<std::vector<std::uint32_t>>;

// One figure's sums over every tested file and over the files of each draw.
struct Drawn {
    Sums all;
    std::vector<Sums> draws;
};

// The sums `pick` gives of each part, added up once for every draw: every
// interval of a row is then read from these instead of walking the draws again.
template <typename Pick>
Drawn drawnSums(const std::vector<Part>& parts, const Draws& draws, Pick pick) {
    Drawn drawn;
    for (const Part& part : parts) {
        drawn.all.add(pick(part));
    }
    drawn.draws.resize(draws.size());
    for (std::size_t d = 0; d < draws.size(); ++d) {
        for (std::uint32_t at : draws[d]) {
            drawn.draws[d].add(pick(parts[at]));
        }
    }
    return drawn;
}

// The interval of `figure` (of two sums and a count of tested messages) over
// every file and over the draws: a paired difference.
template <typename Figure>
Interval pairedInterval(const Drawn& mine, const Drawn& base, const Drawn& tested, Figure figure) {
    std::vector<double> values(mine.draws.size());
    for (std::size_t d = 0; d < values.size(); ++d) {
        values[d] = figure(mine.draws[d], base.draws[d], tested.draws[d].answered);
    }
    return percentileInterval(figure(mine.all, base.all, tested.all.answered), std::move(values));
}

// The difference in `field` over every message, and over the answered ones.
auto everyMessage(double Sums::*field) {
    return [field](const Sums& mine, const Sums& base, double tested) {
        return ratio(mine.*field - base.*field, tested);
    };
}
auto eachAnswered(double Sums::*field) {
    return [field](const Sums& mine, const Sums& base, double) {
        return ratio(mine.*field, mine.answered) - ratio(base.*field, base.answered);
    };
}
// A reply's word F1 minus a random reply's, both on the messages it answers.
Interval minusRandom(const Drawn& mine, const Drawn& tested) {
    return pairedInterval(mine, mine, tested, [](const Sums& sums, const Sums&, double) {
        return ratio(sums.word, sums.answered) - ratio(sums.randomWord, sums.answered);
    });
}

SettingsResult compareRow(const Drawn& mine, const Drawn& base, const Drawn& tested,
                          const EvalSettings& settings, std::size_t testedCount) {
    SettingsResult result;
    result.settings = settings;
    result.figures = mine.all.percent(testedCount);
    result.answeredWordF1 = ratio(mine.all.word, mine.all.answered);
    result.answeredKeywordF1 = ratio(mine.all.keyword, mine.all.answered);
    result.answeredRandomWordF1 = ratio(mine.all.randomWord, mine.all.answered);
    result.answered = pairedInterval(mine, base, tested, everyMessage(&Sums::answered));
    result.wordF1 = pairedInterval(mine, base, tested, everyMessage(&Sums::word));
    result.keywordF1 = pairedInterval(mine, base, tested, everyMessage(&Sums::keyword));
    result.answeredWordF1Difference = pairedInterval(mine, base, tested, eachAnswered(&Sums::word));
    result.answeredKeywordF1Difference =
        pairedInterval(mine, base, tested, eachAnswered(&Sums::keyword));
    result.minusRandom = minusRandom(mine, tested);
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
    const Draws draws = drawFiles(parts.size());
    const Drawn tested = drawnSums(parts, draws, [](const Part& part) {
        return Sums{static_cast<double>(part.tested()), 0, 0, 0, 0};
    });
    const Drawn mine =
        drawnSums(parts, draws, [](const Part& part) -> const Sums& { return part.bot; });
    const Drawn randomly =
        drawnSums(parts, draws, [](const Part& part) -> const Sums& { return part.random; });
    const Interval difference = pairedInterval(mine, randomly, tested, everyMessage(&Sums::word));
    report.difference = report.bot.wordF1 - report.random.wordF1;
    report.low = difference.low;
    report.high = difference.high;
    report.minusRandom = minusRandom(mine, tested);
    report.answeredWordF1 = ratio(mine.all.word, mine.all.answered);
    report.answeredRandomWordF1 = ratio(mine.all.randomWord, mine.all.answered);
    report.verdict = verdictOf(report.minusRandom);
    if (!run.request.compared.empty()) {
        const Drawn base =
            drawnSums(parts, draws, [](const Part& part) -> const Sums& { return part.rows[0]; });
        for (std::size_t row = 0; row < run.request.compared.size(); ++row) {
            const Drawn rowSums = drawnSums(
                parts, draws, [row](const Part& part) -> const Sums& { return part.rows[row]; });
            report.compared.push_back(
                compareRow(rowSums, base, tested, run.request.compared[row], report.tested));
        }
    }
    report.recommended = recommendedRow(report.compared);
}

// How many threads test the held-out groups: `asked`, or as many as the
// machine runs at once up to kMostWorkers (each holds a training part of
// its own); never more than there are groups.
std::size_t workerCount(std::size_t asked, std::size_t groups) {
    std::size_t workers = asked;
    if (workers == 0) {
        workers = std::min<std::size_t>(std::thread::hardware_concurrency(), kMostWorkers);
    }
    return std::max<std::size_t>(1, std::min(workers, groups));
}

// The held-out groups shared out among threads (testGroups): the next group
// to take, whether a stop was seen, and the steps told so far.
class GroupTesting {
  public:
    GroupTesting(const Run& run, const ResponsePostings& postings,
                 const std::vector<std::vector<std::size_t>>& members, std::vector<Part>& parts,
                 const EvalProgress& progress)
        : run_(run), postings_(postings), members_(members), parts_(parts), progress_(progress) {}

    // One thread's work: the next group not yet taken, its files in order,
    // until no group is left or a stop is seen.
    void work() {
        ResponsePostings::Scratch scratch(run_.responses.size());
        std::optional<Training> lastThirds;  // one for every group this thread tests
        for (std::size_t held; (held = nextGroup_++) < members_.size();) {
            std::optional<Training> wholeFiles;
            std::optional<Training>& training =
                run_.holdOut == HoldOut::LastThirdOfEachFile ? lastThirds : wholeFiles;
            for (std::size_t f : members_[held]) {
                if (stopSeen()) {
                    return;
                }
                testFile(f, held, training, scratch);
                if (!tellStep()) {
                    return;
                }
            }
        }
    }

    bool stopped() const { return stopped_; }

  private:
    bool stopSeen() {
        if (progress_.cancelled()) {
            stopped_ = true;
        }
        return stopped_;
    }

    // File `f` of held-out group `held`, against `training`, built when the
    // first file that holds a pair to test needs it.
    void testFile(std::size_t f, std::size_t held, std::optional<Training>& training,
                  ResponsePostings::Scratch& scratch) {
        if (parts_[f].tested() == 0) {
            return;
        }
        if (!training) {
            training.emplace();
            buildTraining(run_.source, run_.holdOut, Groups{members_.size(), held}, *training);
        }
        testPart(run_, *training, postings_, scratch, parts_[f]);
    }

    // Tells one more file done; false, telling nothing, once a stop is seen,
    // so that no step follows the one that asked to stop.
    bool tellStep() {
        std::lock_guard<std::mutex> hold(stepping_);
        if (stopSeen()) {
            return false;
        }
        progress_.step(++done_, parts_.size(), "held-out log files");
        return true;
    }

    const Run& run_;
    const ResponsePostings& postings_;
    const std::vector<std::vector<std::size_t>>& members_;
    std::vector<Part>& parts_;
    const EvalProgress& progress_;
    std::atomic<std::size_t> nextGroup_{0};
    std::atomic<bool> stopped_{false};
    std::mutex stepping_;
    std::size_t done_ = 0;
};

// Tests the files of each held-out group against a training part of every
// file outside it (whole files), or of the first part of every file (last
// thirds). The groups are shared out among `workers` threads as each is
// free; a group is tested by one thread, its files in order, into their own
// parts, so the figures do not depend on the threads. False when stopped.
bool testGroups(const Run& run, const ResponsePostings& postings,
                const std::vector<std::vector<std::size_t>>& members, std::vector<Part>& parts,
                const EvalProgress& progress, std::size_t workers) {
    GroupTesting testing(run, postings, members, parts, progress);
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < workerCount(workers, members.size()); ++i) {
        try {
            threads.emplace_back([&testing] { testing.work(); });
        } catch (const std::system_error&) {
            break;  // the threads started, and this one, do the work
        }
    }
    testing.work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    return !testing.stopped();
}

}  // namespace

std::optional<std::size_t> recommendedRow(const std::vector<SettingsResult>& rows) {
    std::optional<std::size_t> best;
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const SettingsResult& result = rows[row];
        if (verdictOf(result.answeredWordF1Difference) != Verdict::Better ||
            verdictOf(result.answeredKeywordF1Difference) != Verdict::Better ||
            verdictOf(result.minusRandom) == Verdict::Worse) {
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
    Run run{bot, request, bot.settings().replyOptions, holdOut, {}, {}, {}, {}, {}};
    for (const LearnedPair& pair : all) {
        run.vocabulary.count(pair.message);
        run.vocabulary.count(pair.response);
    }
    run.vocabulary.markStopWords();
    run.responses.reserve(all.size());
    run.messageWords.reserve(all.size());
    for (const LearnedPair& pair : all) {
        run.responses.push_back(run.vocabulary.bagOf(pair.response));
        run.messageWords.push_back(run.vocabulary.knownIds(pair.message));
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
    const std::size_t groups = groupCount(files.size(), all.size(), holdOut, request);
    report.heldOutGroups = holdOut == HoldOut::WholeFiles ? groups : 0;
    std::vector<std::vector<std::size_t>> members(groups);
    std::vector<std::size_t> testedPositions;
    for (std::size_t f = 0; f < files.size(); ++f) {
        members[f % groups].push_back(f);
    }
    for (const std::vector<std::size_t>& group : members) {
        for (std::size_t f : group) {
            for (std::size_t at = parts[f].first; at < parts[f].end; ++at) {
                testedPositions.push_back(at);
            }
        }
    }
    run.examples = examplePositions(std::move(testedPositions), request.examples, all);

    if (!testGroups(run, postings, members, parts, progress, request.workers)) {
        report = EvalReport{};
        report.cancelled = true;
        return false;
    }
    for (const std::vector<std::size_t>& group : members) {
        for (std::size_t f : group) {
            for (EvalExample& example : parts[f].examples) {
                report.examples.push_back(std::move(example));
            }
        }
    }
    summarise(run, parts, report);
    return true;
}

bool compareSettings(const Bot& bot, EvalReport& report, const EvalProgress& progress) {
    EvalRequest request;
    request.compared = comparedSettings();
    return evaluate(bot, report, request, progress);
}
