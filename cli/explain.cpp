#include "cli/explain.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/bot_loader.h"
#include "cli/json_text.h"
#include "engine/bot.h"
#include "engine/pair_score.h"
#include "engine/composition.h"
#include "engine/random.h"
#include "engine/selection.h"
#include "engine/text.h"

namespace {

// Keeps the keys in the order they are set, the order readers have seen so far.
using Json = nlohmann::ordered_json;

constexpr std::size_t kTopPairs = 5;

enum class Source { Trigger, SetResponse, Learned, None };

struct ScoredPair {
    std::size_t index = 0;
    std::vector<std::string> matchedWords;
    std::int64_t lengthDifference = 0;
    std::int64_t score = 0;
};

struct LearnedExplanation {
    std::size_t pairCount = 0;
    std::int64_t best = 0;                // meaningful when candidates > 0
    std::vector<std::size_t> candidates;  // pairs scoring `best`, in stored order
    std::size_t chosen = 0;               // the pair the shuffle puts in front
    std::vector<ScoredPair> top;          // highest scores first, then stored order
};

struct Explanation {
    std::string cleaned;
    Source source = Source::None;
    std::string trigger;
    const SetResponse* rule = nullptr;
    const SetResponse* emptyRule = nullptr;  // matched, but its response is empty
    bool learnedConsulted = false;
    LearnedExplanation learned;
    LearnedChoice choice;  // under the reply settings
    bool optedIn = false;  // any reply setting differs from its default
    std::string whyNone;
    std::vector<std::string> replies;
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

// Scores every pair plainly (an explanation may take its time), finds the
// tie at the best score and the pair the shuffle will pick. The generator is
// put back, so that the reply that follows makes the very same draws.
LearnedExplanation explainLearned(const Bot& bot, const std::string& message) {
    LearnedExplanation learned;
    const std::vector<LearnedPair>& pairs = bot.learned();
    learned.pairCount = pairs.size();
    std::vector<ScoredPair> scored;
    scored.reserve(pairs.size());
    std::int64_t best = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        scored.push_back(scorePair(message, i, pairs[i]));
        best = std::max(best, scored.back().score);
    }
    for (const ScoredPair& pair : scored) {
        if (pair.score == best) {
            learned.candidates.push_back(pair.index);
        }
    }
    learned.best = best;
    if (!learned.candidates.empty()) {
        const std::uint32_t state = randomState();
        learned.chosen = learned.candidates[shuffledFront(learned.candidates.size())];
        setRandomState(state);
    }
    const std::size_t shown = std::min(kTopPairs, scored.size());
    std::partial_sort(scored.begin(), scored.begin() + shown, scored.end(),
                      [](const ScoredPair& a, const ScoredPair& b) {
                          return a.score != b.score ? a.score > b.score : a.index < b.index;
                      });
    learned.top.assign(scored.begin(), scored.begin() + shown);
    return learned;
}

// What the reply settings decide for the learned replies, and which setting
// stopped a reply. The generator is put back as in explainLearned.
void explainChoice(const Bot& bot, const std::string& contact, Explanation& explanation) {
    const ReplyOptions& settings = bot.replyOptions();
    const std::uint32_t state = randomState();
    explanation.choice = bot.chooseLearned(contact, explanation.cleaned);
    setRandomState(state);
    const LearnedChoice& choice = explanation.choice;
    switch (choice.outcome) {
        case LearnedChoice::Outcome::Reply:
            explanation.source = Source::Learned;
            break;
        case LearnedChoice::Outcome::NoPairs:
            explanation.whyNone =
                !settings.learnAcrossContacts && !bot.learned().empty()
                    ? "no log file is named after this contact, Learn Across Contacts=0"
                    : "the learned database is empty";
            break;
        case LearnedChoice::Outcome::NoCandidate:
            explanation.whyNone = "no learned pair scores 0 or more";
            break;
        case LearnedChoice::Outcome::TooFewSharedWords:
            explanation.whyNone = "no reply: shares " + std::to_string(choice.sharedWords) +
                                  (choice.sharedWords == 1 ? " word" : " words") +
                                  ", Min Shared Words=" + std::to_string(settings.minSharedWords);
            break;
        case LearnedChoice::Outcome::BelowMinScore:
            explanation.whyNone =
                "no reply: the best score is under Min Score=" + std::to_string(settings.minScore);
            break;
    }
}

// Follows the composition's order of sources for the cleaned message.
Explanation explain(const Bot& bot, const CompanionOptions& options) {
    Explanation explanation;
    explanation.cleaned = cleanMessage(options.message);
    const std::string& message = explanation.cleaned;
    const std::string contact = normalizeName(options.contact);
    const ReplyOptions& settings = bot.replyOptions();
    explanation.optedIn = settings.selection != ReplyOptions::kWordsAndLength ||
                          settings.minSharedWords > 0 || settings.minScore > 0 ||
                          !settings.learnAcrossContacts;
    if (bot.admitMessage(contact, 0) == ReplyGate::Verdict::IgnoredContact) {
        explanation.whyNone = "ignored contact: \"" + contact + "\" is in Ignore Contacts";
    } else if (!triggerReply(message).empty()) {
        explanation.source = Source::Trigger;
        explanation.trigger = message;
    } else {
        if (bot.useSetResponses()) {
            const SetResponse* rule = bot.firstMatchingRule(message);
            if (rule && !rule->response.empty()) {
                explanation.rule = rule;
            } else {
                explanation.emptyRule = rule;
            }
        }
        if (explanation.rule) {
            explanation.source = Source::SetResponse;
        } else if (bot.useLogs()) {
            explanation.learnedConsulted = true;
            explanation.learned = explainLearned(bot, message);
            explainChoice(bot, contact, explanation);
        } else {
            explanation.whyNone = bot.useSetResponses()
                                      ? "no set response matches and learned "
                                        "replies are off"
                                      : "set responses and learned replies are off";
        }
    }
    if (explanation.whyNone.rfind("ignored contact", 0) != 0) {
        explanation.replies = bot.respond(contact, options.message);
    }
    return explanation;
}

const char* modeName(std::int32_t mode) {
    switch (mode) {
        case ExactPhrase:
            return "exact phrase";
        case ContainsPhrase:
            return "contains phrase";
        case AllWords:
            return "all words";
        case AnyWords:
            return "any words";
        default:
            return "equality only";
    }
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

bool isCandidate(const LearnedExplanation& learned, std::size_t index) {
    return std::binary_search(learned.candidates.begin(), learned.candidates.end(), index);
}

void printLearned(const Bot& bot, const LearnedExplanation& learned, std::ostream& out) {
    out << "Learned pairs: " << learned.pairCount << "\n";
    if (learned.candidates.empty()) {
        out << "Best score: none of 0 or more\n";
    } else {
        out << "Best score: " << learned.best << ", " << learned.candidates.size()
            << (learned.candidates.size() == 1 ? " candidate" : " candidates") << "\n";
    }
    if (!learned.top.empty()) {
        out << "Top pairs:\n";
    }
    for (const ScoredPair& pair : learned.top) {
        const LearnedPair& stored = bot.learned()[pair.index];
        out << "  #" << pair.index << "  score " << pair.score << " = 10 x "
            << pair.matchedWords.size() << " matched - " << pair.lengthDifference
            << " length difference" << (isCandidate(learned, pair.index) ? "  [candidate]" : "")
            << (!learned.candidates.empty() && pair.index == learned.chosen ? "  [chosen]" : "")
            << "\n    message:  " << quoted(stored.message) << "\n    matched: ";
        for (const std::string& word : pair.matchedWords) {
            out << " " << quoted(word);
        }
        out << (pair.matchedWords.empty() ? " (none)" : "")
            << "\n    response: " << quoted(stored.response) << "\n";
        if (!bot.learnedSource(pair.index).empty()) {
            out << "    from:     the log of " << quoted(bot.learnedSource(pair.index)) << "\n";
        }
    }
    if (!learned.candidates.empty()) {
        out << "Chosen pair: #" << learned.chosen << "\n";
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
    const ReplyOptions& settings = bot.replyOptions();
    const LearnedChoice& choice = explanation.choice;
    out << "Reply settings: Selection=" << settings.selection << " ("
        << ruleName(settings.selection) << "), Min Shared Words=" << settings.minSharedWords
        << ", Learn Across Contacts=" << (settings.learnAcrossContacts ? 1 : 0) << "\n";
    out << "  pairs considered: " << choice.pairsConsidered << "\n";
    if (choice.tfidfFellBack) {
        out << (settings.selection == ReplyOptions::kGrams
                    ? "  no stored message or response shares a 3-gram"
                    : "  no stored message shares a word")
            << ": the whole-words rule decided\n";
    }
    if (choice.candidates.empty()) {
        return;
    }
    out << "  " << choice.candidates.size()
        << (choice.candidates.size() == 1 ? " candidate" : " candidates") << ", chosen #"
        << choice.chosen << ", sharing " << choice.sharedWords << " words\n"
        << "  message:  " << quoted(bot.learned()[choice.chosen].message) << "\n"
        << "  response: " << quoted(bot.learned()[choice.chosen].response) << "\n";
    if (!bot.learnedSource(choice.chosen).empty()) {
        out << "  from:     the log of " << quoted(bot.learnedSource(choice.chosen)) << "\n";
    }
}

void printText(const Bot& bot, const Explanation& explanation, std::ostream& out) {
    out << "Message: " << quoted(explanation.cleaned) << " (tags removed, capitals lowered)\n";
    if (explanation.emptyRule) {
        out << "Set response " << quoted(explanation.emptyRule->message)
            << " matches but its response is empty: it gives way\n";
    }
    switch (explanation.source) {
        case Source::Trigger:
            out << "Source: the trigger word " << quoted(explanation.trigger) << "\n";
            break;
        case Source::SetResponse:
            out << "Source: the set response " << quoted(explanation.rule->message) << ", mode "
                << explanation.rule->mode << " (" << modeName(explanation.rule->mode) << ")\n";
            break;
        case Source::Learned:
            out << "Source: the learned replies\n";
            break;
        case Source::None:
            out << "Source: none (" << explanation.whyNone << ")\n";
            break;
    }
    if (explanation.learnedConsulted) {
        printLearned(bot, explanation.learned, out);
    }
    if (explanation.learnedConsulted && explanation.optedIn) {
        printChoice(bot, explanation, out);
    }
    out << "Reply:" << (explanation.replies.empty() ? " (none)" : "") << "\n";
    for (const std::string& line : explanation.replies) {
        out << "  " << line << "\n";
    }
}

Json jsonList(const std::vector<std::string>& texts) {
    Json list = Json::array();
    for (const std::string& text : texts) {
        list.push_back(jsonText(text));
    }
    return list;
}

const char* sourceName(Source source) {
    switch (source) {
        case Source::Trigger:
            return "trigger";
        case Source::SetResponse:
            return "set_response";
        case Source::Learned:
            return "learned";
        case Source::None:
            break;
    }
    return "none";
}

Json learnedJson(const Bot& bot, const LearnedExplanation& learned) {
    const bool any = !learned.candidates.empty();
    Json top = Json::array();
    for (const ScoredPair& pair : learned.top) {
        const LearnedPair& stored = bot.learned()[pair.index];
        top.push_back({{"pair", pair.index},
                       {"score", pair.score},
                       {"length_difference", pair.lengthDifference},
                       {"matched_words", jsonList(pair.matchedWords)},
                       {"candidate", isCandidate(learned, pair.index)},
                       {"message", jsonText(stored.message)},
                       {"response", jsonText(stored.response)},
                       {"source", jsonText(bot.learnedSource(pair.index))}});
    }
    return {{"pairs", learned.pairCount},
            {"best_score", any ? Json(learned.best) : Json(nullptr)},
            {"candidates", learned.candidates.size()},
            {"chosen_pair", any ? Json(learned.chosen) : Json(nullptr)},
            {"top", top}};
}

void printJson(const Bot& bot, const Explanation& explanation, std::ostream& out) {
    Json object;
    object["message"] = jsonText(explanation.cleaned);
    object["source"] = sourceName(explanation.source);
    if (explanation.source == Source::Trigger) {
        object["trigger"] = jsonText(explanation.trigger);
    }
    if (explanation.rule) {
        object["rule"] = {{"phrase", jsonText(explanation.rule->message)},
                          {"mode", explanation.rule->mode},
                          {"mode_name", modeName(explanation.rule->mode)},
                          {"response", jsonText(explanation.rule->response)}};
    }
    if (explanation.source == Source::None) {
        object["why_none"] = jsonText(explanation.whyNone);
    }
    if (explanation.learnedConsulted) {
        object["learned"] = learnedJson(bot, explanation.learned);
    }
    if (explanation.learnedConsulted && explanation.optedIn &&
        !explanation.choice.candidates.empty()) {
        const LearnedChoice& choice = explanation.choice;
        object["settings_choice"] = {{"pair", choice.chosen},
                                     {"candidates", choice.candidates.size()},
                                     {"shared_words", choice.sharedWords},
                                     {"source", jsonText(bot.learnedSource(choice.chosen))}};
    }
    object["replies"] = jsonList(explanation.replies);
    // Every text went through jsonText, so dumping cannot meet invalid UTF-8.
    out << object.dump(2) << '\n';
}

}  // namespace

int explainCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    loadBot(options, bot, err);
    const Explanation explanation = explain(bot, options);
    if (options.json) {
        printJson(bot, explanation, out);
    } else {
        printText(bot, explanation, out);
    }
    return 0;
}
