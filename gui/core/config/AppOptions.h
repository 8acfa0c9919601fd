// What the program is told at start: the command line and the endpoint settings file.
//
//   Norrwisp [--headless] [--positions 1,3] [--run] [--control] [--workdir DIR] [--instance NAME]
//            [--version-server HOST[:PORT]] [--entry-url URL] [--contact-url URL] [--link-port N]
//            [--web ADDR:PORT] [--web-token-file FILE]
//   Norrwisp --report [--workdir DIR] [--instance NAME]   prints the last day's summary and ends
//   Norrwisp --web-token-new                               prints a new web token and ends
//
// The endpoints (the maker's version server, entry page, contact page and the local link's port) live in
// "norrwisp.ini" in the working directory, beside the settings file; the command line overrides them for
// one run. No version server means no version check, no entry page means a blank page; the link's port
// is 10000 unless one is named.
//
// A named instance (--instance NAME) is a program of its own beside the others of the same user: its
// own instance lock, working directory (by default), browser profiles and window title. Without a name
// the program is the unnamed instance, in the current directory unless --workdir names another.
//
// Threads: GUI thread, during start-up.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "config/IniValues.h"

namespace norr::gui {

// The local link's port when nothing names another; the movie uses it when it is told none.
inline constexpr quint16 kDefaultLinkPort = 10000;

struct Endpoints {
    QString versionServer;  // "HOST[:PORT]"; empty: the check is skipped
    QString entryUrl;       // the site address to which "/entry.html" is added
    QString contactUrl;     // the page behind the "Norrwisp客服" link
    quint16 linkPort = kDefaultLinkPort;  // where the engine listens and the movies connect
    QString badLinkPort;    // the file's link_port text when it names no port (linkPort is then the default)
    QString badLinkPortText = QString();  // then the start's refusal: "Norrwisp: link_port in FILE is not a port ..."
    QString linkSecret = QString();  // this run's link secret (LinkSecret.h), told to the engine and the movies
    QString writeError = QString();  // why a new file (with empty endpoints) could not be written, or empty
};

struct ServerAddress {
    QString host;
    quint16 port = 80;
};

// "HOST" or "HOST:PORT"; nullopt for an empty host or a port outside 1..65535.
std::optional<ServerAddress> parseServerAddress(const QString& text);
// A port from 1 to 65535 written as a plain decimal number (blanks around it allowed); nullopt otherwise.
std::optional<quint16> parsePort(const QString& text);
// A list of positions as --positions takes it, "1,3": numbers from 1 to 5 split by commas (blanks
// around them allowed); nullopt when one is anything else.
std::optional<std::vector<int>> parsePositions(const QString& text);
// An instance name: 1 to 32 of A-Z, a-z, 0-9, "_" and "-", so it fits a file name as it is.
bool isInstanceName(const QString& name);

struct AppOptions {
    bool headless = false;
    bool autoRun = false;          // --run: auto-play on as soon as each robot is ready
    bool control = false;          // --control: line commands on standard input (ControlChannel)
    bool report = false;           // --report: print the history's summary of the last day, then end
    bool webTokenNew = false;      // --web-token-new: print a new web token, then end
    std::vector<int> positions;    // opened at start, in the order given
    QString workDir;               // as given; empty: see effectiveWorkDir()
    QString instance;              // --instance NAME; empty: the unnamed program
    std::optional<QString> versionServer, entryUrl, contactUrl;  // overrides of the file
    std::optional<quint16> linkPort;                             // override of the file's link_port
    std::optional<QString> webListen;  // --web ADDR:PORT: the web server on for this run, listening there
    QString webTokenFile;              // --web-token-file FILE: the web server's token is its first line
};

// The working directory a run uses: --workdir when given; else "instances/NAME" below the current
// directory for a named instance, so that instances started in one place keep apart; else empty (the
// current directory).
QString effectiveWorkDir(const AppOptions& options);

// Parses the arguments (the program name first). Texts that are not options (a file name, say) are
// ignored. On a bad option returns nullopt and sets `error`.
std::optional<AppOptions> parseCommandLine(const QStringList& arguments, QString& error);

// The endpoint file's name in the working directory.
inline const char* const kEndpointsFileName = "norrwisp.ini";

// Writes the endpoint file with empty endpoints (and every other key commented out at its default) when
// there is none, so the keys are there to fill in. Empty when there was one or it was written, else why not.
QString writeFreshEndpointFile(const QString& path);
// Group [endpoints] of a reading of the file.
Endpoints loadEndpoints(const IniValues& values);
// The file's values with the command line's overrides on top.
Endpoints resolveEndpoints(const Endpoints& fromFile, const AppOptions& options);

}  // namespace norr::gui
