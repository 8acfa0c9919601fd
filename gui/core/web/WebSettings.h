// The web server's settings: group [web] of norrwisp.ini (enabled, listen, token, public_url,
// session_hours) with the command line's --web and --web-token-file on top, and the checks that end the
// start when they do not hold (a token file that gives no token, a token too easy to guess, a listen
// address that is no address, a public_url that is no http(s) address, session hours out of range); the
// server itself refuses a non-loopback address without a token (WebServer::start).
//
// Threads: GUI thread, during start-up; pure functions otherwise.
#pragma once

#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

#include "config/AppOptions.h"
#include "config/IniValues.h"

namespace norr::gui {

inline constexpr int kDefaultSessionHours = 24;
inline constexpr int kMaxSessionHours = 24 * 24;

// Where the run's token came from, which the login page names.
enum class WebTokenSource { None, IniFile, TokenFile };

// What the web server gets from norrwisp.ini and the command line.
struct WebSettings {
    bool enabled = false;
    QString host;       // an IP address or a host name, without brackets
    quint16 port = 0;
    QString token;      // empty: no token (reads open on loopback, no control)
    WebTokenSource tokenSource = WebTokenSource::None;
    QString publicUrl;  // where a reverse proxy serves it ("https://host/..."); empty: none
    int sessionHours = kDefaultSessionHours;
};

// The port the server listens on when nothing names one: the link's port + 80 (10080 for 10000), or the
// link's port - 80 where that would pass 65535.
quint16 defaultWebPort(quint16 linkPort);

// Takes [web] of a reading of the file, then applies the options (--web turns the server on and names the address;
// --web-token-file replaces the file's token). On a setting the server cannot start with, returns
// false with `error` set (a whole message for the user); a server that is off is never an error.
bool resolveWebSettings(const IniValues& values, quint16 linkPort, const AppOptions& options,
                        WebSettings& settings, QString& error);

// This machine's host name (with its domain when it has one) and its interfaces' addresses: the names
// a browser may reach a server listening on every address by.
std::vector<std::string> machineNames();

// True for 127.0.0.0/8, ::1 and "localhost".
bool isLoopbackHost(const QString& host);

}  // namespace norr::gui
