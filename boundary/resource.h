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
#define IDC_REPLY_SETTINGS 1022     // button "Reply settings...": opens dialog 110

// The reply settings dialog (modal, over the preferences window).
#define IDD_REPLY_SETTINGS 110
#define IDC_RS_CHOICE_GROUP 1100    // group box: how a learned reply is chosen
#define IDC_RS_CHOICE_FIRST 1101    // radio: the first of the three rules; rule i is FIRST + i
#define IDC_RS_CHOICE_WEIGHTS 1102  // radio: rule 1
#define IDC_RS_CHOICE_GRAMS 1103    // radio: rule 2
#define IDC_RS_MIN_SCORE_LABEL 1104
#define IDC_RS_MIN_SCORE 1105
#define IDC_RS_MIN_SHARED_LABEL 1106
#define IDC_RS_MIN_SHARED 1107
#define IDC_RS_OWN_LOG 1108  // check box: the opposite of Learn Across Contacts
#define IDC_RS_IGNORE_LABEL 1109
#define IDC_RS_IGNORE 1110
#define IDC_RS_MAX_REPLIES_LABEL 1111
#define IDC_RS_MAX_REPLIES 1112
#define IDC_RS_WINDOW_LABEL 1113
#define IDC_RS_WINDOW 1114
#define IDC_RS_JOURNAL 1115  // check box: Reply Journal
#define IDC_RS_JOURNAL_SIZE_LABEL 1116
#define IDC_RS_JOURNAL_SIZE 1117
#define IDC_RS_OPEN_JOURNAL 1118  // button "Open journal"
#define IDC_RS_DEFAULTS 1119      // button "Defaults": every field at its key's default

// The journal window (modeless, the plug-in's own top-level window).
#define IDD_JOURNAL 111
#define IDC_JOURNAL_STATUS 1200   // static: what the window shows, or why not
#define IDC_JOURNAL_TURN_ON 1201  // button "Turn the journal on", shown while it is off
#define IDC_JOURNAL_LIST 1202     // list view: one row an entry, newest first
#define IDC_JOURNAL_REFRESH 1203  // button "Refresh"

// The reply settings dialog's comparison of settings on the user's logs.
#define IDC_RS_COMPARE 1120       // button "Which setting suits my logs?"
#define IDC_RS_PROGRESS 1121      // progress bar: log files held out
#define IDC_RS_STOP 1122          // button "Stop": ends the comparison
#define IDC_RS_RESULT 1123        // static: the outcome in plain words
#define IDC_RS_USE 1124           // button "Use these settings": fills the fields
#define IDC_RS_SKIP_REPEATS 1125  // check box: Skip Repeats
