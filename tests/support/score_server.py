#!/usr/bin/env python3
"""Loopback score and layout-sharing server for the network tests: both protocols and faults on demand.

Listens on 127.0.0.1 with free ports (plain HTTP, and HTTPS with a certificate
made at start when --tls is given), prints "PORTS <http> <https> <cert>" on
its first line, and exits after --lifetime seconds or when its parent goes.

Paths:
  /go/hiscore                 the score protocol (tables, get, submit, medals)
  /slow/<ms>/go/hiscore       the protocol, answered after a delay
  /trickle/<ms>/<n>           n body bytes, one every ms milliseconds (slow but live)
  /stall                      headers and part of the body, then nothing
  /silent                     reads the request and never answers
  /500                        status 500 with an HTML body
  /garbage                    status 200 with a binary body
  /rawgarbage                 no HTTP at all, then the connection closes
  /truncated                  a body shorter than its stated length
  /reset                      the connection is reset without an answer
  /zxml                       a "ZXML" magic followed by garbage
  /empty                      status 200 with an empty body
  /accept                     a score reply with no error and nothing else
  /redirect                   a redirect to a file: address
  /big/<n>                    n bytes of a repeating pattern
  /echo                       method, path and query, body and user agent, one per line
  /message/<text>             a score reply carrying a message for the user
  /inspect?game=<g>           the deciphered documents submitted for a game

The layout-sharing service, under /ugc (POST forms "game=<g>&c=<document
enciphered and in Base64>"; every request is recorded before it is answered):
  /ugc                        the service: headers, get, rate (and abuse reports), upload
  /ugc/reply/<fixture>        answers with a fixed reply (UGC_FIXTURES)
  /ugc/slow/<ms>              the service, answered after a delay
  /ugc/<fault>[/<n>]          one of the faults above: 500, garbage, truncated, reset, big/<n>
  /ugc/inspect?game=<g>       the deciphered documents of a game's requests, or what was wrong with them
"""

import argparse
import base64
import html
import os
import re
import shutil
import signal
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
from cryptography.hazmat.primitives.ciphers import Cipher, modes

USERS = {"alice": "wonderland", "bob": "builder"}
TABLES = [("daily", "Today"), ("all", "All Time")]
SEEDED = [("Xavier", 9000, "0" * 31 + "1"), ("Yolanda", 8000, "0" * 31 + "2"), ("alice", 7000, "0" * 31 + "3")]
BAD_LOGIN = "hiscore.error.invalidUsernameOrPassword"

LOCK = threading.Lock()
SCORES = {}  # (game, type, table) -> list of row dicts
SUBMITTED = {}  # game -> list of deciphered documents
KEY = b""


def key_bytes(text):
    """The cipher key as the client prepares it: 12 characters, the last three 'A', Base64-decoded."""
    chars = (text + "A" * 12)[:12]
    chars = chars[:9] + "AAA"
    return base64.b64decode(chars)


def decipher(value):
    data = base64.b64decode(value)
    if not data or len(data) % 8:
        raise ValueError("not whole blocks")
    plain = Cipher(Blowfish(KEY), modes.ECB()).decryptor().update(data)
    pad = plain[-1]
    if pad < 1 or pad > 8:
        raise ValueError("bad padding")
    return plain[:-pad].decode("latin-1")


def attributes(tag_text):
    return {m.group(1): html.unescape(m.group(2)) for m in re.finditer(r'([\w:]+)\s*=\s*"([^"]*)"', tag_text)}


def element(document, name):
    """The attributes and raw content of the first element of this name."""
    m = re.search(r"<%s\b(.*?)>(.*)</%s>" % (name, name), document, re.S)
    if not m:
        return None, None
    return attributes(m.group(1)), m.group(2).strip()


def q(text):
    return html.escape(str(text), quote=True)


def reply(body):
    return "<?xml version=\"1.0\"?>\n<hiscore>%s</hiscore>\n" % body


def protocol_error(text):
    return reply("<protocolError>%s</protocolError>" % q(text))


def rows_for(game, kind, table):
    key = (game, kind, table)
    if key not in SCORES:
        SCORES[key] = []
        if game.startswith("seeded"):
            for name, score, guid in SEEDED:
                SCORES[key].append({"name": name, "score": score, "guid": guid, "data": "", "serverData": "",
                                    "ver": "1.0", "anonymous": False})
    return SCORES[key]


def ranked(rows):
    rows.sort(key=lambda r: -r["score"])
    out = []
    for i, row in enumerate(rows):
        rank = out[-1][0] if i and rows[i - 1]["score"] == row["score"] else i + 1
        out.append((rank, row))
    return out


