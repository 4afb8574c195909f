// The one road of an incoming message: the reply gate, the source that answers
// (trigger word, rule, learned pair), the composed lines and when each is sent.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/composition.h"
#include "engine/decision.h"
#include "engine/pair_score.h"
#include "engine/reply_options.h"
#include "engine/send_schedule.h"
#include "engine/text.h"

namespace {

constexpr const char* kNamePlaceholder = "%n";

NoReply whyNoLearnedReply(const LearnedChoice& choice, bool ownPairsOnly) {
    switch (choice.outcome) {
        case LearnedChoice::Outcome::Reply:
            return NoReply::Answered;
        case LearnedChoice::Outcome::NoPairs:
            return ownPairsOnly ? NoReply::NoOwnLog : NoReply::EmptyDatabase;
        case LearnedChoice::Outcome::NoCandidate:
            return NoReply::NoCandidate;
        case LearnedChoice::Outcome::TooFewSharedWords:
            return NoReply::TooFewSharedWords;
        case LearnedChoice::Outcome::BelowMinScore:
            return NoReply::BelowMinScore;
    }
    return NoReply::NoCandidate;
}

// A pair of L bytes holds at most (L + 1) / 2 words, so it scores at most
// 10 x (L + 1) / 2 - (message length - L): a message longer than 6 L + 5 bytes
// of the longest stored message can bring no pair to 0, whatever its words.
bool tooLongForAnyPair(const std::vector<LearnedPair>& pairs, std::size_t messageLength) {
    std::size_t longest = 0;
    for (const LearnedPair& pair : pairs) {
        longest = std::max(longest, pair.message.size());
    }
    const std::size_t reachable =
        static_cast<std::size_t>(kPointsPerMatchedWord) * (longest + 1) / 2;
    return messageLength > longest + reachable;
}

// The chosen pair's score on the scale of the rule set in Selection: the one
// Min Score compares under TF-IDF and 3-grams (0 when they found nothing shared
// and the whole-words rule chose), the words-and-length points under it.
LearnedScore scoreOf(const LearnedChoice& choice, std::uint32_t selection) {
    if (selection == ReplyOptions::kWordsAndLength) {
        return LearnedScore{ScoreScale::WordsAndLength, static_cast<double>(choice.bestPoints)};
    }
    return LearnedScore{ScoreScale::Hundredths, choice.bestScore * 100.0};
}

// Lines that start with '/' are host commands such as "/me waves": they go
// out as written.
std::string decorated(const std::string& line, const std::string& prefix,
                      const std::string& suffix) {
    if (line.empty() || line.front() == '/') {
        return line;
    }
    return prefix + line + suffix;
}

// Which lines are sent and the wait before each (engine/send_schedule.h).
void scheduleLines(const std::vector<std::string>& texts, bool addressFits, std::uint32_t perByteMs,
                   Decision& decision) {
    const std::vector<ScheduledLine> schedule = scheduleReply(perByteMs, texts, addressFits);
    bool anySent = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const NotSent why = schedule[i].sent ? NotSent::Sent
                            : !addressFits   ? NotSent::AddressTooLong
                                             : NotSent::LineTooLong;
        decision.lines.push_back(ReplyLine{texts[i], schedule[i].sent, schedule[i].waitMs, why});
        anySent = anySent || schedule[i].sent;
    }
    if (anySent) {
        decision.whyNone = NoReply::Answered;
    } else if (decision.source != ReplySource::None) {
        decision.whyNone = NoReply::NothingSendable;
    }
}

}  // namespace

const char* replySourceName(ReplySource source) {
    switch (source) {
        case ReplySource::Trigger:
            return "trigger";
        case ReplySource::SetResponse:
            return "rule";
        case ReplySource::Learned:
            return "learned";
        case ReplySource::None:
            break;
    }
    return "none";
}

std::string learnedScoreText(const LearnedScore& score) {
    char text[48];
    if (score.scale == ScoreScale::WordsAndLength) {
        std::snprintf(text, sizeof text, "%.0f", score.value);
    } else {
        std::snprintf(text, sizeof text, "%.2f", score.value);
    }
    return text;
}

const char* scoreScaleName(ScoreScale scale) {
    return scale == ScoreScale::WordsAndLength ? "words and length" : "similarity in hundredths";
}

