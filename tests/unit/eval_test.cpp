// "parley eval" held to a plain computation of its definitions: leave one log
// file out, the words-and-length rule's tied candidates averaged, a random
// reply as the average over every training response, the best as the maximum,
// word and key-word F1 over bags of lowered words. On a small fixture whose
// figures are worked out by hand, and on the real chat logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "cli/eval.h"
#include "engine/bot.h"
#include "engine/text.h"
#include "support/reference_grams.h"
#include "support/reference_responder.h"
#include "support/temp_folder.h"
#include "support/test_data.h"

namespace {

namespace fs = std::filesystem;

using Bag = std::map<std::string, int>;

// Splits text into a bag of lowered words. Digits, ASCII lower-case letters and every byte from
// 0x80 up belong to a word, ASCII capitals are lowered, and any other byte ends the word. For
// example, "Hi, you2!" gives {hi: 1, you2: 1}. Bytes from 0x80 up are kept unchanged, so
// multi-byte letters stay whole but are not lowered.
Bag bagOf(const std::string& text) {
    Bag bag;
    std::string word;
    // Only a non-empty word is counted, so a run of separators such as ", " adds no empty entry.
    auto flush = [&] {
        if (!word.empty()) {
            ++bag[word];
        }
        word.clear();
    };
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || u >= 0x80) {
            word += c;
        } else if (u >= 'A' && u <= 'Z') {
            word += static_cast<char>(c - 'A' + 'a');
        } else {
            flush();
        }
    }
    // The text may end in the middle of a word with no separator after it, so that last word is
    // added here.
    flush();
    return bag;
}

// Keeps each word not in the stop list, with its count unchanged. The stop map's values are never
// read; only the presence of a key counts.
Bag without(const Bag& bag, const std::map<std::string, bool>& stop) {
    Bag kept;
    for (const auto& [word, times] : bag) {
        if (!stop.count(word)) {
            kept[word] = times;
        }
    }
    return kept;
}

// F1 of two bags. Shared is the sum, over the words in both bags, of the smaller count; a and b
// are the two bags' totals; the result is 2*shared/(a+b). For example, "hello my friend" against
// "hello friend" gives 2*2/(3+2) = 0.8. When nothing is shared the result is 0, which also covers
// two empty bags without dividing by zero.
double f1(const Bag& reply, const Bag& answer) {
    int shared = 0, a = 0, b = 0;
    for (const auto& [word, times] : reply) {
        a += times;
        const auto it = answer.find(word);
        if (it != answer.end()) {
            shared += std::min(times, it->second);
        }
    }
    for (const auto& entry : answer) {
        b += entry.second;
    }
    return shared == 0 ? 0.0 : 2.0 * shared / (a + b);
}

// Percent figures, summed per tested message and then divided by the number tested.
struct Figures {
    double answered = 0, word = 0, keyword = 0;
};
struct PlainReport {
    std::size_t tested = 0;
    Figures bot, random, best;
};

