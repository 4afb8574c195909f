// The learned database: the pairs learned from the user's chat logs (a line a
// contact wrote, what the user answered), the files they came from, what the
// last ingestion did, and the choice of the pair that answers a message.
// Owned by the Bot; the command-line companion and the tests make their own.
//
// Defined in two files: engine/learned_database.cpp (the pairs, their origins
// and the choice) and engine/ingestion.cpp (loadLogs, ingestLogFile).
// Nothing here throws; absence is an empty text or list. Single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/learned_choice.h"
#include "engine/learned_index.h"
#include "engine/learned_pair.h"
#include "engine/log_file_record.h"
#include "engine/repeat_finder.h"
#include "engine/reply_options.h"
#include "engine/text_store.h"

// What the last loadLogs did, for the companion's statistics.
struct IngestStats {
    std::uint32_t foldersSearched = 0;
    std::uint32_t filesRead = 0;     // files opened and read (wholly or up to an over-long line)
    std::uint32_t linesRead = 0;     // lines looked at
    std::uint32_t linesSkipped = 0;  // lines without a speaker or a text
    std::uint32_t filesCut = 0;      // files whose reading ended at a line over 2047 bytes
    bool databaseFull = false;       // the capacity was reached: no later file was read
    // Pairs met whose message and response both repeat a pair learned before
    // them: stored all the same, or skipped under IngestOptions::skipRepeats.
    std::uint32_t repeats = 0;
};

// How ingestion stores what it reads; the defaults store every pair.
struct IngestOptions {
    // A pair whose message and response are both those of a pair already
    // learned is not stored again (the setting Skip Repeats=1), so that the
    // capacity holds distinct exchanges.
    bool skipRepeats = false;
};

class LearnedDatabase {
  public:
    static constexpr std::uint32_t kDefaultMaxPairs = 30000;
    // The most bytes the learned texts may take (messages and responses
    // together): with the pair capacity it bounds what any log can make the
    // host hold, a response of a million lines included. Real chat logs take
    // a few hundred bytes a pair, far below it.
    static constexpr std::size_t kDefaultMaxTextBytes = std::size_t{32} << 20;

    LearnedDatabase() = default;
    // Tests only: a database whose capacity is lower than kDefaultMaxPairs, so
    // that reaching it takes a few small files. Every other one keeps the default.
    struct CapacityForTests {
        std::uint32_t maxPairs;
        std::size_t maxTextBytes = kDefaultMaxTextBytes;
    };
    explicit LearnedDatabase(CapacityForTests capacity)
        : maxPairs_(capacity.maxPairs), maxTextBytes_(capacity.maxTextBytes) {}

    // Append-only between clearings, in ingestion order; duplicates stay. The
    // pairs' texts live until the next clear (or loadLogs).
    const std::vector<LearnedPair>& pairs() const { return pairs_; }
    std::uint32_t count() const { return static_cast<std::uint32_t>(pairs_.size()); }
    std::uint32_t maxPairs() const { return maxPairs_; }
    std::size_t maxTextBytes() const { return maxTextBytes_; }
    bool hasRoom() const { return count() < maxPairs_; }
    // Empties the database, with the records of the files read into it
    // (logFileRecords) and the full mark of ingestStats.
    void clear();
    // Appends one pair, copying both texts into the database's own storage;
    // checks neither content, duplicates nor capacity.
    void add(std::string_view message, std::string_view response);
    // Appends `pairs` (copying their texts) as the pairs of one log file named
    // after `contact`, as ingestion records a file read: a part of another
    // database learned anew (`parley eval` learns from all but a held-out part).
    void addFile(const std::string& contact, const std::vector<LearnedPair>& pairs);