bool Decision::answered() const {
    return std::any_of(lines.begin(), lines.end(), [](const ReplyLine& line) { return line.sent; });
}

std::vector<std::string> Decision::texts() const {
    std::vector<std::string> all;
    for (const ReplyLine& line : lines) {
        all.push_back(line.text);
    }
    return all;
}

std::vector<std::string> Decision::sentTexts() const {
    std::vector<std::string> sent;
    for (const ReplyLine& line : lines) {
        if (line.sent) {
            sent.push_back(line.text);
        }
    }
    return sent;
}

// The sources in their order: a trigger word, then the first matching rule
// with a response, then the learned pairs.
std::vector<std::string> Bot::chooseSource(const std::string& contact, Decision& decision) const {
    std::vector<std::string> lines;
    const std::string trigger = triggerReply(decision.message);
    if (!trigger.empty()) {
        decision.source = ReplySource::Trigger;
        decision.trigger = decision.message;
        lines.push_back(trigger);
        return lines;
    }
    if (settings_.useSetResponses) {
        if (const SetResponse* rule = rules_.firstMatching(decision.message)) {
            decision.rule = *rule;
            if (rule->response.empty()) {
                decision.emptyRuleMatched = true;
            } else {
                decision.source = ReplySource::SetResponse;
                splitLines(replaceAll(rule->response, kNamePlaceholder, contact), lines);
                return lines;
            }
        }
    }
    if (!settings_.useLogs) {
        decision.whyNone = NoReply::NoSource;
        return lines;
    }
    decision.learnedConsulted = true;
    decision.learned = chooseLearned(contact, decision.message);
    decision.whyNone = whyNoLearnedReply(
        decision.learned, !settings_.replyOptions.learnAcrossContacts && learned_.count() > 0);
    if (decision.whyNone == NoReply::NoCandidate &&
        tooLongForAnyPair(learned_.pairs(), decision.message.size())) {
        decision.whyNone = NoReply::TooLongToMatch;
    }
    describeChosenPair(decision);
    if (decision.whyNone == NoReply::Answered) {
        decision.source = ReplySource::Learned;
        splitLines(decision.origin.response, lines);
    }
    return lines;
}

// The rule that chose the pair, its score on that rule's scale and where the
// pair was learned, so that every reader of the decision has them at hand.
void Bot::describeChosenPair(Decision& decision) const {
    const LearnedChoice& choice = decision.learned;
    if (choice.candidates.empty() || choice.chosen >= learned_.pairs().size()) {
        return;
    }
    decision.chosenBy =
        choice.tfidfFellBack ? ReplyOptions::kWordsAndLength : settings_.replyOptions.selection;
    decision.score = scoreOf(choice, settings_.replyOptions.selection);
    const LearnedPair& pair = learned_.pairs()[choice.chosen];
    const LearnedDatabase::Origin origin = learned_.origin(choice.chosen);
    decision.origin = LearnedOrigin{origin.path, origin.line, learned_.source(choice.chosen),
                                    std::string(pair.message), std::string(pair.response)};
}

Decision Bot::decide(const std::string& contact, const std::string& text,
                     const std::string& network) const {
    Decision decision;
    decision.contact = contact;
    decision.message = cleanMessage(text);
    std::vector<std::string> lines = chooseSource(contact, decision);
    for (std::string& line : lines) {
        line = decorated(line, settings_.prependText, settings_.appendText);
    }
    scheduleLines(lines, fitsSendBuffer(contact) && fitsSendBuffer(network), settings_.replyDelay,
                  decision);
    return decision;
}

Decision Bot::answer(const IncomingMessage& message) {
    const ReplyGate::Verdict gate =
        replyGate_.check(settings_.replyOptions, message.contact, message.nowMs);
    if (gate != ReplyGate::Verdict::Answer) {
        Decision decision;
        decision.contact = message.contact;
        decision.message = cleanMessage(message.text);
        decision.gate = gate;
        decision.whyNone = gate == ReplyGate::Verdict::IgnoredContact ? NoReply::IgnoredContact
                                                                      : NoReply::ReplyLimit;
        return decision;
    }
    Decision decision = decide(message.contact, message.text, message.network);
    if (decision.answered()) {
        countResponse();
        replyGate_.noteAnswered(settings_.replyOptions, message.contact, message.nowMs);
    }
    return decision;
}
