// The persistent browser profiles of the process: one per profile directory, made on first use and kept
// until the application ends.
//
// Chromium must never have two profiles on one directory at once, and it lets go of a deleted profile's
// files (the cookie store among them) only some time later, on threads of its own. A position closed
// and opened again at once would have its new profile read a cookie store that the old one still holds,
// and start as a stranger (its cookies not read, and the new ones not kept). So a directory's profile,
// once made, serves every browser opened on it later, and all of them are deleted at the end of the
// application, before the browser engine's own clean-up runs, which waits for their files to be written.
//
// Threads: GUI thread only; no locks.
#pragma once

#include <QString>

class QWebEngineProfile;

namespace norr::gui {

// The persistent profile on `directory` (cookies, session ones included, storage and cache there); the
// same profile for every call with the same directory. Owned by the process; never delete it.
QWebEngineProfile* persistentProfile(const QString& directory);

}  // namespace norr::gui
