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
#include "engine/pair_score.h"
#include "engine/composition.h"
#include "engine/selection.h"
#include "engine/text.h"
#include "settings/settings_keys.h"

namespace {

// Keeps the keys in the order they are set, the order readers have seen so far.
using Json = nlohmann::ordered_json;

constexpr std::size_t kTopPairs = 5;

struct ScoredPair {
    std::size_t index = 0;
    std::vector<std::string> matchedWords;
    std::int64_t lengthDifference = 0;
    std::int64_t score = 0;
};

// The whole-words-and-length scores of the best pairs, for a person to see
// why the pairs compare as they do. Scored apart from the decision and
// drawing nothing: which pairs tie and which one answers come from the
// decision itself.
struct LearnedExplanation {
    std::size_t pairCount = 0;
    std::int64_t best = 0;        // the best whole-words score (meaningful with candidates)
    std::vector<ScoredPair> top;  // highest scores first, then stored order
};

struct Explanation {
    Decision decision;
    LearnedExplanation learned;  // when decision.learnedConsulted
    bool optedIn = false;        // any reply setting differs from its default
    std::string whyNone;
};

// Each word of the stored message whose first occurrence in the cleaned
// message stands as a whole word counts, repeated words each time.
ScoredPair scorePair(const std::string& message, std::size_t index, const LearnedPair& pair) {
    ScoredPair scored;
    scored.index = index;
    for (const std::string& word : splitWords(pair.message)) {
        std::int32_t wordCount = 0;
        if (countMatchedWords(message, word, wordCount) == 1) {
            scored.matchedWords.push_back(word);
        }
    }
    scored.lengthDifference = lengthDifference(message.size(), pair.message.size());
    scored.score = pairScore(static_cast<std::int64_t>(scored.matchedWords.size()), message.size(),
                             pair.message.size());
    return scored;
}

// Scores every pair plainly (an explanation may take its time).
LearnedExplanation explainLearned(const Bot& bot, const std::string& message) {
    LearnedExplanation learned;
    const std::vector<LearnedPair>& pairs = bot.learned().pairs();
    learned.pairCount = pairs.size();
    std::vector<ScoredPair> scored;
    scored.reserve(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        scored.push_back(scorePair(message, i, pairs[i]));
        learned.best = std::max(learned.best, scored.back().score);
    }
    const std::size_t shown = std::min(kTopPairs, scored.size());
    std::partial_sort(scored.begin(), scored.begin() + shown, scored.end(),
                      [](const ScoredPair& a, const ScoredPair& b) {
                          return a.score != b.score ? a.score > b.score : a.index < b.index;
                      });
    learned.top.assign(scored.begin(), scored.begin() + shown);
    return learned;
}

namespace names = setting_names;

// A score of rules 1 and 2 (a cosine, 0 to 1) in hundredths, as Min Score
// counts them.
std::string scoreText(double score) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", score * 100.0);
    return text;
}

// Why nothing is sent, naming the setting that decided.
std::string whyNoReply(const Bot& bot, const Decision& decision) {
    const ReplyOptions& settings = bot.settings().replyOptions;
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
            return bot.settings().useSetResponses
                       ? "no set response matches and learned replies are off"
                       : "set responses and learned replies are off";
        case NoReply::EmptyDatabase:
            return "the learned database is empty";
        case NoReply::NoOwnLog:
            return "no log file is named after this contact, " +
                   settingText(names::kLearnAcrossContacts, 0);
        case NoReply::NoCandidate:
            return "no learned pair scores 0 or more";
        case NoReply::TooFewSharedWords:
            return "no reply: shares " + plural(decision.learned.sharedWords, "word", "words") +
                   ", " + settingText(names::kMinSharedWords, settings.minSharedWords);
        case NoReply::BelowMinScore:
            return "no reply: the best score " + scoreText(decision.learned.bestScore) +
                   " is under " + settingText(names::kMinScore, settings.minScore);
        case NoReply::NothingSendable:
            return "no line of the reply fits the host's " + std::to_string(kLongestSentReply) +
                   "-byte limit";
    }
    return std::string();
}

