// The opt-in reply settings: how learned replies are chosen and whom the
// responder answers. Every default keeps the original behaviour. Plain values
// kept in the Bot's settings record (engine/bot_settings.h); read and written with the other
// settings (a row each in settings/settings_keys.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ReplyOptions {
    // Which rule picks a learned pair: 0 whole-word matches and length, 1 the
    // TF-IDF cosine, 2 character 3-grams of the stored messages and responses
    // (1 and 2 fall back to rule 0 when nothing is shared).
    static constexpr std::uint32_t kWordsAndLength = 0;
    static constexpr std::uint32_t kTfidf = 1;
    static constexpr std::uint32_t kGrams = 2;
    std::uint32_t selection = kWordsAndLength;

    // A learned reply is sent only when the chosen pair's message shares at
    // least this many distinct words (engine/terms.h) with the message.
    std::uint32_t minSharedWords = 0;

    // Under rules 1 and 2: a learned reply is sent only when the best score
    // (a cosine, 0 to 1) is at least this many hundredths. Rule 0 ignores it.
    static constexpr std::uint32_t kMostMinScore = 100;
    std::uint32_t minScore = 0;

    // When false, a contact is answered only from the pairs learned from the
    // log file named after that contact.
    bool learnAcrossContacts = true;

    // Names never answered, ';'-separated, compared after normalizeName.
    std::string ignoreContacts;

    // At most this many answered messages per contact within the last
    // replyWindowMinutes; 0 (either of them) is no limit.
    std::uint32_t maxRepliesPerContact = 0;
    std::uint32_t replyWindowMinutes = 10;

    // The plug-in appends one entry per answered message to the journal beside
    // the settings file (engine/journal_file.h), which is started afresh,
    // its older part kept apart, when it would pass journalSize bytes.
    static constexpr std::uint32_t kDefaultJournalSize = 1048576;
    static constexpr std::uint32_t kSmallestJournalSize = 4096;
    static constexpr std::uint32_t kLargestJournalSize = 1073741824;
    bool journal = false;
    std::uint32_t journalSize = kDefaultJournalSize;

    // What reading the settings found wrong, one sentence each: values that
    // were not understood and read as their defaults. The companion prints
    // them; the plug-in keeps silent.
    std::vector<std::string> warnings;
};
