// The run's link secret: a random text the program makes at every start, tells the engine (which then
// takes a movie's ready handshake only with it) and hands each position's movie. It is kept in the
// working directory's file "link-secret", readable and writable by the user alone, so the user's own
// tools and tests can still speak to the link while other users' programs cannot.
//
// Threads: the GUI thread, at start-up.
#pragma once

#include <QString>
#include <string>

namespace norr::gui {

inline constexpr char kLinkSecretFileName[] = "link-secret";
// Random bytes in a secret (written as twice as many lowercase hex digits).
inline constexpr int kLinkSecretBytes = 32;

struct LinkSecret {
    QString secret;  // the hex digits; empty when it could not be made or kept
    QString error;   // why not, for the start-up message
};

// Makes a new secret from OpenSSL's generator and writes it as one line to `path` (replacing the file of
// an earlier run whole, DurableFile), the file's mode 0600 whatever the umask or the earlier file's
// mode. A symbolic link at `path` is not followed: the secret is not made then.
LinkSecret makeLinkSecret(const QString& path);
// The engine's host command that sets `secret` (SetLinkSecret), as compact JSON.
std::string linkSecretCommand(const QString& secret);

}  // namespace norr::gui
