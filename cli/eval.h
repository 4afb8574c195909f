// "parley eval", "parley tune" and "parley report": print, apply and show how
// well the learned replies imitate the user, as evaluation/held_out.h
// measures it on the user's own logs. Each builds its Bot as "reply" does.
#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "cli/options.h"
#include "evaluation/held_out.h"

// Loads the Bot of `options` and measures it with `request` (progress shown on
// `err` for a long run). Says on `err` why nothing could be measured (fewer
// than two log files, no pair learned, no held-out pair) and returns false;
// notes log files a full database left unread.
bool measureBot(const CompanionOptions& options, const std::string& command, Bot& bot,
                EvalRequest request, EvalReport& report, std::ostream& err);

// The comparison of the settings in plain words (`parley eval --compare`,
// `parley tune`).
void printComparison(const EvalReport& report, std::ostream& out);

// The comparison as JSON (`eval --compare --json`, `tune --json`): files,
// tested, held_out_groups, selections (one entry per row) and recommended.
nlohmann::json comparisonDocument(const EvalReport& report);
// {"selection", "min_shared_words", "min_score"}.
nlohmann::json settingsJson(const EvalSettings& settings);

// "eval": the report as text, or JSON with options.json; with options.compare
// the comparison, with options.examples that many examples. Returns 0, or 1
// when nothing could be measured.
int evalCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err);

// "tune" (cli/tune.cpp): the comparison; with options.write the recommended
// settings written into the settings file, the old file kept beside it.
// Returns 0, or 1 when nothing was measured or, with --write, nothing written.
int tuneCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err);

// "report" (cli/report.cpp): the page of cli/report_page.h written to
// options.reportFile. Returns 0, or 1 when nothing was measured or the page
// could not be written.
int reportCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err);
