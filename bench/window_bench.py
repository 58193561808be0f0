#!/usr/bin/env python3
"""The client in its window under Xvfb, against the floor of a minimal SDL2 program.

    bench/window_bench.py BUILD_DIR [--seconds 10] [--machine ID] [--json FILE]

Runs, one after the other on one Xvfb server of its own:
  floor     bench/floor's minimal program: a 1136 x 640 window cleared and presented 60 times a
            second, with SDL's default renderer and again with its software renderer;
  lobby     the client in a 1136 x 640 window, logged in against a dev server, its start windows
            closed, left alone;
  machine   the same client with a machine started and spinning again whenever it stops.

For each it reports over the phase's seconds: the frames a second the loop stepped and the
frames it drew (median and the slowest second), the CPU time per second of the process (all
its threads; Xvfb's own work is not counted) and its resident memory (median and highest), with
its parts at the phase's end (anonymous: the process's own heap and maps; files: the program and
its libraries, proportional share; shared: the window's surface).
The client reports its frames with --frame-stats; a client without it is read from its
five-second trace line instead (each second of a five-second span gets the span's mean). The
window's start to the lobby is the time from the client's start to the first answer that says
the loading picture is gone (the next frame, at most 1/60 s later, draws the lobby).
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from client_start import ask, free_port


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / tick


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def rss_parts_mb(pid):
    """The resident memory's parts: the process's own (heap, anonymous maps), files mapped
    (the program and its libraries) and shared memory (the window's surface)."""
    parts = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("Rss", "Anonymous", "Pss_File", "Pss_Shmem"):
                    parts[key] = int(rest.split()[0]) / 1024
    except OSError:
        return None
    if "Rss" not in parts:
        return None
    return {"anonymous": round(parts.get("Anonymous", 0), 1), "files_pss": round(parts.get("Pss_File", 0), 1),
            "shared_pss": round(parts.get("Pss_Shmem", 0), 1)}


class Lines:
    """Collects a process's output lines on a thread, with the time each arrived."""

    def __init__(self, stream):
        self.lines = []
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for raw in stream:
            with self.lock:
                self.lines.append((time.monotonic(), raw.decode(errors="replace").rstrip("\n")))

    def since(self, t0, t1=None):
        with self.lock:
            return [(t, l) for t, l in self.lines if t >= t0 and (t1 is None or t <= t1)]


def sample(pid, seconds):
    """CPU per second and resident memory, once a second for the span; the memory's parts at
    its end go into sample.parts."""
    cpu, rss = [], []
    t_prev, c_prev = time.monotonic(), cpu_seconds(pid)
    for _ in range(int(seconds)):
        time.sleep(1.0)
        t, c = time.monotonic(), cpu_seconds(pid)
        cpu.append((c - c_prev) / (t - t_prev) * 100)
        rss.append(rss_mb(pid))
        t_prev, c_prev = t, c
    sample.parts = rss_parts_mb(pid)
    return cpu, rss


def summary(stepped, drawn, shown, cpu, rss):
    def fps(xs):
        return {"median": statistics.median(xs), "slowest": min(xs)} if xs else None

    return {
        "fps_stepped": fps(stepped),
        "fps_drawn": fps(drawn),
        # Frames on screen: drawn, or unchanged (the same picture as the last, not drawn again).
        "fps_shown": fps(shown),
        "cpu_percent": {"median": round(statistics.median(cpu), 1), "mean": round(statistics.mean(cpu), 1),
                        "highest": round(max(cpu), 1)},
        "rss_mb": {"median": round(statistics.median(rss), 1), "highest": round(max(rss), 1)},
    }


STATS = re.compile(r"frames: (\d+) stepped, (\d+) drawn(?:, (\d+) unchanged)?")
RUNNING = re.compile(r"running: (\d+) frames in the last 5 s")


def frames_of(lines):
    stepped, drawn, shown, spans = [], [], [], []
    for _, l in lines:
        m = STATS.search(l)
        if m:
            stepped.append(int(m.group(1)))
            drawn.append(int(m.group(2)))
            if m.group(3) is not None:
                shown.append(int(m.group(2)) + int(m.group(3)))
            continue
        m = RUNNING.search(l)
        if m:
            spans += [int(m.group(1)) / 5] * 5
    # The five-second spans only for a client without the per-second counts.
    return (stepped or spans), drawn, shown


def run_floor(build, seconds, env, driver):
    e = dict(env)
    if driver:
        e["SDL_RENDER_DRIVER"] = driver
        e["SDL_FRAMEBUFFER_ACCELERATION"] = "0"
    p = subprocess.Popen([f"{build}/bench/tolvane_window_floor"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         env=e)
    out = Lines(p.stdout)
    time.sleep(2.0)  # the window is up and steady
    t0 = time.monotonic()
    cpu, rss = sample(p.pid, seconds)
    t1 = time.monotonic()
    p.terminate()
    p.wait()
    frames = [int(l.split()[1]) for _, l in out.since(t0, t1 + 0.2) if l.startswith("frames ")]
    renderer = next((l.split()[1] for _, l in out.lines if l.startswith("renderer ")), "?")
    res = summary(frames, frames, frames, cpu, rss)
    res["renderer"] = renderer
    return res


def wait_for(pred, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        v = pred()
        if v:
            return v
        time.sleep(0.01)
    return None


def run_client(build, seconds, env, machine):
    storage = tempfile.mkdtemp(prefix="tolvane-wbench-")
    http, sock, math, port = free_port(), free_port(), free_port(), free_port()
    server = subprocess.Popen([f"{build}/devserver/tolvane-devserver", "--http", str(http), "--app-socket", str(sock),
                               "--math", str(math), "--config", "config/dev.json"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    with open("config/dev.json") as f:
        dev = json.load(f)
    dev["server"]["rest_base_url"] = f"http://127.0.0.1:{http}/rest/"
    dev["server"]["payment_base_url"] = f"http://127.0.0.1:{http}/"
    cfg = os.path.join(storage, "bench.json")
    with open(cfg, "w") as f:
        json.dump(dev, f)
    help_text = subprocess.run([f"{build}/client/tolvane", "--help"], capture_output=True, text=True).stderr
    args = [f"{build}/client/tolvane", "--config", cfg, "--storage", storage, "--control", f"127.0.0.1:{port}"]
    if "--frame-stats" in help_text:
        args.append("--frame-stats")
    t_start = time.monotonic()
    client = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    err = Lines(client.stderr)
    results = {}
    try:
        deadline = time.monotonic() + 30

        def logged_in():
            s = ask(port, {"cmd": "state"}, deadline)
            return s if s and s.get("credit") is not None else None

        state = wait_for(logged_in, 30)
        t_login = time.monotonic()
        if not state:
            raise RuntimeError("the client did not log in")
        results["start_to_login_ms"] = round((t_login - t_start) * 1000, 1)

        # The lobby is on screen once the loading picture is gone: the next frame draws it.
        def lobby_shown():
            s = ask(port, {"cmd": "state"}, deadline) or {}
            return time.monotonic() if (s.get("lobby") or {}).get("loading_removed") else None

        shown = wait_for(lobby_shown, 20)
        if shown:
            results["start_to_lobby_shown_ms"] = round((shown - t_start) * 1000, 1)
        # The start's windows closed with the back key, so the lobby is what stays on screen.
        for _ in range(12):
            s = ask(port, {"cmd": "state"}, time.monotonic() + 5)
            if not s or not s.get("windows"):
                break
            ask(port, {"cmd": "back"}, time.monotonic() + 5)
            time.sleep(0.6)
        time.sleep(2.0)
        t0 = time.monotonic()
        cpu, rss = sample(client.pid, seconds)
        t1 = time.monotonic()
        results["lobby"] = summary(*frames_of(err.since(t0, t1 + 0.3)), cpu, rss)
        results["lobby"]["rss_parts_mb"] = sample.parts

        ans = ask(port, {"cmd": "start_slot", "id": machine}, time.monotonic() + 5)
        if not ans or not ans.get("ok"):
            raise RuntimeError(f"start_slot: {ans}")
        wait_for(lambda: (ask(port, {"cmd": "state"}, time.monotonic() + 5) or {}).get("slot"), 20)
        time.sleep(3.0)
        # The button column's start button spins, takes a win and spins again.
        spin = "MainPanelView/mainSprite/gameButtonsPanel/start"
        stop_spinning = threading.Event()
        spins = [0]

        def spinner():
            while not stop_spinning.is_set():
                a = ask(port, {"cmd": "tap", "path": spin}, time.monotonic() + 5)
                if a and a.get("ok"):
                    spins[0] += 1
                time.sleep(0.3)

        threading.Thread(target=spinner, daemon=True).start()
        time.sleep(1.0)
        t0 = time.monotonic()
        cpu, rss = sample(client.pid, seconds)
        t1 = time.monotonic()
        stop_spinning.set()
        results["machine"] = summary(*frames_of(err.since(t0, t1 + 0.3)), cpu, rss)
        results["machine"]["rss_parts_mb"] = sample.parts
        results["machine"]["spin_path"] = spin
        results["machine"]["spin_taps"] = spins[0]
    finally:
        ask(port, {"cmd": "quit"}, time.monotonic() + 3)
        try:
            client.wait(timeout=10)
        except subprocess.TimeoutExpired:
            client.kill()
        server.terminate()
        server.wait()
        shutil.rmtree(storage, ignore_errors=True)
    return results


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = sys.argv[1]
    seconds = 10
    machine = 12
    out_file = None
    for i, a in enumerate(sys.argv):
        if a == "--seconds":
            seconds = int(sys.argv[i + 1])
        elif a == "--machine":
            machine = int(sys.argv[i + 1])
        elif a == "--json":
            out_file = sys.argv[i + 1]
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    number = xvfb.stdout.readline().decode().strip()
    env = dict(os.environ, DISPLAY=f":{number}", SDL_AUDIODRIVER="dummy")
    env.pop("SDL_RENDER_DRIVER", None)
    try:
        report = {"load_average": os.getloadavg(), "cpus": os.cpu_count()}
        report["floor_default_renderer"] = run_floor(build, seconds, env, None)
        report["floor_software_renderer"] = run_floor(build, seconds, env, "software")
        report["client"] = run_client(build, seconds, env, machine)
        report["load_average_after"] = os.getloadavg()
    finally:
        xvfb.terminate()
        xvfb.wait()
    text = json.dumps(report, indent=1)
    print(text)
    if out_file:
        with open(out_file, "w") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