// Every figure as a plain loop over the definitions (percent).
PlainReport plainEval(const std::vector<std::vector<reference::Pair>>& files,
                      std::size_t minShared) {
    // The stop list: the most frequent words until they make half of all.
    Bag counts;
    // Counts every word of every message and response in all files, so the stop list does not
    // depend on which file is held out.
    int total = 0;
    for (const auto& file : files) {
        for (const reference::Pair& pair : file) {
            for (const std::string* text : {&pair.message, &pair.response}) {
                for (const auto& [word, times] : bagOf(*text)) {
                    counts[word] += times;
                    total += times;
                }
            }
        }
    }
    // Storing the negated count makes the ascending sort put the most frequent word first, with
    // ties ordered by the word's bytes.
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto& [word, times] : counts) {
        ranked.emplace_back(-times, word);
    }
    std::sort(ranked.begin(), ranked.end());
    std::map<std::string, bool> stop;
    int covered = 0;
    for (const auto& [negative, word] : ranked) {
        // The check comes before the word is added, so the word whose count first takes the total
        // to half or more is still included. In the fixture, with 22 words: hello reaches 4, time
        // 8, bed 10, for 12, and 24 >= 22 ends the list.
        if (covered * 2 >= total) {
            break;
        }
        stop[word] = true;
        // Subtracting the negated count adds the word's count.
        covered -= negative;
    }

    // Each pair's bags, made once.
    struct Bags {
        Bag message, reply, replyKeys;
    };
    // Bags are made once per pair, grouped by file, so each leave-one-out round only collects
    // pointers to them.
    std::vector<std::vector<Bags>> bags;
    for (const auto& file : files) {
        bags.emplace_back();
        for (const reference::Pair& pair : file) {
            const Bag reply = bagOf(pair.response);
            bags.back().push_back({bagOf(pair.message), reply, without(reply, stop)});
        }
    }

    PlainReport report;
    // Each file is held out in turn. The training pairs and their bags are appended in the same
    // file order, so an index returned for training also picks the matching trainingBags entry.
    for (std::size_t held = 0; held < files.size(); ++held) {
        std::vector<reference::Pair> training;
        std::vector<const Bags*> trainingBags;
        for (std::size_t f = 0; f < files.size(); ++f) {
            if (f == held) {
                continue;
            }
            training.insert(training.end(), files[f].begin(), files[f].end());
            for (const Bags& pairBags : bags[f]) {
                trainingBags.push_back(&pairBags);
            }
        }
        for (const reference::Pair& pair : files[held]) {
            // The message is stripped of tags and lowered before it goes to the reference rule.
            // The answer is taken from the raw response, since bagOf lowers it anyway.
            std::string message = stripTags(pair.message);
            toLowerAscii(message);
            const Bag answer = bagOf(pair.response);
            const Bag answerKeys = without(answer, stop);
            std::int64_t best = 0;
            // The indices into training of the pairs tied for the best score. The score itself is
            // not used here.
            const std::vector<std::size_t> tied = reference::candidates(training, message, best);
            const Bag asked = bagOf(message);
            // Each tied pair counts with weight 1/tied.size(), as if one were drawn at random. A
            // pair below the floor is dropped without passing its weight on, so with two tied
            // pairs and one of them below the floor, the message adds 50 to answered.
            for (std::size_t i : tied) {
                std::size_t shared = 0;
                // Counts the distinct words of the training message that the asked message also
                // has. count gives 0 or 1, so repeated words are not counted twice.
                for (const auto& entry : trainingBags[i]->message) {
                    shared += asked.count(entry.first);
                }
                if (shared < minShared) {
                    continue;
                }
                report.bot.answered += 100.0 / tied.size();
                report.bot.word += 100.0 * f1(trainingBags[i]->reply, answer) / tied.size();
                report.bot.keyword +=
                    100.0 * f1(trainingBags[i]->replyKeys, answerKeys) / tied.size();
            }
            // A random reply is the mean F1 over every training response, and the best reply is
            // the highest.
            double bestWord = 0, bestKey = 0;
            for (const Bags* other : trainingBags) {
                const double word = f1(other->reply, answer);
                const double key = f1(other->replyKeys, answerKeys);
                report.random.word += 100.0 * word / training.size();
                report.random.keyword += 100.0 * key / training.size();
                bestWord = std::max(bestWord, word);
                bestKey = std::max(bestKey, key);
            }
            // Random and best replies answer every message as long as some training pair exists.
            report.random.answered += training.empty() ? 0 : 100.0;
            report.best.answered += training.empty() ? 0 : 100.0;
            report.best.word += 100.0 * bestWord;
            report.best.keyword += 100.0 * bestKey;
            ++report.tested;
        }
    }
    // Sums become means over every tested message, including those the bot left unanswered.
    for (Figures* figures : {&report.bot, &report.random, &report.best}) {
        figures->answered /= report.tested;
        figures->word /= report.tested;
        figures->keyword /= report.tested;
    }
    return report;
}

// Reads one list of pairs per .log file and skips any other file. The file's stem is passed as the
// second argument.
std::vector<std::vector<reference::Pair>> readFolder(const std::string& folder) {
    std::vector<std::vector<reference::Pair>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".log") {
            files.push_back(
                reference::ingestLogFile(entry.path().string(), entry.path().stem().string()));
        }
    }
    return files;
}