    // Rebuilds the database from every folder of `folders` ("A;B;..."),
    // reading each folder's "*.log" files. The capacity holds inside a file
    // too: a file is read until the database is full (maxPairs pairs, or
    // maxTextBytes bytes of texts), and later files are only listed in
    // logFileRecords, not opened. Empty folder entries are skipped.
    void loadLogs(const std::string& folders);
    // Appends the pairs of one log file, up to the capacity, and records what
    // it did in logFileRecords; `contact` is the file name without ".log". A
    // UTF-8 byte-order mark at the very start of the file is not read.
    void ingestLogFile(std::string path, std::string contact);
    const IngestStats& ingestStats() const { return ingestStats_; }
    // How the next loadLogs and ingestLogFile store pairs; clear keeps them.
    const IngestOptions& ingestOptions() const { return ingestOptions_; }
    void setIngestOptions(const IngestOptions& options) { ingestOptions_ = options; }
    // One record per log file met since the last loadLogs, in that order.
    const std::vector<LogFileRecord>& logFileRecords() const { return logFiles_; }

    // The log files the database was learned from, in ingestion order; pairs
    // given by add belong to none.
    const std::vector<LearnedFile>& files() const { return files_; }
    // The normalised contact of the file pair `pair` came from, or "".
    const std::string& source(std::size_t pair) const;
    // Where pair `pair` was learned: the log file's path ("" for a pair given
    // by add) and the line of that file holding the pair's message, counted
    // from 1 (0 when not known).
    struct Origin {
        std::string path;
        std::uint32_t line = 0;
    };
    Origin origin(std::size_t pair) const;

    // The pair that answers `message` (already cleaned: tags removed, capitals
    // lowered) from `contact` under `options`: one of the best-scoring pairs,
    // picked by the shuffle. Draws random values only when there are two or
    // more candidates: from the responder's generator, or from `randomState`
    // when given (a caller that must not move the replies' sequence, or that
    // runs on a thread of its own).
    LearnedChoice choose(const ReplyOptions& options, const std::string& contact,
                         const std::string& message, std::uint32_t* randomState = nullptr) const;
    // The `limit` best pairs for `message` from `contact` under the
    // whole-words-and-length rule, among the pairs choose draws from under
    // `options` (rankByWordsAndLength of engine/learned_choice.h).
    std::vector<RankedPair> rankByWords(const ReplyOptions& options, const std::string& contact,
                                        const std::string& message, std::size_t limit) const;

  private:
    // Whether ingestion must stop: the pair capacity reached, or a file cut
    // because its texts would have passed maxTextBytes.
    bool isFull() const;
    // Called by ingestLogFile after a file's pairs were appended from `firstPair`.
    void recordFile(const std::string& contact, const std::string& path, std::size_t firstPair);
    // Stores the exchange of a log file kept open in text_ (a message of
    // `messageSize` bytes, then its response; nothing when it got no
    // response, or when it is a repeat that the options skip), the message
    // being line `line` of its file. True when the pair stored filled the
    // database.
    bool storeOpenExchange(std::size_t messageSize, std::uint32_t line, LogFileRecord& record);

    std::vector<LearnedPair> pairs_;
    TextStore text_;             // the texts of pairs_
    std::size_t textBytes_ = 0;  // the texts of pairs_, in bytes
    std::uint32_t maxPairs_ = kDefaultMaxPairs;
    std::size_t maxTextBytes_ = kDefaultMaxTextBytes;
    std::vector<LearnedFile> files_;
    // Per pair, the line of its log file holding its message (0: none); kept
    // beside pairs_ rather than in LearnedPair, 4 bytes a pair.
    std::vector<std::uint32_t> lines_;
    IngestStats ingestStats_;
    IngestOptions ingestOptions_;
    // The pairs stored so far, by their texts, while logs are read: emptied
    // when loadLogs ends, brought up to date by ingestLogFile.
    RepeatFinder repeats_;
    std::vector<LogFileRecord> logFiles_;
    // Derived from pairs_ for selection; emptied with it, brought up to date
    // by choose.
    mutable LearnedIndex index_;
    mutable LearnedSelection selection_;
};
