// The Bot: the one object that holds everything the responder knows and every
// user setting. Exactly one exists while the plug-in is loaded; the command-line
// companion and the tests make their own.
//
// Its operations are defined by subsystem:
//   engine/bot.cpp          members, accessors, the learned database and its
//                           choice: learnedReply, chooseLearned, learnedSource
//   engine/ingestion.cpp    loadLogs, ingestLogFile
//   engine/set_responses.cpp storeSetResponse, removeSetResponse, setResponseFor,
//                           matchSetResponse
//   engine/answer.cpp       answer, decide (the one road of an incoming message)
//   engine/composition.cpp  respond
//   engine/status_text.cpp  statusText
// The settings file is read into a Bot and written from it by the functions of
// settings/settings_file.h, through the accessors below.
// Nothing here throws across these seams; absence is an empty text or list.
// Single-threaded: every caller runs on the host's user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/decision.h"
#include "engine/learned_choice.h"
#include "engine/learned_index.h"
#include "engine/learned_pair.h"
#include "engine/log_file_record.h"
#include "engine/reply_gate.h"
#include "engine/reply_options.h"
#include "engine/set_response.h"
#include "engine/text_store.h"

// What the last loadLogs did, for the companion's statistics.
struct IngestStats {
    std::uint32_t foldersSearched = 0;
    std::uint32_t filesRead = 0;     // files opened and read (wholly or up to an over-long line)
    std::uint32_t linesRead = 0;     // lines looked at
    std::uint32_t linesSkipped = 0;  // lines without a speaker or a text
    std::uint32_t filesCut = 0;      // files whose reading ended at a line over 2047 bytes
    bool databaseFull = false;       // the capacity was reached: no later file was read
};

// How the settings file was found when a Bot was loaded from it.
enum class SettingsFileState : std::uint8_t {
    NotLoaded,   // no settings file was read
    Read,        // read whole
    Missing,     // no file under that name: the defaults
    Unreadable,  // something is there but could not be read (held open by another
                 // program, a folder, no permission): the defaults, and the save
                 // leaves that file alone
};

class Bot {
  public:
    static constexpr std::uint32_t kDefaultMaxLearned = 30000;
    // The most bytes the learned texts may take (messages and responses
    // together): with the pair capacity it bounds what any log can make the
    // host hold, a response of a million lines included. Real chat logs take
    // a few hundred bytes a pair, far below it.
    static constexpr std::size_t kDefaultMaxLearnedText = std::size_t{32} << 20;
    static constexpr std::uint32_t kInitialReplyDelay = 5000;

    Bot() = default;
    // Tests only: a Bot whose capacity is lower than kDefaultMaxLearned, so that
    // reaching it takes a few small files. Every other Bot keeps the default.
    struct CapacityForTests {
        std::uint32_t maxLearned;
        std::size_t maxLearnedText = kDefaultMaxLearnedText;
    };
    explicit Bot(CapacityForTests capacity)
        : maxLearned_(capacity.maxLearned), maxLearnedText_(capacity.maxLearnedText) {}

    // --- Switches and texts -------------------------------------------------
    bool useLogs() const { return useLogs_; }
    void setUseLogs(bool on) { useLogs_ = on; }
    bool useSetResponses() const { return useSetResponses_; }
    void setUseSetResponses(bool on) { useSetResponses_ = on; }
    bool loadOnStart() const { return loadOnStart_; }
    void setLoadOnStart(bool on) { loadOnStart_ = on; }
    // Milliseconds per byte of a reply (engine/typing_delay.h).
    std::uint32_t replyDelay() const { return replyDelay_; }
    void setReplyDelay(std::uint32_t perByteMs) { replyDelay_ = perByteMs; }
    std::string logFolders() const { return logFolders_; }
    void setLogFolders(const std::string& folders) { logFolders_ = folders; }
    std::string prependText() const { return prependText_; }
    void setPrependText(const std::string& text) { prependText_ = text; }
    std::string appendText() const { return appendText_; }
    void setAppendText(const std::string& text) { appendText_ = text; }
    // The settings file the Bot was loaded from ("" when none was), and how
    // it was found then (settings/settings_file.h).
    const std::string& settingsPath() const { return settingsPath_; }
    SettingsFileState settingsFileState() const { return settingsFileState_; }
    void setSettingsFile(const std::string& path, SettingsFileState state) {
        settingsPath_ = path;
        settingsFileState_ = state;
    }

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

