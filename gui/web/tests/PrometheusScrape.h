// A Prometheus text read by Debian's prometheus_client parser (python3-prometheus-client, run as
// /usr/bin/python3), for the web server's tests and the end-to-end test: a proof that the text is in
// the format, not only that it holds certain lines.
//
// Threads: the calling test's thread (a child process it waits for).
#pragma once

#include <map>
#include <string>

namespace norr::gui {

// The samples as "NAME{LABELS}" -> value, the labels sorted by name, e.g.
// norrwisp_log_lines_total{instance="default",position="1"}. A text the parser refuses fails the
// calling test (a gtest expectation) and yields what was read before the fault.
std::map<std::string, double> scrapePrometheus(const std::string& text);

}  // namespace norr::gui
