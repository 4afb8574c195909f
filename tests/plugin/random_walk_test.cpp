// A model-based random walk of the real DLL: from a start number, long random
// sequences of host events (the life cycle in any order, messages from a few
// contacts, timer ticks, toggles, the menu and the alert, the alias, the
// preference page and its controls, events sent from inside the plug-in's own
// requests), each followed by the checks of what must hold (support/walk_model.h).
//
// PARLEY_WALK_SEED and PARLEY_WALK_STEPS replay one walk (a failure prints
// both); PARLEY_SOAK_MINUTES runs walks on fresh start numbers for that long
// (make soak) and prints the steps and walks run.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "boundary/resource.h"
#include "support/page_driver.h"
#include "support/plugin_fixture.h"
#include "support/timer_hook.h"
#include "support/walk_model.h"

namespace plugintest {
namespace {

// Walks of make test: their start numbers and length.
constexpr std::uint32_t kFixedSeeds[] = {1, 2, 3};
// Each fixed start number runs this many steps unless PARLEY_WALK_STEPS is set, which then applies
// to all three fixed walks.
constexpr int kFixedSteps = 800;
// Soak walks: steps each.
constexpr int kSoakSteps = 5000;
// Events shown when a walk fails.
constexpr std::size_t kHistory = 20;

// One sender of incoming messages: its name, network and connection number are handed both to the
// host's delivery and to the model, so both see the same sender.
struct Contact {
    const char* name;
    const char* network;
    std::int32_t connection;
};

// Two entries share the name "Carol" but differ in network and connection number, so a reply
// matches its sender only when all three agree.
const Contact kContacts[] = {
    {"alice", "NET-A", 1},
    {"Bob Stone", "NET-B", 2},
    {"Carol", "NET-A", 3},  // enumerated under another name on NET-A
    {"Carol", "NET-B", 4},
};

// The host's contact list, as "contactlistEnumerate" gives it.
const host::HostContact kHostContact = {std::string("NET-A"), std::string("Carol"),
                                        std::string("Caz Main")};

// Holds each byte value from 1 to 0xFF once, 255 bytes in all. Zero is left out because the text
// reaches the host through c_str(), where a zero would end it early.
std::string everyByte() {
    std::string text;
    for (int c = 1; c <= 0xFF; ++c) {
        text += static_cast<char>(c);
    }
    return text;
}

// Messages contacts send: rule hits of each mode, near misses, trigger words,
// empty, long, every byte, the alias text.
const std::vector<std::string>& messageTexts() {
    // Built once on the first call and kept for the whole run, so the references pickOf returns
    // into it stay valid across steps and walks.
    static const std::vector<std::string> texts = {
        "hello",        "HELLO",
        "<b>hello</b>", "hello!",
        "say hello",    "what a weather today",
        "weatherproof", "how are you",
        "you are how",  "howdy are you",
        "i want pizza", "pasta please",
        "pizzas",       "gap",
        "dots",         "long",
        "tarvolen",     "TarVolen",
        "quentarlow",   "tarvolenvoq",
        "tarvolen voq", "new one",
        "zz top",       "",
        "<br>",         std::string(3000, 'x'),
        everyByte(),    "/voq",
    };
    return texts;
}

// Draws from the walk's own generator, so the same start number always gives the same settings and
// the same later choices.
walk::Settings initialSettings(std::mt19937& random) {
    walk::Settings s;
    // The delay is from 1 to 5: the remainder of a division by 5 is 0 to 4, plus one.
    s.delay = 1 + random() % 5;
    s.prependText = "~ ";
    s.appendText = "!";
    s.folder = "C:\\no such logs";
    // Three of the four remainders give true, so set responses are on in about three walks out of
    // four.
    s.useSetResponses = random() % 4 != 0;
    s.useLogs = random() % 2 == 0;
    // About half the walks get 5, the other half 2147483646.
    s.responseCount = random() % 2 == 0 ? 5 : 2147483646;
    s.curseCount = 3;
    // Each phrase maps to a response and a mode number from 0 to 3, the same numbers kModeButtons
    // gives the page's mode buttons. Several messageTexts are built to hit or just miss these
    // phrases.
    s.rules = {
        {"hello", {"hi there %n", 0}},
        {"weather", {"sunny\r\nwarm %n", 1}},
        {"how are you", {"fine thanks", 2}},
        {"pizza pasta", {"/me is hungry\r\nyum", 3}},
        {"gap", {"a\r\n\r\n", 0}},
        {"dots", {"\r\n", 0}},
        {"long", {std::string(1500, 'L') + "\r\nshort", 0}},
    };
    return s;
}

// Turns each CR LF pair into the four characters \r\n so a multi-line text fits on one profile
// line. A lone CR or LF is kept as it is; for example "a\r\n\r\n" becomes a\r\n\r\n, 9 characters
// from 5.
std::string escaped(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\r\n") == 0) {
            out += "\\r\\n";
            // Skips the LF of the pair; the loop's own increment then moves past it.
            ++at;
        } else {
            out += text[at];
        }
    }
    return out;
}

// Undoes escaped. The text is taken by value, so the caller's copy is left unchanged.
std::string unescaped(std::string text) {
    for (std::size_t at = text.find("\\r\\n"); at != std::string::npos;
         at = text.find("\\r\\n", at + 2)) {
        text.replace(at, 4, "\r\n");
    }
    return text;
}