def login_ok(attrs):
    password = attrs.get("password")
    if password is None:
        return True
    return USERS.get(attrs.get("name", "")) == password


def handle_protocol(args):
    for name in ("lang", "ver", "action"):
        if name not in args:
            return protocol_error("Missing required parameter: %s" % name)
    if args["ver"] != "1.0":
        return protocol_error("Unsupported version")
    action = args["action"]
    game = args.get("game", "")
    if not game:
        return protocol_error("Missing required parameter: game")
    if action == "tables":
        return reply("<tables>%s</tables>" % "".join(
            '<table table="%s" name="%s"/>' % (q(t), q(n if args["lang"] == "en" else "%s (%s)" % (n, args["lang"])))
            for t, n in TABLES))
    if action == "get":
        if not args.get("type"):
            return protocol_error("Missing required parameter: type")
        user = args.get("username", "")
        limit = int(args.get("numScores", "10"))
        with LOCK:
            listed = ranked(rows_for(game, args["type"], args.get("table", "all")))[:limit]
        parts = []
        for rank, row in listed:
            account = ' account="true"' if user and row["name"] == user else ""
            parts.append('<score rank="%d" score="%d" name="%s" data="%s" serverData="%s" ver="%s" guid="%s" '
                         'anonymous="%s"%s/>' % (rank, row["score"], q(row["name"]), q(row["data"]),
                                                q(row["serverData"]), q(row["ver"]), q(row["guid"]),
                                                "true" if row["anonymous"] else "false", account))
        return reply("<scores>%s</scores>" % "".join(parts))
    if action == "submit":
        try:
            document = decipher(args.get("score", ""))
        except Exception:
            return protocol_error("Submission did not decipher")
        attrs, content = element(document, "score")
        if attrs is None:
            return protocol_error("Submission is not a score")
        if not login_ok(attrs):
            return reply("<message>%s</message>" % BAD_LOGIN)
        row = {"name": attrs.get("name", ""), "score": int(attrs.get("score", "0")), "guid": attrs.get("guid", ""),
               "data": attrs.get("data", ""), "serverData": content or "", "ver": attrs.get("ver", ""),
               "anonymous": "password" not in attrs}
        with LOCK:
            SUBMITTED.setdefault(game, []).append(document)
            rank = 0
            for table, _ in TABLES:
                rows = rows_for(game, attrs.get("type", ""), table)
                rows.append(dict(row))
                for r, listed in ranked(rows):
                    if listed["guid"] == row["guid"]:
                        rank = r
        return reply('<score rank="%d"/>' % rank)
    if action == "medals":
        try:
            document = decipher(args.get("medals", ""))
        except Exception:
            return protocol_error("Medals did not decipher")
        attrs, _ = element(document, "medals")
        if attrs is None:
            return protocol_error("Submission is not medals")
        if USERS.get(attrs.get("name", "")) != attrs.get("password"):
            return reply("<message>%s</message>" % BAD_LOGIN)
        with LOCK:
            SUBMITTED.setdefault(game, []).append(document)
        return reply("<medals/>")
    return protocol_error("Unknown action")


# The layout-sharing service. A document is one line: the prologue, "<gamecontent>", each parameter as
# '<param name="..." value="..."/>' after a TAB (an upload's last, "data", without), "</gamecontent>".
UGC_PROLOGUE = '<?xml version="1.0"?><gamecontent>'
UGC_DOCUMENT = re.compile(r'^<\?xml version="1\.0"\?><gamecontent>((?:\t<param name="[^"]*" value="[^"]*"/>)*)'
                          r'(<param name="data" value="[^"]*"/>)?</gamecontent>$')
