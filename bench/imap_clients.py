"""What the Python clients of the benchmark share: TLS connections to the server and the
one-line JSON result every client prints."""
import json
import resource
import ssl
import time


def tls_context(ca_file):
    context = ssl.create_default_context(cafile=ca_file)
    return context


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


class Stopwatch:
    """Wall and CPU time from construction to report()."""

    def __init__(self):
        self.started = time.perf_counter()
        self.cpu_started = cpu_seconds()

    def report(self, messages, message_bytes):
        print(json.dumps({"seconds": time.perf_counter() - self.started,
                          "cpu_seconds": cpu_seconds() - self.cpu_started,
                          "messages": messages, "bytes": message_bytes}))


def add_client_arguments(parser):
    parser.add_argument("host")
    parser.add_argument("port", type=int)
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("ca_file")
    parser.add_argument("mode", choices=("all", "search", "position"))
    parser.add_argument("argument", nargs="?", default="",
                        help="the subject searched for, or the zero-based position")