// The lines walkFrom writes as the settings file before the first step. Its sections and keys are
// the ones settingsDifference reads back, so the two must change together.
std::vector<std::string> settingsFileLines(const walk::Settings& s) {
    std::vector<std::string> lines = {
        "[Tarvolen]",
        std::string("Use Logs=") + (s.useLogs ? "1" : "0"),
        std::string("Load On Start=") + (s.loadOnStart ? "1" : "0"),
        std::string("Use Set Responses=") + (s.useSetResponses ? "1" : "0"),
        "Response Count=" + std::to_string(s.responseCount),
        "Append Text=\"" + escaped(s.appendText) + "\"",
        "Prepend Text=\"" + escaped(s.prependText) + "\"",
        "Curse Count=" + std::to_string(s.curseCount),
        "Delay=" + std::to_string(s.delay),
        "Folder=" + s.folder,
        "[Set Responses]",
    };
    // Rules are numbered from 0 in the order the loop visits them.
    int i = 0;
    // Each rule gives three keys sharing one index: the phrase, the escaped response and the mode.
    for (const auto& [phrase, rule] : s.rules) {
        const std::string n = std::to_string(i++);
        lines.push_back("message" + n + "=" + phrase);
        lines.push_back("response" + n + "=" + escaped(rule.response));
        lines.push_back("exact" + n + "=" + std::to_string(rule.mode));
    }
    return lines;
}

// "<missing>" is the default, so a key that is absent reads differently from one that is present
// but empty. The 8192-byte buffer is cut down to the length the call returns.
std::string profileValue(const std::string& path, const char* section, const std::string& key) {
    std::string value(8192, '\0');
    const DWORD length = GetPrivateProfileStringA(section, key.c_str(), "<missing>", &value[0],
                                                  static_cast<DWORD>(value.size()), path.c_str());
    value.resize(length);
    return value;
}

// What differs between the settings file and the model's settings, "" when nothing.
std::string settingsDifference(const std::string& path, const walk::Settings& s) {
    std::ostringstream out;
    auto expect = [&](const char* section, const std::string& key, const std::string& want,
                      bool keepsBreaks) {
        // Only values written with escaped line breaks are unescaped before they are compared.
        std::string got = profileValue(path, section, key);
        if (keepsBreaks) {
            got = unescaped(got);
        }
        if (got != want) {
            // Only the first 60 characters of each side are printed; the "long" rule's response
            // alone is more than 1500.
            out << "  " << key << " is \"" << got.substr(0, 60) << "\", the model says \""
                << want.substr(0, 60) << "\"\n";
        }
    };
    expect("Tarvolen", "Use Logs", s.useLogs ? "1" : "0", false);
    expect("Tarvolen", "Load On Start", s.loadOnStart ? "1" : "0", false);
    expect("Tarvolen", "Use Set Responses", s.useSetResponses ? "1" : "0", false);
    expect("Tarvolen", "Response Count", std::to_string(s.responseCount), false);
    expect("Tarvolen", "Append Text", s.appendText, true);
    expect("Tarvolen", "Prepend Text", s.prependText, true);
    expect("Tarvolen", "Curse Count", std::to_string(s.curseCount), false);
    expect("Tarvolen", "Delay", std::to_string(s.delay), false);
    expect("Tarvolen", "Folder", s.folder, false);
    int i = 0;
    for (const auto& [phrase, rule] : s.rules) {
        const std::string n = std::to_string(i++);
        expect("Set Responses", "message" + n, phrase, false);
        expect("Set Responses", "response" + n, rule.response, true);
        expect("Set Responses", "exact" + n, std::to_string(rule.mode), false);
    }
    // The key one past the model's last rule must be absent, so a file holding more rules than the
    // model shows up as a difference.
    expect("Set Responses", "message" + std::to_string(i), "<missing>", false);
    return out.str();
}

// Whether a toggle icon shows the filled centre of "on".
std::optional<bool> iconShowsOn(std::uint32_t bitmap) {
    // The host's bitmap handle is selected into a memory DC so that one pixel can be read. If the
    // selection fails, nullopt is returned, which the icon check reports as "no bitmap".
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(bitmap)));
    if (old == nullptr) {
        DeleteDC(dc);
        return std::nullopt;
    }
    // A black pixel at (7, 7) counts as on; any other colour counts as off.
    const COLORREF centre = GetPixel(dc, 7, 7);
    // The DC's first bitmap is put back before the DC is deleted. A GDI bitmap can be selected
    // into only one DC at a time, so this frees the host's icon.
    SelectObject(dc, old);
    DeleteDC(dc);
    return centre == RGB(0, 0, 0);
}

// Shows at most the first 40 bytes. Each byte outside printable ASCII is written as \x followed by
// its decimal value, so a CR shows as \x13. Longer texts end with their full size, so the
// 3000-byte message shows 40 x's and then "...(3000 bytes)".
std::string shown(const std::string& text) {
    std::string out;
    for (unsigned char c : text.substr(0, 40)) {
        out += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c))
                                     : "\\x" + std::to_string(c);
    }
    return text.size() > 40 ? out + "...(" + std::to_string(text.size()) + " bytes)" : out;
}

// Formats a reply as contact@network#connection "text" for the send mismatch message.
std::string describe(const walk::Reply& r) {
    return r.contact + "@" + r.network + "#" + std::to_string(r.connection) + " \"" +
           shown(r.text) + "\"";
}

// Writes a request list as "[a, b]", or "[]" when it is empty.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : ", ") + name;
    }
    return "[" + out + "]";
}

// Pairs a page control with the rule mode it stands for. clickPage uses it to set the model's
// mode, and checkPage uses it to require that only the button of the model's mode is checked.
struct ModeButton {
    int id;
    std::int32_t mode;
};
const ModeButton kModeButtons[] = {
    {IDC_MODE_EXACT, 0}, {IDC_MODE_CONTAINS, 1}, {IDC_MODE_ALL_WORDS, 2}, {IDC_MODE_ANY_WORDS, 3}};

