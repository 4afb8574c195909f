/*
 * Builds the plain wording that the eval, tune and report commands print. Numbers are formatted to
 * one decimal, verdicts become phrases, and an EvalReport becomes sentences about the bot and the
 * recommended settings. Setting names come from setting_names via settingText, and texts from the
 * logs are flattened onto one line. The functions share no state, and the longer sentences are
 * assembled from fixed, signedFixed and verdictWords.
 */
#include "cli/eval_words.h"

#include <iomanip>
#include <sstream>

#include "cli/wording.h"
#include "settings/settings_keys.h"

const char* const kScaleSentence =
    "How to read the figures: \"answers\" is how many of 100 messages get a reply; \"words\" "
    "is how many words in 100 the reply shares with what you really answered (word F1: 100 would "
    "be your very words, and no reply counts 0); \"key words\" is the same without the most "
    "common words, which make half of all you and your contacts write (key-word F1).";

std::string fixed(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << value;
    return text.str();
}

// The sign is read off the formatted text, so -0.04 stays "-0.0", 0 becomes "+0.0" and 0.7 becomes
// "+0.7".
std::string signedFixed(double value) {
    const std::string text = fixed(value);
    return text[0] == '-' ? text : "+" + text;
}

// Guarded so that a bot answering nothing gives 0 rather than a division by zero: a figure of 12
// with 40 answered gives 30.
double perAnswered(double figure, double answered) {
    return answered > 0 ? 100.0 * figure / answered : 0.0;
}

// NoClearDifference breaks out of the switch, so it and any value outside the three enumerators
// both end at "no better than".
const char* verdictWords(Verdict verdict) {
    switch (verdict) {
        case Verdict::Better:
            return "better than";
        case Verdict::Worse:
            return "worse than";
        case Verdict::NoClearDifference:
            break;
    }
    return "no better than";
}

const char* sureText(Verdict verdict) {
    return verdict == Verdict::NoClearDifference ? "not sure: the interval holds 0"
                                                 : "sure: the interval is clear of 0";
}

// The sure or not-sure word comes from verdictOf on this interval, not from a stored verdict. The
// low and high ends use fixed, so a positive low bound shows no plus sign.
std::string differenceText(const Interval& difference) {
    return "(" + signedFixed(difference.value) + ", " + fixed(difference.low) + " to " +
           fixed(difference.high) +
           (verdictOf(difference) == Verdict::NoClearDifference ? ", not sure)" : ", sure)");
}

// The shortfall is best.wordF1 minus bot.wordF1: a best of 30.0 and a bot of 22.5 read "7.5 words
// in 100 short". The answered figures and the all-message figures are separate report fields.
std::string verdictSentence(const EvalReport& report) {
    return "your bot is " + std::string(verdictWords(report.verdict)) +
           " a random reply of yours. It answers " + fixed(report.bot.answered) +
           " of 100 messages; for each message it answers it shares " +
           fixed(report.answeredWordF1) +
           " words in 100 with what you really answered, a random reply of yours " +
           fixed(report.answeredRandomWordF1) +
           " on the same messages. Over every message (no reply counting 0) it shares " +
           fixed(report.bot.wordF1) + ", and the best reply your logs hold " +
           fixed(report.best.wordF1) + ": it is " + fixed(report.best.wordF1 - report.bot.wordF1) +
           " words in 100 short of the best it could pick.";
}

// With no recommended row, a fixed sentence states the rule a row had to pass.
std::string recommendationSentence(const EvalReport& report) {
    if (!report.recommended) {
        return "None of these settings is clearly better than the default on these logs (for each "
               "answered message, on words and on key words, with both intervals clear of 0, and "
               "not worse than a random reply of yours on the messages it answers).";
    }
    // The optional is used as an index into compared without a bounds check, so it must name an
    // existing row.
    const SettingsResult& row = report.compared[*report.recommended];
    return "Recommended: " + describeSettings(row.settings) +
           ". For each message it answers it shares more words and more key words with what you "
           "really answered than the default, and both intervals are clear of 0 (sure); on those "
           "messages it is " +
           verdictWords(verdictOf(row.minusRandom)) + " a random reply of yours; it answers " +
           fixed(row.figures.answered) + " of 100 messages.";
}

