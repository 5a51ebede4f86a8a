#!/usr/bin/env python3
"""Runs a Windows test program under Wine with COM7 and COM150 each mapped to a pseudo-terminal
whose peer echoes every byte back. Arguments: the wine wrapper script, the program, its
arguments."""
import os
import pty
import select
import subprocess
import sys
import threading
import tty


def enter_wine_slot(wine_run):
    """Takes this test's Wine prefix (and display) as the wrapper works them out, so that the COM
    port links land in the prefix the program runs in; returns the prefix."""
    helper = os.path.join(os.path.dirname(os.path.abspath(wine_run)), "wine-prefix.sh")
    resolved = subprocess.run(["bash", "-c", 'source "$0" && env -0', helper],
                              check=True, stdout=subprocess.PIPE).stdout
    os.environ.clear()
    for entry in resolved.split(b"\0"):
        if b"=" in entry:
            name, value = entry.split(b"=", 1)
            os.environb[name] = value
    return os.environ["KARDIV_WINEPREFIX"]


def echo(master, stop):
    while not stop.is_set():
        ready, _, _ = select.select([master], [], [], 0.05)
        if not ready:
            continue
        try:
            data = os.read(master, 4096)
        except OSError:
            continue
        if data:
            os.write(master, data)


def main():
    wine_run, program = sys.argv[1], sys.argv[2:]
    prefix = enter_wine_slot(wine_run)
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        subprocess.run([wine_run, "cmd", "/c", "exit"], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    echoed = {}
    for name in ("com7", "com150"):
        master, slave = pty.openpty()
        tty.setraw(slave)
        echoed[name] = (master, os.ttyname(slave))
    dosdevices = os.path.join(prefix, "dosdevices")
    os.makedirs(dosdevices, exist_ok=True)
    links = {name: tty_path for name, (_, tty_path) in echoed.items()}
    links["com42"] = None
    for name, target in links.items():
        path = os.path.join(dosdevices, name)
        if os.path.lexists(path):
            os.remove(path)
        if target:
            os.symlink(target, path)
    stop = threading.Event()
    peers = [threading.Thread(target=echo, args=(master, stop), daemon=True)
             for master, _ in echoed.values()]
    for peer in peers:
        peer.start()
    try:
        result = subprocess.run([wine_run] + program, check=False)
    finally:
        stop.set()
        for peer in peers:
            peer.join()
        for name in echoed:
            os.remove(os.path.join(dosdevices, name))
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
