#!/usr/bin/env python3
"""The protocol's floor: one connection, one SEARCH when the case searches, and one pipelined
FETCH of the whole set (BODY.PEEK[]), read straight off the TLS socket. Prints one JSON line.
"""
import argparse
import re
import socket

from imap_clients import Stopwatch, add_client_arguments, tls_context

LITERAL = re.compile(rb"\{(\d+)\}\r\n$")


class Session:
    """A raw IMAP session that reads whole responses, literals included."""

    def __init__(self, arguments):
        raw = socket.create_connection((arguments.host, arguments.port))
        raw.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.socket = tls_context(arguments.ca_file).wrap_socket(raw,
                                                                  server_hostname=arguments.host)
        self.file = self.socket.makefile("rb", buffering=1 << 20)
        self.tag = 0
        self.file.readline()

    def command(self, text):
        """Sends one command; returns its untagged lines and the bytes of its literals."""
        self.tag += 1
        tag = b"b%d" % self.tag
        self.socket.sendall(tag + b" " + text.encode() + b"\r\n")
        lines, literal_bytes = [], 0
        while True:
            line = self.file.readline()
            if not line:
                raise ConnectionError("the server closed the connection")
            first = line
            literal = LITERAL.search(line)
            while literal:
                size = int(literal.group(1))
                literal_bytes += len(self.file.read(size))
                line = self.file.readline()
                literal = LITERAL.search(line)
            if line.startswith(tag + b" "):
                if not line.startswith(tag + b" OK"):
                    raise RuntimeError(line.decode(errors="replace").strip())
                return lines, literal_bytes
            lines.append(first)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    add_client_arguments(parser)
    arguments = parser.parse_args()
    stopwatch = Stopwatch()
    session = Session(arguments)
    session.command(f'LOGIN "{arguments.user}" "{arguments.password}"')
    lines, _ = session.command("SELECT INBOX")
    count = next(int(line.split()[1]) for line in lines if line.endswith(b" EXISTS\r\n"))
    if arguments.mode == "all":
        numbers = [f"1:{count}"] if count else []
    elif arguments.mode == "position":
        position = int(arguments.argument)
        numbers = [str(position + 1)] if position < count else []
    else:
        lines, _ = session.command(f'SEARCH SUBJECT "{arguments.argument}"')
        numbers = [number.decode() for line in lines if line.startswith(b"* SEARCH")
                   for number in line.split()[2:]]
    message_bytes, messages = 0, 0
    if numbers:
        lines, message_bytes = session.command(f"FETCH {','.join(numbers)} (BODY.PEEK[])")
        messages = sum(1 for line in lines if b" FETCH " in line)
    session.command("LOGOUT")
    stopwatch.report(messages, message_bytes)


if __name__ == "__main__":
    main()