// Loads a bot from the folder with the given reply options and runs evaluate with its default
// request. A failed evaluate is recorded as a test failure, but the report is still returned.
EvalReport evaluateFolder(const std::string& folder, const ReplyOptions& options = {}) {
    Bot bot;
    bot.settings().logFolders = folder;
    bot.settings().replyOptions = options;
    bot.learned().loadLogs(bot.settings().logFolders);
    EvalReport report;
    EXPECT_TRUE(evaluate(bot, report)) << folder;
    return report;
}

// The absolute tolerance of 1e-9 applies to percent values.
void expectFigures(const EvalFigures& got, const Figures& expected, const std::string& what) {
    EXPECT_NEAR(got.answered, expected.answered, 1e-9) << what;
    EXPECT_NEAR(got.wordF1, expected.word, 1e-9) << what;
    EXPECT_NEAR(got.keywordF1, expected.keyword, 1e-9) << what;
}

// The engine and the plain loop must agree on the message count and every figure. The reported
// difference must equal bot minus random word F1, while its interval is only checked to be in
// order.
void expectAgreement(const std::string& folder, std::size_t minShared) {
    const PlainReport plain = plainEval(readFolder(folder), minShared);
    ReplyOptions options;
    options.minSharedWords = static_cast<std::uint32_t>(minShared);
    const EvalReport report = evaluateFolder(folder, options);
    const std::string what = folder + ", Min Shared Words=" + std::to_string(minShared);
    ASSERT_EQ(report.tested, plain.tested) << what;
    expectFigures(report.bot, plain.bot, what + ", bot");
    expectFigures(report.random, plain.random, what + ", random");
    expectFigures(report.best, plain.best, what + ", best");
    EXPECT_NEAR(report.difference, plain.bot.word - plain.random.word, 1e-9) << what;
    EXPECT_LE(report.low, report.high) << what;
}

// Four contacts, one exchange each (a contact's last line closes it).
void writeFixture(const TempFolder& folder) {
    folder.writeFile("logs/a.log", "a: hello there\nme: hello my friend\na: bye\n");
    folder.writeFile("logs/b.log", "b: hello you\nme: hello friend\nb: bye\n");
    folder.writeFile("logs/c.log", "c: what time\nme: my time for bed\nc: bye\n");
    folder.writeFile("logs/d.log", "d: what time is it\nme: time for bed\nd: bye\n");
}

// Worked out by hand. The stop list is hello, time (4 each), bed and for
// (2 each, first by bytes among the words seen twice): 12 of 22 words. Held
// out, each message's best pair is the other contact of its kind (a<->b,
// c<->d), giving word F1 4/5, 4/5, 6/7, 6/7 and key-word F1 2/3, 2/3, 0, 0.
TEST(Eval, FixtureFiguresWorkedOutByHand) {
    TempFolder folder;
    writeFixture(folder);
    const EvalReport report = evaluateFolder(folder.path() + "/logs");
    EXPECT_EQ(report.files, 4u);
    EXPECT_EQ(report.tested, 4u);
    expectFigures(report.bot, {100.0, 100.0 * (0.8 + 0.8 + 6.0 / 7 + 6.0 / 7) / 4, 100.0 / 3},
                  "bot");
    expectFigures(report.random, {100.0, 100.0 * 34 / 105, 100.0 * 2 / 9}, "random");
    expectFigures(report.best, {100.0, 100.0 * (0.8 + 0.8 + 6.0 / 7 + 6.0 / 7) / 4, 50.0}, "best");
    // Rows are indexed by floor: 0, 1 and 2.
    ASSERT_EQ(report.byMinSharedWords.size(), 3u);
    // a and b share one word with their best pair, c and d two.
    expectFigures(report.byMinSharedWords[1], {100.0, report.bot.wordF1, report.bot.keywordF1},
                  "Min Shared Words=1");
    // At floor 2 only c and d are answered, which is 2 of 4 messages, or 50. Their word F1 6/7 is
    // still divided by all 4 tested messages. Their key-word F1 is 0.
    expectFigures(report.byMinSharedWords[2], {50.0, 100.0 * (6.0 / 7 + 6.0 / 7) / 4, 0.0},
                  "Min Shared Words=2");
    EXPECT_NEAR(report.difference, report.bot.wordF1 - report.random.wordF1, 1e-9);
}