    // --- Learned database ----------------------------------------------------
    // Append-only between clearings, in ingestion order; duplicates stay. The
    // pairs' texts live until the next clearLearned (or loadLogs).
    const std::vector<LearnedPair>& learned() const { return learned_; }
    std::uint32_t learnedCount() const { return static_cast<std::uint32_t>(learned_.size()); }
    std::uint32_t maxLearned() const { return maxLearned_; }
    std::size_t maxLearnedText() const { return maxLearnedText_; }
    bool learnedHasRoom() const { return learnedCount() < maxLearned_; }
    // Empties the database, with the records of the files read into it
    // (logFileRecords) and the full mark of ingestStats.
    void clearLearned();
    // Appends one pair, copying both texts into the database's own storage;
    // checks neither content, duplicates nor capacity.
    void addLearned(std::string_view message, std::string_view response);
    // Appends `pairs` (copying their texts) as the pairs of one log file named
    // after `contact`, as ingestion records a file read: a part of another
    // database learned anew (`parley eval` learns from all but a held-out part).
    void addLearnedFile(const std::string& contact, const std::vector<LearnedPair>& pairs);

    // Rebuilds the learned database from every folder of logFolders
    // ("A;B;..."), reading each folder's "*.log" files. The capacity holds
    // inside a file too: a file is read until the database is full (maxLearned
    // pairs, or maxLearnedText bytes of texts), and later files are only
    // listed in logFileRecords, not opened. Empty folder entries are skipped.
    void loadLogs();
    // Appends the pairs of one log file, up to the capacity, and records what
    // it did in logFileRecords; `contact` is the file name without ".log". A
    // UTF-8 byte-order mark at the very start of the file is not read.
    void ingestLogFile(std::string path, std::string contact);
    const IngestStats& ingestStats() const { return ingestStats_; }
    // One record per log file met since the last loadLogs, in that order.
    const std::vector<LogFileRecord>& logFileRecords() const { return logFiles_; }

    // The response of one of the best-scoring pairs for `message` (already
    // cleaned: tags removed, capitals lowered), or "" when none qualifies.
    // Draws random values only when there are two or more candidates.
    std::string learnedReply(const std::string& message) const;

    // --- Opt-in reply settings (engine/learned_choice.cpp) --------------------
    const ReplyOptions& replyOptions() const { return replyOptions_; }
    void setReplyOptions(const ReplyOptions& options) { replyOptions_ = options; }
    // The log files the database was learned from, in ingestion order; pairs
    // given by addLearned belong to none.
    const std::vector<LearnedFile>& learnedFiles() const { return learnedFiles_; }
    // The normalised contact of the file pair `pair` came from, or "".
    const std::string& learnedSource(std::size_t pair) const;
    // Where pair `pair` was learned: the log file's path ("" for a pair given
    // by addLearned) and the line of that file holding the pair's message,
    // counted from 1 (0 when not known).
    struct LearnedOrigin {
        std::string path;
        std::uint32_t line = 0;
    };
    LearnedOrigin learnedOrigin(std::size_t pair) const;
    // The learned pair that answers `message` (cleaned) from `contact` under
    // the reply options, drawing as learnedReply does.
    LearnedChoice chooseLearned(const std::string& contact, const std::string& message) const;
    // Whether a message from `contact` arriving at `nowMs` (a millisecond
    // count that only grows) may be answered: the ignore list and the
    // per-contact reply limit. noteAnswered records a message that was.
    ReplyGate::Verdict admitMessage(const std::string& contact, std::uint64_t nowMs) const {
        return replyGate_.check(replyOptions_, contact, nowMs);
    }
    void noteAnswered(const std::string& contact, std::uint64_t nowMs) {
        replyGate_.noteAnswered(replyOptions_, contact, nowMs);
    }

