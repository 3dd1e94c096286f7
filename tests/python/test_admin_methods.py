"""Administration methods against the stand-in supervisor and worker: worker locks, passwords,
resources, permissions, administration commands and worker resources and properties."""

import ctypes
import xml.etree.ElementTree as ET

import pytest

import _zx
from conftest import seams
from zxpeers import items, obj, peers, reply  # noqa: F401 (fixture)

# A 256-bit key made for the tests only.
MODULUS = "e89027ff040bb8ad7250bac60b6f8ab88a178bc84922d89f07fd817afbad6a0f"
EXPONENT = "00010001"


@pytest.fixture
def password_key():
    seams.zxpy_seam_password_key.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    seams.zxpy_seam_password_key(MODULUS.encode(), EXPONENT.encode())
    yield
    seams.zxpy_seam_password_key(b"", b"")


def hosts_result(*names):
    return reply(1, "ZxResult", obj("result", hostname_list=items(
        "host_name_list", *[obj("host_name", host=n) for n in names])))


def value(text):
    return reply(1, "ZxValue", obj("value", value=text))


def tcp(got, peer="supervisor"):
    return [r.tag for r in got[peer]]


def field_values(filter_xml):
    """(value, sign) of each field of a filter's XML."""
    return [(f.findtext("name"), f.findtext("sign"))
            for f in filter_xml.findall("fields/object/item/object")]


# ---- workerlock ---------------------------------------------------------------------------

def test_workerlock_with_a_lock_text_alone_sends_no_filters(peers):
    peers.start(supervisor={1026: [hosts_result("render01", "render02")]})
    assert _zx.workerlock("host.processor_0=1") == ["render01", "render02"]
    (order,) = peers.stop()["supervisor"]
    assert order.tag == 1026
    assert order.find(".//n2") == "host.processor_0=1"
    assert order.findall("filter") == []


def test_workerlock_filters_by_dictionary_entries_in_order(peers):
    peers.start(supervisor={1026: [hosts_result("render01")]})
    got = _zx.workerlock({"name": ("render01", "render02"), "cluster": None}, "host.processor_1=0")
    assert got == ["render01"]
    order = peers.stop()["supervisor"][0]
    filters = order.xml.findall(".//filter_list/object/item/object")
    assert [f.findtext("name") for f in filters] == ["name", "cluster"]
    values = [field_values(f) for f in filters]
    assert values[0] == [("render01", ""), ("render02", "")]
    assert [name for name, _ in values[1]] == [""]  # None gives one empty value
    assert order.find(".//n2") == "host.processor_1=0"


def test_workerlock_skips_none_items_and_reads_signs_and_numbers(peers):
    peers.start(supervisor={1026: [hosts_result()]})
    assert _zx.workerlock({"name": [None, "~render", 7], 3: ">2"}, 12) == []
    order = peers.stop()["supervisor"][0]
    filters = order.xml.findall(".//filter_list/object/item/object")
    assert [f.findtext("name") for f in filters] == ["name", "3"]
    assert field_values(filters[0]) == [("render", "~"), ("7", "")]
    assert field_values(filters[1]) == [("2", ">")]
    assert order.find(".//n2") == "12"


@pytest.mark.parametrize("args", [(), ({"name": "render01"},)])
def test_workerlock_without_a_lock_text_sends_nothing(peers, args):
    peers.start()
    with pytest.raises(RuntimeError, match="insufficient number of args"):
        _zx.workerlock(*args)
    assert tcp(peers.stop()) == []


def test_workerlock_refused_gives_an_empty_list(peers):
    peers.start(answers=("--answer", "1026=4"))
    assert _zx.workerlock("x") == []


# ---- passwords ----------------------------------------------------------------------------

def test_updatepassword_with_one_argument_sends_the_current_user_and_only_the_cipher(
        peers, password_key):
    peers.start(answers=("--answer", "1011=1"))
    assert _zx.updatepassword("s3cret-pw") == 1
    (order,) = peers.stop()["supervisor"]
    assert order.tag == 1011
    assert order.find(".//user_name")  # the current user filled in
    cipher = order.find(".//password")
    assert cipher and set(cipher) <= set("0123456789abcdefABCDEF")
    assert "s3cret-pw" not in ET.tostring(order.xml, encoding="unicode")


def test_updatepassword_by_argument_count(peers, password_key):
    peers.start(answers=("--answer", "1011=1"))
    assert _zx.updatepassword("ann", "pw") == 1
    assert _zx.updatepassword("bob", "pw", "studio") == 1
    assert _zx.updatepassword("a", "b", "c", "d") == 0
    assert _zx.updatepassword() == 0
    first, second = peers.stop()["supervisor"]
    assert (first.find(".//user_name"), second.find(".//user_name")) == ("ann", "bob")
    assert second.find(".//user_domain") == "studio"