// Events a host may send from inside one of the plug-in's requests.
// HostUnload is an unload the model has already been told of.
enum class Nested { None, Message, Stop, Unload, Load, HostUnload };

// One walk: the DLL in a stand-in host, the model beside it, and the random
// choice of each step.
class Walk {
  public:
    // model_ is built from initialSettings(random_). This works only because random_ is declared
    // before model_, so the generator is already seeded when the model takes its settings.
    Walk(std::uint32_t seed, host::StandInHost& host, const std::string& settingsPath,
         const std::string& folder, TimerHook& timers)
        : random_(seed),
          host_(host),
          settingsPath_(settingsPath),
          folder_(folder),
          timers_(timers),
          model_(initialSettings(random_)) {}

    // The events of the walk; the first failure ends it and says why.
    std::string run(int steps, int& stepsRun) {
        // Stops after `steps` steps or at the first failure. stepsRun counts the failing step too:
        // a failure in the first step leaves it at 1, and that is the count the replay line
        // prints.
        for (stepsRun = 0; stepsRun < steps && failure_.empty(); ++stepsRun) {
            step();
            if (failure_.empty()) {
                check();
            }
        }
        // The closing unload and hand-back happen only after a clean walk, so the failure stays
        // the first divergence.
        if (failure_.empty()) {
            finish();
        }
        return failure_;
    }

    // walkFrom reads this before run to write the settings file the plug-in's first load reads.
    const walk::Settings& startSettings() const { return model_.disk(); }

  private:
    // The remainder of the generator's output; n must not be zero.
    std::uint32_t pick(std::uint32_t n) { return random_() % n; }
    template <typename T>
    const T& pickOf(const std::vector<T>& from) {
        return from[pick(static_cast<std::uint32_t>(from.size()))];
    }

    // Keeps only the first failure, since later checks would mostly report what follows from it.
    void fail(const std::string& why) {
        if (failure_.empty()) {
            failure_ = why;
        }
    }
    // Starts a step. The event is added to the bounded history, and the journal and sent marks
    // move so this step's checks see only this step's requests and sends. The expectations and the
    // save flag are cleared. Each event must call this before it touches the host, and runNested
    // adds to the history entry this makes.
    void note(const std::string& event) {
        history_.push_back(event);
        if (history_.size() > kHistory) {
            history_.pop_front();
        }
        mark_ = host_.journal().size();
        sentMark_ = host_.sent().size();
        expectedRequests_.clear();
        expectedSends_.clear();
        unloaded_ = false;
    }
    // Appends rather than replaces. A nested event's requests come after the outer request in the
    // journal, and its expectations are added after the outer ones too.
    void expectRequests(const std::vector<std::string>& names) {
        expectedRequests_.insert(expectedRequests_.end(), names.begin(), names.end());
    }

    void step();
    void check();
    void finish();

    // --- the events -------------------------------------------------------------------
    void load();
    void start();
    void stop();
    void unload();
    void message();
    void tick();
    void toggle(const std::string& which);
    void menuAndAlert();
    void destroyAlert();
    void alias();
    void showPage();
    void hidePage();
    void destroyPage();
    void typeIntoPage();
    void clickPage();
    void pressPageButton();
    void choosePhrase();

    // Runs `action`, which may open a modal box on the page, and fails the
    // walk when the box does not open as the model says.
    void withBox(const std::function<void()>& action, bool boxExpected, const char* what);
    // The page is the first child of the host's preferences window with the standard dialog class
    // "#32770"; the result is null when there is none.
    HWND pageWindow() const {
        return FindWindowExA(host_.prefsParent(), nullptr, "#32770", nullptr);
    }
    std::vector<std::string> stopRequests();
    // Runs `action`; from inside the plug-in's first request named `request`
    // the host sends `what` (and the model follows at that moment).
    void inside(const char* request, Nested what, const std::function<void()>& action);
    void runNested(Nested what);
    Nested pickNested();

    void checkRequests();
    void checkSends();
    void checkTimer();
    void checkIcons();
    void checkPage();
    void checkSettingsFile();

    // Declared before model_ on purpose; see the constructor.
    std::mt19937 random_;
    host::StandInHost& host_;
    std::string settingsPath_, folder_;
    TimerHook& timers_;
    walk::Model model_;
    std::deque<std::string> history_;
    std::string failure_;
    // Journal and sent-list sizes at the last note: where this step's requests and sends begin.
    std::size_t mark_ = 0, sentMark_ = 0;
    // The requests the model expects this step, in order, nested events included.
    std::vector<std::string> expectedRequests_;
    std::vector<walk::Reply> expectedSends_;
    bool unloaded_ = false;  // this step saved the settings

  public:
    // The last kHistory events, one per line, printed when a walk fails.
    std::string history() const {
        std::string out;
        for (const std::string& event : history_) {
            out += "    " + event + "\n";
        }
        return out;
    }
};

// Picks one event with probability weight/total. The weights add up to 104, so messages and timer
// ticks together take 59 of every 104 steps.
void Walk::step() {
    struct Choice {
        int weight;
        std::function<void()> run;
    };
    // clang-format off
    const Choice choices[] = {
        {3, [&] { load(); }},
        {3, [&] { start(); }},
        {2, [&] { stop(); }},
        {2, [&] { unload(); }},
        {30, [&] { message(); }},
        {29, [&] { tick(); }},
        {3, [&] { toggle("lb"); }},
        {3, [&] { toggle("sr"); }},
        {2, [&] { menuAndAlert(); }},
        {1, [&] { destroyAlert(); }},
        {2, [&] { alias(); }},
        {4, [&] { showPage(); }},
        {4, [&] { hidePage(); }},
        {2, [&] { destroyPage(); }},
        {6, [&] { typeIntoPage(); }},
        {4, [&] { clickPage(); }},
        {2, [&] { pressPageButton(); }},
        {2, [&] { choosePhrase(); }},
    };
    // clang-format on
    int total = 0;
    // The total is summed from the table, so changing a weight needs no other edit.
    for (const Choice& c : choices) {
        total += c.weight;
    }
    // Walks the table taking each weight away until the draw falls inside one. A draw of 12 passes
    // load (3), start (3), stop (2) and unload (2), leaving 2, which is under 30, so a message is
    // sent.
    int at = static_cast<int>(pick(static_cast<std::uint32_t>(total)));
    for (const Choice& c : choices) {
        if (at < c.weight) {
            c.run();
            return;
        }
        at -= c.weight;
    }
}

