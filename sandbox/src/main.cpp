// norrwisp-sandbox: the local stand-in for the game's web service and client.
#include "SandboxServer.h"

#include <csignal>
#include <ctime>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv)
{
    // Ctrl-C and SIGTERM stop the server from a thread of their own, outside any signal handler; every
    // thread started from here on inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::string error;
    const auto options = sandbox::parseOptions(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "norrwisp-sandbox: %s\nusage: norrwisp-sandbox [--port N] [--data DIR] [--res DIR] "
                             "[--autologin [--seats A,B,...]] [--clock-offset MINUTES | --game-time HH:MM] "
                             "[--tz-for HH:MM]\n",
                     error.c_str());
        return 2;
    }
    if (options->tzFor) {
        // A TZ value for the program (and this server) under which local time reads HH:MM now.
        std::printf("%s\n", sandbox::posixTz(sandbox::GameClock::utcOffsetFor(*options->tzFor, std::time(nullptr)))
                                 .c_str());
        return 0;
    }
    auto server = sandbox::SandboxServer::create(*options, &error);
    if (!server) {
        std::fprintf(stderr, "norrwisp-sandbox: %s\n", error.c_str());
        return 1;
    }
    const int port = server->bind();
    if (port < 0) {
        std::fprintf(stderr, "norrwisp-sandbox: cannot listen on %s:%d\n", options->host.c_str(), options->port);
        return 1;
    }
    std::thread([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server->stop();
    }).detach();
    std::printf("norrwisp-sandbox: http://%s:%d/entry.html\n", options->host.c_str(), port);
    const std::time_t now = std::time(nullptr);
    const sandbox::GameClock& clock = server->clock();
    std::printf("norrwisp-sandbox: game time %s (clock offset %+d min); TZ='%s' gives a program the same "
                "local time\n", clock.timeText(now).c_str(), clock.shiftMinutes(),
                sandbox::posixTz(clock.zoneOffsetSeconds(now)).c_str());
    std::fflush(stdout);
    server->run();
    return 0;
}
