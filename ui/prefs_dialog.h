// The preference page's dialog procedure (dialog template 101) and the
// operations behind its controls. The page is created, placed, shown, hidden
// and destroyed by plugin/prefs_hosting.h; this is its behaviour.
//
// The page reads the global Bot once, when it is created. "Reset", "Reload",
// "&Set", "&Remove" and "Load on startup" act on the Bot at once; the rest of
// the page is taken into the Bot each time the page is hidden. The page never
// writes the settings file. Without a Bot the page shows an irretrievable status
// and nothing on it touches the Bot. Runs on the host's user-interface thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Bytes taken from each field (longer texts are cut to their first bytes).
inline constexpr std::size_t kFolderListCut = 259;  // 1000, the chat-log folders
inline constexpr std::size_t kAffixCut = 1023;      // 1020 and 1021, prefix and suffix
inline constexpr std::size_t kPhraseCut = 1023;     // 1008's edit field, a rule's phrase
inline constexpr std::size_t kResponseCut = 2047;   // 1009, a rule's response

// The page's message boxes: text and caption.
inline constexpr char kInvalidRuleText[] = "Invalid message or response!";
inline constexpr char kInvalidRuleCaption[] = "Bad setting";
inline constexpr char kNoSuchRuleText[] = "Item doesn't exist, so it can't be removed!";
inline constexpr char kNoSuchRuleCaption[] = "Bad choice";
// What the status shows when the page opens without a Bot.
inline constexpr char kStatusIrretrievable[] = "Status irretrievable .";
// The folder picker's title.
inline constexpr char kBrowseTitle[] = "Browse for Folder";

// Handles dialog initialisation, show-window and command messages; returns 0
// for every message so that the dialog manager does the rest.
INT_PTR CALLBACK prefsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// "&Set": stores the rule on display (phrase, response, checked mode; mode 0
// when no mode is checked) and lists a new phrase. An empty phrase or response
// stores nothing and shows "Invalid message or response!" ("Bad setting").
void applySetResponse(HWND window);

// Checks each of the four mode buttons exactly when `mode` is its value; a mode
// outside 0-3 leaves all four unchecked.
void showMatchMode(HWND window, std::int32_t mode);

// Enable or disable every control of the set-response group (1005, 1012, 1013,
// 1006, 1008, 1009, 1010, 1011) or of the log group (1000, 1015, 1001, 1018,
// 1019).
void enableSetResponseControls(HWND window, bool on);
void enableLogControls(HWND window, bool on);