// A load with a Bot already present saves that Bot, so the settings file is checked after this
// step. The flag is set after note, which clears it.
void Walk::load() {
    note("load");
    if (model_.hasBot()) {
        unloaded_ = true;  // the first Bot is saved
    }
    expectRequests(model_.load());
    host_.load(folder_.c_str());
}

// Whether the host's contact list is enumerated is read from the model before the start.
// Afterwards the model learns the one host contact's mapped name.
void Walk::start() {
    note("start");
    expectRequests(model_.start());
    const bool enumerates = model_.hostSendSet();
    host_.start();
    if (enumerates) {
        model_.enumerated(*kHostContact.contactName, *kHostContact.network,
                          *kHostContact.mappedName);
    }
}

// Only the host's answer shows whether the section is empty, so the last listGetSectionCount in
// this step decides it. With none made, the section counts as not empty.
std::vector<std::string> Walk::stopRequests() {
    // Whether the section goes is the host's answer to listGetSectionCount.
    bool empty = false;
    for (const host::JournalEntry* r : host_.requests(mark_)) {
        if (r->name == "listGetSectionCount") {
            empty = r->result == 0;
        }
    }
    return model_.stop(empty);
}

// Unlike the other events, the host goes first here, because the model's expected requests depend
// on what the host answered.
void Walk::stop() {
    note("stop");
    host_.stop();
    expectRequests(stopRequests());
}

// The settings are saved only when a Bot exists, so only then is the file checked; no message box
// may open during an unload.
void Walk::unload() {
    note("unload");
    unloaded_ = model_.hasBot();
    expectRequests(model_.unload());
    withBox([&] { host_.unload(); }, false, "unload");
}

// The model hears the message only when the host has at least one broadcast receiver; the host is
// given the message either way.
void Walk::message() {
    const Contact& from = kContacts[pick(std::size(kContacts))];
    const std::string& text = pickOf(messageTexts());
    note(std::string("message from ") + from.name + "@" + from.network + ": \"" + shown(text) +
         "\"");
    if (host_.broadcastCount() > 0) {
        model_.incoming(from.name, from.network, from.connection, text);
    }
    host_.deliverIncoming(from.network, from.connection, from.name, text.c_str());
}

// Unload and HostUnload both print "unload"; they differ only in whether the model is told at that
// moment.
const char* nestedName(Nested what) {
    switch (what) {
        case Nested::Message:
            return "a message";
        case Nested::Stop:
            return "stop";
        case Nested::Unload:
            return "unload";
        case Nested::Load:
            return "load";
        case Nested::HostUnload:
            return "unload";
        default:
            return "nothing";
    }
}

// Runs from the host's afterRequest hook, while the plug-in is still inside its own request. Stop
// reads the journal from its own start, because mark_ also covers the outer event's requests.
// Unload and Load add to unloaded_ without clearing it, so a save earlier in the step still leads
// to the file check. HostUnload tells the model nothing, since the model already counted that
// unload.
void Walk::runNested(Nested what) {
    switch (what) {
        case Nested::Message: {
            const Contact& from = kContacts[pick(std::size(kContacts))];
            const std::string& text = pickOf(messageTexts());
            history_.back() += " (from " + std::string(from.name) + ": \"" + shown(text) + "\")";
            if (host_.broadcastCount() > 0) {
                model_.incoming(from.name, from.network, from.connection, text);
            }
            host_.deliverIncoming(from.network, from.connection, from.name, text.c_str());
            break;
        }
        case Nested::Stop: {
            const std::size_t before = host_.journal().size();
            host_.stop();
            bool empty = false;
            for (const host::JournalEntry* r : host_.requests(before)) {
                if (r->name == "listGetSectionCount") {
                    empty = r->result == 0;
                }
            }
            expectRequests(model_.stop(empty));
            break;
        }
        case Nested::Unload:
            unloaded_ = unloaded_ || model_.hasBot();
            expectRequests(model_.unload());
            host_.unload();
            break;
        case Nested::Load:
            unloaded_ = unloaded_ || model_.hasBot();
            expectRequests(model_.load());
            host_.load(folder_.c_str());
            break;
        case Nested::HostUnload:
            host_.unload();
            break;
        default:
            break;
    }
}

// The hook runs the nested event once, on the first request of that name; with None it does
// nothing. The hook captures locals by reference, so it is cleared before returning. If the named
// request never came, the walk fails, since the model has already added the nested event's
// expectations.
void Walk::inside(const char* request, Nested what, const std::function<void()>& action) {
    bool waiting = what != Nested::None;
    host_.options().afterRequest = [&](host::StandInHost&, const host::JournalEntry& made) {
        if (!waiting || made.name != request) {
            return;
        }
        waiting = false;
        runNested(what);
    };
    if (what == Nested::Unload || what == Nested::Load) {
        // The page may go or change its Bot: no box may open then either.
        withBox(action, false, request);
    } else {
        action();
    }
    host_.options().afterRequest = nullptr;
    if (waiting) {
        fail(std::string("no ") + request + " was made for the host to send " + nestedName(what) +
             " from");
    }
}

