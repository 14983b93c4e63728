#!/usr/bin/env python3
"""Runs the scan benchmark against one Dovecot and one MariaDB server with the engine loaded,
and prints a table and writes a JSON file of the results.

For each mailbox size it generates the mailbox, loads it into the server's Maildir and measures
three cases (the whole folder, a search that selects the marker tenth, one position) done four
ways: through the engine (a SELECT on the Email table), the Python imaplib reference client,
the program straight on vmime and the protocol's floor. Every figure is the median of the runs.
"""
import argparse
import json
import math
import os
import shlex
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from generate_mailbox import MARKER_SUBJECT, PEOPLE, write_maildir  # noqa: E402

CLIENTS = ("engine", "reference", "vmime", "floor")
# The engine alone on a large mailbox of short text mails: a search that matches every message
# (every sender of the generator, one search each) against the whole-folder read.
EVERY_SENDER = ", ".join(f"'{person}@example.org'" for person in PEOPLE)
LARGE_CASES = {"whole folder": "SELECT * FROM Email",
               "search, all match": f"SELECT * FROM Email WHERE `from` IN ({EVERY_SENDER})"}
CASES = ("whole folder", "search", "UID = n")
TICKS = os.sysconf("SC_CLK_TCK")


def proc_cpu_seconds(pid, with_children=False):
    with open(f"/proc/{pid}/stat") as file:
        fields = file.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    if with_children:
        ticks += int(fields[13]) + int(fields[14])
    return ticks / TICKS


def descendants(pid):
    children, pending = [], [pid]
    while pending:
        parent = pending.pop()
        try:
            with open(f"/proc/{parent}/task/{parent}/children") as file:
                found = [int(child) for child in file.read().split()]
        except OSError:
            found = []
        children += found
        pending += found
    return children


def dovecot_cpu_seconds(master_pid):
    """Every Dovecot process's CPU, the ended ones included (the master reaps them)."""
    total = proc_cpu_seconds(master_pid, with_children=True)
    for pid in descendants(master_pid):
        try:
            total += proc_cpu_seconds(pid)
        except OSError:
            pass
    return total


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as file:
        for line in file:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    raise KeyError(key)


class Servers:
    def __init__(self, arguments):
        self.arguments = arguments
        with open(arguments.dovecot_pid_file) as file:
            self.dovecot_pid = int(file.read())
        with open(arguments.mariadb_pid_file) as file:
            self.mariadb_pid = int(file.read())


def client_command(arguments, program, mode, argument):
    target = [arguments.host, str(arguments.port), arguments.user, arguments.password,
              arguments.ca_file]
    if program == "reference":
        command = [sys.executable, os.path.join(HERE, "imaplib_reference.py")] + target
        command += [mode, argument]
    elif program == "floor":
        command = [sys.executable, os.path.join(HERE, "protocol_floor.py")] + target
        command += [mode, argument]
    else:
        command = [os.path.join(arguments.build_dir, "bench_straight_vmime")] + target
        command += [mode] + argument.split()
    return shlex.split(arguments.client_prefix) + command


