// Keeps the platform's socket library started for as long as it lives: Windows Sockets 2.2 on Windows
// (the library counts starts and stops, so several owners may each hold one), nothing elsewhere. The
// bridge holds one, so the link's sockets work from its construction to its destruction, which is the
// engine's lifetime. Created and destroyed on the owner's thread.
#pragma once

namespace ZD::Net {

class SocketLibrary {
public:
    SocketLibrary();
    ~SocketLibrary();
    SocketLibrary(const SocketLibrary&) = delete;
    SocketLibrary& operator=(const SocketLibrary&) = delete;

    // False when the library could not be started (every socket call then fails).
    bool started() const { return m_started; }

private:
    bool m_started;
};

}  // namespace ZD::Net