// Half the draws give None, two in ten a message, and one in ten each a stop, an unload or a load.
// HostUnload is never drawn here; only hidePage and destroyPage use it.
Nested Walk::pickNested() {
    static const Nested kinds[] = {Nested::None,   Nested::None,    Nested::None,    Nested::None,
                                   Nested::None,   Nested::Message, Nested::Message, Nested::Stop,
                                   Nested::Unload, Nested::Load};
    return kinds[pick(std::size(kinds))];
}

// note runs even when no timer is pending, so the step is recorded and the expectations are
// cleared. A nested event is used only when the model expects a send, because otherwise there is
// no messageSend to run it from and inside would fail.
void Walk::tick() {
    const Nested nested = pickNested();
    note(std::string("timer tick") +
         (nested != Nested::None ? std::string(", ") + nestedName(nested) + " inside messageSend"
                                 : ""));
    if (timers_.pending().empty()) {
        return;
    }
    const std::optional<walk::Reply> head = model_.expireTimer();
    if (head) {
        expectedSends_.push_back(*head);
        expectRequests({"messageSend"});
    }
    inside("messageSend", head ? nested : Nested::None, [&] { timers_.fireOldest(); });
    model_.afterExpiry();
}

// The entry is found by its data, "lb" or "sr". A nested event rides on the redraw only when the
// model expects requests from the toggle.
void Walk::toggle(const std::string& which) {
    const host::ListEntryState* entry = host_.entryWithData(which);
    const Nested nested = pickNested();
    note("double click on " + which + (entry ? "" : " (no entry)") +
         (nested != Nested::None ? std::string(", ") + nestedName(nested) + " inside its redraw"
                                 : ""));
    if (entry == nullptr) {
        return;
    }
    const std::vector<std::string> requests = model_.toggle(which);
    expectRequests(requests);
    const int id = entry->id;
    inside("listUpdateIcon", requests.empty() ? Nested::None : nested,
           [&] { host_.clickEntry(id); });
}

// The menu must hold exactly the two expected captions, or the walk fails. Choosing the first item
// asks for an alert only when the model says the host's send is set. Both item menus are handed
// back whether or not an item was chosen.
void Walk::menuAndAlert() {
    const host::ListEntryState* entry = host_.entryWithData("lb");
    note(std::string("menu of Log Bot") + (entry && entry->hasMenu ? "" : " (none)"));
    if (entry == nullptr || !entry->hasMenu) {
        return;
    }
    const int id = entry->id;
    const host::MenuOpenResult open = host_.openMenu(id);
    if (open.items.size() != 2 || open.items[0].caption.value_or("") != "Click me for fun" ||
        open.items[1].caption.value_or("") != "What did the bot say?") {
        fail(
            "the menu of Log Bot does not hold \"Click me for fun\" and \"What did the bot say?\"");
        return;
    }
    const bool select = pick(2) == 0;
    if (select) {
        history_.back() += ", item chosen";
        host_.selectMenuItem(open.items[0]);
        if (model_.hostSendSet()) {
            expectRequests({"systraySetAlert"});
        }
    }
    host_.finishMenu(id, open.list);
    host_.destroyItemMenu(open.items[0]);
    host_.destroyItemMenu(open.items[1]);
}

// Takes the first alert not yet destroyed and, half the time, clicks its link first.
void Walk::destroyAlert() {
    const auto& alerts = host_.alerts();
    for (std::size_t i = 0; i < alerts.size(); ++i) {
        if (!alerts[i].destroyed) {
            note("alert destroyed");
            if (pick(2) == 0) {
                host_.clickAlertLink(i);
            }
            host_.destroyAlert(i);
            return;
        }
    }
    note("alert destroyed (none)");
}

// "/voq" is typed two times in three and "/VOQ" once. The exact alias must answer 0 with a
// replacement whose text is empty; the other must answer 1 with no replacement. The "?" default
// makes a replacement with no text fail too.
void Walk::alias() {
    const bool exact = pick(3) != 0;
    note(std::string("alias typed: ") + (exact ? "/voq" : "/VOQ"));
    if (!host_.hasEditAlias()) {
        return;
    }
    const host::AliasResult result = host_.requestEditAlias(exact ? "/voq" : "/VOQ");
    const bool replaced = result.replacement != nullptr;
    if (result.result != (exact ? 0 : 1) || replaced != exact ||
        (replaced && result.replacementText.value_or("?") != "")) {
        fail("the alias answered " + std::to_string(result.result) +
             (replaced ? " with a replacement" : " without a replacement"));
    }
    if (replaced) {
        // The replacement is handed back so the ledger does not count it as outstanding at the
        // end.
        host_.freeAlias(result.replacement);
    }
}

// The catcher answers any modal box the action opens; the walk fails when a box opens and the
// model expects none, or the other way round.
void Walk::withBox(const std::function<void()>& action, bool boxExpected, const char* what) {
    ModalCatcher catcher;
    action();
    const bool opened = catcher.caught().has_value();
    if (opened != boxExpected) {
        fail(std::string(what) + (opened ? " opened a message box the model does not expect"
                                         : " opened no message box, the model expects one"));
    }
}

// The page is always shown at (0, 0); the checks look at its fields, checks, enabling and
// visibility, not its position.
void Walk::showPage() {
    note("page shown");
    bool box = false;
    expectRequests(model_.showPage(box));
    host_.showPrefs(kPageName, 1, 0, 0);
}

