// A Prometheus text read by Debian's prometheus_client parser (python3-prometheus-client, run as
// /usr/bin/python3) and linted by Prometheus's own `promtool check metrics` (Debian: prometheus), for
// the web server's tests and the end-to-end test: a proof that the text is in the format and follows
// its conventions, not only that it holds certain lines. Without promtool the calling test fails.
//
// Threads: the calling test's thread (a child process it waits for).
#pragma once

#include <map>
#include <string>

namespace norr::gui {

// The samples as "NAME{LABELS}" -> value, the labels sorted by name, e.g.
// norrwisp_log_lines_total{norrwisp_instance="default",position="1"}. A text the parser refuses, or
// one promtool finds a problem in, fails the calling test (a gtest expectation); what the parser read
// is returned either way.
std::map<std::string, double> scrapePrometheus(const std::string& text);

}  // namespace norr::gui