def run_json(command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{command[0]} failed: {done.stderr.strip()}")
    return json.loads(done.stdout.strip().splitlines()[-1])


def measured(servers, command, engine):
    """One run: the client's own result plus the servers' CPU and mariadbd's peak memory."""
    if engine:
        with open(f"/proc/{servers.mariadb_pid}/clear_refs", "w") as file:
            file.write("5")
        resident_before = status_kib(servers.mariadb_pid, "VmRSS")
        mariadb_before = proc_cpu_seconds(servers.mariadb_pid)
    dovecot_before = dovecot_cpu_seconds(servers.dovecot_pid)
    result = run_json(command)
    result["dovecot_cpu_seconds"] = dovecot_cpu_seconds(servers.dovecot_pid) - dovecot_before
    if engine:
        result["mariadbd_cpu_seconds"] = proc_cpu_seconds(servers.mariadb_pid) - mariadb_before
        peak = status_kib(servers.mariadb_pid, "VmHWM")
        result["mariadbd_peak_growth_bytes"] = max(0, peak - resident_before) * 1024
    return result


def median_of(runs):
    summary = {}
    for key in runs[0]:
        summary[key] = statistics.median(run[key] for run in runs)
    summary["runs_seconds"] = [run["seconds"] for run in runs]
    return summary


def case_plan(case, count):
    """The SQL statement, the clients' mode and argument, and the positions the case returns."""
    if case == "whole folder":
        return "SELECT * FROM Email", ("all", ""), list(range(count))
    if case == "search":
        markers = [p for p in range(count) if p % 10 == 7]
        return (f"SELECT * FROM Email WHERE subject = '{MARKER_SUBJECT}'",
                ("search", MARKER_SUBJECT), markers)
    position = count // 2
    return f"SELECT * FROM Email WHERE UID = {position}", ("position", str(position)), [position]


def engine_command(arguments, sql):
    return shlex.split(arguments.client_prefix) + [
        os.path.join(arguments.build_dir, "bench_sql_scan"), arguments.mariadb_socket,
        arguments.database, sql]


def client_runs(arguments, servers, client, case, count):
    sql, (mode, argument), positions = case_plan(case, count)
    if client == "engine":
        command = engine_command(arguments, sql)
    elif client == "vmime" and mode != "all":
        # Straight vmime has no SEARCH of its own: it reads the positions the search answers.
        command = client_command(arguments, client, "positions", " ".join(map(str, positions)))
    else:
        command = client_command(arguments, client, mode, argument)
    return [measured(servers, command, client == "engine") for _ in range(arguments.runs)]


def load_mailbox(arguments, count, plain_only=False):
    started = time.perf_counter()
    messages = write_maildir(arguments.maildir, count, arguments.seed, arguments.mail_owner,
                             plain_only)
    subprocess.run(["doveadm", "-c", arguments.doveadm_config, "mailbox", "status", "-u",
                    arguments.user, "messages", "INBOX"], check=True, capture_output=True)
    return messages, time.perf_counter() - started


def measure_size(arguments, servers, count):
    messages, load_seconds = load_mailbox(arguments, count)
    # One untimed pass builds Dovecot's cache and fills the page cache for every client alike.
    run_json(client_command(arguments, "reference", "all", ""))
    cases = {}
    for case in CASES:
        _, _, positions = case_plan(case, count)
        returned = sum(messages[p]["size"] for p in positions)
        results = {client: median_of(client_runs(arguments, servers, client, case, count))
                   for client in CLIENTS}
        engine = results["engine"]["seconds"]
        cases[case] = {
            "messages_returned": len(positions),
            "bytes_returned": returned,
            "clients": results,
            "engine_per_message_ms": 1000 * engine / max(1, len(positions)),
            "engine_over_reference": engine / results["reference"]["seconds"],
            "engine_over_vmime": engine / results["vmime"]["seconds"],
            "engine_over_floor": engine / results["floor"]["seconds"],
            "memory_bound_bytes": 2 * returned + 32 * 1024 * 1024,
        }
    return {"messages": count, "mailbox_bytes": sum(m["size"] for m in messages),
            "load_seconds": load_seconds, "cases": cases}


def measure_large(arguments, servers, count):
    messages, load_seconds = load_mailbox(arguments, count, plain_only=True)
    run_json(engine_command(arguments, LARGE_CASES["whole folder"]))  # builds Dovecot's cache
    cases = {case: median_of([measured(servers, engine_command(arguments, sql), True)
                              for _ in range(arguments.runs)])
             for case, sql in LARGE_CASES.items()}
    return {"messages": count, "mailbox_bytes": sum(m["size"] for m in messages),
            "load_seconds": load_seconds, "cases": cases}


def print_large(report):
    large = report["large"]
    print(f"\nLarge mailbox, engine only (N = {large['messages']} short text mails, "
          f"{large['mailbox_bytes'] / 1e6:.1f} MB, {report['link']}), median of {report['runs']} runs\n")
    header = (f"{'case':<18} {'rows':>6} | {'engine s':>9} {'ms/msg':>7} | {'mysqld cpu':>10} "
              f"{'dove cpu':>8} {'peak MB':>8}")
    print(header)
    print("-" * len(header))
    for case, engine in large["cases"].items():
        print(f"{case:<18} {engine['rows']:>6.0f} | {engine['seconds']:>9.3f} "
              f"{1000 * engine['seconds'] / max(1, engine['rows']):>7.2f} | "
              f"{engine['mariadbd_cpu_seconds']:>10.2f} {engine['dovecot_cpu_seconds']:>8.2f} "
              f"{engine['mariadbd_peak_growth_bytes'] / 1e6:>8.1f}")


def slope(points):
    """Least-squares slope of log(time) over log(N)."""
    xs = [math.log(n) for n, _ in points]
    ys = [math.log(t) for _, t in points]
    mean_x, mean_y = statistics.mean(xs), statistics.mean(ys)
    return (sum((x - mean_x) * (y - mean_y) for x, y in zip(xs, ys)) /
            sum((x - mean_x) ** 2 for x in xs))


def growth_exponents(sizes):
    exponents = {}
    if len(sizes) < 2:
        return exponents
    for case in ("whole folder", "search"):
        exponents[case] = {client: slope([(s["messages"],
                                           s["cases"][case]["clients"][client]["seconds"])
                                          for s in sizes]) for client in CLIENTS}
    return exponents


def print_table(report):
    print(f"\nScan benchmark ({report['link']}), median of {report['runs']} runs\n")
    header = (f"{'N':>5} {'case':<13} {'rows':>5} {'MB':>7} | {'engine s':>9} {'ms/msg':>7} "
              f"{'ref s':>7} {'vmime s':>8} {'floor s':>8} | {'e/ref':>6} {'e/vm':>6} "
              f"{'e/floor':>7} | {'mysqld cpu':>10} {'dove cpu':>8} {'peak MB':>8} "
              f"{'bound MB':>8}")
    print(header)
    print("-" * len(header))
    for size in report["sizes"]:
        for case, row in size["cases"].items():
            clients = row["clients"]
            engine = clients["engine"]
            print(f"{size['messages']:>5} {case:<13} {row['messages_returned']:>5} "
                  f"{row['bytes_returned'] / 1e6:>7.1f} | {engine['seconds']:>9.3f} "
                  f"{row['engine_per_message_ms']:>7.2f} {clients['reference']['seconds']:>7.3f} "
                  f"{clients['vmime']['seconds']:>8.3f} {clients['floor']['seconds']:>8.3f} | "
                  f"{row['engine_over_reference']:>6.2f} {row['engine_over_vmime']:>6.2f} "
                  f"{row['engine_over_floor']:>7.2f} | {engine['mariadbd_cpu_seconds']:>10.2f} "
                  f"{engine['dovecot_cpu_seconds']:>8.2f} "
                  f"{engine['mariadbd_peak_growth_bytes'] / 1e6:>8.1f} "
                  f"{row['memory_bound_bytes'] / 1e6:>8.1f}")
    print("\nClient CPU seconds per message (whole folder):")
    for size in report["sizes"]:
        row = size["cases"]["whole folder"]
        per = {c: 1000 * row["clients"][c]["cpu_seconds"] / max(1, row["messages_returned"])
               for c in ("reference", "vmime", "floor")}
        per["engine (mariadbd)"] = (1000 * row["clients"]["engine"]["mariadbd_cpu_seconds"] /
                                    max(1, row["messages_returned"]))
        print(f"  N={size['messages']:>5}: " +
              ", ".join(f"{name} {ms:.2f} ms" for name, ms in per.items()))
    for case, exponents in report["growth_exponents"].items():
        print(f"Growth exponent (log-log slope of time over N), {case}: " +
              ", ".join(f"{client} {value:.3f}" for client, value in exponents.items()))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--sizes", default="100,1000,5000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seed", type=int, default=9)
    parser.add_argument("--link", default="loopback", help="a label of the link in the report")
    parser.add_argument("--host", default="localhost")
    parser.add_argument("--port", type=int, default=993)
    parser.add_argument("--user", default="bench")
    parser.add_argument("--password", default="bench-password")
    parser.add_argument("--ca-file", required=True)
    parser.add_argument("--maildir", required=True, help="the user's Maildir, replaced per size")
    parser.add_argument("--mail-owner", type=int, default=8)
    parser.add_argument("--doveadm-config", required=True)
    parser.add_argument("--dovecot-pid-file", required=True)
    parser.add_argument("--mariadb-pid-file", required=True)
    parser.add_argument("--mariadb-socket", required=True)
    parser.add_argument("--database", default="mail")
    parser.add_argument("--build-dir", required=True, help="where bench_* programs are")
    parser.add_argument("--client-prefix", default="",
                        help="command the clients run under, e.g. 'ip netns exec NAME'")
    parser.add_argument("--large", type=int, default=0,
                        help="messages of the large mailbox of short mails (0: none)")
    parser.add_argument("--json", required=True)
    arguments = parser.parse_args()

    servers = Servers(arguments)
    report = {"link": arguments.link, "runs": arguments.runs, "host": arguments.host,
              "sizes": []}
    for count in (int(n) for n in arguments.sizes.split(",")):
        print(f"N = {count} ...", file=sys.stderr, flush=True)
        report["sizes"].append(measure_size(arguments, servers, count))
    report["growth_exponents"] = growth_exponents(report["sizes"])
    if arguments.large:
        print(f"N = {arguments.large}, short mails only ...", file=sys.stderr, flush=True)
        report["large"] = measure_large(arguments, servers, arguments.large)
    with open(arguments.json, "w") as file:
        json.dump(report, file, indent=2)
    print_table(report)
    if arguments.large:
        print_large(report)
    print(f"\nJSON: {arguments.json}")


if __name__ == "__main__":
    main()
