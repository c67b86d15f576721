#!/usr/bin/env python3
"""Headless runs end on SIGTERM and SIGINT the way any program does: killed by
the signal, whether they draw pictures or not.

    signals.py GARAGE
"""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

garage = sys.argv[1]
work = tempfile.mkdtemp(prefix="garage-signals-")
long_scenario = os.path.join(work, "long.scenario")
with open(long_scenario, "w") as f:
    # A picture first, then a day of game time (an hour is the most one line may wait).
    f.write("frames 1\nscreenshot first.png\n" + "wait 3600\n" * 24)

# name, arguments, the stdout text that says the run is under way (None: a moment's wait)
RUNS = [
    ("pictures at each scene", ["--headless", "--screenshot-dir", os.path.join(work, "shots")], "screenshot:"),
    ("a scenario that takes a picture", ["--screenshot-dir", os.path.join(work, "scenario"), "--scenario",
                                         long_scenario], "screenshot:"),
    ("no pictures", ["--headless"], None),
]
SIGNALS = [signal.SIGTERM, signal.SIGINT]
START_SECONDS = 60  # a loaded machine under a sanitizer is slow to start
END_SECONDS = 10


def wait_for_text(process, text, seconds):
    """True once a line of the run's stdout contains text."""
    deadline = time.monotonic() + seconds
    seen = b""
    while time.monotonic() < deadline:
        ready, _, _ = select.select([process.stdout], [], [], 0.2)
        if ready:
            chunk = os.read(process.stdout.fileno(), 4096)
            if not chunk:
                return False
            seen += chunk
            if text.encode() in seen:
                return True
    return False


failures = 0
for name, arguments, under_way in RUNS:
    for sig in SIGNALS:
        what = f"{signal.Signals(sig).name} to a headless run with {name}"
        # The child starts with the default action for both signals (not an inherited "ignore").
        errors = open(os.path.join(work, "stderr"), "w+b")
        process = subprocess.Popen([garage, *arguments], stdout=subprocess.PIPE, stderr=errors,
                                   preexec_fn=lambda: [signal.signal(s, signal.SIG_DFL) for s in SIGNALS])
        if under_way:
            if not wait_for_text(process, under_way, START_SECONDS):
                process.kill()
                process.wait()
                errors.seek(0)
                print(f"FAIL {what}: it never got under way (exit {process.returncode}): {errors.read().decode()[-500:]}")
                failures += 1
                continue
        else:
            time.sleep(0.5)
        if process.poll() is not None:
            print(f"FAIL {what}: it ended by itself with {process.returncode} before the signal")
            failures += 1
            continue
        sent = time.monotonic()
        process.send_signal(sig)
        try:
            status = process.wait(END_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            print(f"FAIL {what}: still running {END_SECONDS} s after the signal")
            failures += 1
            continue
        # Popen gives -N for a process that the signal N ended.
        if status != -sig:
            print(f"FAIL {what}: exit status {status}, wanted the signal's ({-sig})")
            failures += 1
        else:
            print(f"ok {what}: ended by the signal in {time.monotonic() - sent:.2f} s")

shutil.rmtree(work, ignore_errors=True)
print(f"{len(RUNS) * len(SIGNALS) - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