def test_updatepassword_refused_or_without_a_key_gives_0(peers, password_key):
    peers.start(answers=("--answer", "1011=3"))
    assert _zx.updatepassword("pw") == 0
    seams.zxpy_seam_password_key(b"", b"")
    assert _zx.updatepassword("pw") == 0  # never sent in the clear
    assert tcp(peers.stop()) == [1011]


def test_encryptpassword_gives_hex_text_or_empty_text(password_key):
    cipher = _zx.encryptpassword("pw")
    assert cipher and set(cipher) <= set("0123456789abcdefABCDEF")
    assert _zx.encryptpassword(5) == ""
    assert _zx.encryptpassword() == ""


def test_checkpassword_is_false_when_refused(peers):
    peers.start(answers=("--answer", "1032=3"))
    assert _zx.checkpassword() is False
    assert tcp(peers.stop()) == [1032]


def test_checkpassword_is_true_when_accepted(peers):
    peers.start()
    assert _zx.checkpassword(1, 2) is True


# ---- isadmin ------------------------------------------------------------------------------

@pytest.mark.parametrize("answer,expected", [("1", True), ("0", False), ("11", False)])
def test_isadmin_reads_the_value_1(peers, answer, expected):
    peers.start(supervisor={117: [value(answer)]})
    assert _zx.isadmin("ann") is expected
    (request,) = peers.stop()["supervisor"]
    assert request.tag == 117 and request.findall("item") == ["ann"]


def test_isadmin_without_a_name_asks_for_the_empty_name_and_refuses_other_kinds(peers):
    peers.start(supervisor={117: [value("0")]})
    assert _zx.isadmin() is False
    assert _zx.isadmin(None) is False
    with pytest.raises(TypeError):
        _zx.isadmin(5)
    assert [r.findall("item") for r in peers.stop()["supervisor"]] == [[""], [""]]


# ---- global resources ---------------------------------------------------------------------

def test_updateresource_sends_one_resource_with_used_and_total(peers):
    peers.start()
    assert _zx.updateresource("global.lic_nuke", 3, 10) is True
    (request,) = peers.stop()["supervisor"]
    assert request.tag == 1014
    assert (request.find(".//name"), request.find(".//used"), request.find(".//total")) == \
        ("lic_nuke", "3", "10")


def test_updateresource_refused_is_false_and_wrong_arguments_send_nothing(peers):
    peers.start(answers=("--answer", "1014=3"))
    assert _zx.updateresource("global.lic", 1, 2) is False
    with pytest.raises(TypeError):
        _zx.updateresource("global.lic", "1", 2)
    assert tcp(peers.stop()) == [1014]


def resource(name, cls, used, total):
    return obj("resource", name=name, total=total, used=used, cls=cls)


def test_getresources_gives_used_and_total_by_class_and_name(peers):
    peers.start(supervisor={1020: [reply(1, "ZxResourceList", items(
        "resource_list", resource("lic", 3, 2, 8), resource("lic", 3, 5, 9),
        resource("gpu", 3, 0, 1)))]})
    got = _zx.getresources()
    # A later resource of the same name replaces an earlier one.
    assert got == {"global.lic": (5, 9), "global.gpu": (0, 1)}
    assert isinstance(got["global.gpu"], tuple)


def test_getresources_failure_raises_ioerror(peers):
    peers.start(answers=("--answer", "1020=4"))
    with pytest.raises(OSError, match="^Unable to retrieve global resources$"):
        _zx.getresources()


# ---- permissions --------------------------------------------------------------------------

def access(name, bits, *groups):
    return obj("access", name=name, access=bits, group_access=items(
        "group_access_list", *[obj("group_access", name=g, access=b) for g, b in groups]))


def test_getusers_gives_each_user_own_bits_then_group_bits(peers):
    peers.start(supervisor={1008: [reply(1, "ZxAccessList", items(
        "access_list", access("ann", 5, ("render", 1)), access("bob", 0),
        access("cy", 2, ("comp", 4), ("comp", 8), ("render", 16))))]})
    got = _zx.getusers()
    assert got == {"ann": {"": 5, "render": 1}, "bob": {"": 0}, "cy": {"": 2, "comp": 8,
                                                                       "render": 16}}
    assert list(got["cy"]) == ["", "comp", "render"]


def test_getusers_failure_raises_ioerror(peers):
    peers.start(answers=("--answer", "1008=4"))
    with pytest.raises(OSError, match="^Unable to retrieve user permission values$"):
        _zx.getusers()


@pytest.mark.parametrize("group,action", [("", "3"), ("render", "4")])
def test_setusers_sends_a_user_or_group_permission_order(peers, group, action):
    peers.start(answers=("--answer", "1000=1"))
    assert _zx.setusers("add", "ann", group, 4) is True
    (order,) = peers.stop()["supervisor"]
    assert order.tag == 1000
    assert order.find(".//action") == action
    assert (order.find(".//method"), order.find(".//value"), order.find(".//group")) == \
        ("add", "4", group)
    assert order.findall("item") == ["ann"]