    // --- Set responses -------------------------------------------------------
    // Keyed by phrase exactly as entered, ordered by unsigned byte comparison.
    const std::map<std::string, SetResponse>& setResponses() const { return setResponses_; }
    // False, changing nothing, when message or response is empty.
    bool storeSetResponse(const std::string& message, const std::string& response,
                          std::int32_t mode);
    // Puts `rule` under its message as it stands, without the checks of
    // storeSetResponse (a rule read back from the settings file).
    void restoreSetResponse(const SetResponse& rule) { setResponses_[rule.message] = rule; }
    // True when a rule under exactly `message` existed and was removed.
    bool removeSetResponse(const std::string& message);
    // The rule under `message`; an empty response and mode 0 when there is none.
    SetResponse setResponseFor(const std::string& message) const;
    // The response of the first rule in key order that matches the cleaned
    // message, or "" when none matches (a matching rule may have "" itself).
    std::string matchSetResponse(const std::string& message) const;
    // The first rule in key order that matches the cleaned message (the one
    // whose response matchSetResponse gives), or null; valid until the rules
    // change.
    const SetResponse* firstMatchingRule(const std::string& message) const;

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
    // The texts decide composes, sent or not, in sending order.
    std::vector<std::string> respond(const std::string& contactName,
                                     const std::string& messageText) const;

    // --- Status ----------------------------------------------------------------
    // "The VOQ database contains N responses.\nThe bot has responded M times."
    std::string statusText() const;

  private:
    std::map<std::string, SetResponse> setResponses_;
    std::int32_t curseCount_ = 0;
    std::int32_t responseCount_ = 0;
    std::vector<LearnedPair> learned_;
    TextStore learnedText_;  // the texts of learned_
    std::string logFolders_;
    std::string settingsPath_;
    SettingsFileState settingsFileState_ = SettingsFileState::NotLoaded;
    std::string prependText_;
    std::string appendText_;
    bool useLogs_ = false;
    bool useSetResponses_ = false;
    bool loadOnStart_ = false;
    std::uint32_t maxLearned_ = kDefaultMaxLearned;
    std::size_t maxLearnedText_ = kDefaultMaxLearnedText;
    std::size_t learnedTextBytes_ = 0;  // the texts of learned_, in bytes
    std::uint32_t replyDelay_ = kInitialReplyDelay;
    IngestStats ingestStats_;
    std::vector<LogFileRecord> logFiles_;
    // Derived from learned_ for selection; emptied with it, brought up to date
    // by learnedReply.
    mutable LearnedIndex learnedIndex_;
    ReplyOptions replyOptions_;
    std::vector<LearnedFile> learnedFiles_;
    // Per pair, the line of its log file holding its message (0: none); kept
    // beside learned_ rather than in LearnedPair, 4 bytes a pair.
    std::vector<std::uint32_t> learnedLines_;
    mutable LearnedSelection learnedSelection_;  // emptied with learned_
    ReplyGate replyGate_;
    // The source that answers `decision.message`, and its lines undecorated.
    std::vector<std::string> chooseSource(const std::string& contact, Decision& decision) const;
    // Whether ingestion must stop: the pair capacity reached, or a file cut
    // because its texts would have passed maxLearnedText.
    bool learnedIsFull() const;
    // Called by ingestLogFile after a file's pairs were appended from `firstPair`.
    void recordLearnedFile(const std::string& contact, const std::string& path,
                           std::size_t firstPair);
};