// unloaded_ is true exactly when the model loses its Bot during this hide, that is, when it counts
// the unload inside the redraw. The host's unload is then sent as HostUnload, since the model
// already counted it.
void Walk::hidePage() {
    // Now and then the host unloads the plug-in from inside the first icon
    // redraw of the page's commit.
    const bool unloadInside = pick(8) == 0;
    note(std::string("page hidden") + (unloadInside ? ", unload inside its first redraw" : ""));
    bool box = false;
    const bool hadBot = model_.hasBot();
    expectRequests(model_.hidePage(box, unloadInside));
    unloaded_ = hadBot && !model_.hasBot();
    withBox(
        [&] {
            inside("listUpdateIcon", unloaded_ ? Nested::HostUnload : Nested::None,
                   [&] { host_.showPrefs(kPageName, 0, 0, 0); });
        },
        box, "hiding the page");
}

// Codes 0 and 2 are equally likely; an unload inside happens one time in eight. It is hooked to
// dialogRemove only when the model expects that request first, since otherwise inside would fail
// for want of one.
void Walk::destroyPage() {
    const int code = pick(2) == 0 ? 0 : 2;
    const bool unloadInside = pick(8) == 0;
    note("prefsAction " + std::to_string(code) +
         (unloadInside ? ", unload inside its dialogRemove" : ""));
    bool box = false;
    const bool hadBot = model_.hasBot();
    const std::vector<std::string> requests = model_.destroyPage(box, unloadInside);
    expectRequests(requests);
    unloaded_ = hadBot && !model_.hasBot();
    const bool removes = !requests.empty() && requests[0] == "dialogRemove";
    withBox(
        [&] {
            inside("dialogRemove", unloadInside && removes ? Nested::HostUnload : Nested::None,
                   [&] { host_.prefsAction(code); });
        },
        box, "prefsAction");
}

// Needs both the model's page and a real window. Each of the five fields is updated in the model
// before it is typed, so checkPage compares against the typed text. Fields in a disabled group are
// left alone.
void Walk::typeIntoPage() {
    HWND page = pageWindow();
    if (!model_.page() || page == nullptr) {
        note("typing (no page)");
        return;
    }
    walk::Page& fields = model_.pageFields();
    switch (pick(5)) {
        case 0: {
            static const std::vector<std::string> texts = {"", "~ ", ">>", "[auto] ", "pre%n"};
            fields.prependText = pickOf(texts);
            note("prefix typed: \"" + fields.prependText + "\"");
            typeText(page, IDC_PREPEND, fields.prependText);
            break;
        }
        case 1: {
            static const std::vector<std::string> texts = {"", "!", " (bot)", "~"};
            fields.appendText = pickOf(texts);
            note("suffix typed: \"" + fields.appendText + "\"");
            typeText(page, IDC_APPEND, fields.appendText);
            break;
        }
        case 2: {
            if (!fields.logsEnabled) {
                note("folder typed (disabled)");
                return;
            }
            static const std::vector<std::string> texts = {"", "C:\\logs", "C:\\a;D:\\b"};
            fields.folder = pickOf(texts);
            note("folder typed: \"" + fields.folder + "\"");
            typeText(page, IDC_FOLDERS, fields.folder);
            break;
        }
        case 3: {
            if (!fields.rulesEnabled) {
                note("phrase typed (disabled)");
                return;
            }
            static const std::vector<std::string> texts = {"", "hello", "new one", "zz top",
                                                           "weather"};
            fields.phrase = pickOf(texts);
            note("phrase typed: \"" + fields.phrase + "\"");
            typeText(page, IDC_PHRASE, fields.phrase);
            break;
        }
        default: {
            if (!fields.rulesEnabled) {
                note("response typed (disabled)");
                return;
            }
            static const std::vector<std::string> texts = {"", "typed reply", "two\r\nlines %n",
                                                           "/me types", "ends\r\n\r\n"};
            fields.response = pickOf(texts);
            note("response typed: \"" + shown(fields.response) + "\"");
            typeText(page, IDC_RESPONSE, fields.response);
            break;
        }
    }
}

// Four equally likely clicks. The check boxes go through the model's click methods; a mode button
// sets the model's mode directly.
void Walk::clickPage() {
    HWND page = pageWindow();
    if (!model_.page() || page == nullptr) {
        note("click (no page)");
        return;
    }
    walk::Page& fields = model_.pageFields();
    switch (pick(4)) {
        case 0:
            note("\"Respond with logs\" clicked");
            model_.clickUseLogs();
            click(page, IDC_USE_LOGS);
            break;
        case 1:
            note("\"Use Set Responses\" clicked");
            model_.clickUseSetResponses();
            click(page, IDC_USE_SET_RESPONSES);
            break;
        case 2:
            if (!fields.logsEnabled) {
                note("\"Load on startup\" (disabled)");
                return;
            }
            note("\"Load on startup\" clicked");
            model_.clickLoadOnStart();
            click(page, IDC_LOAD_ON_START);
            break;
        default: {
            if (!fields.rulesEnabled) {
                note("mode button (disabled)");
                return;
            }
            const ModeButton& button = kModeButtons[pick(std::size(kModeButtons))];
            note("mode " + std::to_string(button.mode) + " clicked");
            fields.mode = button.mode;
            click(page, button.id);
            break;
        }
    }
}

// "&Set" is pressed two times in three and "&Remove" once. A false answer from the model means it
// expects a message box.
void Walk::pressPageButton() {
    HWND page = pageWindow();
    if (!model_.page() || page == nullptr || !model_.page()->rulesEnabled) {
        note("button (no page or disabled)");
        return;
    }
    if (pick(3) != 0) {
        note("\"&Set\" pressed");
        const bool box = !model_.pressSet();
        withBox([&] { click(page, IDC_SET); }, box, "\"&Set\"");
    } else {
        note("\"&Remove\" pressed");
        const bool box = !model_.pressRemove();
        withBox([&] { click(page, IDC_REMOVE); }, box, "\"&Remove\"");
    }
}

