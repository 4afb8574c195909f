// The Bot: the one object that holds everything the responder knows and every
// user setting. Exactly one exists while the plug-in is loaded; the command-line
// companion and the tests make their own.
//
// It is made of its parts, each behind its own header: the settings record
// (engine/bot_settings.h), the learned database (engine/learned_database.h),
// the rules (engine/set_responses.h), the reply gate (engine/reply_gate.h) and
// the counters. Its own operations are the answering of a message (answer,
// decide) and the status text. The settings file is read into the
// parts and written from them by settings/settings_file.h.
// Nothing here throws across these seams; absence is an empty text or list.
// Single-threaded: every caller runs on the host's user-interface thread.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/bot_settings.h"
#include "engine/decision.h"
#include "engine/learned_database.h"
#include "engine/reply_gate.h"
#include "engine/set_responses.h"

class Bot {
  public:
    Bot() = default;
    // Tests only: a Bot whose learned database holds less than the default
    // capacity (engine/learned_database.h).
    explicit Bot(LearnedDatabase::CapacityForTests capacity) : learned_(capacity) {}

    // --- Parts -----------------------------------------------------------------
    BotSettings& settings() { return settings_; }
    const BotSettings& settings() const { return settings_; }
    LearnedDatabase& learned() { return learned_; }
    const LearnedDatabase& learned() const { return learned_; }
    SetResponses& rules() { return rules_; }
    const SetResponses& rules() const { return rules_; }

    // --- Counters ------------------------------------------------------------
    std::int32_t responseCount() const { return responseCount_; }
    std::int32_t curseCount() const { return curseCount_; }
    // One more incoming message answered (at least one reply queued); the
    // count stops at the largest it can hold instead of wrapping round.
    void countResponse() {
        if (responseCount_ < std::numeric_limits<std::int32_t>::max()) {
            ++responseCount_;
        }
    }
    void setResponseCount(std::int32_t count) { responseCount_ = count; }
    void setCurseCount(std::int32_t count) { curseCount_ = count; }
    // Zeroes both counters and nothing else.
    void resetCounters() {
        responseCount_ = 0;
        curseCount_ = 0;
    }

    // --- Answering ---------------------------------------------------------------
    // The one road of an incoming message: the reply gate (Ignore Contacts and
    // the reply limit), then decide; when a line is sent, the message is
    // counted (countResponse) and noted for the reply limit.
    Decision answer(const IncomingMessage& message);
    // What answers `text` from `contact` (normalised) without the reply gate:
    // the source, the composed lines and which are sent to a contact on
    // `network`, and when. Changes nothing but the random generator's state.
    Decision decide(const std::string& contact, const std::string& text,
                    const std::string& network = std::string()) const;
    // The learned pair that answers `message` (cleaned) from `contact` under
    // the reply options of settings(): the choice decide makes, its shuffle
    // drawing from `randomState` when given (LearnedDatabase::choose).
    LearnedChoice chooseLearned(const std::string& contact, const std::string& message,
                                std::uint32_t* randomState = nullptr) const {
        return learned_.choose(settings_.replyOptions, contact, message, randomState);
    }

    // --- Status ----------------------------------------------------------------
    // "The VOQ database contains N responses.\nThe bot has responded M times."
    std::string statusText() const;

  private:
    // The source that answers `decision.message`, and its lines undecorated.
    std::vector<std::string> chooseSource(const std::string& contact, Decision& decision) const;
    void describeChosenPair(Decision& decision) const;

    BotSettings settings_;
    LearnedDatabase learned_;
    SetResponses rules_;
    ReplyGate replyGate_;
    std::int32_t curseCount_ = 0;
    std::int32_t responseCount_ = 0;
};
