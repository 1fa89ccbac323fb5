#!/usr/bin/env python3
"""Connects to a stand-in server on 127.0.0.1, asks for the library (1080) and prints how long
it took until the first bytes of the record arrived and until the whole record had, and its size;
--save FILE writes the library text as the client gets it, in UTF-8 (the server adds to its
file: the durations and the keys of the tracks).
    fetch-library.py PORT [TIMES] [--save FILE]"""
import socket
import struct
import sys
import time

LIBRARY = 1080


def archived(text: str) -> bytes:
    data = text.encode("utf-16-le")
    units = len(data) // 2
    assert units < 0xFF
    return b"\xff\xfe\xff" + bytes([units]) + data


def record(code: int) -> bytes:
    return struct.pack("<HIii", 0, code, 0, 0) + archived("") + archived("")


class Reader:
    def __init__(self, sock):
        self.sock, self.buf, self.pos = sock, bytearray(), 0
        self.keep = False  # the record's first text is kept, not skipped
        self.kept = b""

    def need(self, n):
        while len(self.buf) - self.pos < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise EOFError("server closed")
            self.buf += chunk

    def take(self, n):
        self.need(n)
        out = self.buf[self.pos:self.pos + n]
        self.pos += n
        return out

    def skip(self, n):
        have = len(self.buf) - self.pos
        if have >= n:
            self.pos += n
            return
        # The rest of a large text is read into one scratch buffer and dropped.
        n -= have
        self.buf, self.pos = bytearray(), 0
        scratch = memoryview(bytearray(1 << 20))
        while n > 0:
            got = self.sock.recv_into(scratch, min(n, len(scratch)))
            if not got:
                raise EOFError("server closed")
            n -= got

    def string(self):
        head = self.take(1)
        unicode = False
        if head[0] == 0xFF:
            nxt = self.take(2)
            if nxt == b"\xfe\xff":
                unicode = True
                head = self.take(1)
            else:
                self.pos -= 2
        n = head[0]
        if n == 0xFF:
            n = struct.unpack("<H", self.take(2))[0]
            if n == 0xFFFF:
                n = struct.unpack("<I", self.take(4))[0]
        if self.keep:
            raw = bytes(self.take(2 * n if unicode else n))
            self.kept = raw.decode("utf-16-le" if unicode else "cp1252", errors="replace").encode("utf-8")
        else:
            self.skip(2 * n if unicode else n)
        return n

    def record(self, on_head=None):
        _, code, _, _ = struct.unpack("<HIii", self.take(14))
        if on_head:
            on_head(code)
        units = self.string()
        keep, self.keep = self.keep, False
        self.string()
        self.keep = keep
        return code, units


def main():
    args = sys.argv[1:]
    save = None
    if "--save" in args:
        at = args.index("--save")
        save = args[at + 1]
        del args[at:at + 2]
    port = int(args[0])
    times = int(args[1]) if len(args) > 1 else 1
    for _ in range(times):
        with socket.create_connection(("127.0.0.1", port)) as s:
            r = Reader(s)
            start = time.monotonic()
            first = [None]

            def on_head(code):
                r.keep = save is not None and code == LIBRARY
                if code == LIBRARY:
                    first[0] = time.monotonic()

            s.sendall(record(LIBRARY))
            while True:
                code, units = r.record(on_head)
                if code == LIBRARY:
                    break
            end = time.monotonic()
            if save is not None:
                with open(save, "wb") as f:
                    f.write(r.kept)
            print(f"library record: {units} UTF-16 units, first bytes after {(first[0] - start) * 1000:.0f} ms, "
                  f"all in {(end - start) * 1000:.0f} ms")


if __name__ == "__main__":
    main()
