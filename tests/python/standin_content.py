"""The supervisor stand-in with the content of every request, for the method tests.

`farm(*options)` starts a stand-in with --show and the given scripts and points the module at
it; `requests()` stops it and gives each request's tag and content, the content read from its
XML pack encoding into plain values: a record as a dict of its XML field names, a list record
as a list of its items, a text as str.
"""

import xml.etree.ElementTree as ET

import pytest

from conftest import StandIn, point_at


def _value(element):
    obj = element.find("object")
    if obj is None:
        return element.text or ""
    return _record(obj)


def _record(obj):
    items = obj.findall("item")
    if items or obj.get("type", "").endswith("_list"):
        return [_value(item) for item in items]
    return {child.tag: _value(child) for child in obj}


def content_of(xml_text):
    """The plain value of a record's XML pack encoding."""
    root = ET.fromstring("<root>" + xml_text + "</root>")
    obj = root.find("object")
    return None if obj is None else _record(obj)


def shown_requests(lines):
    """The TCP requests of a --show stand-in's output lines, in order: each request line's
    fields with the XML text of its content (None without content)."""
    out = []
    for fields in lines:
        if fields and fields[0] == "xml":
            if out and len(fields) > 1 and fields[1] != "-":
                out[-1][1] = bytes.fromhex(fields[1]).decode("utf-8")
        elif fields:
            out.append([fields, None])
    return [(fields, xml_text) for fields, xml_text in out if fields[0] == "tcp"]


def ids_of(content):
    """(job ids as (id, sub id), work ids as (id, name)) of a command's content."""
    jobs = [(int(j["id"]), int(j["sub_id"])) for j in content["job_id_list"]]
    works = [(int(w["id"]), w["name"]) for w in content["work_id_list"]]
    return jobs, works


class Request:
    def __init__(self, fields):
        self.kind = fields[0]
        self.tag = int(fields[1])
        self.contenttype = int(fields[2])
        self.content = None

    def __repr__(self):
        return "Request(%d, %r)" % (self.tag, self.content)


class Farm:
    def __init__(self, standin):
        self.standin = standin
        self.port = standin.port

    def requests(self):
        """Stops the stand-in; the TCP requests it got, in order."""
        out = []
        for fields, xml_text in shown_requests(self.standin.stop()):
            out.append(Request(fields))
            if xml_text is not None:
                out[-1].content = content_of(xml_text)
        return out

    def only(self):
        """The one request the stand-in got."""
        got = self.requests()
        assert len(got) == 1, got
        return got[0]


@pytest.fixture
def farm(farm_root):
    started = []

    def start(*options):
        supe = StandIn("--show", *options)
        point_at(farm_root, supe.port)
        started.append(supe)
        return Farm(supe)

    yield start
    for supe in started:
        if supe.proc.poll() is None:
            supe.stop()
