/*
 * Writes the program's figures in the Prometheus text format. A table of families holds each
 * per-position metric's name, type, help and reader, and modelMetricsText runs every position
 * through it before adding the chore counts, which need a label set of their own.
 * processMetricsText works from a plain usage record and needs no model. Both parts put the
 * program's instance label on their samples and use the same helpers for header lines and numbers.
 */
#include "web/WebMetrics.h"

#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "history/ChoreOutcomes.h"
#include "web/WebDocuments.h"

namespace norr::gui {
namespace {

// The label the program names itself by: Prometheus keeps `instance` for the target it scrapes, so
// the two join without honor_labels.
constexpr const char* kInstanceLabel = "norrwisp_instance";

// One row of the metric table. `value` is called only after `present` has agreed, and a row that
// leaves `present` out gives a sample for each position.
struct Family {
    const char* name;
    const char* type;
    const char* help;
    std::function<double(const ProgramModel&, const PositionModel&)> value;
    // Whether the position has a figure for this family; a gauge without one has no sample (a closed
    // or never-linked position has no level, which is not level 0).
    std::function<bool(const PositionModel&)> present = [](const PositionModel&) { return true; };
};

bool hasFigures(const PositionModel& p) { return p.hasPlayer(); }

// Built at the first call and kept for the life of the program, so the returned reference stays
// valid. A new row here is enough to export another per-position metric.
const std::vector<Family>& positionFamilies() {
    static const std::vector<Family> families = {
        {"norrwisp_position_open", "gauge", "1 while the position's window is open.",
         [](const ProgramModel&, const PositionModel& p) { return p.isOpen() ? 1.0 : 0.0; }},
        {"norrwisp_position_linked", "gauge", "1 while the position's robot is ready and linked to this page.",
         [](const ProgramModel&, const PositionModel& p) { return p.linked() ? 1.0 : 0.0; }},
        {"norrwisp_position_autoplay", "gauge", "1 while the position's robot plays on its own.",
         [](const ProgramModel&, const PositionModel& p) { return p.running() ? 1.0 : 0.0; }},
        {"norrwisp_position_robot_ready", "gauge", "1 while the position has a robot that reported ready.",
         [](const ProgramModel&, const PositionModel& p) { return p.snapshot() && p.snapshot()->ready ? 1.0 : 0.0; }},
        {"norrwisp_position_await_seconds", "gauge", "How long the robot has awaited a reply; 0 when it awaits none.",
         [](const ProgramModel&, const PositionModel& p) {
             // The awaited code is tested first, so a leftover time does not show once nothing is
             // awaited. Dividing by 1000.0 keeps fractions: 1500 ms gives 1.5.
             return p.snapshot() && p.snapshot()->awaitCode != 0 ? p.snapshot()->awaitMs / 1000.0 : 0.0;
         }},
        {"norrwisp_position_level", "gauge", "The character's level from its last player record.",
         [](const ProgramModel&, const PositionModel& p) { return double(p.player().grades); }, hasFigures},
        {"norrwisp_position_gold", "gauge", "The character's gold from its last player record.",
         [](const ProgramModel&, const PositionModel& p) { return double(p.player().gold); }, hasFigures},
        {"norrwisp_watchdog_reloads_total", "counter", "Page reloads the position's watchdog made since the start.",
         [](const ProgramModel& m, const PositionModel& p) { return double(m.watchdogReloads(p.position())); }},
        {"norrwisp_link_connections_total", "counter", "Ready reports of the position's robots since the start.",
         [](const ProgramModel&, const PositionModel& p) { return double(p.readyReports()); }},
        {"norrwisp_log_lines_total", "counter", "Log lines of the position since the start.",
         [](const ProgramModel&, const PositionModel& p) { return double(p.logLines()); }},
    };
    return families;
}

// Seventeen significant digits let any finite double be read back exactly. Whole numbers come out
// bare, 1 as "1", while 0.1 shows as "0.10000000000000001"; the longest result fits the 32 bytes.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

// Stands once before a family's samples. The help text goes out unescaped, so it must hold no line
// break or backslash.
void header(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + ' ' + help + '\n';
    out += std::string("# TYPE ") + name + ' ' + type + '\n';
}

}  // namespace

// Escapes the three characters that the text format reserves inside a quoted label value. Going
// through the input once keeps the added backslashes from being escaped again. Other bytes, UTF-8
// included, pass unchanged.
std::string escapeLabelValue(const std::string& value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        if (c == '\\') escaped += "\\\\";
        else if (c == '"') escaped += "\\\"";
        else if (c == '\n') escaped += "\\n";
        else escaped += c;
    }
    return escaped;
}