// Floor 0 is checked on the fixture and three real folders; floors 1 and 2 only on the two smaller
// sets.
TEST(Eval, DefaultRuleAgreesWithAPlainComputation) {
    TempFolder folder;
    writeFixture(folder);
    const std::string data = testDataDir();
    for (const std::string& logs : {folder.path() + "/logs", data + "/irc-ubuntu/Dr_Willis",
                                    data + "/irc-ubuntu/Seveas", data + "/corpus-english"}) {
        expectAgreement(logs, 0);
    }
    // The floor of shared words on the smaller sets.
    for (const std::string& logs : {folder.path() + "/logs", data + "/irc-ubuntu/Dr_Willis"}) {
        for (std::size_t minShared : {1u, 2u}) {
            expectAgreement(logs, minShared);
        }
    }
}

// The Min Score rows of Selection=2 as a plain loop: each file held out in
// turn, the 3-gram rule's tie set from a plain scan over the other files (the
// default rule's candidates, score 0, when nothing scores above 0), a row
// answering a message when the score reaches Min Score/100 (less a relative
// 1e-9), its tied replies' word F1 averaged, and a random reply's over the
// same answered messages.
struct PlainMinScoreRow {
    // Answered is a percent of all tested messages. The two word F1 figures are averaged only over
    // the messages that a row answers.
    double answered = 0, answeredWord = 0, randomWord = 0;
};
std::vector<PlainMinScoreRow> plainMinScoreRows(
    const std::vector<std::vector<reference::Pair>>& files,
    const std::vector<std::uint32_t>& minScores) {
    std::vector<PlainMinScoreRow> rows(minScores.size());
    std::vector<double> answered(minScores.size()), word(minScores.size()),
        random(minScores.size());
    std::size_t tested = 0;
    for (std::size_t held = 0; held < files.size(); ++held) {
        std::vector<reference::Pair> training;
        for (std::size_t f = 0; f < files.size(); ++f) {
            if (f != held) {
                training.insert(training.end(), files[f].begin(), files[f].end());
            }
        }
        // The 3-gram scan is built once per held-out file, over that round's training pairs.
        const reference::GramScan scan(training);
        for (const reference::Pair& pair : files[held]) {
            ++tested;
            std::string message = stripTags(pair.message);
            toLowerAscii(message);
            const Bag answer = bagOf(pair.response);
            double best = 0;
            // When no training pair scores above 0, the default rule's tie set stands in with
            // score 0. Such a message then counts only for rows whose Min Score is 0, since 0 >= 0
            // holds there alone.
            std::vector<std::size_t> tied = scan.tied(message, best);
            if (tied.empty()) {
                std::int64_t wordsBest = 0;
                tied = reference::candidates(training, message, wordsBest);
                best = 0;
            }
            // A message with no candidate under either rule is still counted as tested, but no row
            // answers it.
            if (tied.empty()) {
                continue;
            }
            double replyWord = 0;
            for (std::size_t i : tied) {
                replyWord += f1(bagOf(training[i].response), answer) / tied.size();
            }
            double randomWord = 0;
            for (const reference::Pair& other : training) {
                randomWord += f1(bagOf(other.response), answer) / training.size();
            }
            for (std::size_t row = 0; row < minScores.size(); ++row) {
                // The threshold is lowered by a relative 1e-9. For Min Score 30 the bar is
                // 0.3*(1-1e-9), so a score that comes out as 0.29999999999 in floating point still
                // reaches it.
                if (best >= minScores[row] / 100.0 * (1 - 1e-9)) {
                    answered[row] += 1;
                    word[row] += replyWord;
                    random[row] += randomWord;
                }
            }
        }
    }
    // Word F1s are divided by the answered count, and give 0 when a row answers nothing, rather
    // than dividing by zero.
    for (std::size_t row = 0; row < minScores.size(); ++row) {
        rows[row].answered = 100.0 * answered[row] / tested;
        rows[row].answeredWord = answered[row] > 0 ? 100.0 * word[row] / answered[row] : 0;
        rows[row].randomWord = answered[row] > 0 ? 100.0 * random[row] / answered[row] : 0;
    }
    return rows;
}