// Min Shared Words is named when positive or when there is no Min Score. Both at 0 gives
// "Selection=1, Min Shared Words=0", Min Score 20 alone gives "Selection=2, Min Score=20", and
// both positive names all three.
std::string describeSettings(const EvalSettings& settings) {
    std::string text = settingText(setting_names::kSelection, settings.selection);
    if (settings.minSharedWords > 0 || settings.minScore == 0) {
        text += ", " + settingText(setting_names::kMinSharedWords, settings.minSharedWords);
    }
    if (settings.minScore > 0) {
        text += ", " + settingText(setting_names::kMinScore, settings.minScore);
    }
    return text;
}

std::string minScoreSentence() {
    return std::string(setting_names::kMinScore) + " (" + setting_names::kSelection +
           "=1 and 2) lets the bot answer only when the closest stored exchange is at least that "
           "alike to the message, on a scale from 0 (nothing in common) to 100 (the same words): "
           "a higher " +
           setting_names::kMinScore +
           " answers fewer messages, and what counts is whether it answers them better than a "
           "random reply of yours would.";
}

std::string learnAcrossContactsOff() {
    return std::string(setting_names::kLearnAcrossContacts) + "=0";
}

// Min Score is left out only under kWordsAndLength. Learn Across Contacts is written as 1 or 0.
std::string measuredSettings(const ReplyOptions& options) {
    std::string text = settingText(setting_names::kSelection, options.selection) + ", " +
                       settingText(setting_names::kMinSharedWords, options.minSharedWords);
    if (options.selection != ReplyOptions::kWordsAndLength) {
        text += ", " + settingText(setting_names::kMinScore, options.minScore);
    }
    return text + ", " +
           settingText(setting_names::kLearnAcrossContacts, options.learnAcrossContacts ? 1 : 0);
}

// Names the same three keys as unmeasuredSettings, so the two must change together.
std::vector<std::string> unmeasuredKeys() {
    return {setting_names::kIgnoreContacts, setting_names::kMaxRepliesPerContact,
            setting_names::kReplyWindow};
}

std::string unmeasuredSettings() {
    return std::string(setting_names::kIgnoreContacts) + " and the reply limit (" +
           setting_names::kMaxRepliesPerContact + ", " + setting_names::kReplyWindow + ")";
}

// Any run of CR and LF, such as "\r\n\r\n", becomes one " / ", and a run at the very end adds
// nothing. So "a\r\nb\n" gives "a / b", while a leading break still gives " / ".
std::string oneLine(const std::string& text) {
    std::string line;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Read as unsigned so that bytes 0x80 and above are not negative and are kept as they are,
        // while bytes below 0x20 and DEL become '?'.
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '\r' || c == '\n') {
            while (at + 1 < text.size() && (text[at + 1] == '\r' || text[at + 1] == '\n')) {
                ++at;
            }
            if (at + 1 < text.size()) {
                line += " / ";
            }
        } else {
            line += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
        }
    }
    return line;
}

// Every log text passes through oneLine, so a name or message cannot break the printed line.
std::string exampleSource(const EvalExample& example) {
    switch (example.outcome) {
        case LearnedChoice::Outcome::Reply:
            return "learned from " + possessive(oneLine(example.fromContact)) + " log, where " +
                   oneLine(example.fromContact) + " wrote \"" + oneLine(example.fromMessage) +
                   "\" (" + plural(example.sharedWords, "word", "words") +
                   " in common with this message)";
        case LearnedChoice::Outcome::TooFewSharedWords:
            return "the closest stored message, \"" + oneLine(example.fromMessage) +
                   "\", shares only " + plural(example.sharedWords, "word", "words") +
                   " with it: under Min Shared Words the bot keeps silent";
        // bestScore is scaled by 100 for display: 0.153 reads "15.3 in 100".
        case LearnedChoice::Outcome::BelowMinScore:
            return "the closest stored message, \"" + oneLine(example.fromMessage) +
                   "\", scores only " + fixed(100.0 * example.bestScore) + " in 100: under " +
                   setting_names::kMinScore + " the bot keeps silent";
        case LearnedChoice::Outcome::NoCandidate:
            return "no stored message comes close enough";
        // NoPairs, and any outcome not listed, fall through to the final text.
        case LearnedChoice::Outcome::NoPairs:
            break;
    }
    return "nothing learned to answer this contact from";
}
