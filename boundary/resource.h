// Resource ids of the plug-in: the preference page's dialog template and
// controls, and the three bitmaps. Shared by the resource script and the code,
// so they are plain macros.
#pragma once

// Dialog template and bitmaps.
#define IDD_PREFS 101
#define IDB_PAGE 102        // 48 x 48, 24 bits: the page's picture for the host
#define IDB_TOGGLE_OFF 103  // 16 x 16, 16 colours: an empty box
#define IDB_TOGGLE_ON 126   // 16 x 16, 16 colours: a box with a filled centre

// Controls of the preference page.
#define IDC_FOLDERS 1000            // edit: the chat-log folder list
#define IDC_BROWSE 1001             // button "Browse..."
#define IDC_STATUS 1002             // static: the two-line statistics
#define IDC_MODE_CONTAINS 1005      // radio: ContainsPhrase
#define IDC_MODE_EXACT 1006         // radio: ExactPhrase, first of the group
#define IDC_PHRASE 1008             // combo box: a rule's phrase; the list of phrases
#define IDC_RESPONSE 1009           // edit, several lines: a rule's response
#define IDC_SET 1010                // button "&Set"
#define IDC_REMOVE 1011             // button "&Remove"
#define IDC_MODE_ALL_WORDS 1012     // radio: AllWords
#define IDC_MODE_ANY_WORDS 1013     // radio: AnyWords
#define IDC_USE_LOGS 1014           // check box "Respond with logs"
#define IDC_FOLDERS_LABEL 1015      // static: the folder list's label
#define IDC_USE_SET_RESPONSES 1016  // check box "Use Set Responses"
#define IDC_RESET 1017              // button "Reset"
#define IDC_LOAD_ON_START 1018      // check box "Load on startup"
#define IDC_RELOAD 1019             // button "Reload"
#define IDC_PREPEND 1020            // edit: text put before each reply
#define IDC_APPEND 1021             // edit: text put after each reply