TEST(Eval, MinScoreRowsAgreeWithAPlainComputationOnRealLogs) {
    const std::string data = testDataDir();
    // The plain rows are made in kMinScoresShown order, and each report row is checked to carry
    // the same Min Score at the same index.
    const std::vector<std::uint32_t> minScores(kMinScoresShown.begin(), kMinScoresShown.end());
    for (const std::string& logs : {data + "/irc-ubuntu/Dr_Willis", data + "/irc-ubuntu/bazhang"}) {
        const std::vector<PlainMinScoreRow> plain = plainMinScoreRows(readFolder(logs), minScores);
        ReplyOptions options;
        options.selection = ReplyOptions::kGrams;
        const EvalReport report = evaluateFolder(logs, options);
        ASSERT_EQ(report.byMinScore.size(), plain.size()) << logs;
        for (std::size_t row = 0; row < plain.size(); ++row) {
            const std::string what = logs + ", Min Score=" + std::to_string(minScores[row]);
            EXPECT_EQ(report.byMinScore[row].minScore, minScores[row]) << what;
            EXPECT_NEAR(report.byMinScore[row].answered, plain[row].answered, 1e-9) << what;
            EXPECT_NEAR(report.byMinScore[row].answeredWordF1, plain[row].answeredWord, 1e-9)
                << what;
            EXPECT_NEAR(report.byMinScore[row].randomWordF1, plain[row].randomWord, 1e-9) << what;
        }
    }
}

// Holding whole files out in groups, as a large database is measured, moves
// every figure of the shared test data by less than half its interval: the
// default rule's rows of the comparison, and the verdict's difference, held
// out one file at a time and in 20 groups (as a large database is).
TEST(Eval, HeldOutGroupsMoveTheFiguresByLessThanTheirIntervals) {
    // Joins the English corpus and five users' folders, separated by ';', into one set of logs.
    const std::string data = testDataDir();
    Bot bot;
    bot.settings().logFolders = data + "/corpus-english";
    for (const char* user : {"ActionParsnip", "Dr_Willis", "Seveas", "bazhang", "ikonia"}) {
        bot.settings().logFolders += ";" + data + "/irc-ubuntu/" + user;
    }
    bot.learned().loadLogs(bot.settings().logFolders);
    EvalRequest request;
    // Only the words-and-length rule's settings are compared.
    for (const EvalSettings& settings : comparedSettings()) {
        if (settings.selection == ReplyOptions::kWordsAndLength) {
            request.compared.push_back(settings);
        }
    }
    EvalReport exact, grouped;
    ASSERT_TRUE(evaluate(bot, exact, request));
    // By default each file is its own group, so the exact run holds one file out at a time.
    ASSERT_EQ(exact.heldOutGroups, exact.files);
    request.heldOutGroups = 20;
    ASSERT_TRUE(evaluate(bot, grouped, request));
    ASSERT_EQ(grouped.heldOutGroups, 20u);
    // Grouping changes which pairs train each message, but not which messages are tested.
    ASSERT_EQ(grouped.tested, exact.tested);
    // The grouped value must lie within half the exact interval's width of the exact value. The
    // 1e-9 lets equal values pass when the interval has zero width.
    auto expectClose = [](const Interval& got, const Interval& want, const std::string& what) {
        EXPECT_LT(std::abs(got.value - want.value), (want.high - want.low) / 2 + 1e-9)
            << what << ": " << got.value << " against " << want.value << " (" << want.low << " to "
            << want.high << ")";
    };
    expectClose(grouped.minusRandom, exact.minusRandom, "bot minus random");
    // The overall difference is a bare number with separate bounds, so it is wrapped in Interval
    // values. The got side's bounds are unused.
    expectClose({grouped.difference, 0, 0}, {exact.difference, exact.low, exact.high},
                "bot minus random, every message");
    ASSERT_EQ(grouped.compared.size(), exact.compared.size());
    for (std::size_t row = 1; row < exact.compared.size(); ++row) {
        const SettingsResult& g = grouped.compared[row];
        const SettingsResult& e = exact.compared[row];
        const std::string what = "Min Shared Words=" + std::to_string(e.settings.minSharedWords);
        expectClose(g.answered, e.answered, what + ", answered");
        expectClose(g.wordF1, e.wordF1, what + ", word F1");
        expectClose(g.answeredWordF1Difference, e.answeredWordF1Difference,
                    what + ", word F1 each answered");
        expectClose(g.minusRandom, e.minusRandom, what + ", minus random");
    }
}

