#!/usr/bin/env python3
"""Start-up of the headless client: milliseconds from its start to the automation channel's
first answer, and its resident memory once the lobby is logged in against the dev server.

    bench/client_start.py BUILD_DIR [--lobby]

It also gives the CPU time the client spent until that answer, which a loaded machine does not
stretch, and the time and CPU until the first answer that finds the application object made
("loading" false; a client whose channel opens only then answers so at once). Without --lobby the
client runs against no server (start-up alone); with it a dev server is started first and the
script waits for the login before it reads the memory.
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def ask(port, cmd, deadline):
    while time.monotonic() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1) as s:
                s.sendall((json.dumps(cmd) + "\n").encode())
                buf = b""
                while not buf.endswith(b"\n"):
                    chunk = s.recv(65536)
                    if not chunk:
                        break
                    buf += chunk
                if buf:
                    return json.loads(buf)
        except OSError:
            time.sleep(0.001)
    return None


def cpu_ms(pid):
    # The scheduler's own count, in nanoseconds: finer than the clock ticks of /proc/PID/stat.
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e6


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def main():
    build = sys.argv[1]
    lobby = "--lobby" in sys.argv
    storage = tempfile.mkdtemp(prefix="tolvane-bench-")
    server = None
    args = [f"{build}/client/tolvane", "--headless", "--storage", storage]
    if lobby:
        http, sock, math = free_port(), free_port(), free_port()
        server = subprocess.Popen([f"{build}/devserver/tolvane-devserver", "--http", str(http), "--app-socket",
                                   str(sock), "--math", str(math), "--config", "config/dev.json"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.3)
        cfg = os.path.join(storage, "bench.json")
        with open("config/dev.json") as f:
            dev = json.load(f)
        dev["server"]["rest_base_url"] = f"http://127.0.0.1:{http}/rest/"
        dev["server"]["payment_base_url"] = f"http://127.0.0.1:{http}/"
        with open(cfg, "w") as f:
            json.dump(dev, f)
        args += ["--config", cfg]
    port = free_port()
    args += ["--control", f"127.0.0.1:{port}"]
    t0 = time.monotonic()
    client = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = ask(port, {"cmd": "state"}, t0 + 10)
    start_ms = (time.monotonic() - t0) * 1000
    # The CPU time the client spent to get there: what the wall time is on an idle machine.
    start_cpu = cpu_ms(client.pid)
    state = first
    while state is not None and state.get("loading", False) and time.monotonic() < t0 + 10:
        state = ask(port, {"cmd": "state"}, t0 + 10)
    app_ms = (time.monotonic() - t0) * 1000
    app_cpu = cpu_ms(client.pid)
    out = {"start_to_answer_ms": round(start_ms, 1), "start_cpu_ms": round(start_cpu, 1), "answered": first is not None,
           "start_to_application_ms": round(app_ms, 1), "application_cpu_ms": round(app_cpu, 1),
           "load_average": os.getloadavg()[0]}
    if lobby:
        deadline = time.monotonic() + 10
        state = first
        while time.monotonic() < deadline and not (state and state.get("credit") is not None):
            time.sleep(0.05)
            state = ask(port, {"cmd": "state"}, deadline)
        time.sleep(1.0)  # the lobby settles
        out["logged_in"] = bool(state and state.get("credit") is not None)
        out["rss_lobby_mb"] = round(rss_kb(client.pid) / 1024, 1)
    ask(port, {"cmd": "quit"}, time.monotonic() + 2)
    client.wait(timeout=10)
    if server:
        server.terminate()
        server.wait()
    shutil.rmtree(storage, ignore_errors=True)
    print(json.dumps(out))


if __name__ == "__main__":
    main()
