// Driving the preference page the way a user does, in the real window the
// stand-in host gives it: typing into fields, clicking buttons and check boxes,
// choosing list items, and catching the modal boxes the page opens.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace plugintest {

// --- reading the page ------------------------------------------------------
std::string itemText(HWND page, int id);
bool isChecked(HWND page, int id);
bool isEnabled(HWND page, int id);
// The texts of the phrase list's items, in list order.
std::vector<std::string> listItems(HWND page, int comboId);

// --- acting on it, as a user would -----------------------------------------
void typeText(HWND page, int id, const std::string& text);
// A mouse click on a button, check box or radio button (BM_CLICK), so that the
// control's own state changes before the page hears of it.
void click(HWND page, int id);
// Selects the list item whose text is `text` and sends the selection-change
// notification a user's choice sends. False when no item has that text.
bool selectListItem(HWND page, int comboId, const std::string& text);

// One modal dialog box the page opened, as it looked before it was dismissed.
struct CaughtBox {
    std::string caption;
    std::vector<std::string> texts;  // its non-empty static texts
    HWND owner = nullptr;
};

// Watches the calling thread for a modal dialog box (a top-level "#32770"
// window) while an action runs on that thread, records it and hands it to
// `respond`, which must dismiss it (the default presses OK). Construct it just
// before the action; after the action returns, caught() stops the watch and
// gives the box, or nullopt when none opened. Every box that opens is
// dismissed, so an action never hangs on one.
class ModalCatcher {
  public:
    using Responder = std::function<void(HWND box)>;
    static void pressOk(HWND box);
    static void pressCancel(HWND box);

    explicit ModalCatcher(Responder respond = pressOk);
    ~ModalCatcher();
    ModalCatcher(const ModalCatcher&) = delete;
    ModalCatcher& operator=(const ModalCatcher&) = delete;

    std::optional<CaughtBox> caught();
    // Boxes after the first, if the action opened more than one.
    int extraBoxes() const { return extra_; }

  private:
    void watch();

    DWORD thread_;
    Responder respond_;
    std::atomic<bool> stop_{false};
    std::optional<CaughtBox> box_;
    int extra_ = 0;
    std::thread watcher_;
};

}  // namespace plugintest