// The model's items are copied into a vector so pickOf can index them. The model is told of the
// choice before the list is changed, and the walk fails if the window's list lacks the phrase.
void Walk::choosePhrase() {
    HWND page = pageWindow();
    if (!model_.page() || page == nullptr || !model_.page()->rulesEnabled ||
        model_.page()->items.empty()) {
        note("phrase chosen (no page, disabled or no phrase)");
        return;
    }
    const std::vector<std::string> items(model_.page()->items.begin(), model_.page()->items.end());
    const std::string& phrase = pickOf(items);
    note("phrase chosen: \"" + shown(phrase) + "\"");
    model_.choosePhrase(phrase);
    if (!selectListItem(page, IDC_PHRASE, phrase)) {
        fail("the phrase list has no item \"" + phrase + "\"");
    }
}

// --- the checks --------------------------------------------------------------------------

void Walk::check() {
    // Every check runs after each step, and each one keeps only the first failure. The settings
    // file is read only in a step that saved it.
    checkRequests();
    checkSends();
    checkTimer();
    checkIcons();
    checkPage();
    if (unloaded_) {
        checkSettingsFile();
    }
    // Blocks handed back twice, or handed back without ever being handed out, fail the walk at the
    // step where it happens.
    if (!host_.ledger().misused().empty()) {
        fail("blocks handed back twice or never handed out:\n" + host_.ledger().describe());
    }
}

// Every request must have a known record size, a record and the plug-in's GUID. The names must
// match the model's in order and count.
void Walk::checkRequests() {
    std::vector<std::string> names;
    for (const host::JournalEntry* r : host_.requests(mark_)) {
        names.push_back(r->name);
        if (host::requestRecordSize(r->name.c_str()) == 0 || r->nullRecord ||
            r->guid.value_or("") != kGuid) {
            fail("a request the host cannot take: \"" + r->name + "\"");
        }
    }
    if (names != expectedRequests_) {
        fail("requests " + joined(names) + ", the model expects " + joined(expectedRequests_));
    }
}

// Null fields become "(null)", so a send with missing fields is still compared and printed.
void Walk::checkSends() {
    const auto& sent = host_.sent();
    std::vector<walk::Reply> got;
    for (std::size_t i = sentMark_; i < sent.size(); ++i) {
        got.push_back(walk::Reply{sent[i].contact.value_or("(null)"),
                                  sent[i].network.value_or("(null)"), sent[i].connection,
                                  sent[i].text.value_or("(null)")});
    }
    if (got == expectedSends_) {
        return;
    }
    std::string what = "sent";
    for (const walk::Reply& r : got) {
        what += " " + describe(r);
    }
    what += got.empty() ? " nothing" : "";
    what += "; the model expects";
    for (const walk::Reply& r : expectedSends_) {
        what += " " + describe(r);
    }
    fail(what + (expectedSends_.empty() ? " nothing" : ""));
}

// Timer misuse is reported first. After that there must be exactly one pending timer, with the
// model's period, when the model has one, and none otherwise.
void Walk::checkTimer() {
    for (const std::string& misuse : timers_.takeMisuse()) {
        fail(misuse);
    }
    const auto& pending = timers_.pending();
    const std::optional<std::uint32_t> period = model_.timerPeriod();
    if (pending.size() != (period ? 1u : 0u) || (period && pending[0].period != *period)) {
        fail(std::to_string(pending.size()) + " send timer(s) pending" +
             (pending.empty() ? "" : " (period " + std::to_string(pending[0].period) + ")") +
             ", the model expects " + (period ? "one of " + std::to_string(*period) : "none"));
    }
}

// Skipped until the model says the icons are loaded; an entry the host no longer lists is passed
// over.
void Walk::checkIcons() {
    if (!model_.iconsLoaded()) {
        return;
    }
    for (const char* which : {"lb", "sr"}) {
        const host::ListEntryState* entry = host_.entryWithData(which);
        if (entry == nullptr) {
            continue;
        }
        const std::optional<bool> on = iconShowsOn(entry->bitmap);
        if (on != model_.iconOn(which)) {
            fail(std::string("the icon of ") + which + " shows " +
                 (on ? (*on ? "on" : "off") : "no bitmap") + ", the model says " +
                 (model_.iconOn(which) ? "on" : "off"));
        }
    }
}

// All differences of one step are gathered into a single message. Enabling is read from one
// control of each group: the folder box for logs and the phrase list for rules.
void Walk::checkPage() {
    HWND page = pageWindow();
    const std::optional<walk::Page>& fields = model_.page();
    if (!fields) {
        if (page != nullptr) {
            fail("a page window exists, the model has none");
        }
        return;
    }
    if (page == nullptr) {
        fail("no page window, the model has one");
        return;
    }
    std::string what;
    auto field = [&](const char* name, int id, const std::string& want) {
        const std::string got = itemText(page, id);
        if (got != want) {
            what +=
                std::string(" ") + name + " \"" + shown(got) + "\" (model \"" + shown(want) + "\")";
        }
    };
    auto box = [&](const char* name, int id, bool want) {
        if (isChecked(page, id) != want) {
            what += std::string(" ") + name + (want ? " unchecked" : " checked");
        }
    };
    if ((IsWindowVisible(page) != FALSE) != fields->visible) {
        what += fields->visible ? " hidden" : " visible";
    }
    field("prefix", IDC_PREPEND, fields->prependText);
    field("suffix", IDC_APPEND, fields->appendText);
    field("folder", IDC_FOLDERS, fields->folder);
    field("phrase", IDC_PHRASE, fields->phrase);
    field("response", IDC_RESPONSE, fields->response);
    box("Respond with logs", IDC_USE_LOGS, fields->useLogs);
    box("Use Set Responses", IDC_USE_SET_RESPONSES, fields->useSetResponses);
    box("Load on startup", IDC_LOAD_ON_START, fields->loadOnStart);
    for (const ModeButton& button : kModeButtons) {
        box(("mode " + std::to_string(button.mode)).c_str(), button.id,
            fields->mode == button.mode);
    }
    if (isEnabled(page, IDC_FOLDERS) != fields->logsEnabled ||
        isEnabled(page, IDC_PHRASE) != fields->rulesEnabled) {
        what += " groups enabled otherwise";
    }
    const std::vector<std::string> items = listItems(page, IDC_PHRASE);
    // The size check catches duplicates that the set would collapse: a list of "a" and "a" gives
    // the set {a}, which matches a model of {a}, but 2 items are not 1.
    if (std::set<std::string>(items.begin(), items.end()) != fields->items ||
        items.size() != fields->items.size()) {
        what += " phrase list " + joined(items);
    }
    if (!what.empty()) {
        fail("the page differs from the model:" + what);
    }
}

