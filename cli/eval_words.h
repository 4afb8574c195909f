// The plain words `parley eval`, `tune` and `report` say their figures in, one
// place for the text, the comparison and the page. Pure functions; the texts
// they return are the caller's.
#pragma once

#include <string>
#include <vector>

#include "evaluation/held_out.h"

// What the figures' scale means, in one sentence for a person.
extern const char* const kScaleSentence;

// `value` with one decimal ("4.4"); with a sign ("+0.7", "-1.2").
std::string fixed(double value);
std::string signedFixed(double value);
// A figure over all messages as a figure over the answered ones (0 when none is).
double perAnswered(double figure, double answered);

// "better than", "no better than", "worse than".
const char* verdictWords(Verdict verdict);
// "sure: the interval is clear of 0" or "not sure: the interval holds 0".
const char* sureText(Verdict verdict);
// "(+0.7, -0.2 to 1.6, not sure)".
std::string differenceText(const Interval& difference);
// The verdict as a sentence: against a random reply on the messages the bot
// answers (by the interval), how many it answers, and how far from the best
// reply the logs hold.
std::string verdictSentence(const EvalReport& report);
// Which compared setting is recommended, or that none is clearly better.
std::string recommendationSentence(const EvalReport& report);

// A compared row's keys as the settings file names them: "Selection=1, Min
// Shared Words=2", "Selection=2, Min Score=20" (Min Shared Words left out
// when it is 0 and a Min Score is given).
std::string describeSettings(const EvalSettings& settings);
// The reply settings a measure was taken under: "Selection=2, Min Shared
// Words=0, Min Score=20, Learn Across Contacts=1" (Min Score under Selection 1
// and 2 only).
std::string measuredSettings(const ReplyOptions& options);
// "Ignore Contacts and the reply limit (Max Replies Per Contact, Reply
// Window)": the settings the measure leaves out.
std::string unmeasuredSettings();
// The keys of unmeasuredSettings(), as `--json` lists them.
std::vector<std::string> unmeasuredKeys();
// What Min Score does, in a sentence for a person.
std::string minScoreSentence();
// "Learn Across Contacts=0".
std::string learnAcrossContactsOff();

// A text of the logs on one line: line breaks become " / ", other control
// bytes '?'. The bytes themselves are kept.
std::string oneLine(const std::string& text);
// Where an example's reply came from, or why there is none.
std::string exampleSource(const EvalExample& example);
