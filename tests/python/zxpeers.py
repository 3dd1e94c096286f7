"""Stand-in peers of a job's process and of farm tools: the supervisor, its sub-port and the
worker daemon, each a stand-in program on 127.0.0.1 that the module's client library is pointed
at through the test seams.

Replies with a record are written by hand in the XML pack encoding (`obj`, `items`) and given
per request tag, in turn (`Peers.start(supervisor={tag: [reply, ...]}, ...)`); a reply is a
(reply tag, class, XML) triple from `reply()`. Every request the peers got comes back from
`stop()` with its content read from the XML pack encoding (as `standin_content` reads the
stand-in's output), kept as an element tree for path look-ups.
"""

import os
import re
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

import pytest

import _zx
from conftest import StandIn, point_at
from standin_content import shown_requests


def obj(kind, **fields):
    """A record in the XML pack encoding: <object type = 'kind'> with one element per field,
    in the given order; a field value is text, a number or a nested obj()."""
    body = "".join("<%s>%s</%s>" % (name, value if str(value).startswith("<object")
                                    else escape(str(value)), name)
                   for name, value in fields.items())
    return "<object type = '%s'>%s</object>" % (kind, body)


def items(kind, *values):
    """A list record: one <item> per value (text or nested obj())."""
    body = "".join("<item>%s</item>" % (v if str(v).startswith("<object") else escape(str(v)))
                   for v in values)
    return "<object type = '%s'>%s</object>" % (kind, body)


def reply(tag, cls, record):
    """A reply with the tag and a record of the class (ZxWork ...) given as obj()/items()."""
    return (tag, cls, "<pack><version>1</version>%s</pack>" % record)


def status(code):
    return obj("status", value=code)


class Request:
    def __init__(self, peer, fields):
        self.peer = peer
        self.tag = int(fields[1])
        self.contenttype = int(fields[2])
        self.xml = None

    def find(self, path):
        """The text of the first element at path (ElementTree syntax) in the content."""
        return None if self.xml is None else self.xml.findtext(path)

    def findall(self, path):
        return [] if self.xml is None else [e.text or "" for e in self.xml.iter(path)]

    def __repr__(self):
        return "%s:%d" % (self.peer, self.tag)


class Peers:
    def __init__(self, root, tmp):
        self.root = root
        self.tmp = tmp
        self.peers = {}

    def start(self, supervisor=None, sub=None, worker=None, answers=(), worker_answers=()):
        """Starts the three peers with their scripted replies ({tag: [reply(), ...]}); answers
        and worker_answers are further stand-in options of the supervisor and the worker
        (e.g. "--answer", "117=3")."""
        for name, script, extra in (("supervisor", supervisor, answers), ("sub", sub, ()),
                                    ("worker", worker, worker_answers)):
            options = ["--show", *extra]
            for tag, replies in (script or {}).items():
                for n, (reply_tag, cls, text) in enumerate(replies):
                    path = os.path.join(self.tmp, "%s-%d-%d.xml" % (name, tag, n))
                    with open(path, "w") as f:
                        f.write(text)
                    options += ["--content", "%d=%d:%s:%s" % (tag, reply_tag, cls, path)]
            self.peers[name] = StandIn(*options)
        ports = [self.peers[n].port for n in ("supervisor", "sub", "worker")]
        point_at(self.root, *ports)
        _zx.settimeout(5000)
        return self

    def port(self, name):
        return self.peers[name].port

    def stop(self):
        """Stops the peers; the TCP requests each got, in order, as {peer: [Request]}."""
        got = {}
        for name, peer in self.peers.items():
            out = []
            for fields, text in shown_requests(peer.stop()):
                out.append(Request(name, fields))
                if text is not None:
                    # Element names that begin with a digit (the order's lock, "2") are not
                    # XML names: read them as "n2".
                    text = re.sub(r"<(/?)(\d)", r"<\1n\2", text)
                    out[-1].xml = ET.fromstring("<pack>%s</pack>" % text)
            got[name] = out
        self.peers = {}
        return got

    def close(self):
        for peer in self.peers.values():
            if peer.proc.poll() is None:
                peer.stop()


@pytest.fixture
def peers(farm_root, tmp_path):
    p = Peers(farm_root, str(tmp_path))
    yield p
    p.close()