UGC_PARAM = re.compile(r'<param name="([^"]*)" value="([^"]*)"/>')
UGC_ENTITIES = {"&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"', "&apos;": "'"}
UGC_SORTS = {"rating_desc": "rating", "age_desc": "age", "num_downloads_desc": "downloads"}
UGC_REQUESTS = {}  # game -> recorded requests, each its document or what was wrong with it
UGC_UPLOADS = {}  # game -> layouts uploaded under that game name
UGC_RATINGS = {}  # game -> (id, rating or "abuse") in order
UGC_NEXT_ID = [500]


def ugc_grid(columns, rows, layers):
    """Level data of a small pyramid: value, layer, column and row as hexadecimal pairs, each group then '|'."""
    groups = []
    for layer in range(layers):
        for column in range(10 + 2 * layer, 10 + 2 * (columns - layer), 2):
            for row in range(4 + 2 * layer, 4 + 2 * (rows - layer), 2):
                groups.append("%02x%02x%02x%02x|" % (1, layer, column, row))
    return "".join(groups)


def ugc_layout(id, name, author, rating, downloads, age, data, description=""):
    tiles = data.count("|")
    layers = len({group[2:4] for group in data.split("|") if group})
    return {"id": id, "name": name, "author": author, "description": description, "rating": rating,
            "downloads": downloads, "age": age, "data": data, "numtiles": tiles, "numlayers": layers,
            "gamedifficulty": 3}


# The shared layouts every game name starts with; "Empty Lot" is listed but holds no data.
UGC_CATALOGUE = [
    ugc_layout(11, "Tea Garden", "Mabel", 9.5, 40, 3, ugc_grid(4, 3, 2), "Two tiers & a pot <of tea>"),
    ugc_layout(12, "Lighthouse", "Otto", 6.0, 120, 1, ugc_grid(2, 6, 2)),
    ugc_layout(13, "Empty Lot", "Nell", 2.5, 5, 2, ""),
    ugc_layout(14, "Café Röstí", "Zoë", 8.0, 80, 4, ugc_grid(6, 2, 1), "Accents: é ö ï"),
]


def ugc_unescape(raw):
    """A value's text; None when it holds a raw special character or an entity other than the five."""
    if re.search(r"[<>']", raw) or re.search(r"&(?!(amp|lt|gt|quot|apos);)", raw):
        return None
    return re.sub(r"&(amp|lt|gt|quot|apos);", lambda m: UGC_ENTITIES[m.group(0)], raw)


def ugc_read(form):
    """The parameters of a request form, in order, and its document; an error text instead when it is malformed."""
    if list(form.keys()) != ["game", "c"]:
        return None, None, "form arguments %s, not game then c" % list(form.keys())
    try:
        data = base64.b64decode(form["c"], validate=True)
    except Exception:
        return None, None, "c is not Base64"
    if not data or len(data) % 8:
        return None, None, "c is not whole cipher blocks"
    plain = Cipher(Blowfish(KEY), modes.ECB()).decryptor().update(data)
    pad = plain[-1]
    if pad < 1 or pad > 8 or plain[-pad:] != bytes([pad]) * pad:
        return None, None, "c has bad padding (wrong key?)"
    plain = plain[:-pad]
    if not plain.endswith(b"\0"):
        return None, None, "the document is not NUL-terminated"
    document = plain[:-1].decode("utf-8", errors="replace")
    if not UGC_DOCUMENT.match(document):
        return None, document, "malformed document"
    params = []
    for name, raw in UGC_PARAM.findall(document):
        value = ugc_unescape(raw)
        if value is None:
            return None, document, "unescaped text in %s" % name
        params.append((name, value))
    return params, document, None


def ugc_reply(body):
    return '<?xml version="1.0"?>\n<gamecontent>%s</gamecontent>\n' % body


def ugc_error(text):
    return ugc_reply("<protocolError>%s</protocolError>" % q(text))


def ugc_content(layout, with_data):
    parts = ["<id>%d</id>" % layout["id"], "<author>%s</author>" % q(layout["author"]),
             "<name>%s</name>" % q(layout["name"]), "<description>%s</description>" % q(layout["description"])]
    for key in ("numtiles", "numlayers", "gamedifficulty"):
        parts.append('<attribute name="%s" value="%d"/>' % (key, layout[key]))
    parts.append("<rating>%.1f</rating><numDownloads>%d</numDownloads>" % (layout["rating"], layout["downloads"]))
    if with_data and layout["data"]:
        parts.append("<data>%s</data>" % q(layout["data"]))
    return "<content>%s</content>" % "".join(parts)


def ugc_layouts(game):
    return UGC_CATALOGUE + UGC_UPLOADS.get(game, [])


def ugc_service(game, params):
    args = dict(params)
    order = [name for name, _ in params]
    common = {"game_version", "lang", "ver"}
    if not common <= set(order) or "action" not in args:
        return ugc_error("Missing required parameter")
    if args["ver"] != "1.0":
        return ugc_error("Unsupported version")
    action = args["action"]
    with LOCK:
        layouts = list(ugc_layouts(game))
    if action == "headers":
        if order != ["action", "game_version", "lang", "ver", "max_results", "sort_by"]:
            return ugc_error("Parameters out of order")
        key = UGC_SORTS.get(args["sort_by"])
        if not key:
            return ugc_error("Unknown sort order")
        layouts.sort(key=lambda layout: -layout[key])
        limit = int(args["max_results"])
        return ugc_reply("".join(ugc_content(layout, False) for layout in layouts[:limit]))
    if action == "get":
        if order != ["game_version", "lang", "ver", "action", "id"]:
            return ugc_error("Parameters out of order")
        for layout in layouts:
            if str(layout["id"]) == args["id"]:
                return ugc_reply(ugc_content(layout, True))
        return ugc_error("No such layout")
    if action == "rate":
        if "abuse" in args:
            if order != ["action", "id", "game_version", "lang", "ver", "abuse"] or args["abuse"] != "1":
                return ugc_error("Malformed report")
            mark = "abuse"
        else:
            if order != ["action", "game_version", "lang", "ver", "id", "rating"]:
                return ugc_error("Parameters out of order")
            mark = int(args["rating"])
            if not 0 <= mark <= 10:
                return ugc_error("Rating out of range")
        with LOCK:
            UGC_RATINGS.setdefault(game, []).append((int(args["id"]), mark))
        return ugc_reply("<rated/>")
    if action == "upload":
        expected = ["action", "game_version", "lang", "ver", "guid", "username", "password", "name", "desc",
                    "attribute_numtiles", "attribute_numlayers", "attribute_gamedifficulty", "data"]
        if "password" not in args:
            expected.remove("password")
        if order != expected:
            return ugc_error("Parameters out of order")
        if not re.match(r"^[0-9a-f]{1,8}(-[0-9a-f]{1,8}){3}$", args["guid"]):
            return ugc_error("Malformed guid")
        user = args["username"]
        if not user or ("password" in args and USERS.get(user) != args["password"]):
            return ugc_reply("<message>That account name or password is not known.</message>"
                             "<message>Please check them and try again.</message>")
        with LOCK:
            UGC_NEXT_ID[0] += 1
            layout = ugc_layout(UGC_NEXT_ID[0], args["name"], user, 0.0, 0, 1000 + UGC_NEXT_ID[0], args["data"],
                                args["desc"])
            UGC_UPLOADS.setdefault(game, []).append(layout)
        return ugc_reply("<upload>%d</upload>" % layout["id"])
    return ugc_error("Unknown action")


def ugc_many(count):
    return ugc_reply("".join(ugc_content(ugc_layout(1000 + i, "Shared %d" % i, "Maker", 5.0, i, i,
                                                    ugc_grid(2, 2, 1)), True) for i in range(count)))


# Fixed replies, whatever the request asked.
UGC_FIXTURES = {
    "many": ugc_many(120),
    "error2": ugc_reply(ugc_content(UGC_CATALOGUE[0], False) +
                        "<content><id>99</id><name>Half</name><protocolError>Busy</protocolError></content>" +
                        ugc_content(UGC_CATALOGUE[1], False)),
    "messages": ugc_reply("<message>A</message><message>B</message>"),
    "markup": ugc_reply("<message>%s</message>" % q("<b>bold</b>")),
    "upload": ugc_reply("<upload>77</upload>"),
    "nodata": ugc_reply("<content><id>13</id></content>"),
    "emptycontent": ugc_reply("<content/>"),
    "empty": ugc_reply(""),
    "refused": ugc_error("Not today"),
    "silent": ugc_reply("<other/>"),
    "notxml": "This is not the sharing service.\n",
}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, status=200, content_type="text/xml"):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_POST(self):
        self.do_GET()

    def do_GET(self):
        parsed = urllib.parse.urlsplit(self.path)
        parts = [p for p in parsed.path.split("/") if p]
        args = dict(urllib.parse.parse_qsl(parsed.query, keep_blank_values=True))
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length else b""
        head = parts[0] if parts else ""
        try:
            self.route(head, parts, parsed, args, body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def route(self, head, parts, parsed, args, body):
        if head == "go":
            self.send_body(handle_protocol(args))
        elif head == "slow":
            time.sleep(int(parts[1]) / 1000.0)
            self.send_body(handle_protocol(args))
        elif head == "ugc":
            self.sharing(parts[1:], args, body)
        elif not self.fault(head, parts):
            self.route_rest(head, parts, parsed, args, body)

    def sharing(self, parts, args, body):
        """The layout-sharing service: the request is recorded, then answered as its path says."""
        head = parts[0] if parts else ""
        if head == "inspect":
            with LOCK:
                records = list(UGC_REQUESTS.get(args.get("game", ""), []))
            self.send_body("\n----\n".join(records).encode("utf-8"), 200, "text/plain")
            return
        form = dict(urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True))
        game = form.get("game", "")
        params, document, error = ugc_read(form)
        with LOCK:
            UGC_REQUESTS.setdefault(game, []).append(document if error is None else "ERROR %s: %s" % (error, document))
        if head == "slow":
            time.sleep(int(parts[1]) / 1000.0)
            head = ""
        if head == "reply":
            self.send_body(UGC_FIXTURES[parts[1]])
        elif head == "":
            self.send_body(ugc_error(error) if error else ugc_service(game, params))
        elif not self.fault(head, parts):
            self.send_body("not here", 404, "text/plain")

    def fault(self, head, parts):
        """The faults on demand, for either service; False when head names none."""
        if head == "trickle":
            pause, count = int(parts[1]) / 1000.0, int(parts[2])
            self.send_response(200)
            self.send_header("Content-Length", str(count))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.flush()
            for i in range(count):
                time.sleep(pause)
                self.wfile.write(bytes([ord("a") + i % 26]))
                self.wfile.flush()
        elif head == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"<hiscore>")
            self.wfile.flush()
            time.sleep(60)
        elif head == "silent":
            time.sleep(60)
        elif head == "500":
            self.send_body("<html><body>Internal Server Error</body></html>", 500, "text/html")
        elif head == "garbage":
            self.send_body(bytes((i * 37 + 11) % 256 for i in range(512)), 200, "application/octet-stream")
        elif head == "rawgarbage":
            self.wfile.write(b"\x00\x01garbage that is no HTTP\r\n\r\n\xff\xfe")
            self.wfile.flush()
            self.close_connection = True
        elif head == "truncated":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(reply("<tables>").encode()[:100])
            self.wfile.flush()
            self.close_connection = True
        elif head == "reset":
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close_connection = True
        elif head == "zxml":
            self.send_body(b"ZXML" + struct.pack("<II", 40, 4000) + bytes(range(40)), 200,
                           "application/octet-stream")
        elif head == "big":
            count = int(parts[1])
            pattern = bytes(range(ord("A"), ord("Z") + 1))
            self.send_body((pattern * (count // len(pattern) + 1))[:count], 200, "application/octet-stream")
        else:
            return False
        return True

    def route_rest(self, head, parts, parsed, args, body):
        if head == "accept":
            self.send_body(reply(""))
        elif head == "empty":
            self.send_body(b"")
        elif head == "redirect":
            self.send_response(302)
            self.send_header("Location", "file:///etc/passwd")
            self.send_header("Content-Length", "5")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"moved")
        elif head == "manyscores":
            row = ('<score rank="%d" score="%d" name="player%d" data="" serverData="" ver="1.0" '
                   'guid="{0123456789abcdef0123456789abcdef}" anonymous="true"/>')
            rows = "".join(row % (i + 1, 1000000 - i, i) for i in range(int(parts[1])))
            self.send_body(reply("<scores>%s</scores>" % rows))
        elif head == "echo":
            text = "%s\n%s\n%s\n%s\n" % (self.command, self.path, body.decode("latin-1"),
                                         self.headers.get("User-Agent", ""))
            self.send_body(text.encode("latin-1"), 200, "text/plain")
        elif head == "message":
            self.send_body(reply("<message>%s</message>" % q(urllib.parse.unquote(parts[1]))))
        elif head == "inspect":
            with LOCK:
                documents = list(SUBMITTED.get(args.get("game", ""), []))
            self.send_body("\n----\n".join(documents).encode("latin-1"), 200, "text/plain")
        else:
            self.send_body("not here", 404, "text/plain")


def make_certificate(folder):
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    global KEY
    parser = argparse.ArgumentParser()
    parser.add_argument("--key", required=True)
    parser.add_argument("--lifetime", type=float, default=300)
    parser.add_argument("--tls", action="store_true")
    options = parser.parse_args()
    KEY = key_bytes(options.key)
    parent = os.getppid()
    signal.signal(signal.SIGTERM, lambda *unused: sys.exit(0))
    ThreadingHTTPServer.daemon_threads = True
    plain = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    serve(plain)
    tls_port, cert, folder = 0, "", None
    if options.tls:
        folder = tempfile.mkdtemp(prefix="score-server-")
        cert, key = make_certificate(folder)
        secure = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        secure.socket = context.wrap_socket(secure.socket, server_side=True)
        serve(secure)
        tls_port = secure.server_address[1]
    print("PORTS %d %d %s" % (plain.server_address[1], tls_port, cert), flush=True)
    deadline = time.monotonic() + options.lifetime
    try:
        while time.monotonic() < deadline and os.getppid() == parent:
            time.sleep(0.2)
    finally:
        if folder:
            shutil.rmtree(folder, ignore_errors=True)
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