// The decision for the message, as the plug-in makes it, and the scores
// behind it.
Explanation explain(Bot& bot, const CompanionOptions& options) {
    Explanation explanation;
    explanation.decision = answerAs(bot, options, options.message);
    const Decision& decision = explanation.decision;
    const ReplyOptions& settings = bot.settings().replyOptions;
    explanation.optedIn = settings.selection != ReplyOptions::kWordsAndLength ||
                          settings.minSharedWords > 0 || settings.minScore > 0 ||
                          !settings.learnAcrossContacts;
    if (decision.learnedConsulted) {
        explanation.learned = explainLearned(bot, decision.message);
    }
    explanation.whyNone = whyNoReply(bot, decision);
    return explanation;
}

// A text in double quotes for a person: '"' and '\\' escaped, control bytes as
// escapes and other bytes as they are (a terminal in the logs' own code page
// shows them).
std::string quoted(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown = "\"";
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += c;
        } else if (c == '\r' || c == '\n' || c == '\t') {
            shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        } else {
            shown += c;
        }
    }
    return shown + "\"";
}

bool isCandidate(const Decision& decision, std::size_t index) {
    const std::vector<std::uint32_t>& candidates = decision.learned.candidates;
    return std::find(candidates.begin(), candidates.end(), index) != candidates.end();
}

bool hasChoice(const Decision& decision) {
    return !decision.learned.candidates.empty();
}

void printLearned(const Bot& bot, const Explanation& explanation, std::ostream& out) {
    const LearnedExplanation& learned = explanation.learned;
    const Decision& decision = explanation.decision;
    out << "Learned pairs: " << learned.pairCount << "\n";
    if (!hasChoice(decision)) {
        out << "Best score: none of 0 or more\n";
    } else if (explanation.optedIn) {
        // The reply settings choose the tie; its size is shown with their choice.
        out << "Best score: " << learned.best << "\n";
    } else {
        out << "Best score: " << learned.best << ", "
            << plural(decision.learned.candidates.size(), "candidate", "candidates") << "\n";
    }
    if (!learned.top.empty()) {
        out << "Top pairs:\n";
    }
    for (const ScoredPair& pair : learned.top) {
        const LearnedPair& stored = bot.learned().pairs()[pair.index];
        out << "  #" << pair.index << "  score " << pair.score << " = 10 x "
            << pair.matchedWords.size() << " matched - " << pair.lengthDifference
            << " length difference" << (isCandidate(decision, pair.index) ? "  [candidate]" : "")
            << (hasChoice(decision) && pair.index == decision.learned.chosen ? "  [chosen]" : "")
            << "\n    message:  " << quoted(stored.message) << "\n    matched: ";
        for (const std::string& word : pair.matchedWords) {
            out << " " << quoted(word);
        }
        out << (pair.matchedWords.empty() ? " (none)" : "")
            << "\n    response: " << quoted(stored.response) << "\n";
        if (!bot.learned().source(pair.index).empty()) {
            out << "    from:     the log of " << quoted(bot.learned().source(pair.index)) << "\n";
        }
    }
    if (hasChoice(decision)) {
        out << "Chosen pair: #" << decision.learned.chosen << "\n";
    }
}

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
    out << "Reply settings: " << settingText(names::kSelection, settings.selection) << " ("
        << ruleName(settings.selection) << "), "
        << settingText(names::kMinSharedWords, settings.minSharedWords) << ", "
        << settingText(names::kMinScore, settings.minScore) << ", "
        << settingText(names::kLearnAcrossContacts, settings.learnAcrossContacts ? 1 : 0) << "\n";
    out << "  pairs considered: " << choice.pairsConsidered << "\n";
    if (settings.selection != ReplyOptions::kWordsAndLength && !choice.candidates.empty() &&
        !choice.tfidfFellBack) {
        out << "  best score: " << scoreText(choice.bestScore) << " of 100\n";
    }
    if (choice.tfidfFellBack) {
        out << (settings.selection == ReplyOptions::kGrams
                    ? "  no stored message or response shares a 3-gram"
                    : "  no stored message shares a word")
            << ": the whole-words rule decided\n";
    }
    if (choice.candidates.empty()) {
        return;
    }
    out << "  " << plural(choice.candidates.size(), "candidate", "candidates") << ", chosen #"
        << choice.chosen << ", sharing " << plural(choice.sharedWords, "word", "words") << "\n"
        << "  message:  " << quoted(bot.learned().pairs()[choice.chosen].message) << "\n"
        << "  response: " << quoted(bot.learned().pairs()[choice.chosen].response) << "\n";
    if (!bot.learned().source(choice.chosen).empty()) {
        out << "  from:     the log of " << quoted(bot.learned().source(choice.chosen)) << "\n";
    }
}