struct EvalRun {
    int code;
    std::string out, err;
};
// Runs the command line in process, with "parley eval" in front of the extra arguments. The argv
// pointers point into args, which outlives the call. Standard input is empty, and output and
// errors are captured as strings.
EvalRun runEval(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"parley", "eval"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::istringstream in;
    std::ostringstream out, err;
    const int code = runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {code, out.str(), err.str()};
}

// The JSON printed on standard output must carry, under named keys, the same figures as an
// in-process evaluation of the same folder.
TEST(Eval, JsonGivesTheNamedFigures) {
    TempFolder folder;
    writeFixture(folder);
    const EvalRun run = runEval({"--json", "--logs", folder.path() + "/logs"});
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json document = nlohmann::json::parse(run.out);
    const EvalReport report = evaluateFolder(folder.path() + "/logs");
    EXPECT_EQ(document.at("tested"), 4);
    const std::vector<std::pair<const char*, const EvalFigures*>> rows = {
        {"bot", &report.bot}, {"random", &report.random}, {"best", &report.best}};
    for (const auto& [name, figures] : rows) {
        EXPECT_NEAR(document.at(name).at("answered").get<double>(), figures->answered, 1e-9)
            << name;
        EXPECT_NEAR(document.at(name).at("word_f1").get<double>(), figures->wordF1, 1e-9) << name;
        EXPECT_NEAR(document.at(name).at("keyword_f1").get<double>(), figures->keywordF1, 1e-9)
            << name;
    }
    const nlohmann::json& difference = document.at("bot_minus_random");
    EXPECT_NEAR(difference.at("word_f1").get<double>(), report.difference, 1e-9);
    EXPECT_LE(difference.at("low").get<double>(), difference.at("high").get<double>());
}

// The text output must name each row and the verdict, with nothing written to standard error.
TEST(Eval, TextNamesEachRowAndAVerdict) {
    TempFolder folder;
    writeFixture(folder);
    const EvalRun run = runEval({"--logs", folder.path() + "/logs"});
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* expected :
         {"Your bot", "A random reply of yours", "The best reply in your logs", "Bot minus random",
          "a random reply of yours.", "Min Shared Words=2"}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
    EXPECT_TRUE(run.err.empty()) << run.err;
}

// Only .log files count, so a lone .log file next to a .txt file still leaves fewer than two.
TEST(Eval, FewerThanTwoLogFilesCannotHoldOneOut) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
    };
    const std::vector<Case> cases = {
        {"no folder content", {}},
        {"one log file", {{"a.log", "a: hi\nme: hello\na: bye\n"}}},
        {"one log file and other files",
         {{"a.log", "a: hi\nme: hello\na: bye\n"}, {"b.txt", "b: hi\nme: hello\nb: bye\n"}}},
    };
    for (const Case& test : cases) {
        TempFolder folder;
        // The folder is made even when there are no files, so the empty case has a folder that
        // exists but holds no logs.
        folder.makeFolder("logs");
        for (const auto& [name, contents] : test.files) {
            folder.writeFile("logs/" + name, contents);
        }
        const EvalRun run = runEval({"--logs", folder.path() + "/logs"});
        EXPECT_NE(run.code, 0) << test.name;
        // The run must fail, give an error naming the hold-one-out problem, and print nothing on
        // standard output.
        EXPECT_NE(run.err.find("hold one out"), std::string::npos) << test.name << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << test.name;
    }
}

}  // namespace
