#!/usr/bin/env python3
"""The HTTP server the network tests talk to, on loopback only.

    tools/http-test-server.py DIR    serves on 127.0.0.1 and writes DIR/port (its port) and
                                     DIR/unused-port (a port that nobody listens on)

Paths:
    /text            three lines with LF line ends
    /empty           an empty body
    /error           status 404 with a body
    /bom             a UTF-8 byte-order mark before the text
    /form            (POST) the content type, the raw body and each decoded name=value pair
    /redirect        302 to /text
    /large?size=N    N bytes of a fixed pattern; /large-md5?size=N gives their MD5
    /drop?size=N     announces N bytes, sends half and closes the connection
    /random?seed=S   up to 64 bytes of seeded random content, often behind a byte-order mark

Misbehaving the way real servers do (every wait ends by itself, at the latest after 120 s):
    /silent          accepts the request and never answers
    /stall?size=N    announces N bytes, sends 3 and then nothing
    /loop?n=K        302 to /loop?n=K+1, for ever; /loop-count gives how many /loop requests came
    /headers         the request's header lines, one per line
    /chunked         a whole chunked body, "chunk one, chunk two"
    /endless         a body without a length that never ends (until the client goes)
    /extra           announces 5 bytes, sends "helloEXTRA-BYTES" and closes the connection
    /cookie          sets a lasting cookie with Expires, and a session cookie
"""
import hashlib
import http.server
import os
import random
import socket
import sys
import threading
import time
import urllib.parse

LONGEST_WAIT = 120
loop_requests = 0
loop_lock = threading.Lock()


def pattern(size):
    """N bytes that are the same every time and not all alike."""
    block = bytes((i * 7919 + (i >> 8)) & 0xFF for i in range(1 << 16))
    whole, rest = divmod(size, len(block))
    for _ in range(whole):
        yield block
    if rest:
        yield block[:rest]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def answer(self, status, body, content_type="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def size(self, query):
        return int(urllib.parse.parse_qs(query).get("size", ["0"])[0])

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/text":
            self.answer(200, b"first line\nsecond line\nlast line")
        elif url.path == "/empty":
            self.answer(200, b"")
        elif url.path == "/error":
            self.answer(404, b"not here\n")
        elif url.path == "/bom":
            self.answer(200, b"\xef\xbb\xbf" + "r\u00e4ksm\u00f6rg\u00e5s\n\u65e5\u672c".encode("utf-8"))
        elif url.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", "/text")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif url.path == "/large":
            size = self.size(url.query)
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            for block in pattern(size):
                self.wfile.write(block)
        elif url.path == "/large-md5":
            digest = hashlib.md5()
            for block in pattern(self.size(url.query)):
                digest.update(block)
            self.answer(200, digest.hexdigest().encode())
        elif url.path == "/drop":
            size = self.size(url.query)
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            sent = 0
            for block in pattern(size // 2):
                self.wfile.write(block)
                sent += len(block)
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True
        elif url.path == "/silent":
            time.sleep(LONGEST_WAIT)
            self.close_connection = True
        elif url.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", str(self.size(url.query)))
            self.end_headers()
            self.wfile.write(b"abc")
            self.wfile.flush()
            time.sleep(LONGEST_WAIT)
            self.close_connection = True
        elif url.path == "/loop":
            global loop_requests
            with loop_lock:
                loop_requests += 1
            step = int(urllib.parse.parse_qs(url.query).get("n", ["0"])[0])
            self.send_response(302)
            self.send_header("Location", f"/loop?n={step + 1}")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif url.path == "/loop-count":
            with loop_lock:
                self.answer(200, str(loop_requests).encode())
        elif url.path == "/headers":
            self.answer(200, str(self.headers).encode("latin-1"))
        elif url.path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for part in (b"chunk one, ", b"chunk two"):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
            self.wfile.write(b"0\r\n\r\n")
        elif url.path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Connection", "close")
            self.end_headers()
            block = b"x" * (1 << 16)
            deadline = time.monotonic() + LONGEST_WAIT
            try:
                while time.monotonic() < deadline:
                    self.wfile.write(block)
            except OSError:
                pass
            self.close_connection = True
        elif url.path == "/extra":
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", "5")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"helloEXTRA-BYTES")
            self.wfile.flush()
            self.close_connection = True
        elif url.path == "/cookie":
            self.send_response(200)
            self.send_header("Set-Cookie", "lasting=kept; Expires=Wed, 01 Jan 2031 00:00:00 GMT; Path=/")
            self.send_header("Set-Cookie", "session=yes; Path=/")
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", "6")
            self.end_headers()
            self.wfile.write(b"cookie")
        elif url.path == "/random":
            seed = int(urllib.parse.parse_qs(url.query).get("seed", ["0"])[0])
            rng = random.Random(seed)
            marks = [b"", b"\xef\xbb\xbf", b"\xff\xfe", b"\xfe\xff", b"\xef\xbb"]
            pool = b"ab\r\n\x00\xc3\xa5\xff\xfe\xef\xbb\xbf\x80 "
            body = rng.choice(marks) + bytes(rng.choice(pool) for _ in range(rng.randrange(64)))
            self.answer(200, body, "application/octet-stream")
        else:
            self.answer(404, b"no such path\n")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        path = urllib.parse.urlsplit(self.path).path
        if path in ("/silent", "/headers", "/endless", "/loop", "/extra", "/cookie"):
            self.do_GET()
            return
        if path != "/form":
            self.answer(404, b"no such path\n")
            return
        lines = ["content-type=" + self.headers.get("Content-Type", ""), "raw=" + raw.decode("ascii", "replace")]
        for name, value in urllib.parse.parse_qsl(raw.decode("ascii"), keep_blank_values=True):
            lines.append(name + "=" + value)
        self.answer(200, "\n".join(lines).encode("utf-8"), "text/plain; charset=utf-8")


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    # A port that was free a moment ago and that nobody listens on.
    spare = socket.socket()
    spare.bind(("127.0.0.1", 0))
    unused = spare.getsockname()[1]
    spare.close()
    with open(os.path.join(folder, "unused-port"), "w") as file:
        file.write(str(unused))
    with open(os.path.join(folder, "port.tmp"), "w") as file:
        file.write(str(server.server_address[1]))
    os.replace(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
