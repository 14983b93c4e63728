#!/usr/bin/env python3
"""The reference client: the IMAP commands the engine issues, from Python's imaplib.

For a search, one connection selects INBOX and searches, as the engine's search does. Then a
listing connection lists the folders and stays open while a second connection selects INBOX
and, per message, fetches the header and then the whole message by UID. Prints one JSON line.
"""
import argparse
import imaplib
import re

from imap_clients import Stopwatch, add_client_arguments, tls_context

HEADER_ITEMS = "(RFC822.SIZE FLAGS UID MODSEQ RFC822.HEADER)"
UID_PATTERN = re.compile(rb"UID (\d+)")


def connect(arguments):
    connection = imaplib.IMAP4_SSL(arguments.host, arguments.port,
                                   ssl_context=tls_context(arguments.ca_file))
    connection.login(arguments.user, arguments.password)
    return connection


def searched_positions(arguments):
    connection = connect(arguments)
    connection.select("INBOX")
    _, answer = connection.search(None, "SUBJECT", '"' + arguments.argument + '"')
    connection.logout()
    return [int(number) - 1 for number in answer[0].split()]


def fetch_message(connection, number):
    _, header = connection.fetch(str(number), HEADER_ITEMS)
    uid = UID_PATTERN.search(header[0][0]).group(1).decode()
    _, body = connection.uid("FETCH", uid, "BODY[]")
    return len(body[0][1])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    add_client_arguments(parser)
    arguments = parser.parse_args()
    stopwatch = Stopwatch()
    positions = searched_positions(arguments) if arguments.mode == "search" else None
    listing = connect(arguments)
    listing.list('""', '""')
    listing.list('""', "*")
    reader = connect(arguments)
    _, count = reader.select("INBOX")
    if arguments.mode == "all":
        positions = range(int(count[0]) - 1, -1, -1)
    elif arguments.mode == "position":
        position = int(arguments.argument)
        positions = [position] if position < int(count[0]) else []
    total = 0
    for position in positions:
        total += fetch_message(reader, position + 1)
    reader.close()
    reader.logout()
    listing.logout()
    stopwatch.report(len(positions), total)


if __name__ == "__main__":
    main()
