#!/usr/bin/env python3
"""Writes a deterministic mailbox of N messages into a Maildir and a manifest of it.

The mix (unless --plain-only asks for short text mails only): mostly short plain-text mails of a few KB, some HTML mails with a plain
alternative, about one in ten with an attachment of 50 to 500 KB, and every tenth message
(positions 7, 17, 27, ...) carrying the marker subject. Files go straight into cur/ with
names ordered by their time stamps, so the server numbers them in generation order.
"""
import argparse
import base64
import json
import os
import random
import shutil
from datetime import datetime, timedelta, timezone

MARKER_SUBJECT = "Quarterly figures bench-marker"
WORDS = ("account budget meeting report figures draft review travel invoice schedule "
         "project server update team customer release notes minutes agenda offer order "
         "delivery week month plan result question answer thanks regards office").split()
PEOPLE = ["alice", "bob", "carol", "dave", "erin", "frank", "grace", "heidi", "ivan", "judy"]
BASE_DATE = datetime(2020, 1, 1, 8, 0, tzinfo=timezone.utc)


def is_marker(position):
    return position % 10 == 7


def sentence(rng):
    words = [rng.choice(WORDS) for _ in range(rng.randint(6, 14))]
    return " ".join(words).capitalize() + "."


def paragraph_text(rng, size):
    lines, length = [], 0
    while length < size:
        line = sentence(rng)
        lines.append(line)
        length += len(line) + 2
    return "\r\n".join(lines) + "\r\n"


def address(rng):
    return f"{rng.choice(PEOPLE)}@example.org"


def subject_of(rng, position):
    if is_marker(position):
        return MARKER_SUBJECT
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(2, 6))).capitalize()


def header(rng, position, content_type):
    date = BASE_DATE + timedelta(minutes=37 * position)
    recipients = ", ".join(address(rng) for _ in range(rng.randint(1, 3)))
    lines = [
        f"From: {rng.choice(PEOPLE).capitalize()} <{address(rng)}>",
        f"To: {recipients}",
    ]
    if rng.random() < 0.3:
        lines.append(f"Cc: {address(rng)}")
    lines += [
        f"Subject: {subject_of(rng, position)}",
        "Date: " + date.strftime("%a, %d %b %Y %H:%M:%S +0000"),
        f"Message-ID: <bench.{position}@example.org>",
        "MIME-Version: 1.0",
        content_type,
    ]
    return "\r\n".join(lines) + "\r\n\r\n"


def plain_message(rng, position):
    body = paragraph_text(rng, rng.randint(1000, 5000))
    return header(rng, position, "Content-Type: text/plain; charset=utf-8") + body


def html_message(rng, position):
    text = paragraph_text(rng, rng.randint(1500, 6000))
    html = "<html><body>" + "".join(f"<p>{line}</p>\r\n" for line in text.split("\r\n") if line)
    html += "</body></html>\r\n"
    boundary = f"alt-{position}"
    return (header(rng, position, f'Content-Type: multipart/alternative; boundary="{boundary}"')
            + f"--{boundary}\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n{text}"
            + f"--{boundary}\r\nContent-Type: text/html; charset=utf-8\r\n\r\n{html}"
            + f"--{boundary}--\r\n")


def attachment_message(rng, position):
    text = paragraph_text(rng, rng.randint(500, 2000))
    data = base64.encodebytes(rng.randbytes(rng.randint(50_000, 500_000))).decode()
    data = data.replace("\n", "\r\n")
    boundary = f"mixed-{position}"
    return (header(rng, position, f'Content-Type: multipart/mixed; boundary="{boundary}"')
            + f"--{boundary}\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n{text}"
            + f"--{boundary}\r\nContent-Type: application/octet-stream\r\n"
            + f'Content-Disposition: attachment; filename="data-{position}.bin"\r\n'
            + f"Content-Transfer-Encoding: base64\r\n\r\n{data}"
            + f"--{boundary}--\r\n")


def message_at(rng, position, plain_only=False):
    if plain_only:
        return "plain", plain_message(rng, position)
    kind = rng.random()
    if kind < 0.1:
        return "attachment", attachment_message(rng, position)
    if kind < 0.3:
        return "html", html_message(rng, position)
    return "plain", plain_message(rng, position)


def write_maildir(maildir, count, seed, owner, plain_only=False):
    shutil.rmtree(maildir, ignore_errors=True)
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(maildir, sub))
    rng = random.Random(seed)
    messages = []
    start = 1_600_000_000
    for position in range(count):
        kind, text = message_at(rng, position, plain_only)
        raw = text.encode()
        name = f"{start + position}.M{position}P1.bench,S={len(raw)}:2,"
        path = os.path.join(maildir, "cur", name)
        with open(path, "wb") as file:
            file.write(raw)
        os.chmod(path, 0o600)
        messages.append({"position": position, "kind": kind, "size": len(raw),
                         "marker": is_marker(position)})
    for directory, _, files in os.walk(maildir):
        os.chown(directory, owner, owner)
        for name in files:
            os.chown(os.path.join(directory, name), owner, owner)
    return messages


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("maildir")
    parser.add_argument("count", type=int)
    parser.add_argument("manifest")
    parser.add_argument("--seed", type=int, default=9)
    parser.add_argument("--owner", type=int, default=8, help="uid and gid of the mail files")
    parser.add_argument("--plain-only", action="store_true", help="short text mails only")
    arguments = parser.parse_args()
    messages = write_maildir(arguments.maildir, arguments.count, arguments.seed, arguments.owner,
                             arguments.plain_only)
    with open(arguments.manifest, "w") as file:
        json.dump({"count": arguments.count, "seed": arguments.seed,
                   "marker_subject": MARKER_SUBJECT, "messages": messages}, file)


if __name__ == "__main__":
    main()