std::string modelMetricsText(const ProgramModel& model) {
    // Made once without braces, as further labels follow it inside the same pair.
    const std::string instance =
        std::string(kInstanceLabel) + "=\"" + escapeLabelValue(instanceLabel(model).toStdString()) + "\"";
    std::string out;
    out.reserve(8192);
    // Families form the outer loop because the format wants all samples of one metric together
    // under its header.
    for (const Family& family : positionFamilies()) {
        header(out, family.name, family.type, family.help);
        for (int n = 1; n <= ProgramModel::kPositions; ++n) {
            const PositionModel& position = model.position(n);
            // Leaves out the sample only; the family's header is already written and stays even
            // when no position has a figure.
            if (!family.present(position)) continue;
            // Gives lines such as norrwisp_position_open{norrwisp_instance="default",position="1"}
            // 1.
            out += std::string(family.name) + '{' + instance + ",position=\"" + std::to_string(n) + "\"} " +
                   number(family.value(model, position)) + '\n';
        }
    }
    header(out, "norrwisp_chores_total", "counter", "Chores that ended, by position, family and outcome.");
    // Keys "POSITION|FAMILY|OUTCOME". Every family and outcome of an open position is there from 0, so
    // rate() sees its first chore; a closed position keeps the counts it has. In a fixed order, so two
    // scrapes compare line by line.
    using Series = std::tuple<int, QString, QString>;
    // The map sorts by position as a number, then by family and outcome, whatever order the
    // model's container yields.
    std::map<Series, quint64> chores;
    for (auto it = model.choreCounts().cbegin(); it != model.choreCounts().cend(); ++it) {
        const QString& key = it.key();
        // Splits at the first and the last bar, so a family name with a bar inside stays whole. In
        // "2|farm|success" the bars are at 1 and 6, which gives position 2, "farm" and "success".
        const qsizetype first = key.indexOf(QLatin1Char('|'));
        const qsizetype last = key.lastIndexOf(QLatin1Char('|'));
        // A key with no bar, or with a single one (first equals last), has no three parts and is
        // skipped.
        if (first < 0 || last <= first) continue;
        chores[{key.left(first).toInt(), key.mid(first + 1, last - first - 1), key.mid(last + 1)}] = it.value();
    }
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        if (!model.position(n).isOpen()) continue;
        for (const QString& family : choreFamilies()) {
            for (const char* outcome : {"success", "failure"}) {
                // Adds a zero only where no entry exists, which is why the real counts are read in
                // first; they are not overwritten.
                chores.try_emplace({n, family, QString::fromLatin1(outcome)}, 0);
            }
        }
    }
    for (const auto& [series, count] : chores) {
        const auto& [n, family, outcome] = series;
        out += "norrwisp_chores_total{" + instance + ",position=\"" + std::to_string(n) + "\",chore=\"" +
               escapeLabelValue(family.toStdString()) + "\",outcome=\"" + outcome.toStdString() + "\"} " +
               number(double(count)) + '\n';
    }
    return out;
}

std::string processMetricsText(const QString& instanceName, const ProcessUsage& usage) {
    // Braces and the trailing blank are part of the text here, since these samples carry no other
    // label.
    const std::string instance =
        std::string("{") + kInstanceLabel + "=\"" + escapeLabelValue(instanceName.toStdString()) + "\"} ";
    std::string out;
    header(out, "process_resident_memory_bytes", "gauge", "Resident memory size in bytes.");
    out += "process_resident_memory_bytes" + instance + number(double(usage.residentBytes)) + '\n';
    header(out, "process_cpu_seconds_total", "counter", "Total user and system CPU time spent in seconds.");
    out += "process_cpu_seconds_total" + instance + number(usage.cpuSeconds) + '\n';
    // Without a positive start time the whole family is left out, header included, rather than
    // reporting a start in 1970.
    if (usage.startTimeSeconds > 0) {
        header(out, "process_start_time_seconds", "gauge", "Start time of the process since unix epoch in seconds.");
        out += "process_start_time_seconds" + instance + number(usage.startTimeSeconds) + '\n';
    }
    return out;
}

}  // namespace norr::gui
