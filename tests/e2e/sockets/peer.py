#!/usr/bin/env python3
"""The far end of a socket test, on the loopback interface only.

peer.py PORTFILE MODE [ARGUMENT]: a listening mode binds 127.0.0.1 on a
port of the system's choosing and writes that port to PORTFILE before
anything else; the client mode writes a free port there, on which the
program under test is to listen, and then connects to it. Every mode
gives up after TIME_LIMIT seconds. A mode that takes one connection
creates PORTFILE.accepted once it has it. The exit status is 0 when the
mode saw what it expected.

Modes:
  echo N    accept N connections one after the other, echoing everything
            on each until end of file
  burst N   accept one connection, send N bytes at once, wait for end of file
  bulk N    accept one connection, read N bytes of the repeated pattern
            0123456789, then send "hi" and wait for end of file
  hold      accept one connection and read until end of file
  reset     accept one connection and close it at once, unread
  listen    listen and never accept (the backlog takes the connections)
  client    connect to the free port (retrying while nothing listens),
            send "ping", read the echo back and close
"""
import socket
import sys
import time

TIME_LIMIT = 20


def write_port(path, port):
    with open(path + ".tmp", "w") as f:
        f.write("%d\n" % port)
    import os
    os.rename(path + ".tmp", path)


def listener(path):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", 0))
    s.listen(4)
    s.settimeout(TIME_LIMIT)
    write_port(path, s.getsockname()[1])
    return s


def accept_one(path):
    s = listener(path)
    c, _ = s.accept()
    c.settimeout(TIME_LIMIT)
    # Tells a test that waits for it that the connection is made.
    open(path + ".accepted", "w").close()
    return c


def read_to_end(c):
    while c.recv(65536):
        pass


def main():
    path, mode = sys.argv[1], sys.argv[2]
    argument = sys.argv[3] if len(sys.argv) > 3 else None
    if mode == "echo":
        s = listener(path)
        for _ in range(int(argument)):
            c, _ = s.accept()
            c.settimeout(TIME_LIMIT)
            while True:
                data = c.recv(65536)
                if not data:
                    break
                c.sendall(data)
            c.close()
        return 0
    if mode == "burst":
        c = accept_one(path)
        c.sendall(b"x" * int(argument))
        read_to_end(c)
        return 0
    if mode == "bulk":
        c = accept_one(path)
        n = int(argument)
        expected = (b"0123456789" * (n // 10 + 1))[:n]
        got = bytearray()
        while len(got) < n:
            data = c.recv(1 << 20)
            if not data:
                break
            got += data
        c.sendall(b"hi")
        read_to_end(c)
        return 0 if bytes(got) == expected else 1
    if mode == "hold":
        c = accept_one(path)
        read_to_end(c)
        return 0
    if mode == "reset":
        c = accept_one(path)
        c.close()
        time.sleep(TIME_LIMIT)
        return 0
    if mode == "listen":
        s = listener(path)
        time.sleep(TIME_LIMIT)
        s.close()
        return 0
    if mode == "client":
        probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
        write_port(path, port)
        deadline = time.time() + TIME_LIMIT
        while True:
            try:
                c = socket.create_connection(("127.0.0.1", port), timeout=TIME_LIMIT)
                break
            except ConnectionRefusedError:
                if time.time() > deadline:
                    return 1
                time.sleep(0.02)
        c.sendall(b"ping")
        got = b""
        while len(got) < 4:
            data = c.recv(16)
            if not data:
                break
            got += data
        c.close()
        return 0 if got == b"ping" else 1
    return 2


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (socket.timeout, OSError) as e:
        print("peer:", e, file=sys.stderr)
        sys.exit(1)
