// norrwisp-sandbox: the local stand-in for the game's web service and client.
#include "SandboxServer.h"

#include <csignal>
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
                             "[--autologin]\n", error.c_str());
        return 2;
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
    std::fflush(stdout);
    server->run();
    return 0;
}