// Compares the file on disk with the settings the model says were saved.
void Walk::checkSettingsFile() {
    const std::string difference = settingsDifference(settingsPath_, model_.disk());
    if (!difference.empty()) {
        fail("the settings file after unload differs from the model:\n" + difference);
    }
}

// The closing unload is recorded as one more step, with its own expectations. Alerts and entry
// menus are then handed back, the checks run once more, and anything still handed out fails the
// walk.
void Walk::finish() {
    note("end of walk: unload, alerts and menus handed back");
    unloaded_ = model_.hasBot();
    expectRequests(model_.unload());
    withBox([&] { host_.unload(); }, false, "unload");
    for (std::size_t i = 0; i < host_.alerts().size(); ++i) {
        host_.destroyAlert(i);
    }
    for (const auto& [id, entry] : host_.entries()) {
        if (entry.hasMenu) {
            host_.destroyEntryMenu(id);
        }
    }
    check();
    if (failure_.empty() && !host_.ledger().outstanding().empty()) {
        fail("blocks never handed back:\n" + host_.ledger().describe());
    }
}

// Each walk gets a fresh host whose contact list holds only kHostContact, the contact the start
// event's enumeration reports.
class RandomWalkTest : public PluginTest {
  protected:
    // One walk from `seed`; the steps it ran. A failure names the seed, the
    // step and the last events, and how to replay it.
    int walkFrom(std::uint32_t seed, int steps) {
        host::HostOptions options;
        options.contacts = {kHostContact};
        host::StandInHost& h = newHost(options);
        TimerHook timers;
        // Timer ticks are fired through this hook, so without it the walk cannot run and fails at
        // once.
        if (!timers.install(h.library().module())) {
            ADD_FAILURE() << "the plug-in's timer imports were not found";
            return 0;
        }
        Walk walk(seed, h, settingsPath(), folder(), timers);
        // Written after the Walk is built, which draws the settings, and before the first step,
        // whose load reads the file.
        writeSettings(settingsFileLines(walk.startSettings()));
        int run = 0;
        const std::string failure = walk.run(steps, run);
        if (!failure.empty()) {
            ADD_FAILURE() << "walk " << seed << " failed at step " << run << ": " << failure
                          << "\n  last events:\n"
                          << walk.history() << "  replay: PARLEY_WALK_SEED=" << seed
                          << " PARLEY_WALK_STEPS=" << run;
        }
        // The plug-in is ended after every walk, failed or not, so the next walk starts fresh.
        endPlugin();
        return run;
    }
};

// An unset or empty variable gives nullopt. Otherwise the text is read in base 10, and text that
// is not a number reads as 0.
std::optional<long> environmentNumber(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    return std::strtol(text, nullptr, 10);
}

// A replay seed runs only that walk. Otherwise the three fixed walks run with PARLEY_WALK_STEPS or
// 800 steps.
TEST_F(RandomWalkTest, WalksMatchTheModel) {
    const std::optional<long> seed = environmentNumber("PARLEY_WALK_SEED");
    const int steps =
        static_cast<int>(environmentNumber("PARLEY_WALK_STEPS").value_or(kFixedSteps));
    if (seed) {
        walkFrom(static_cast<std::uint32_t>(*seed), steps);
        return;
    }
    for (std::uint32_t fixed : kFixedSeeds) {
        walkFrom(fixed, steps);
    }
}

// The first start number comes from the clock, kept to 31 bits, and each later walk uses the next
// number. The time is checked only between walks, so the last walk may run past the end, and the
// loop stops after the first failed walk.
TEST_F(RandomWalkTest, Soak) {
    const std::optional<long> minutes = environmentNumber("PARLEY_SOAK_MINUTES");
    if (!minutes) {
        GTEST_SKIP() << "PARLEY_SOAK_MINUTES is not set (make soak)";
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(*minutes);
    std::uint32_t seed = static_cast<std::uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count() & 0x7FFFFFFF);
    long steps = 0;
    int walks = 0;
    while (std::chrono::steady_clock::now() < end && !HasFailure()) {
        steps += walkFrom(seed++, kSoakSteps);
        ++walks;
        std::printf("soak: walk %d (start number %u) done, %ld steps so far\n", walks, seed - 1,
                    steps);
        std::fflush(stdout);
    }
    // seed was raised once per walk, so seed - walks is the first start number: starting at 100
    // with 3 walks prints 100 to 102.
    std::printf("soak: %ld steps in %d walks (start numbers %u to %u)\n", steps, walks,
                seed - walks, seed - 1);
}

}  // namespace
}  // namespace plugintest
