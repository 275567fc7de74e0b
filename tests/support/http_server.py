#!/usr/bin/env python3
"""Local HTTP server for the download tests: serves a folder and a set of
hostile answers. Binds 127.0.0.1 only, on a free port, and prints
"port N" on its first line so the test that started it knows where it is.

Routes besides the files of --root:
  /status/<code>       an empty answer with that status
  /short               announces 1000 bytes, sends 100, closes
  /huge                8 MiB with a Content-Length
  /huge-unannounced    8 MiB without one (ends when the connection closes)
  /slow                one byte a second, for at most 120 s
  /loop                redirects to itself
  /hops/<n>/<path>     n redirects, then <path>
  /to-file             redirects to a file:// address
  /giant.png           a PNG header claiming 60000x60000
  /not-image.png       text under an image name

With --tls it speaks https with a fresh self-signed certificate, which a
client that verifies certificates must refuse. With --tls-ca FILE it makes
a fresh test certificate authority, writes its certificate to FILE, and
speaks https with a certificate for 127.0.0.1 that this authority signed:
a client that trusts FILE accepts it.
"""
import argparse
import os
import shutil
import ssl
import subprocess
import tempfile
import struct
import sys
import time
import zlib
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

BIG = 8 << 20


def giant_png():
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", 60000, 60000, 8, 6, 0, 0, 0)
    # One compressed row of zeros: enough to look real, far too little to be.
    idat = zlib.compress(b"\0" * 64)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


class Handler(SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, content_type="application/octet-stream", status=200):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def stream(self, total, announce=None):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if announce is not None:
            self.send_header("Content-Length", str(announce))
        self.send_header("Connection", "close")
        self.end_headers()
        block = b"x" * 65536
        sent = 0
        while sent < total:
            n = min(len(block), total - sent)
            self.wfile.write(block[:n])
            sent += n
        self.close_connection = True

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        try:
            if path.startswith("/status/"):
                self.send_body(b"", status=int(path[len("/status/"):]))
            elif path == "/short":
                self.send_response(200)
                self.send_header("Content-Length", "1000")
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(b"<MoreGames>" + b" " * 89)
                self.close_connection = True
            elif path == "/huge":
                self.stream(BIG, announce=BIG)
            elif path == "/huge-unannounced":
                self.stream(BIG)
            elif path == "/slow":
                self.send_response(200)
                self.send_header("Content-Length", "120")
                self.end_headers()
                for _ in range(120):
                    self.wfile.write(b"<")
                    self.wfile.flush()
                    time.sleep(1)
            elif path == "/loop":
                self.redirect("/loop")
            elif path.startswith("/hops/"):
                rest = path[len("/hops/"):]
                count, _, target = rest.partition("/")
                n = int(count)
                self.redirect("/hops/%d/%s" % (n - 1, target) if n > 1 else "/" + target)
            elif path == "/to-file":
                self.redirect("file:///etc/hostname")
            elif path == "/giant.png":
                self.send_body(giant_png(), "image/png")
            elif path == "/not-image.png":
                self.send_body(b"<html>this is not an image</html>", "image/png")
            else:
                super().do_GET()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            # The client gave up (a cap, a cancel, the test ended): fine.
            self.close_connection = True


class Server(ThreadingHTTPServer):
    request_queue_size = 128
    daemon_threads = True
    allow_reuse_address = True


def openssl(*args):
    subprocess.run(["openssl", *args], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_signed_certificate(folder, key, cert, ca_out):
    ca_key = os.path.join(folder, "ca.key")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
            "-subj", "/CN=Ember Patrol test CA", "-keyout", ca_key, "-out", ca_out,
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    request = os.path.join(folder, "server.csr")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
            "-keyout", key, "-out", request)
    extensions = os.path.join(folder, "server.ext")
    with open(extensions, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", request, "-CA", ca_out, "-CAkey", ca_key, "-set_serial", "1",
            "-days", "1", "-extfile", extensions, "-out", cert)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--parent-pid", type=int, default=0)
    parser.add_argument("--tls", action="store_true")
    parser.add_argument("--tls-ca")
    args = parser.parse_args()
    os.chdir(args.root)
    server = Server(("127.0.0.1", 0), Handler)
    if args.tls or args.tls_ca:
        folder = tempfile.mkdtemp(prefix="ember_tls_")
        key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
        if args.tls_ca:
            make_signed_certificate(folder, key, cert, args.tls_ca)
        else:
            openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", cert)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        shutil.rmtree(folder)  # the keys live on in the context only
        server.socket = context.wrap_socket(server.socket, server_side=True)
    sys.stdout.write("port %d\n" % server.server_address[1])
    sys.stdout.flush()
    server.timeout = 1
    # Ends with its test even if the test dies without stopping it.
    while args.parent_pid == 0 or os.getppid() == args.parent_pid:
        server.handle_request()


if __name__ == "__main__":
    main()
