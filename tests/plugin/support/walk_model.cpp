/*
 * Holds a plain-data model of the plug-in's state and answers. Model keeps the Bot settings in
 * memory (bot_), a copy standing for the settings on disk (disk_), the preference page (page_),
 * the reply queue with its single timer period, and flags for the host registrations held. Each
 * lifecycle or page step returns the names of the host requests it gives rise to, in order. load
 * and unload move settings between bot_ and disk_, and incoming runs repliesFor and queues lines.
 * expireTimer then afterExpiry sends one line and rearms the timer.
 */
#include "support/walk_model.h"

#include <algorithm>

namespace walk {

namespace {

constexpr std::size_t kSendBuffer = 1024;  // a text of this many bytes or more is not sent
constexpr std::uint32_t kLongestPeriod = 0x7FFFFFFF;
constexpr std::int64_t kLargestCount = 2147483647;
constexpr char kMakerHost[] = "www.tarvolen.example";
constexpr char kPluginPage[] = "http://www.tarvolen.example/parleymatic/";

// Lowers ASCII A to Z only; every other byte is unchanged.
std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Drops everything from each '<' through the next '>', so "<b>Hi</b>" gives "Hi"; an unclosed '<'
// drops the rest of the text.
std::string withoutTags(const std::string& text) {
    std::string result;
    bool inTag = false;
    for (char c : text) {
        if (inTag) {
            inTag = c != '>';
        } else if (c == '<') {
            inTag = true;
        } else {
            result += c;
        }
    }
    return result;
}

bool isWordByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The blanks are space and bytes 0x09 to 0x0D, which are tab, line feed, vertical tab, form feed
// and carriage return.
bool isBlank(char c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// Splits on runs of blanks and never yields an empty word: " a  b " gives "a" and "b".
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (isBlank(c)) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// Only the first occurrence of each word counts, and only when it stands free.
int matchedWords(const std::string& text, const std::vector<std::string>& words) {
    int matched = 0;
    for (const std::string& w : words) {
        const std::size_t at = text.find(w);
        if (at == std::string::npos) {
            continue;
        }
        // Only the first occurrence is tested. In "this hi", "hi" is first found inside "this",
        // which is not free, so it counts 0 even though the later "hi" stands free.
        const bool freeBefore = at == 0 || !isWordByte(text[at - 1]);
        const std::size_t end = at + w.size();
        const bool freeAfter = end == text.size() || !isWordByte(text[end]);
        matched += freeBefore && freeAfter ? 1 : 0;
    }
    return matched;
}

// An equal message always matches. Mode 1 also accepts the phrase as a substring, mode 2 needs
// every word of the phrase to stand free, and mode 3 needs any one word. A phrase made only of
// blanks has no words, so modes 2 and 3 never match it.
bool ruleMatches(const std::string& phrase, std::int32_t mode, const std::string& message) {
    if (message == phrase) {
        return true;
    }
    if (mode == 1 && message.find(phrase) != std::string::npos) {
        return true;
    }
    const std::vector<std::string> words = wordsOf(phrase);
    const int matched = matchedWords(message, words);
    return (mode == 2 && matched > 0 && matched == static_cast<int>(words.size())) ||
           (mode == 3 && matched > 0);
}

// Each "%n" becomes the name. The search resumes after the inserted name, so a "%n" inside the
// name is not expanded again.
std::string withName(std::string text, const std::string& name) {
    for (std::size_t at = text.find("%n"); at != std::string::npos;
         at = text.find("%n", at + name.size())) {
        text.replace(at, 2, name);
    }
    return text;
}

// Splits on CR LF only. "a\r\n\r\nb" gives "a", "", "b", while a trailing CR LF adds no empty last
// line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    if (from < text.size()) {
        lines.push_back(text.substr(from));
    }
    return lines;
}

}  // namespace

// Lowers and removes spaces only, so "Jo Ann" gives "joann"; other blanks are kept.
std::string normalizedName(const std::string& name) {
    std::string result;
    for (char c : lowered(name)) {
        if (c != ' ') {
            result += c;
        }
    }
    return result;
}

// The product is computed in 64 bits so it cannot wrap, then capped. Delay 50 and 12 bytes give
// 600, while delay 0x7FFFFFFF and 2 bytes give 0x7FFFFFFF.
std::uint32_t periodFor(std::uint32_t delay, std::size_t bytes) {
    const std::uint64_t period = static_cast<std::uint64_t>(delay) * bytes;
    return period > kLongestPeriod ? kLongestPeriod : static_cast<std::uint32_t>(period);
}

