/*
 * Builds the self-contained HTML page of an evaluation. reportPage writes, in this order, the
 * verdict, the method, the settings table, the chart, the examples and the meaning of the figures.
 * Every text taken from the report, the settings or the logs passes through htmlText. The chart is
 * drawn in the browser by the d3 and c3 scripts the ChartLibrary holds, inlined at the end, from a
 * JSON value chartData builds. An error catcher in the head runs before any of them, so a failing
 * script shows on the page.
 */
#include "cli/report_page.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/eval_words.h"
#include "cli/json_text.h"

namespace {

// Placed after the library's own style in the head, so these rules win wherever both have equal
// specificity.
constexpr const char* kPageStyle =
    "body{font-family:sans-serif;max-width:60em;margin:1em auto;color:#222}"
    "table{border-collapse:collapse;margin:.5em 0}td,th{border:1px solid #bbb;padding:.2em .5em;"
    "text-align:right;vertical-align:top}td.text,th.text{text-align:left}"
    "tr.recommended{background:#e8f5e0}tr.worse{background:#fbe3e0}#verdict{font-size:1.2em}"
    "#chart{height:360px}"
    ".sure{font-weight:bold}";

// Runs before anything else: a script error anywhere in the page shows as a
// part of the page that a test (and a person) can see.
constexpr const char* kErrorCatcher =
    "window.onerror=function(m){var p=document.createElement('p');p.id='script-error';"
    "p.textContent='Script error: '+m;(document.body||document.documentElement).appendChild(p);};";

std::string capitalised(std::string text) {
    // ASCII only: a first byte outside a–z, such as the lead byte of a UTF-8 letter, is left as it
    // is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

std::string cell(const std::string& text, const char* kind = nullptr) {
    // The text goes in unescaped; callers escape what they pass, which is how the examples' "<b>"
    // and "<i>" markup survives.
    return std::string(kind ? "<td class=\"" + std::string(kind) + "\">" : "<td>") + text + "</td>";
}

// A figure, and below it its difference from the default with the interval;
// in bold when the interval is clear of 0.
std::string figureCell(double value, const Interval& difference) {
    // Any verdict but NoClearDifference, better or worse, makes the difference bold.
    const bool sure = verdictOf(difference) != Verdict::NoClearDifference;
    return std::string("<td>") + fixed(value) + "<br><small" + (sure ? " class=\"sure\">" : ">") +
           htmlText(signedFixed(difference.value)) + " (" + htmlText(fixed(difference.low)) +
           " to " + htmlText(fixed(difference.high)) + ")</small></td>";
}

std::string comparisonTable(const EvalReport& report) {
    std::string html =
        "<table id=\"comparison\"><tr><th class=\"text\">Settings</th><th>answers<br>(of "
        "100)</th><th>words in 100<br>each message</th><th>key words in 100<br>each "
        "message</th><th>words in 100<br>each answered</th><th>key words in 100<br>each "
        "answered</th></tr>";
    for (std::size_t row = 0; row < report.compared.size(); ++row) {
        const SettingsResult& result = report.compared[row];
        // Without a recommendation, no row is marked.
        const bool recommended = report.recommended && *report.recommended == row;
        // Judged as the recommendation is: for each message it answers.
        const bool worse = verdictOf(result.answeredWordF1Difference) == Verdict::Worse;
        html +=
            recommended ? "<tr class=\"recommended\">" : (worse ? "<tr class=\"worse\">" : "<tr>");
        // Row 0 is labelled the default; the differences in each figure cell are read against it.
        html += cell(htmlText(describeSettings(result.settings)) + (row == 0 ? " (default)" : "") +
                         (recommended ? " (recommended)" : "") +
                         (worse ? " (worse than the default)" : ""),
                     "text");
        // The first three figures are over every message. The last two are over the answered
        // messages only, with their own differences.
        html += figureCell(result.figures.answered, result.answered);
        html += figureCell(result.figures.wordF1, result.wordF1);
        html += figureCell(result.figures.keywordF1, result.keywordF1);
        html += figureCell(result.answeredWordF1, result.answeredWordF1Difference);
        html += figureCell(result.answeredKeywordF1, result.answeredKeywordF1Difference);
        html += "</tr>";
    }
    return html + "</table>";
}

std::string examplesTable(const EvalReport& report) {
    std::string html =
        "<table id=\"examples\"><tr><th class=\"text\">They wrote</th><th class=\"text\">You "
        "answered</th><th class=\"text\">The bot would answer</th><th class=\"text\">Where that "
        "comes from</th></tr>";
    for (const EvalExample& example : report.examples) {
        // Any outcome but Reply shows an italic "nothing" instead of a reply.
        const bool replied = example.outcome == LearnedChoice::Outcome::Reply;
        html +=
            "<tr>" +
            cell("<b>" + htmlText(example.contact) + ":</b> " + htmlText(example.message), "text") +
            cell(htmlText(oneLine(example.answer)), "text") +
            cell(replied ? htmlText(oneLine(example.reply)) : "<i>nothing</i>", "text") +
            cell(htmlText(exampleSource(example)), "text") + "</tr>";
    }
    return html + "</table>";
}

// Each selection rule's points in shades of one colour, darkest first, so
// that fifteen points read as three families (a shade repeats past the end).
const std::vector<std::vector<const char*>> kShades = {
    {"#08519c", "#3182bd", "#6baed6"},
    {"#7f2704", "#a63603", "#d94801", "#f16913", "#fd8d3c", "#fdae6b", "#fdd0a2"},
    {"#00441b", "#006d2c", "#238b45", "#41ab5d", "#74c476"},
};

// The chart's data as a script value: settings names, colours and figures
// only, no text of the logs; '<' escaped all the same.
std::string chartData(const EvalReport& report) {
    nlohmann::json points = nlohmann::json::array();
    std::vector<std::size_t> seen(kShades.size(), 0);
    for (const SettingsResult& result : report.compared) {
        // A selection number past the last family takes the last family's shades.
        const std::size_t family =
            std::min<std::size_t>(result.settings.selection, kShades.size() - 1);
        const std::vector<const char*>& shades = kShades[family];
        points.push_back({{"name", describeSettings(result.settings)},
                          {"color", shades[seen[family]++ % shades.size()]},
                          {"answered", result.figures.answered},
                          {"quality", result.answeredWordF1}});
    }
    std::string text;
    for (char c : points.dump()) {
        text += c == '<' ? std::string("\\u003c") : std::string(1, c);
    }
    return text;
}

// For each point, c3 gets a series of one: a column "x<i>" holding the answers and a column named
// after the settings holding the quality, tied together through xs. The data-drawn attribute shows
// that drawing got to its end.
constexpr const char* kChartScript =
    "var xs={},colors={},columns=[];points.forEach(function(p,i){xs[p.name]='x'+i;"
    "colors[p.name]=p.color;columns.push(['x'+i,p.answered]);columns.push([p.name,p.quality]);});"
    "c3.generate({bindto:'#chart',data:{xs:xs,colors:colors,columns:columns,type:'scatter'},"
    "point:{r:7},axis:{x:{label:{text:'answers (of 100 messages)',position:'outer-center'},"
    "tick:{fit:false,format:function(v){return v.toFixed(0);}}},y:{label:{text:"
    "'words in 100 shared, each answered message',position:'outer-middle'},tick:{format:"
    "function(v){return v.toFixed(1);}}}},legend:{position:'right'},"
    "tooltip:{format:{title:function(v){return 'answers '+v.toFixed(1)+' of 100';}}}});"
    "document.getElementById('chart').setAttribute('data-drawn','yes');";

std::string methodParagraph(const EvalReport& report, const ReplyOptions& options) {
    // Grouped when there are fewer groups than files, so that several files were held out at once.
    const bool grouped = report.heldOutGroups < report.files;
    // Three methods are described: whole files held out in groups, whole files one at a time, or
    // the last third of each file from its contact's own earlier part.
    std::string text =
        report.holdOut == HoldOut::WholeFiles && grouped
            ? "Your " + std::to_string(report.files) + " log files were held out in " +
                  std::to_string(report.heldOutGroups) +
                  " groups in turn, to measure in seconds, and the bot answered the messages of "
                  "each group (" +
                  std::to_string(report.tested) +
                  " in all) from the other groups only; the words' weights are those without the "
                  "whole group."
        : report.holdOut == HoldOut::WholeFiles
            ? "Each of your " + std::to_string(report.files) +
                  " log files was held out in turn, and the bot answered its messages (" +
                  std::to_string(report.tested) + " in all) from the other files only."
            : learnAcrossContactsOff() +
                  " answers a contact only from its own log, so the last third of each file's "
                  "messages (" +
                  std::to_string(report.tested) +
                  " in all) was held out, and the bot answered each from the earlier part of its "
                  "contact's own files.";
    text += " Your settings: " + measuredSettings(options) +
            ". Not part of this measure: " + unmeasuredSettings() +
            ", which decide whom the bot answers, not what it says.";
    // The paragraph is escaped once, whole, after it is assembled.
    return htmlText(text);
}

}  // namespace

std::string htmlText(std::string_view bytes) {
    std::string html;
    // Escapes jsonText's output, adding to it the five characters HTML gives meaning in text and
    // in quoted attributes.
    for (char c : jsonText(bytes)) {
        switch (c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '"':
                html += "&quot;";
                break;
            case '\'':
                html += "&#39;";
                break;
            default:
                html += c;
        }
    }
    return html;
}

std::string reportPage(const EvalReport& report, const ReplyOptions& options,
                       const ChartLibrary& library) {
    // The error catcher comes first of all, before the styles and every other script.
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<title>How well your bot imitates you</title><script>" +
        std::string(kErrorCatcher) + "</script><style>" + library.c3Style + kPageStyle +
        "</style></head>\n<body>\n<h1>How well your bot imitates you</h1>\n";
    // Capitalised before escaping, so the first letter of the verdict is capitalised while it is
    // still plain text.
    page += "<p id=\"verdict\">" + htmlText(capitalised(verdictSentence(report))) +
            "</p>\n<p id=\"method\">" + methodParagraph(report, options) + "</p>\n";
    page +=
        "<h2>The settings side by side</h2>\n<p>Each figure with, below it, its difference "
        "from the default and its 95 % interval; in bold when the interval is clear of 0 "
        "(sure).</p>\n" +
        comparisonTable(report) + "\n<p id=\"recommendation\">" +
        htmlText(recommendationSentence(report)) + "</p>\n";
    page +=
        "<h2>Fewer answers, better answers?</h2>\n<p>One point for each setting: how many of "
        "100 messages it answers, against how many words in 100 each answer shares with what "
        "you really answered.</p>\n<div id=\"chart\"></div>\n";
    page += "<h2>Examples</h2>\n<p>" + std::to_string(report.examples.size()) +
            " held-out messages drawn at random (not the best ones), answered with your "
            "settings.</p>\n" +
            examplesTable(report) + "\n";
    // kScaleSentence is escaped like every other text on the page.
    page += "<h2>What the figures mean</h2>\n<p id=\"meaning\">" + htmlText(kScaleSentence) +
            " A random reply of yours is the average over every reply the bot learned from; the "
            "best reply in your logs is the one of them closest to what you really answered. "
            "Each interval comes from drawing your log files again at random 2000 times "
            "(a bootstrap): when it is clear of 0 the difference is sure.</p>\n";
    // d3 is inlined before c3, which needs it, and `points` is set in the same element just before
    // the chart script reads it.
    page += "<script>" + library.d3Script + "</script>\n<script>" + library.c3Script +
            "</script>\n<script>var points=" + chartData(report) + ";" + kChartScript +
            "</script>\n</body></html>\n";
    return page;
}
