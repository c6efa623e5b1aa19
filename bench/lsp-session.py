#!/usr/bin/env python3
"""Drives brackwise-lsp through a scripted session and writes what it sent
back, byte for byte, to standard output; its standard error passes through,
and the exit status is the server's.

    lsp-session.py SERVER ROOT PAGE...

The session: initialize with ROOT as the workspace, then each PAGE opened,
edited in the middle, saved and replaced whole, then a change of ROOT's
brackwise.toml, a message that is no JSON, an unknown method, a close, shutdown
and exit. The server checks and publishes once no message is waiting, so each
message is sent only after the answers it asks for have come: the same
session always gives the same bytes. Pages are read as UTF-8 with replacement.
"""
import json
import pathlib
import subprocess
import sys
import threading
import queue

WAIT_SECONDS = 60


def frame(message):
    body = json.dumps(message, ensure_ascii=False).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def request(ident, method, params):
    return frame({"jsonrpc": "2.0", "id": ident, "method": method, "params": params})


def notification(method, params):
    return frame({"jsonrpc": "2.0", "method": method, "params": params})


def utf16_position(text, index):
    """The LSP position (UTF-16 units) of the character at index."""
    line = text.count("\n", 0, index)
    start = text.rfind("\n", 0, index) + 1
    return {"line": line, "character": len(text[start:index].encode("utf-16-le")) // 2}


def is_answer(message):
    body = json.loads(message.split(b"\r\n\r\n", 1)[1])
    return "id" in body or body.get("method") == "textDocument/publishDiagnostics"


class Server:
    def __init__(self, program):
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE)
        self.messages = queue.Queue()
        threading.Thread(target=self.read_messages, daemon=True).start()

    def read_messages(self):
        out = self.process.stdout
        while True:
            header = b""
            while not header.endswith(b"\r\n\r\n"):
                byte = out.read(1)
                if not byte:
                    self.messages.put(None)
                    return
                header += byte
            length = 0
            for line in header.split(b"\r\n"):
                if line.lower().startswith(b"content-length:"):
                    length = int(line.split(b":")[1])
            self.messages.put(header + out.read(length))

    def send(self, data, answers):
        """Sends data and passes on what the server sends until the answers
        it asks for have come: diagnostics, replies and requests count, the
        messages to show or log come along uncounted."""
        self.process.stdin.write(data)
        self.process.stdin.flush()
        while answers > 0:
            try:
                message = self.messages.get(timeout=WAIT_SECONDS)
            except queue.Empty:
                sys.exit("lsp-session: no answer from the server within %d s" % WAIT_SECONDS)
            if message is None:
                sys.exit("lsp-session: the server ended before it answered")
            sys.stdout.buffer.write(message)
            if is_answer(message):
                answers -= 1

    def finish(self):
        self.process.stdin.close()
        status = self.process.wait(timeout=WAIT_SECONDS)
        while True:
            message = self.messages.get(timeout=WAIT_SECONDS)
            if message is None:
                return status
            sys.stdout.buffer.write(message)


def edit_page(server, path, version):
    uri = path.resolve().as_uri()
    text = path.read_bytes().decode("utf-8", errors="replace")
    server.send(notification("textDocument/didOpen", {"textDocument": {
        "uri": uri, "languageId": "html", "version": version, "text": text}}), 1)
    spot = utf16_position(text, len(text) // 2)
    server.send(notification("textDocument/didChange", {
        "textDocument": {"uri": uri, "version": version + 1},
        "contentChanges": [{"range": {"start": spot, "end": spot}, "text": "<div><b></i>"}]}), 1)
    server.send(notification("textDocument/didSave", {"textDocument": {"uri": uri}}), 0)
    server.send(notification("textDocument/didChange", {
        "textDocument": {"uri": uri, "version": version + 2},
        "contentChanges": [{"text": text + "\n<p>\u00e9\U0001F600<span>"}]}), 1)


def main():
    program, root = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    pages = [pathlib.Path(p) for p in sys.argv[3:]]
    server = Server(program)
    server.send(request(1, "initialize", {
        "processId": None, "rootUri": root.as_uri(),
        "workspaceFolders": [{"uri": root.as_uri(), "name": root.name}],
        "capabilities": {"workspace": {"didChangeWatchedFiles": {"dynamicRegistration": True}}}}),
        1)
    server.send(notification("initialized", {}), 1)  # the request to watch the project's files
    for number, page in enumerate(pages):
        edit_page(server, page, 10 * number + 1)
    server.send(notification("workspace/didChangeWatchedFiles", {"changes": [
        {"uri": (root / "brackwise.toml").as_uri(), "type": 2}]}), len(set(pages)))
    server.send(b"Content-Length: 9\r\n\r\n{not json", 1)
    server.send(request(2, "no/such/method", {}), 1)
    if pages:
        uri = pages[0].resolve().as_uri()
        server.send(notification("textDocument/didClose", {"textDocument": {"uri": uri}}), 1)
    server.send(request(3, "shutdown", None), 1)
    server.send(notification("exit", None), 0)
    sys.exit(server.finish())


if __name__ == "__main__":
    main()
