// The answers the line commands give to one line, each without its line feed: a test's way to ask a
// main frame what `--control` would answer.
//
// Threads: GUI thread (the test's).
#pragma once

#include <QString>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ControlChannel.h"

namespace norr::gui::test {

inline std::vector<std::string> controlAnswers(const ControlChannel::Context& context, CMainFrame& frame,
                                               const QString& line) {
    std::FILE* out = std::tmpfile();
    ControlChannel(context, frame, out).handleLine(line);
    std::rewind(out);
    std::vector<std::string> lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) lines.emplace_back(buffer, std::strlen(buffer) - 1);
    std::fclose(out);
    return lines;
}

}  // namespace norr::gui::test