std::vector<std::string> repliesFor(const Settings& settings, const std::string& contact,
                                    const std::string& message) {
    // The three fixed keywords are checked on the lowered, tag-free text and answer even when set
    // responses are off. Otherwise the first matching rule in the rules' iteration order gives the
    // lines.
    const std::string cleaned = lowered(withoutTags(message));
    std::vector<std::string> lines;
    if (cleaned == "tarvolen") {
        lines = {std::string("hey, check out ") + kMakerHost};
    } else if (cleaned == "quentarlow") {
        lines = {"yorl is a wicked genius"};
    } else if (cleaned == "tarvolenvoq") {
        lines = {kPluginPage};
    } else if (settings.useSetResponses) {
        for (const auto& [phrase, rule] : settings.rules) {
            if (ruleMatches(phrase, rule.mode, cleaned)) {
                lines = linesOf(withName(rule.response, contact));
                break;
            }
        }
    }
    // Empty lines and lines starting with '/' are left bare; all others get the prepend and append
    // texts.
    for (std::string& line : lines) {
        if (!line.empty() && line[0] != '/') {
            line = settings.prependText + line + settings.appendText;
        }
    }
    return lines;
}

// If a Bot already exists, its state is saved to disk_ first, so a second load reads back what the
// first held.
std::vector<std::string> Model::load() {
    if (bot_) {
        disk_ = *bot_;
    }
    bot_ = disk_;
    hostSend_ = true;
    pagesAllowed_ = true;
    return {};
}

std::vector<std::string> Model::start() {
    if (!hostSend_) {
        return {};
    }
    // The order is prefsInitialize, editAliasRegister only when not yet registered, four
    // listAddEntry, contactlistEnumerate, and messageBroadcastEnable only when not yet enabled. A
    // first start gives 8 names, and a second start without a stop gives 6.
    std::vector<std::string> requests = {"prefsInitialize"};
    if (!aliasId_) {
        requests.push_back("editAliasRegister");
    }
    requests.insert(requests.end(), 4, "listAddEntry");
    requests.push_back("contactlistEnumerate");
    if (!broadcastId_) {
        requests.push_back("messageBroadcastEnable");
    }
    aliasId_ = broadcastId_ = true;
    iconsLoaded_ = true;
    iconLogs_ = bot_->useLogs;
    iconRules_ = bot_->useSetResponses;
    return requests;
}

std::vector<std::string> Model::stop(bool sectionEmptyAfterGroupRemoval) {
    if (!hostSend_) {
        return {};
    }
    // The second listRemoveEntry appears only when the caller says the section was left empty.
    // Clearing both flags makes the next start register again.
    std::vector<std::string> requests = {"listRemoveEntry", "listGetSectionCount"};
    if (sectionEmptyAfterGroupRemoval) {
        requests.push_back("listRemoveEntry");
    }
    requests.insert(requests.end(),
                    {"editAliasUnregister", "keyboardAliasUnregister", "messageBroadcastDisable"});
    aliasId_ = broadcastId_ = false;
    return requests;
}

std::vector<std::string> Model::unload() {
    std::vector<std::string> requests;
    // The Bot is saved to disk_ before it is dropped, and the timer and queue go with it.
    if (bot_) {
        disk_ = *bot_;
        bot_.reset();
    }
    timer_.reset();
    queue_.clear();
    iconsLoaded_ = false;
    // dialogRemove goes out only while a page exists and the host can still be sent to.
    if (page_ && hostSend_) {
        requests.push_back("dialogRemove");
    }
    // The page goes after the Bot: its hiding takes nothing.
    page_.reset();
    pagesAllowed_ = false;
    hostSend_ = false;
    return requests;
}

// Stores a map keyed by normalized name and network, giving the normalized mapped name. An entry
// with any empty part is dropped, and a repeated pair replaces the earlier mapping.
void Model::enumerated(const std::string& contactName, const std::string& network,
                       const std::string& mappedName) {
    const std::string name = normalizedName(contactName);
    const std::string mapped = normalizedName(mappedName);
    if (!name.empty() && !network.empty() && !mapped.empty()) {
        contacts_[name][network] = mapped;
    }
}

