// What the plug-in must do, as a small model for the random walk of
// random_walk_test.cpp: the life cycle, the settings the Bot holds, the
// replies a message gets, the reply queue and its send timer, the two toggles
// and the preference page's fields. Written from the plug-in's documented
// behaviour, never from its code: where the walk and the DLL disagree, one of
// them is wrong, and the failure says which step showed it.
//
// The model covers what it can say exactly: contacts without learned replies
// (no chat logs), trigger words, rules of every mode with "%n", the prefix and
// suffix, lines of 1024 bytes or more skipped. Plain values; no Win32.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace walk {

struct Rule {
    std::string response;  // line breaks as CR LF
    std::int32_t mode = 0;
};

// The Bot's settings, as the settings file holds them.
struct Settings {
    bool useLogs = false;
    bool loadOnStart = false;
    bool useSetResponses = true;
    std::int64_t responseCount = 0;
    std::string prependText, appendText, folder;
    std::uint32_t delay = 1;
    std::int64_t curseCount = 0;
    std::map<std::string, Rule> rules;  // byte order of the phrase, as the Bot keeps them
};

// One reply as it must reach "messageSend".
struct Reply {
    std::string contact, network;
    std::int32_t connection = 0;
    std::string text;
    bool operator==(const Reply& other) const {
        return contact == other.contact && network == other.network &&
               connection == other.connection && text == other.text;
    }
};

// The preference page's fields as the user sees them.
struct Page {
    bool visible = false;
    std::string prependText, appendText, folder, phrase, response;
    std::optional<std::int32_t> mode;  // the checked radio button, none for a mode outside 0-3
    bool useLogs = false, useSetResponses = false, loadOnStart = false;
    // The log group and the set-response group: enabled at creation unless the
    // Bot's switch is off, then following their check box's clicks.
    bool logsEnabled = true, rulesEnabled = true;
    std::set<std::string> items;  // the phrase list
};

// The texts `respond` gives for `message` from the settled name `contact`:
// the trigger words, then the rules (when on), each line decorated.
std::vector<std::string> repliesFor(const Settings& settings, const std::string& contact,
                                    const std::string& message);

// The name a contact's messages are answered under: lower case, no blanks.
std::string normalizedName(const std::string& name);

// The period the send timer gets for a reply text: Delay x bytes, at most the
// longest window-timer period.
std::uint32_t periodFor(std::uint32_t delay, std::size_t bytes);

class Model {
  public:
    // A message whose last reply line is empty starts the send timer with the
    // period of its last non-empty line (0, the platform's shortest interval,
    // when every line is empty); without this the timer waits for a later
    // message.
    static constexpr bool kEmptyLastLineStartsTimer = true;

    explicit Model(Settings onDisk) : disk_(std::move(onDisk)) {}

    // --- life cycle -----------------------------------------------------------
    bool hasBot() const { return bot_.has_value(); }
    bool hostSendSet() const { return hostSend_; }
    // Registrations the plug-in holds (set at "start", taken back at "stop").
    bool aliasRegistered() const { return aliasId_; }
    bool broadcastRegistered() const { return broadcastId_; }
    // The requests each event must make, in order.
    std::vector<std::string> load();
    std::vector<std::string> start();
    std::vector<std::string> stop(bool sectionEmptyAfterGroupRemoval);
    std::vector<std::string> unload();

    // --- messages and the queue -------------------------------------------------
    // An incoming private message reaching the plug-in's broadcast callback.
    void incoming(const std::string& contactName, const std::string& network,
                  std::int32_t connection, const std::string& text);
    // The send timer expires: the reply that must be sent (none when the
    // queue is empty). afterSend runs the events the host delivers inside
    // "messageSend", before the plug-in goes on.
    std::optional<Reply> expireTimer();
    void afterExpiry();
    const std::vector<Reply>& queue() const { return queue_; }
    std::optional<std::uint32_t> timerPeriod() const { return timer_; }
    // A contact the host's enumeration gives at "start".
    void enumerated(const std::string& contactName, const std::string& network,
                    const std::string& mappedName);

    // --- toggles ----------------------------------------------------------------
    // A double click on "lb" or "sr"; the requests it makes.
    std::vector<std::string> toggle(const std::string& which);
    bool iconOn(const std::string& which) const { return which == "lb" ? iconLogs_ : iconRules_; }
    // Whether the toggle icons exist: from "start" to "unload".
    bool iconsLoaded() const { return iconsLoaded_; }

    // --- the page ---------------------------------------------------------------
    const std::optional<Page>& page() const { return page_; }
    Page& pageFields() { return *page_; }
    // "prefsShow" with 1 and 0, "prefsAction" 0 or 2; each gives the requests
    // and whether a message box must open. With unloadInside the host sends
    // "unload" from inside the first icon redraw of the commit (hiding) or
    // from inside "dialogRemove" (prefsAction).
    std::vector<std::string> showPage(bool& box);
    std::vector<std::string> hidePage(bool& box, bool unloadInside = false);
    std::vector<std::string> destroyPage(bool& box, bool unloadInside = false);
    // The page's "&Set" and "&Remove" buttons (false when a message box must
    // open), "Load on startup" and the two switches clicked.
    bool pressSet();
    bool pressRemove();
    void clickLoadOnStart();
    void clickUseLogs();
    void clickUseSetResponses();
    // The rule a list choice shows.
    void choosePhrase(const std::string& phrase);

    // --- what must hold -----------------------------------------------------------
    const std::optional<Settings>& bot() const { return bot_; }
    // The settings the file must hold after "unload".
    const Settings& disk() const { return disk_; }

  private:
    std::vector<std::string> commitPage(bool& box, bool unloadInside);
    void queueReplies(const std::string& contact, const std::string& network,
                      std::int32_t connection, const std::vector<std::string>& replies);

    Settings disk_;
    std::optional<Settings> bot_;
    bool hostSend_ = false;
    bool aliasId_ = false, broadcastId_ = false;
    bool pagesAllowed_ = true;
    bool iconLogs_ = false, iconRules_ = false;
    bool iconsLoaded_ = false;
    std::vector<Reply> queue_;
    std::optional<std::uint32_t> timer_;
    std::optional<Page> page_;
    // normalised name -> network -> normalised mapped name
    std::map<std::string, std::map<std::string, std::string>> contacts_;
};

}  // namespace walk
