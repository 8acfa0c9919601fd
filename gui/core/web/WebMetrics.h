// The Prometheus text (exposition format 0.0.4) of /metrics: the model's gauges and counters per
// position, built on the GUI thread, and the process's lines (memory, CPU time, start time), added at
// each scrape. Every sample carries the label `norrwisp_instance`, the program's instance name
// ("default" for the unnamed one): `instance` and `up` are Prometheus's own. Label values are escaped
// as the format says.
//
// Threads: modelMetricsText on the GUI thread (it reads the model); processMetricsText on any thread.
#pragma once

#include <QString>
#include <string>

#include "platform/ProcessUsage.h"
#include "state/ProgramModel.h"

namespace norr::gui {

std::string modelMetricsText(const ProgramModel& model);
std::string processMetricsText(const QString& instance, const ProcessUsage& usage);
// A label value with backslash, quote and line feed escaped.
std::string escapeLabelValue(const std::string& value);

}  // namespace norr::gui
