/*
 * Explains how the bot handles one message. It runs answerAs the way the plug-in does, then prints
 * the decision as text or as JSON. explain gathers everything once into an Explanation: the
 * decision, the learned pair count, the top-ranked pairs and the reason for no reply. printText
 * and printJson then read only that Explanation and the Bot. The learned section appears only when
 * the decision consulted the learned database. Its list is either the pairs ranked by whole words
 * and length or, when TF-IDF or 3-grams chose, the tied candidates.
 */
#include "cli/explain.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/bot_loader.h"
#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/wording.h"
#include "engine/match_mode.h"
#include "engine/bot.h"
#include "engine/text.h"
#include "settings/settings_keys.h"

namespace {

// Keeps the keys in the order they are set, the order readers have seen so far.
using Json = nlohmann::ordered_json;

// Caps both the ranked list and the tied list; the full candidate count is still printed.
constexpr std::size_t kTopPairs = 5;

struct Explanation {
    // The result of answerAs for options.message; every printer reads it.
    Decision decision;
    // Stays 0 when the learned database was not consulted.
    std::size_t pairCount = 0;
    // The pairs ranked by whole words and length (LearnedDatabase::rankByWords),
    // when that rule chose or nothing was chosen; under TF-IDF and 3-grams the
    // tied pairs are shown instead, with the decision's one score.
    std::vector<RankedPair> top;
    bool optedIn = false;  // any reply setting differs from its default
    // Empty when the message was answered.
    std::string whyNone;
};

namespace names = setting_names;

// Why nothing is sent, naming the setting that decided.
std::string whyNoReply(const Bot& bot, const Decision& decision) {
    // Supplies the numbers quoted for the reply limit and the two thresholds.
    const ReplyOptions& settings = bot.settings().replyOptions;
    // Answered gives empty text. A value outside the enumerators reaches the empty return after
    // the switch.
    switch (decision.whyNone) {
        case NoReply::Answered:
            return std::string();
        case NoReply::IgnoredContact:
            return "ignored contact: \"" + decision.contact + "\" is in " + names::kIgnoreContacts;
        case NoReply::ReplyLimit:
            return "reply limit reached: " +
                   settingText(names::kMaxRepliesPerContact, settings.maxRepliesPerContact) +
                   " within " + names::kReplyWindow + "=" +
                   plural(settings.replyWindowMinutes, "minute", "minutes");
        case NoReply::NoSource:
            // The wording depends on whether set responses are on at all.
            return bot.settings().useSetResponses
                       ? "no set response matches and learned replies are off"
                       : "set responses and learned replies are off";
        case NoReply::EmptyDatabase:
            return "nothing was learned: the learned database is empty";
        case NoReply::NoOwnLog:
            return "no log file is named after this contact, " +
                   settingText(names::kLearnAcrossContacts, 0);
        case NoReply::NoCandidate:
            return "no learned pair scores 0 or more";
        case NoReply::TooLongToMatch:
            return "the message is too long to match anything: at " +
                   plural(decision.message.size(), "byte", "bytes") +
                   " it is so much longer than every learned message that no pair can score 0";
        case NoReply::TooFewSharedWords:
            return "no reply: shares " + plural(decision.learned.sharedWords, "word", "words") +
                   ", " + settingText(names::kMinSharedWords, settings.minSharedWords);
        case NoReply::BelowMinScore:
            return "no reply: the best score " + learnedScoreText(decision.score) + " is under " +
                   settingText(names::kMinScore, settings.minScore);
        case NoReply::NothingSendable:
            // Only the first line is checked. If it failed for AddressTooLong, its own reason is
            // used; otherwise the text blames the kLongestSentReply byte limit.
            return decision.lines.empty() ||
                           decision.lines.front().whyNotSent != NotSent::AddressTooLong
                       ? "no line of the reply fits the host's " +
                             std::to_string(kLongestSentReply) + "-byte limit"
                       : notSentReason(decision.lines.front());
    }
    return std::string();
}

// True when nothing was chosen or the whole-words rule chose. This decides whether rankByWords is
// run and whether the tied list replaces the ranked one.
bool ranksByWords(const Decision& decision) {
    return decision.learned.candidates.empty() ||
           decision.chosenBy == ReplyOptions::kWordsAndLength;
}

// The decision for the message, as the plug-in makes it, and the pairs ranked
// behind it.
Explanation explain(Bot& bot, const CompanionOptions& options) {
    // Decides first, then derives everything else from that one decision, so the printed reason
    // matches what was sent.
    Explanation explanation;
    explanation.decision = answerAs(bot, options, options.message);
    const Decision& decision = explanation.decision;
    const ReplyOptions& settings = bot.settings().replyOptions;
    // optedIn decides whether the settings section (text) or settings_choice (JSON) appears.
    explanation.optedIn = settings.selection != ReplyOptions::kWordsAndLength ||
                          settings.minSharedWords > 0 || settings.minScore > 0 ||
                          !settings.learnAcrossContacts;
    // Without consultation, pairCount stays 0 and top stays empty, and printLearned is never
    // called.
    if (decision.learnedConsulted) {
        explanation.pairCount = bot.learned().count();
        if (ranksByWords(decision)) {
            // Passes the settings and contact so the ranking sees the same pairs the reply options
            // allow, at most kTopPairs of them.
            explanation.top =
                bot.learned().rankByWords(settings, decision.contact, decision.message, kTopPairs);
        }
    }
    explanation.whyNone = whyNoReply(bot, decision);
    return explanation;
}

// A text in double quotes for a person: '"' and '\\' escaped, control bytes as
// escapes and other bytes as they are (a terminal in the logs' own code page
// shows them).
std::string quoted(std::string_view text) {
    return "\"" + escapeControlBytes(text, "\"\\") + "\"";
}

// A linear search over the candidates, done once per ranked pair, so at most kTopPairs times.
bool isCandidate(const Decision& decision, std::size_t index) {
    const std::vector<std::uint32_t>& candidates = decision.learned.candidates;
    return std::find(candidates.begin(), candidates.end(), index) != candidates.end();
}

// A chosen index means something only when there are candidates; every use of learned.chosen is
// guarded by this.
bool hasChoice(const Decision& decision) {
    return !decision.learned.candidates.empty();
}

// The decision's one score, named for its scale where it is not the points of
// the list below it.
std::string scoreWords(const LearnedScore& score) {
    // A whole-words score is printed bare because it is in the same points as the list below it.
    if (score.scale == ScoreScale::WordsAndLength) {
        return learnedScoreText(score);
    }
    return learnedScoreText(score) + " of 100 (" + scoreScaleName(score.scale) +
           ", the number Min Score is compared with)";
}

// The pair's file, when it came from one.
void printFrom(const Bot& bot, std::uint32_t pair, const char* indent, std::ostream& out) {
    // Pairs with no source file print no "from" line.
    if (!bot.learned().source(pair).empty()) {
        out << indent << "from:     the log of " << quoted(bot.learned().source(pair)) << "\n";
    }
}

void printRanked(const Bot& bot, const Decision& decision, const RankedPair& pair,
                 std::ostream& out) {
    // The "10 x matched - length difference" text is printed beside pair.points, not used to
    // compute it. [chosen] is guarded by hasChoice so that no pair is marked when nothing was
    // chosen.
    const LearnedPair& stored = bot.learned().pairs()[pair.pair];
    out << "  #" << pair.pair << "  score " << pair.points << " = 10 x " << pair.matchedWords.size()
        << " matched - " << pair.lengthDifference << " length difference"
        << (isCandidate(decision, pair.pair) ? "  [candidate]" : "")
        << (hasChoice(decision) && pair.pair == decision.learned.chosen ? "  [chosen]" : "")
        << "\n    message:  " << quoted(stored.message) << "\n    matched: ";
    for (const std::string& word : pair.matchedWords) {
        out << " " << quoted(word);
    }
    out << (pair.matchedWords.empty() ? " (none)" : "")
        << "\n    response: " << quoted(stored.response) << "\n";
    printFrom(bot, pair.pair, "    ", out);
}

// Under TF-IDF and 3-grams the tied pairs, each at the decision's one score.
void printTied(const Bot& bot, const Decision& decision, std::ostream& out) {
    out << "Tied pairs:\n";
    // Each tied pair is shown at the decision's score because the pairs tie. Only the first
    // kTopPairs candidates are listed.
    for (std::size_t i = 0; i < decision.learned.candidates.size() && i < kTopPairs; ++i) {
        const std::uint32_t pair = decision.learned.candidates[i];
        const LearnedPair& stored = bot.learned().pairs()[pair];
        out << "  #" << pair << "  similarity " << learnedScoreText(decision.score)
            << "  [candidate]" << (pair == decision.learned.chosen ? "  [chosen]" : "")
            << "\n    message:  " << quoted(stored.message)
            << "\n    response: " << quoted(stored.response) << "\n";
        printFrom(bot, pair, "    ", out);
    }
}

void printLearned(const Bot& bot, const Explanation& explanation, std::ostream& out) {
    const Decision& decision = explanation.decision;
    out << "Learned pairs: " << explanation.pairCount << "\n";
    // No candidates means no pair scored 0 or more, so there is no best score to show.
    if (!hasChoice(decision)) {
        out << "Best score: none of 0 or more\n";
    } else {
        out << "Best score: " << scoreWords(decision.score) << ", "
            << plural(decision.learned.candidates.size(), "candidate", "candidates") << "\n";
    }
    if (!explanation.top.empty()) {
        out << "Top pairs:\n";
    }
    for (const RankedPair& pair : explanation.top) {
        printRanked(bot, decision, pair, out);
    }
    // Under TF-IDF or 3-grams, the tied candidates are listed after the whole-words ranking.
    if (hasChoice(decision) && !ranksByWords(decision)) {
        printTied(bot, decision, out);
    }
    if (hasChoice(decision)) {
        out << "Chosen pair: #" << decision.learned.chosen << "\n";
    }
}

// Any selection other than TF-IDF or 3-grams, unknown values included, is named as the whole-words
// rule.
const char* ruleName(std::uint32_t selection) {
    switch (selection) {
        case ReplyOptions::kTfidf:
            return "TF-IDF cosine";
        case ReplyOptions::kGrams:
            return "3-grams of messages and responses";
        default:
            return "whole words and length";
    }
}

// Shown only when a reply setting is on: the list above is the original
// rule's scoring of every pair, and this is what the settings chose.
void printChoice(const Bot& bot, const Explanation& explanation, std::ostream& out) {
    const ReplyOptions& settings = bot.settings().replyOptions;
    const LearnedChoice& choice = explanation.decision.learned;
    // All four settings are printed, even those left at their defaults.
    out << "Reply settings: " << settingText(names::kSelection, settings.selection) << " ("
        << ruleName(settings.selection) << "), "
        << settingText(names::kMinSharedWords, settings.minSharedWords) << ", "
        << settingText(names::kMinScore, settings.minScore) << ", "
        << settingText(names::kLearnAcrossContacts, settings.learnAcrossContacts ? 1 : 0) << "\n";
    out << "  pairs considered: " << choice.pairsConsidered << "\n";
    // The fallback text depends on the selection: 3-grams mentions 3-grams, anything else mentions
    // words.
    if (choice.tfidfFellBack) {
        out << (settings.selection == ReplyOptions::kGrams
                    ? "  no stored message or response shares a 3-gram"
                    : "  no stored message shares a word")
            << ": the whole-words rule decided\n";
    }
    // Returns before choice.chosen is read, since it means nothing without candidates.
    if (choice.candidates.empty()) {
        return;
    }
    out << "  " << plural(choice.candidates.size(), "candidate", "candidates") << ", chosen #"
        << choice.chosen << ", sharing " << plural(choice.sharedWords, "word", "words") << "\n"
        << "  message:  " << quoted(bot.learned().pairs()[choice.chosen].message) << "\n"
        << "  response: " << quoted(bot.learned().pairs()[choice.chosen].response) << "\n";
    printFrom(bot, choice.chosen, "  ", out);
}

void printText(const Bot& bot, const Explanation& explanation, std::ostream& out) {
    const Decision& decision = explanation.decision;
    out << "Message: " << quoted(decision.message) << " (tags removed, capitals lowered)\n";
    // A matching set response with an empty response does not answer; the decision went on to the
    // next source.
    if (decision.emptyRuleMatched) {
        out << "Set response " << quoted(decision.rule.message)
            << " matches but its response is empty: it gives way\n";
    }
    switch (decision.source) {
        case ReplySource::Trigger:
            out << "Source: the trigger word " << quoted(decision.trigger) << "\n";
            break;
        case ReplySource::SetResponse:
            out << "Source: the set response " << quoted(decision.rule.message) << ", mode "
                << decision.rule.mode << " (" << matchModeName(decision.rule.mode) << ")\n";
            break;
        case ReplySource::Learned:
            out << "Source: the learned replies\n";
            break;
        case ReplySource::None:
            out << "Source: none (" << explanation.whyNone << ")\n";
            break;
    }
    // The settings section is printed only with the learned section, even if the settings differ
    // from their defaults.
    if (decision.learnedConsulted) {
        printLearned(bot, explanation, out);
    }
    if (decision.learnedConsulted && explanation.optedIn) {
        printChoice(bot, explanation, out);
    }
    // When the source is None, the reason was already given on the Source line, so it is only
    // repeated when a source was found but nothing went out.
    if (decision.source != ReplySource::None && !decision.answered()) {
        out << "Not sent: " << explanation.whyNone << "\n";
    }
    const std::vector<std::string> sent = decision.sentTexts();
    out << "Reply:" << (sent.empty() ? " (none)" : "") << "\n";
    for (const std::string& line : sent) {
        out << "  " << line << "\n";
    }
    // Each unsent line is listed with its own reason after the lines that were sent.
    for (const ReplyLine& line : decision.lines) {
        if (!line.sent) {
            out << "Not sent: " << notSentReason(line) << ": " << quoted(line.text) << "\n";
        }
    }
}

// Every text goes through jsonText, as printJson relies on.
Json jsonList(const std::vector<std::string>& texts) {
    Json list = Json::array();
    for (const std::string& text : texts) {
        list.push_back(jsonText(text));
    }
    return list;
}

// Any scale other than words-and-length is reported as hundredths.
const char* scaleKey(ScoreScale scale) {
    return scale == ScoreScale::WordsAndLength ? "words_and_length" : "hundredths";
}

// The decision's one score as a JSON number: whole points, or hundredths.
Json scoreJson(const LearnedScore& score) {
    if (score.scale == ScoreScale::WordsAndLength) {
        // Whole points are cast to an integer so they are dumped as 23, not 23.0; other scales
        // stay doubles.
        return Json(static_cast<std::int64_t>(score.value));
    }
    return Json(score.value);
}

// Unlike the text output, source is always present, even as an empty text. The chosen pair is
// given in chosen_pair, not here.
Json rankedJson(const Bot& bot, const Decision& decision, const RankedPair& pair) {
    const LearnedPair& stored = bot.learned().pairs()[pair.pair];
    return {{"pair", pair.pair},
            {"score", pair.points},
            {"length_difference", pair.lengthDifference},
            {"matched_words", jsonList(pair.matchedWords)},
            {"candidate", isCandidate(decision, pair.pair)},
            {"message", jsonText(stored.message)},
            {"response", jsonText(stored.response)},
            {"source", jsonText(bot.learned().source(pair.pair))}};
}

// candidate is always true because only candidates are listed.
Json tiedJson(const Bot& bot, const Decision& decision) {
    Json tied = Json::array();
    for (std::size_t i = 0; i < decision.learned.candidates.size() && i < kTopPairs; ++i) {
        const std::uint32_t pair = decision.learned.candidates[i];
        const LearnedPair& stored = bot.learned().pairs()[pair];
        tied.push_back({{"pair", pair},
                        {"score", scoreJson(decision.score)},
                        {"candidate", true},
                        {"message", jsonText(stored.message)},
                        {"response", jsonText(stored.response)},
                        {"source", jsonText(bot.learned().source(pair))}});
    }
    return tied;
}

Json learnedJson(const Bot& bot, const Explanation& explanation) {
    const Decision& decision = explanation.decision;
    const bool any = hasChoice(decision);
    Json top = Json::array();
    for (const RankedPair& pair : explanation.top) {
        top.push_back(rankedJson(bot, decision, pair));
    }
    // Fields that need a choice are null without one. "top" holds the tied list when TF-IDF or
    // 3-grams chose, otherwise the ranked list, which may be empty.
    Json learned = {{"pairs", explanation.pairCount},
                    {"best_score", any ? scoreJson(decision.score) : Json(nullptr)},
                    {"score_scale", any ? Json(scaleKey(decision.score.scale)) : Json(nullptr)},
                    {"candidates", decision.learned.candidates.size()},
                    {"chosen_pair", any ? Json(decision.learned.chosen) : Json(nullptr)},
                    {"top", any && !ranksByWords(decision) ? tiedJson(bot, decision) : top}};
    // origin is read from the decision only when a pair was chosen.
    if (any) {
        learned["origin"] = {{"file", jsonText(decision.origin.file)},
                             {"line", decision.origin.line}};
    }
    return learned;
}

Json notSentJson(const Decision& decision) {
    Json list = Json::array();
    for (const ReplyLine& line : decision.lines) {
        if (!line.sent) {
            list.push_back({{"text", jsonText(line.text)}, {"reason", notSentReason(line)}});
        }
    }
    return list;
}

// ordered_json keeps the keys in the order they are set below.
void printJson(const Bot& bot, const Explanation& explanation, std::ostream& out) {
    const Decision& decision = explanation.decision;
    Json object;
    object["message"] = jsonText(decision.message);
    object["source"] = replySourceName(decision.source);
    // trigger and rule appear only for their own sources.
    if (decision.source == ReplySource::Trigger) {
        object["trigger"] = jsonText(decision.trigger);
    }
    if (decision.source == ReplySource::SetResponse) {
        object["rule"] = {{"phrase", jsonText(decision.rule.message)},
                          {"mode", decision.rule.mode},
                          {"mode_name", matchModeName(decision.rule.mode)},
                          {"response", jsonText(decision.rule.response)}};
    }
    if (!decision.answered()) {
        object["why_none"] = jsonText(explanation.whyNone);
    }
    if (decision.learnedConsulted) {
        object["learned"] = learnedJson(bot, explanation);
    }
    // Unlike printChoice, which prints the settings whenever optedIn, this object appears only
    // when a pair was chosen.
    if (decision.learnedConsulted && explanation.optedIn && hasChoice(decision)) {
        const LearnedChoice& choice = decision.learned;
        object["settings_choice"] = {{"pair", choice.chosen},
                                     {"candidates", choice.candidates.size()},
                                     {"shared_words", choice.sharedWords},
                                     {"score", scoreJson(decision.score)},
                                     {"source", jsonText(bot.learned().source(choice.chosen))}};
    }
    object["replies"] = jsonList(decision.sentTexts());
    object["not_sent"] = notSentJson(decision);
    // Every text went through jsonText, so dumping cannot meet invalid UTF-8.
    out << object.dump(2) << '\n';
}

}  // namespace

// Works on a Bot the caller has already loaded; explainCommand loads one for the options.
void explainWith(Bot& bot, const CompanionOptions& options, std::ostream& out) {
    const Explanation explanation = explain(bot, options);
    if (options.json) {
        printJson(bot, explanation, out);
    } else {
        printText(bot, explanation, out);
    }
}

// Always returns 0. Whatever loadBot writes to err, the explanation is still printed.
int explainCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    loadBot(options, bot, err);
    explainWith(bot, options, out);
    return 0;
}
