// Headless mode's copy of the output pane: every log line, in the pane's format, to standard output.
// Lines are handed to a ConsoleWriter, whose thread writes them: an engine thread that logs never waits
// for the stream, and neither does the GUI thread (a full pipe must not stall the engine or the pages).
//
// Threads: push on any thread (the writer guards its own queue); flush on the GUI thread.
#pragma once

#include <QString>
#include <chrono>

namespace norr::gui {

class ConsoleWriter;

class LogEcho {
public:
    explicit LogEcho(ConsoleWriter& out) : m_out(out) {}
    // Queues one line, written as UTF-8 with a line feed.
    void push(const QString& line);
    // Waits, at most `limit`, for every queued line to be written (at shutdown).
    bool flush(std::chrono::milliseconds limit);

private:
    ConsoleWriter& m_out;
};

}  // namespace norr::gui
