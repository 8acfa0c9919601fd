#!/usr/bin/env python3
"""Idle and slowloris clients against the web server, while an honest client asks it questions.

Starts a headless Norrwisp with the web server on loopback (no position open, so no page loads), or
uses one that runs (--url). Then IDLE connections that send nothing and SLOWLORIS connections that
send a request's headers one byte every --trickle-ms and never end them; each one the server drops
comes back after --reopen-ms, as an attacker's would. They come from --sources loopback addresses
(127.0.0.2, 127.0.0.3, ...; the honest client is 127.0.0.1): with the default 5, each address stays
within the server's bound per address and the server holds them all; with 1 it drops the oldest idle
ones of that address to make room for new ones; with 0 they come from 127.0.0.1 too, so the honest
client's own connections compete with them for that address's room. Once all are connected, another client asks
/healthz and /api/v1/positions REQUESTS times each, one after the other every --interval-ms (so the
questions span the attack's drops, time-outs and reopenings), each on a new connection with a 5 s limit, and the run prints their p50 and p99 and every failure (no answer, or not 200).

    python3 bench/web_attack.py [--build-dir build] [--url http://127.0.0.1:PORT] [--idle 200]
                                [--slowloris 50] [--sources 5] [--requests 100] [--interval-ms 50]
                                [--limit-s 180]

Loopback only; every loop is bounded in count and time, and the whole run ends after --limit-s at the
latest. Exit status 0 when both p99 are under --target-ms (default 100) and nothing failed; otherwise it
prints TARGETS MISSED and exits 1. The program it started is ended (SIGTERM, SIGKILL after 10 s) and its
folder removed.
"""
import argparse
import http.client
import os
import selectors
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build-dir", default="build")
    p.add_argument("--url", help="a running server on loopback, e.g. http://127.0.0.1:10080")
    p.add_argument("--link-port", type=int, default=10071, help="the started program's link port")
    p.add_argument("--web-port", type=int, default=10072, help="the started program's web port")
    p.add_argument("--idle", type=int, default=200)
    p.add_argument("--slowloris", type=int, default=50)
    p.add_argument("--sources", type=int, default=5, help="loopback addresses the attack comes from (1 to 200; 0: 127.0.0.1 itself)")
    p.add_argument("--requests", type=int, default=100)
    p.add_argument("--interval-ms", type=int, default=50, help="between two questions of the honest client")
    p.add_argument("--trickle-ms", type=int, default=500)
    p.add_argument("--reopen-ms", type=int, default=1000)
    p.add_argument("--target-ms", type=float, default=100.0)
    p.add_argument("--limit-s", type=float, default=180.0)
    p.add_argument("--token", default="", help="a bearer token, when the server has one")
    return p.parse_args()


def start_program(args):
    binary = os.path.join(args.build_dir, "gui", "Norrwisp")
    if not os.access(binary, os.X_OK):
        sys.exit(f"web_attack.py: {binary} is not built (cmake --build {args.build_dir} --target Norrwisp)")
    work = tempfile.mkdtemp(prefix="norrwisp-web-attack.")
    os.mkdir(os.path.join(work, "runtime"), 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(work, "runtime"), QT_QPA_PLATFORM="offscreen")
    if os.getuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    # No position opens: the entry page is never loaded, the port only names one.
    program = subprocess.Popen(
        [binary, "--headless", "--instance", "web-attack", "--workdir", work, "--entry-url", "http://127.0.0.1:9/entry.html",
         "--link-port", str(args.link_port), "--web", f"127.0.0.1:{args.web_port}"],
        stdin=subprocess.DEVNULL, stdout=open(os.path.join(work, "program.log"), "wb"),
        stderr=open(os.path.join(work, "program.err"), "wb"), env=env)
    return program, work


def stop_program(program, work):
    if program.poll() is None:
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait(timeout=10)
    shutil.rmtree(work, ignore_errors=True)


def ask(host, port, path, token, timeout=5.0):
    """One request on a new connection: (milliseconds, status or an error text)."""
    start = time.monotonic()
    try:
        conn = http.client.HTTPConnection(host, port, timeout=timeout)
        headers = {"Authorization": f"Bearer {token}"} if token else {}
        conn.request("GET", path, headers=headers)
        response = conn.getresponse()
        response.read()
        conn.close()
        return (time.monotonic() - start) * 1000, response.status
    except (OSError, http.client.HTTPException) as e:
        return (time.monotonic() - start) * 1000, f"{type(e).__name__}: {e}"