void printText(const Bot& bot, const Explanation& explanation, std::ostream& out) {
    const Decision& decision = explanation.decision;
    out << "Message: " << quoted(decision.message) << " (tags removed, capitals lowered)\n";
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
    if (decision.learnedConsulted) {
        printLearned(bot, explanation, out);
    }
    if (decision.learnedConsulted && explanation.optedIn) {
        printChoice(bot, explanation, out);
    }
    if (decision.source != ReplySource::None && !decision.answered()) {
        out << "Not sent: " << explanation.whyNone << "\n";
    }
    out << "Reply:" << (decision.lines.empty() ? " (none)" : "") << "\n";
    for (const ReplyLine& line : decision.lines) {
        out << "  " << line.text << "\n";
    }
}

Json jsonList(const std::vector<std::string>& texts) {
    Json list = Json::array();
    for (const std::string& text : texts) {
        list.push_back(jsonText(text));
    }
    return list;
}

const char* sourceName(ReplySource source) {
    switch (source) {
        case ReplySource::Trigger:
            return "trigger";
        case ReplySource::SetResponse:
            return "set_response";
        case ReplySource::Learned:
            return "learned";
        case ReplySource::None:
            break;
    }
    return "none";
}

Json learnedJson(const Bot& bot, const Explanation& explanation) {
    const LearnedExplanation& learned = explanation.learned;
    const Decision& decision = explanation.decision;
    const bool any = hasChoice(decision);
    Json top = Json::array();
    for (const ScoredPair& pair : learned.top) {
        const LearnedPair& stored = bot.learned().pairs()[pair.index];
        top.push_back({{"pair", pair.index},
                       {"score", pair.score},
                       {"length_difference", pair.lengthDifference},
                       {"matched_words", jsonList(pair.matchedWords)},
                       {"candidate", isCandidate(decision, pair.index)},
                       {"message", jsonText(stored.message)},
                       {"response", jsonText(stored.response)},
                       {"source", jsonText(bot.learned().source(pair.index))}});
    }
    return {{"pairs", learned.pairCount},
            {"best_score", any ? Json(learned.best) : Json(nullptr)},
            {"candidates", decision.learned.candidates.size()},
            {"chosen_pair", any ? Json(decision.learned.chosen) : Json(nullptr)},
            {"top", top}};
}

void printJson(const Bot& bot, const Explanation& explanation, std::ostream& out) {
    const Decision& decision = explanation.decision;
    Json object;
    object["message"] = jsonText(decision.message);
    object["source"] = sourceName(decision.source);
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
    if (decision.learnedConsulted && explanation.optedIn && hasChoice(decision)) {
        const LearnedChoice& choice = decision.learned;
        object["settings_choice"] = {{"pair", choice.chosen},
                                     {"candidates", choice.candidates.size()},
                                     {"shared_words", choice.sharedWords},
                                     {"score", choice.bestScore},
                                     {"source", jsonText(bot.learned().source(choice.chosen))}};
    }
    object["replies"] = jsonList(decision.texts());
    // Every text went through jsonText, so dumping cannot meet invalid UTF-8.
    out << object.dump(2) << '\n';
}

}  // namespace

void explainWith(Bot& bot, const CompanionOptions& options, std::ostream& out) {
    const Explanation explanation = explain(bot, options);
    if (options.json) {
        printJson(bot, explanation, out);
    } else {
        printText(bot, explanation, out);
    }
}

int explainCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    loadBot(options, bot, err);
    explainWith(bot, options, out);
    return 0;
}