void Model::incoming(const std::string& contactName, const std::string& network,
                     std::int32_t connection, const std::string& text) {
    // Messages arriving before load or after unload are ignored.
    if (!bot_) {
        return;
    }
    std::string key = normalizedName(contactName);
    const auto known = contacts_.find(key);
    if (known != contacts_.end() && known->second.count(network) != 0) {
        // The mapped name replaces the sender's own, both as the queued contact and as the %n
        // text.
        key = known->second.at(network);
    }
    queueReplies(key, network, connection, repliesFor(*bot_, key, text));
}

void Model::queueReplies(const std::string& contact, const std::string& network,
                         std::int32_t connection, const std::vector<std::string>& replies) {
    // A contact or network of 1024 bytes or more drops the whole answer. A single line that long
    // is skipped, and the remaining lines are still queued.
    if (contact.size() >= kSendBuffer || network.size() >= kSendBuffer) {
        return;
    }
    std::vector<std::string> queued;
    for (const std::string& text : replies) {
        if (text.size() < kSendBuffer) {
            queue_.push_back(Reply{contact, network, connection, text});
            queued.push_back(text);
        }
    }
    if (queued.empty()) {
        return;
    }
    // The count rises once per message answered, not per line, and stops at kLargestCount.
    bot_->responseCount = std::min(bot_->responseCount + 1, kLargestCount);
    // An armed timer is left alone; the new lines wait behind it.
    if (timer_) {
        return;
    }
    // The period is the delay times the last queued line's length, so delay 30 with lines "hi" and
    // "there" gives 150. When that line is empty, kEmptyLastLineStartsTimer decides whether the
    // last non-empty line sets the period, and 0 is used if every line is empty.
    if (!queued.back().empty()) {
        timer_ = periodFor(bot_->delay, queued.back().size());
    } else if (kEmptyLastLineStartsTimer) {
        const auto last = std::find_if(queued.rbegin(), queued.rend(),
                                       [](const std::string& t) { return !t.empty(); });
        timer_ = last == queued.rend() ? 0u : periodFor(bot_->delay, last->size());
    }
}

// Pops the head only; clearing and rearming the timer is left to afterExpiry.
std::optional<Reply> Model::expireTimer() {
    if (queue_.empty()) {
        return std::nullopt;
    }
    Reply head = queue_.front();
    queue_.erase(queue_.begin());
    return head;
}

// Rearms from the new head's length, so each line waits the delay times its own size. It stays
// unset when the queue is empty or the Bot is gone.
void Model::afterExpiry() {
    timer_.reset();
    if (!queue_.empty() && bot_) {
        timer_ = periodFor(bot_->delay, queue_.front().text.size());
    }
}

// The queue is emptied even when nothing else changes. "lb" flips logs, and any other value flips
// set responses.
std::vector<std::string> Model::toggle(const std::string& which) {
    queue_.clear();
    if (!bot_ || !hostSend_) {
        return {};
    }
    if (which == "lb") {
        bot_->useLogs = !bot_->useLogs;
        iconLogs_ = bot_->useLogs;
    } else {
        bot_->useSetResponses = !bot_->useSetResponses;
        iconRules_ = bot_->useSetResponses;
    }
    return {"listUpdateIcon"};
}

// An existing page is only shown again, with no request. A new page copies the Bot and shows its
// first rule, and a mode outside 0 to 3 shows no mode.
std::vector<std::string> Model::showPage(bool& box) {
    box = false;
    if (page_) {
        page_->visible = true;
        return {};
    }
    if (!pagesAllowed_) {
        return {};
    }
    Page page;
    page.visible = true;
    page.mode = 0;
    if (bot_) {
        page.prependText = bot_->prependText;
        page.appendText = bot_->appendText;
        page.folder = bot_->folder;
        for (const auto& entry : bot_->rules) {
            page.items.insert(entry.first);
        }
        if (!bot_->rules.empty()) {
            const auto& [phrase, rule] = *bot_->rules.begin();
            page.phrase = phrase;
            page.response = rule.response;
            page.mode = rule.mode >= 0 && rule.mode <= 3 ? std::optional<std::int32_t>(rule.mode)
                                                         : std::nullopt;
        }
        page.useLogs = bot_->useLogs;
        page.useSetResponses = bot_->useSetResponses;
        page.loadOnStart = bot_->loadOnStart;
        page.logsEnabled = bot_->useLogs;
        page.rulesEnabled = bot_->useSetResponses;
    }
    page_ = page;
    return hostSend_ ? std::vector<std::string>{"dialogAdd"} : std::vector<std::string>{};
}

