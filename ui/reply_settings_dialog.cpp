/*
 * Shows the Bot's reply settings in one modal dialog driven by the kFields table, which ties each
 * settings key to a control, a label control and a way of showing its value. Opening reads each
 * key through its accessor and shows it. OK reads every field, starting from the Bot's current
 * value, and stops at the first refusal; otherwise it writes all values back in table order, runs
 * the commit hook and ends the dialog. DialogState lives on runReplySettingsDialog's stack and is
 * reached through DWLP_USER, and the comparison buttons drive ui/settings_comparison, whose
 * progress and end arrive as posted messages. Both ways the dialog is ended here stop a running
 * comparison first.
 */
#include "ui/reply_settings_dialog.h"

#include <commctrl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "boundary/active_bot.h"
#include "boundary/plugin_module.h"
#include "boundary/resource.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "ui/dialog_text.h"
#include "ui/journal_window.h"
#include "ui/selection_labels.h"
#include "ui/settings_comparison.h"

namespace {

// How a key's value stands in the dialog.
enum class FieldKind {
    Choice,          // radio buttons, value i checks control + i
    Number,          // an edit field holding a whole number
    Switch,          // a check box, checked for 1
    OppositeSwitch,  // a check box, checked for 0
    Text,            // an edit field holding the text
};

// A row of kFields. applyValues pairs Reading::values with kFields by index, so a row's position
// is also the position of its value.
struct Field {
    const char* key;
    FieldKind kind;
    int control;
    // For a check box this is the box itself, so onInitDialog writes the key's label onto the box.
    int label;  // the control that shows the key's label
};

// One row a key: adding a reply setting is a row in the key table, a control
// in the resource script and a row here.
constexpr Field kFields[] = {
    {setting_names::kSelection, FieldKind::Choice, IDC_RS_CHOICE_FIRST, IDC_RS_CHOICE_GROUP},
    {setting_names::kMinScore, FieldKind::Number, IDC_RS_MIN_SCORE, IDC_RS_MIN_SCORE_LABEL},
    {setting_names::kMinSharedWords, FieldKind::Number, IDC_RS_MIN_SHARED, IDC_RS_MIN_SHARED_LABEL},
    {setting_names::kLearnAcrossContacts, FieldKind::OppositeSwitch, IDC_RS_OWN_LOG,
     IDC_RS_OWN_LOG},
    {setting_names::kIgnoreContacts, FieldKind::Text, IDC_RS_IGNORE, IDC_RS_IGNORE_LABEL},
    {setting_names::kMaxRepliesPerContact, FieldKind::Number, IDC_RS_MAX_REPLIES,
     IDC_RS_MAX_REPLIES_LABEL},
    {setting_names::kReplyWindow, FieldKind::Number, IDC_RS_WINDOW, IDC_RS_WINDOW_LABEL},
    {setting_names::kReplyJournal, FieldKind::Switch, IDC_RS_JOURNAL, IDC_RS_JOURNAL},
    {setting_names::kJournalSize, FieldKind::Number, IDC_RS_JOURNAL_SIZE,
     IDC_RS_JOURNAL_SIZE_LABEL},
    {setting_names::kSkipRepeats, FieldKind::Switch, IDC_RS_SKIP_REPEATS, IDC_RS_SKIP_REPEATS},
};

// The number of rules a learned reply can be chosen by (radio buttons).
constexpr int kChoices = 3;
// The rule under which "Answer only when sure" has no effect.
constexpr std::int64_t kRuleWithoutScore = 0;

// The caption of the refusal box; the sentence comes from readField.
constexpr char kRefusalCaption[] = "Bad setting";

// A key's value while the dialog holds it.
struct Value {
    // Filled when the key has a number accessor (choices, numbers, switches); text is used only
    // for Text fields.
    std::int64_t number = 0;
    std::string text;
};

// What OK read from the fields: the values, or the first refusal and its
// field.
struct Reading {
    // In kFields order, and complete only when refusal is empty.
    std::vector<Value> values;
    std::string refusal;
    // The control that refuse focuses and selects.
    int refusedControl = 0;
};

// The dialog's state, kept with the window.
struct DialogState {
    // The hook to run after OK; null runs nothing.
    SettingsCommitted onCommitted = nullptr;
    // The settings the last comparison recommended, for "Use these settings".
    EvalSettings recommended;
};

// The open dialog, null while none is: unload closes it.
HWND openDialog = nullptr;

// Every kFields key must be found in the main section, because the result is dereferenced
// unchecked.
const SettingKey& keyOf(const Field& field) {
    return *findSettingKey(kSettingsMainSection, field.key);
}

bool isChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Reads through the number accessor when the key has one, otherwise through the text accessor,
// mirroring applyValues.
Value botValue(const Bot& bot, const SettingKey& key) {
    Value value;
    if (key.access.number != nullptr) {
        value.number = key.access.number(bot);
    } else {
        value.text = key.access.text(bot);
    }
    return value;
}

// Fills both parts from the fallback text, so showValue can use whichever part the field's kind
// needs.
Value defaultValue(const SettingKey& key) {
    Value value;
    value.text = key.fallback;
    parseWhole(key.fallback, key.largest, value.number);
    return value;
}

// For a switch, the box is checked when (value is 1) equals (kind is Switch). Switch with 1 is
// checked. OppositeSwitch with 0 gives false == false, so it is checked, and with 1 it is
// unchecked.
void showValue(HWND dialog, const Field& field, const Value& value) {
    switch (field.kind) {
        case FieldKind::Choice:
            // The group is control through control + kChoices - 1; value 2 checks control + 2.
            CheckRadioButton(dialog, field.control, field.control + kChoices - 1,
                             field.control + static_cast<int>(value.number));
            break;
        case FieldKind::Number:
            SetDlgItemTextA(dialog, field.control, std::to_string(value.number).c_str());
            break;
        case FieldKind::Switch:
        case FieldKind::OppositeSwitch:
            CheckDlgButton(dialog, field.control,
                           (value.number == 1) == (field.kind == FieldKind::Switch)
                               ? BST_CHECKED
                               : BST_UNCHECKED);
            break;
        case FieldKind::Text:
            SetDlgItemTextA(dialog, field.control, value.text.c_str());
            break;
    }
}

// The rule whose radio button is checked; `kept` when none is.
std::int64_t checkedChoice(HWND dialog, const Field& field, std::int64_t kept) {
    // Looks at the kChoices consecutive radio IDs that start at field.control.
    for (int i = 0; i < kChoices; ++i) {
        if (isChecked(dialog, field.control + i)) {
            return i;
        }
    }
    return kept;
}

// "Answer only when sure" is enabled, and taken, only under the rules it
// applies to.
bool scoreApplies(HWND dialog) {
    // kFields[0] must be the Selection row. When no rule button is checked, the rule counts as 0,
    // so the score field stays disabled.
    return checkedChoice(dialog, kFields[0], kRuleWithoutScore) != kRuleWithoutScore;
}

void showScoreField(HWND dialog) {
    const BOOL applies = scoreApplies(dialog) ? TRUE : FALSE;
    // The label is switched together with the field.
    for (int id : {IDC_RS_MIN_SCORE_LABEL, IDC_RS_MIN_SCORE}) {
        EnableWindow(GetDlgItem(dialog, id), applies);
    }
}

std::string trimmedBlanks(const std::string& text) {
    // Strips only spaces and tabs: "  42\t" becomes "42", and an all-blank field becomes "", which
    // readWholeSetting then judges.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads one field into `value`; the refusal's sentence when it cannot be
// taken ("" when it can).
std::string readField(HWND dialog, const Field& field, Value& value) {
    const SettingKey& key = keyOf(field);
    switch (field.kind) {
        case FieldKind::Choice:
            value.number = checkedChoice(dialog, field, value.number);
            break;
        case FieldKind::Number: {
            // Skipping leaves the Bot's number in value, so a bad number typed into the disabled
            // field cannot block OK.
            if (field.control == IDC_RS_MIN_SCORE && !scoreApplies(dialog)) {
                break;  // disabled: the Bot's value stays
            }
            const std::string typed =
                trimmedBlanks(controlText(dialog, field.control, std::string::npos));
            if (!readWholeSetting(key, typed, value.number)) {
                // The refusal reads "<key name>: <sentence>", the key's name and the load's
                // sentence for the typed text.
                return std::string(key.name) + ": " + wholeRefusal(key, typed);
            }
            break;
        }
        case FieldKind::Switch:
        case FieldKind::OppositeSwitch:
            // Checked gives 1 for Switch and 0 for OppositeSwitch, the reverse of showValue.
            value.number = isChecked(dialog, field.control) == (field.kind == FieldKind::Switch);
            break;
        case FieldKind::Text:
            // Taken whole: the settings file keeps a value of any length.
            value.text = controlText(dialog, field.control, std::string::npos);
            break;
    }
    return {};
}

// Each field starts from the Bot's value, so a field that leaves it untouched keeps it: a Choice
// with no button checked, or a disabled score.
Reading readFields(HWND dialog, const Bot& bot) {
    Reading reading;
    for (const Field& field : kFields) {
        Value value = botValue(bot, keyOf(field));
        reading.refusal = readField(dialog, field, value);
        if (!reading.refusal.empty()) {
            reading.refusedControl = field.control;
            // Returns at the first refusal, with values holding only the fields before it;
            // takeValues then applies nothing.
            return reading;
        }
        reading.values.push_back(value);
    }
    return reading;
}

// values must be in kFields order. setNumber is used when the key has it, otherwise setText, as
// botValue reads.
void applyValues(Bot& bot, const std::vector<Value>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const SettingKey& key = keyOf(kFields[i]);
        if (key.access.setNumber != nullptr) {
            key.access.setNumber(bot, values[i].number);
        } else {
            key.access.setText(bot, values[i].text);
        }
    }
}

// After the box, WM_NEXTDLGCTL with lParam TRUE treats wParam as the control's handle and focuses
// it; the whole text is then selected so typing replaces it.
void refuse(HWND dialog, const Reading& reading) {
    MessageBoxA(dialog, reading.refusal.c_str(), kRefusalCaption, MB_OK | MB_ICONEXCLAMATION);
    HWND field = GetDlgItem(dialog, reading.refusedControl);
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    SendMessageA(field, EM_SETSEL, 0, -1);
}

// Set in onInitDialog from the DialogBoxParamA parameter; the pointer is valid while the modal
// loop runs.
DialogState* stateOf(HWND dialog) {
    return reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// A comparison still running is stopped first: it tells only this dialog.
void closeDialog(HWND dialog, INT_PTR result) {
    // stopComparison clears the run's window and joins, so no progress or end message is posted to
    // the dialog as it closes.
    stopComparison();
    EndDialog(dialog, result);
}

// Running turns Compare off, Stop on and Use off, and resets the bar. Not running swaps only
// Compare and Stop, leaving Use to onComparisonDone.
void showComparing(HWND dialog, bool running) {
    EnableWindow(GetDlgItem(dialog, IDC_RS_COMPARE), running ? FALSE : TRUE);
    EnableWindow(GetDlgItem(dialog, IDC_RS_STOP), running ? TRUE : FALSE);
    if (running) {
        EnableWindow(GetDlgItem(dialog, IDC_RS_USE), FALSE);
        SendDlgItemMessageA(dialog, IDC_RS_PROGRESS, PBM_SETPOS, 0, 0);
        SetDlgItemTextA(dialog, IDC_RS_RESULT, "Comparing the reply settings on your logs...");
    }
}

// Without a Bot, or while a run is going (startComparison then returns false), the buttons stay as
// they are.
void startComparing(HWND dialog) {
    const Bot* bot = activeBot();
    if (bot != nullptr &&
        startComparison(bot->settings(), bot->learned().ingestOptions(), dialog)) {
        showComparing(dialog, true);
    }
}

void stopComparing(HWND dialog) {
    stopComparison();
    showComparing(dialog, false);
    // The stopped run's window was cleared before it could post, so the sentence is set here from
    // a default outcome.
    SetDlgItemTextA(dialog, IDC_RS_RESULT, comparisonSentence(ComparisonOutcome{}).c_str());
}

void onComparisonProgress(HWND dialog, WPARAM done, LPARAM total) {
    // The range is reset on every step from the total the thread reports, and done becomes the
    // position.
    SendDlgItemMessageA(dialog, IDC_RS_PROGRESS, PBM_SETRANGE32, 0, total);
    SendDlgItemMessageA(dialog, IDC_RS_PROGRESS, PBM_SETPOS, done, 0);
}

void onComparisonDone(HWND dialog) {
    const std::optional<ComparisonOutcome> ended = comparisonOutcome();
    if (!ended) {
        return;  // an earlier run's news: the run started since goes on
    }
    const ComparisonOutcome& outcome = *ended;
    showComparing(dialog, false);
    SetDlgItemTextA(dialog, IDC_RS_RESULT, comparisonSentence(outcome).c_str());
    const bool recommended = outcome.kind == ComparisonOutcome::Kind::Recommended;
    if (recommended) {
        // Use is enabled only here and only for Recommended, so useRecommended reads settings this
        // dialog stored.
        stateOf(dialog)->recommended = outcome.settings;
    }
    EnableWindow(GetDlgItem(dialog, IDC_RS_USE), recommended ? TRUE : FALSE);
}

// "Use these settings": the recommended rule and floors into the fields.
void useRecommended(HWND dialog) {
    // Only the rule and the two floors change, and only in the fields; nothing reaches the Bot
    // until OK reads and checks them.
    const EvalSettings& settings = stateOf(dialog)->recommended;
    // The radio group runs from FIRST to GRAMS, and the rule's index is the offset from FIRST.
    CheckRadioButton(dialog, IDC_RS_CHOICE_FIRST, IDC_RS_CHOICE_GRAMS,
                     IDC_RS_CHOICE_FIRST + static_cast<int>(settings.selection));
    SetDlgItemTextA(dialog, IDC_RS_MIN_SHARED, std::to_string(settings.minSharedWords).c_str());
    SetDlgItemTextA(dialog, IDC_RS_MIN_SCORE, std::to_string(settings.minScore).c_str());
    // The new rule decides whether the score field is enabled.
    showScoreField(dialog);
}

void takeValues(HWND dialog) {
    Bot* const bot = activeBot();
    if (bot == nullptr) {
        // The Bot is gone since opening: the dialog ends as Cancel and nothing is taken.
        closeDialog(dialog, IDCANCEL);
        return;
    }
    const Reading reading = readFields(dialog, *bot);
    if (!reading.refusal.empty()) {
        refuse(dialog, reading);
        return;
    }
    applyValues(*bot, reading.values);
    // The hook runs before the dialog ends, after the values are already in the Bot.
    if (stateOf(dialog)->onCommitted != nullptr) {
        stateOf(dialog)->onCommitted();
    }
    closeDialog(dialog, IDOK);
}

// The fallbacks fill the fields only; the Bot keeps its values until OK.
void showDefaults(HWND dialog) {
    for (const Field& field : kFields) {
        showValue(dialog, field, defaultValue(keyOf(field)));
    }
    showScoreField(dialog);
}

void onInitDialog(HWND dialog, LPARAM parameter) {
    // The state pointer is stored before anything reads it through stateOf.
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    openDialog = dialog;
    // The rule buttons' texts come from kSelectionLabels, so their IDs must be consecutive from
    // IDC_RS_CHOICE_FIRST.
    for (std::size_t i = 0; i < kSelectionCount; ++i) {
        SetDlgItemTextA(dialog, IDC_RS_CHOICE_FIRST + static_cast<int>(i), kSelectionLabels[i]);
    }
    // runReplySettingsDialog opens the dialog only when activeBot() is not null.
    const Bot& bot = *activeBot();
    for (const Field& field : kFields) {
        const SettingKey& key = keyOf(field);
        // A key without a label keeps the resource's text.
        if (key.label != nullptr) {
            SetDlgItemTextA(dialog, field.label, key.label);
        }
        showValue(dialog, field, botValue(bot, key));
    }
    // This runs after the values are shown, so the score field follows the shown rule.
    showScoreField(dialog);
}

void onCommand(HWND dialog, int id) {
    switch (id) {
        case IDOK:
            takeValues(dialog);
            break;
        case IDCANCEL:
            closeDialog(dialog, IDCANCEL);
            break;
        case IDC_RS_COMPARE:
            startComparing(dialog);
            break;
        case IDC_RS_STOP:
            stopComparing(dialog);
            break;
        case IDC_RS_USE:
            useRecommended(dialog);
            break;
        case IDC_RS_DEFAULTS:
            showDefaults(dialog);
            break;
        case IDC_RS_OPEN_JOURNAL:
            openJournalWindow();
            break;
        // Changing the rule re-decides whether "Answer only when sure" is enabled.
        case IDC_RS_CHOICE_FIRST:
        case IDC_RS_CHOICE_WEIGHTS:
        case IDC_RS_CHOICE_GRAMS:
            showScoreField(dialog);
            break;
        default:
            break;
    }
}

INT_PTR CALLBACK replySettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            onInitDialog(dialog, lParam);
            // TRUE lets the dialog manager set the first focus.
            return TRUE;
        case WM_COMMAND:
            onCommand(dialog, LOWORD(wParam));
            return TRUE;
        // Posted from the comparison thread, which was given this window in startComparing.
        case kComparisonProgress:
            onComparisonProgress(dialog, wParam, lParam);
            return TRUE;
        case kComparisonDone:
            onComparisonDone(dialog);
            return TRUE;
        case WM_DESTROY:
            // Cleared so that closeReplySettingsDialog never ends a window that is gone.
            openDialog = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

bool runReplySettingsDialog(HWND owner, SettingsCommitted onCommitted) {
    if (activeBot() == nullptr) {
        return false;
    }
    // Registers the progress bar class before the template that uses it is created.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    // Lives for the modal loop; its address becomes the WM_INITDIALOG parameter.
    DialogState state;
    state.onCommitted = onCommitted;
    // IDOK comes only from takeValues, after applyValues.
    return DialogBoxParamA(pluginModule(), MAKEINTRESOURCEA(IDD_REPLY_SETTINGS), owner,
                           replySettingsProc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}

void closeReplySettingsDialog() {
    // Stops and joins a run even when no dialog is open.
    stopComparison();
    if (openDialog != nullptr) {
        EndDialog(openDialog, IDCANCEL);
    }
}