class Attacker(threading.Thread):
    """The idle and slowloris connections, on one thread with a selector; reopens what the server drops."""

    def __init__(self, host, port, idle, slowloris, sources, trickle_ms, reopen_ms, deadline):
        super().__init__(daemon=True)
        self.host, self.port, self.sources = host, port, sources
        self.kinds = ["idle"] * idle + ["slowloris"] * slowloris
        self.trickle_s, self.reopen_s, self.deadline = trickle_ms / 1000, reopen_ms / 1000, deadline
        self.stop = threading.Event()
        self.lock = threading.Lock()
        self.connected = 0      # sockets connected now
        self.dropped = 0        # ends seen from the server
        self.opened = 0         # connects made (the first ones and the reopenings)
        self.failed_connects = 0

    def run(self):
        sel = selectors.DefaultSelector()
        socks = [None] * len(self.kinds)
        due = [0.0] * len(self.kinds)     # when to (re)open, or the next trickle byte
        state = ["closed"] * len(self.kinds)
        header = f"GET /healthz HTTP/1.1\r\nHost: {self.host}\r\nX-Slow: ".encode()

        def close(i, by_server):
            sel.unregister(socks[i])
            socks[i].close()
            socks[i] = None
            with self.lock:
                if state[i] == "open":
                    self.connected -= 1
                if by_server:
                    self.dropped += 1
            state[i] = "closed"
            due[i] = time.monotonic() + self.reopen_s

        while not self.stop.is_set() and time.monotonic() < self.deadline:
            now = time.monotonic()
            for i, kind in enumerate(self.kinds):
                if state[i] == "closed" and now >= due[i]:
                    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                    s.setblocking(False)
                    try:
                        s.bind((f"127.0.0.{2 + i % self.sources}" if self.sources else "127.0.0.1", 0))
                        s.connect_ex((self.host, self.port))
                    except OSError:
                        s.close()
                        due[i] = now + self.reopen_s
                        continue
                    socks[i], state[i] = s, "connecting"
                    sel.register(s, selectors.EVENT_READ | selectors.EVENT_WRITE, i)
                    with self.lock:
                        self.opened += 1
                elif state[i] == "open" and kind == "slowloris" and now >= due[i]:
                    try:
                        socks[i].send(b"a")
                    except OSError:
                        close(i, True)
                        continue
                    due[i] = now + self.trickle_s
            for key, events in sel.select(timeout=0.05):
                i = key.data
                s = socks[i]
                if s is None:
                    continue
                if state[i] == "connecting" and events & selectors.EVENT_WRITE:
                    if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) != 0:
                        with self.lock:
                            self.failed_connects += 1
                        close(i, False)
                        continue
                    state[i] = "open"
                    with self.lock:
                        self.connected += 1
                    sel.modify(s, selectors.EVENT_READ, i)
                    if self.kinds[i] == "slowloris":
                        try:
                            s.send(header)
                        except OSError:
                            close(i, True)
                            continue
                        due[i] = time.monotonic() + self.trickle_s
                elif events & selectors.EVENT_READ:
                    try:
                        data = s.recv(4096)
                    except OSError:
                        data = b""
                    if not data:
                        close(i, True)
        for s in socks:
            if s is not None:
                s.close()


def percentile(values, p):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    args = parse_args()
    deadline = time.monotonic() + args.limit_s
    program = work = None
    if args.url:
        url = urllib.parse.urlsplit(args.url)
        host, port = url.hostname, url.port or 80
    else:
        program, work = start_program(args)
        host, port = "127.0.0.1", args.web_port
    if host not in ("127.0.0.1", "localhost"):
        sys.exit("web_attack.py: the server must listen on 127.0.0.1 (the attack comes from 127.0.0.2 and up)")
    if not 0 <= args.sources <= 200:
        sys.exit("web_attack.py: --sources takes 0 to 200")
    status = 1
    try:
        # The server answers /healthz before the attack starts (60 s at most).
        ready_by = min(deadline, time.monotonic() + 60)
        while True:
            if program is not None and program.poll() is not None:
                sys.exit(f"web_attack.py: the program ended; see {work}/program.err: "
                         + open(os.path.join(work, "program.err"), errors="replace").read()[-2000:])
            if ask(host, port, "/healthz", args.token, timeout=2)[1] == 200:
                break
            if time.monotonic() > ready_by:
                sys.exit("web_attack.py: /healthz did not answer 200 within 60 s")
            time.sleep(0.2)

        attacker = Attacker(host, port, args.idle, args.slowloris, args.sources, args.trickle_ms, args.reopen_ms, deadline)
        attacker.start()
        held_by = min(deadline, time.monotonic() + 10)
        while attacker.connected < len(attacker.kinds) and time.monotonic() < held_by:
            time.sleep(0.05)
        held_at_start = attacker.connected

        results = {"/healthz": [], "/api/v1/positions": []}
        failures = []
        started = time.monotonic()
        for n in range(args.requests):
            for path in results:
                if time.monotonic() > deadline:
                    failures.append((path, "the run's time limit passed"))
                    continue
                ms, answer = ask(host, port, path, args.token)
                results[path].append(ms)
                if answer != 200:
                    failures.append((path, answer))
                time.sleep(args.interval_ms / 1000)
        took = time.monotonic() - started
        held_at_end = attacker.connected
        attacker.stop.set()
        attacker.join(timeout=10)

        load = os.getloadavg()
        print(f"web_attack: {args.idle} idle + {args.slowloris} slowloris connections from "
              f"{f'{args.sources} addresses' if args.sources else '127.0.0.1'} (a byte every "
              f"{args.trickle_ms} ms, reopened {args.reopen_ms} ms after a drop), {args.requests} requests per path "
              f"every {args.interval_ms} ms in {took:.1f} s; load average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}")
        print(f"  attack: {held_at_start} connected when the requests began, {held_at_end} at the end; "
              f"{attacker.opened} connects, {attacker.dropped} dropped by the server, "
              f"{attacker.failed_connects} connects refused")
        missed = bool(failures)
        for path, times in results.items():
            p50, p99 = percentile(times, 50), percentile(times, 99)
            print(f"  {path}: p50 {p50:.1f} ms, p99 {p99:.1f} ms, max {max(times or [float('nan')]):.1f} ms, "
                  f"{sum(1 for f in failures if f[0] == path)} failed")
            missed = missed or not p99 < args.target_ms
        for path, what in failures[:10]:
            print(f"  failed: {path}: {what}")
        if missed:
            print(f"TARGETS MISSED (p99 under {args.target_ms:g} ms and no failure)")
        status = 1 if missed else 0
    finally:
        if program is not None:
            stop_program(program, work)
    return status


if __name__ == "__main__":
    sys.exit(main())