def test_setusers_is_true_only_for_reply_tag_1(peers):
    peers.start(answers=("--answer", "1000=0"))
    assert _zx.setusers("delete", "ann", "", 1) is False
    with pytest.raises(TypeError):
        _zx.setusers("delete", "ann", "", "1")
    assert tcp(peers.stop()) == [1000]


# ---- administration commands --------------------------------------------------------------

def test_admincommandstr_sends_the_text(peers):
    peers.start()
    assert _zx.admincommandstr("resync_supervisor") is True
    (request,) = peers.stop()["supervisor"]
    assert request.tag == 1025 and request.findall("item") == ["resync_supervisor"]


def test_admincommandstr_refused_is_false(peers):
    peers.start(answers=("--answer", "1025=3"))
    assert _zx.admincommandstr("backup_supervisor") is False


def admin_result(jobs=(), hosts=(), users=()):
    return reply(1, "ZxAdminResult", obj(
        "admin_result",
        job_id_list=items("job_id_list", *[obj("job_id", id=j, sub_id=s) for j, s in jobs]),
        hostname_list=items("host_name_list", *[obj("host_name", host=h) for h in hosts]),
        user_list=items("string_list", *users)))


def test_admincommand_returns_each_call_its_own_result(peers):
    peers.start(supervisor={1040: [admin_result(hosts=["render01"], users=["ann", "bob"]),
                                   admin_result(jobs=[(12, 3)])]})
    first = _zx.admincommand({"action": 3, "method": "add", "userlist": ["ann", "bob"]})
    second = _zx.admincommand({"username": "cy", "workers": ["render01"]})
    assert first == {"hostnames": ["render01"], "userlist": ["ann", "bob"]}
    assert second == {"jobids": ["12.3"]}  # no user names: no "userlist"
    one, two = peers.stop()["supervisor"]
    assert (one.find(".//action"), one.find(".//method")) == ("3", "add")
    assert one.findall("item") == ["ann", "bob"]
    assert two.find(".//user_name") == "cy"


def test_admincommand_gives_none_for_no_dictionary_or_a_failure(peers):
    peers.start(answers=("--answer", "1040=3"))
    assert _zx.admincommand("refresh_workers") is None
    assert _zx.admincommand() is None
    assert _zx.admincommand({"method": "add"}) is None
    assert tcp(peers.stop()) == [1040]


# ---- worker resources and properties ------------------------------------------------------

@pytest.mark.parametrize("method,tag", [("updateworkerresources", 1034),
                                        ("updateworkerproperties", 1033)])
def test_worker_updates_go_to_the_worker_after_the_admin_check(peers, method, tag):
    peers.start(supervisor={117: [value("1")]})
    assert getattr(_zx, method)("127.0.0.1", "host.lic=1") is True
    got = peers.stop()
    assert tcp(got) == [117]
    assert tcp(got, "worker") == [tag]


def test_worker_updates_are_refused_to_non_administrators(peers, capfd):
    peers.start(supervisor={117: [value("0")]})
    assert _zx.updateworkerresources("127.0.0.1", "host.lic=1") is False
    assert "is not a kiln admin" in capfd.readouterr().err
    assert tcp(peers.stop(), "worker") == []


@pytest.mark.parametrize("method,tag", [("deleteworkerresources", 1052),
                                        ("deleteworkerproperties", 1051)])
def test_worker_deletes_send_the_str_names_of_a_list(peers, method, tag):
    peers.start()
    assert getattr(_zx, method)("127.0.0.1", ["lic", 5, None, "gpu"]) is True
    assert getattr(_zx, method)("127.0.0.1", []) is True  # an empty list is sent as it is
    first, second = peers.stop()["worker"]
    assert (first.tag, first.findall("item")) == (tag, ["lic", "gpu"])
    assert second.findall("item") == []


@pytest.mark.parametrize("method", ["deleteworkerresources", "deleteworkerproperties"])
def test_worker_deletes_want_a_list(peers, method, capfd):
    peers.start()
    assert getattr(_zx, method)("127.0.0.1", ("lic",)) is False
    assert capfd.readouterr().err == \
        "ERROR: 2nd argument to zx.%s() must be a list\n" % method
    with pytest.raises(TypeError):
        getattr(_zx, method)(5, ["lic"])
    assert tcp(peers.stop(), "worker") == []


def test_worker_deletes_refused_by_the_worker_are_false(peers):
    peers.start()
    peers.stop()
    # With the worker gone the conversation fails.
    assert _zx.deleteworkerproperties("127.0.0.1", ["x"]) is False

