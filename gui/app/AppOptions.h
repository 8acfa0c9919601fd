// What the program is told at start: the command line and the endpoint settings file.
//
//   Norrwisp [--headless] [--positions 1,3] [--run] [--control] [--workdir DIR]
//            [--version-server HOST[:PORT]] [--entry-url URL] [--contact-url URL]
//   Norrwisp --report [--workdir DIR]     prints the last day's summary from the history and ends
//
// The endpoints (the maker's version server, entry page and contact page) live in "norrwisp.ini" in the
// working directory, beside the settings file; the command line overrides them for one run. None has a
// default: no version server means no version check, no entry page means a blank page.
//
// Threads: GUI thread, during start-up.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace norr::gui {

struct Endpoints {
    QString versionServer;  // "HOST[:PORT]"; empty: the check is skipped
    QString entryUrl;       // the site address to which "/entry.html" is added
    QString contactUrl;     // the page behind the "Norrwisp客服" link
};

struct ServerAddress {
    QString host;
    quint16 port = 80;
};

// "HOST" or "HOST:PORT"; nullopt for an empty host or a port outside 1..65535.
std::optional<ServerAddress> parseServerAddress(const QString& text);

struct AppOptions {
    bool headless = false;
    bool autoRun = false;          // --run: auto-play on as soon as each robot is ready
    bool control = false;          // --control: line commands on standard input (ControlChannel)
    bool report = false;           // --report: print the history's summary of the last day, then end
    std::vector<int> positions;    // opened at start, in the order given
    QString workDir;               // empty: the current directory
    std::optional<QString> versionServer, entryUrl, contactUrl;  // overrides of the file
};

// Parses the arguments (the program name first). Texts that are not options (a file name, say) are
// ignored. On a bad option returns nullopt and sets `error`.
std::optional<AppOptions> parseCommandLine(const QStringList& arguments, QString& error);

// The endpoint file's name in the working directory.
inline const char* const kEndpointsFileName = "norrwisp.ini";

// Reads the endpoint file; writes one with empty values when there is none, so the keys are there to
// fill in.
Endpoints loadEndpoints(const QString& path);
// The file's values with the command line's overrides on top.
Endpoints resolveEndpoints(const Endpoints& fromFile, const AppOptions& options);

}  // namespace norr::gui