// Only a visible page commits when hidden; hiding it again does nothing.
std::vector<std::string> Model::hidePage(bool& box, bool unloadInside) {
    box = false;
    if (!page_ || !page_->visible) {
        return {};
    }
    page_->visible = false;
    return commitPage(box, unloadInside);
}

std::vector<std::string> Model::destroyPage(bool& box, bool unloadInside) {
    box = false;
    if (!page_) {
        return {};
    }
    std::vector<std::string> requests;
    if (hostSend_) {
        requests.push_back("dialogRemove");
        if (unloadInside) {
            // The page is already on its way out: the unload finds none to
            // remove, and its hiding finds no Bot to commit into.
            page_.reset();
            const std::vector<std::string> more = unload();
            requests.insert(requests.end(), more.begin(), more.end());
            return requests;
        }
    }
    // A visible child window is hidden on its way out, which commits it.
    if (page_->visible) {
        page_->visible = false;
        const std::vector<std::string> more = commitPage(box, false);
        requests.insert(requests.end(), more.begin(), more.end());
    }
    page_.reset();
    return requests;
}

std::vector<std::string> Model::commitPage(bool& box, bool unloadInside) {
    if (!bot_) {
        return {};
    }
    // box is set when Set fails because the phrase or response is empty. The other fields are
    // copied into the Bot either way.
    box = !pressSet();
    bot_->folder = page_->folder;
    bot_->useLogs = page_->useLogs;
    bot_->useSetResponses = page_->useSetResponses;
    bot_->appendText = page_->appendText;
    bot_->prependText = page_->prependText;
    // Without a host the settings still commit, but no icon request goes out and the queue is
    // emptied.
    if (!hostSend_) {
        queue_.clear();
        return {};
    }
    // Two redraws are requested, one per icon: a full commit gives "listUpdateIcon" twice.
    std::vector<std::string> requests = {"listUpdateIcon"};
    iconLogs_ = bot_->useLogs;
    if (unloadInside) {
        // The Bot is saved as committed so far; the second redraw has no
        // host to go to.
        const std::vector<std::string> more = unload();
        requests.insert(requests.end(), more.begin(), more.end());
        return requests;
    }
    requests.push_back("listUpdateIcon");
    iconRules_ = bot_->useSetResponses;
    queue_.clear();
    return requests;
}

// Returns true when there is no Bot; otherwise both phrase and response must be non-empty. A new
// phrase joins the page's list, an existing rule is overwritten, and an unset mode is stored as 0.
bool Model::pressSet() {
    if (!bot_) {
        return true;
    }
    if (page_->phrase.empty() || page_->response.empty()) {
        return false;
    }
    if (bot_->rules.count(page_->phrase) == 0) {
        page_->items.insert(page_->phrase);
    }
    bot_->rules[page_->phrase] = Rule{page_->response, page_->mode.value_or(0)};
    return true;
}

// Returns false when the phrase has no rule. On success the phrase leaves the list, and the phrase
// and response fields are cleared.
bool Model::pressRemove() {
    if (!bot_) {
        return true;
    }
    if (bot_->rules.erase(page_->phrase) == 0) {
        return false;
    }
    page_->items.erase(page_->phrase);
    page_->phrase.clear();
    page_->response.clear();
    return true;
}

// Unlike the other two boxes, which wait for a commit, Load On Start goes straight into the Bot.
void Model::clickLoadOnStart() {
    page_->loadOnStart = !page_->loadOnStart;
    if (bot_) {
        bot_->loadOnStart = page_->loadOnStart;
    }
}

void Model::clickUseLogs() {
    page_->useLogs = !page_->useLogs;
    page_->logsEnabled = page_->useLogs;
}

void Model::clickUseSetResponses() {
    page_->useSetResponses = !page_->useSetResponses;
    page_->rulesEnabled = page_->useSetResponses;
}

// An unknown phrase shows an empty response and mode 0. Without a Bot, or for an empty phrase,
// only the phrase field changes.
void Model::choosePhrase(const std::string& phrase) {
    page_->phrase = phrase;
    if (!bot_ || phrase.empty()) {
        return;
    }
    const auto rule = bot_->rules.find(phrase);
    const Rule shown = rule != bot_->rules.end() ? rule->second : Rule{};
    page_->response = shown.response;
    page_->mode =
        shown.mode >= 0 && shown.mode <= 3 ? std::optional<std::int32_t>(shown.mode) : std::nullopt;
}

}  // namespace walk
