"""The modify dictionary, seen in the modification that modify sends."""

import pytest

import _zx
from standin_content import farm  # noqa: F401

# Every modifiable key in the order its field name is listed, with its field name.
FIELD_ORDER = [
    ("priority", "priority"), ("p_agenda_priority", "p_agenda_priority"),
    ("timeout", "timeout"), ("agenda_timeout", "agenda_timeout"),
    ("agendatimeout", "agenda_timeout"), ("retrysubjob", "retrysubjob"),
    ("retrywork", "retrywork"), ("retrywork_delay", "retrywork_delay"),
    ("mailaddress", "mailaddress"), ("notes", "notes"), ("name", "name"),
    ("cluster", "cluster"), ("account", "account"), ("restrictions", "restrictions"),
    ("requirements", "requirements"), ("reservations", "reservations"),
    ("omitgroups", "omitgroups"), ("omithosts", "omithosts"), ("groups", "groups"),
    ("hosts", "hosts"), ("hostorder", "hostorder"), ("cpus", "cpus"), ("max_cpus", "max_cpus"),
    ("data", "data"), ("package", "data"), ("pgrp", "pgrp"), ("env", "env"),
    ("prod_show", "prod_show"), ("prod_shot", "prod_shot"), ("prod_seq", "prod_seq"),
    ("prod_client", "prod_client"), ("prod_dept", "prod_dept"),
    ("prod_custom1", "prod_custom1"), ("prod_custom2", "prod_custom2"),
    ("prod_custom3", "prod_custom3"), ("prod_custom4", "prod_custom4"),
    ("prod_custom5", "prod_custom5"), ("preflights", "preflights"),
    ("postflights", "postflights"), ("agenda_preflights", "agenda_preflights"),
    ("agenda_postflights", "agenda_postflights"),
]


def sent(farm, modify_dict, *ids):
    """The modification that modify sends for the dictionary (job 1 unless ids are given)."""
    supe = farm()
    _zx.modify(modify_dict, *(ids or (1,)))
    return supe.only().content


def names(modification):
    return [f["name"] for f in modification["fields"]]


def test_the_table_has_41_keys():
    assert len(FIELD_ORDER) == 41


def test_key_form_lists_every_key_in_table_order(farm):
    values = {key: (7 if key in ("priority", "p_agenda_priority", "timeout", "agenda_timeout",
                                 "retrysubjob", "retrywork", "retrywork_delay", "cpus",
                                 "max_cpus", "pgrp") else "t")
              for key, _ in FIELD_ORDER}
    values["env"] = {"A": "1"}
    values["package"] = {"k": "v"}
    del values["agendatimeout"]
    modification = sent(farm, dict(reversed(list(values.items()))))
    expected = [field for key, field in FIELD_ORDER if key != "agendatimeout"]
    assert names(modification) == expected


def test_only_priority_changes_priority_alone(farm):
    modification = sent(farm, {"priority": 10})
    assert names(modification) == ["priority"]
    job = modification["job"]
    assert int(job["priority"]) == 10
    default = sent(farm, {"notes": "x"})["job"]
    assert {k: v for k, v in job.items() if k not in ("priority", "notes")} == \
        {k: v for k, v in default.items() if k not in ("priority", "notes")}
    assert default["priority"] != job["priority"]


# (modify dictionary, field names, {job XML field: value})
KEY_FORM = [
    ({"agendatimeout": 5}, ["agenda_timeout"], {"agenda_timeout": "5"}),
    ({"agenda_timeout": 7, "agendatimeout": 5}, ["agenda_timeout"], {"agenda_timeout": "7"}),
    ({"max_cpus": "*"}, ["max_cpus"], {"max_cpus": "-1"}),
    ({"max_cpus": "8"}, ["max_cpus"], {"max_cpus": "8"}),
    ({"max_cpus": 8}, ["max_cpus"], {"max_cpus": "8"}),
    ({"max_cpus": None}, ["max_cpus"], {"max_cpus": "0"}),
    ({"priority": "12abc"}, ["priority"], {"priority": "12"}),
    ({"name": None}, ["name"], {"name": ""}),
    ({"fields": 3, "name": "x"}, ["name"], {"name": "x"}),
    ({"data": "d", "package": {"a": "1"}}, ["data", "data"], {}),
]


@pytest.mark.parametrize("modify_dict,fields,job", KEY_FORM)
def test_key_form_values(farm, modify_dict, fields, job):
    modification = sent(farm, modify_dict)
    assert names(modification) == fields
    for key, value in job.items():
        assert modification["job"][key] == value, key


def test_package_is_stored_as_the_data_text(farm):
    with_package = sent(farm, {"package": {"a": "1"}})
    assert names(with_package) == ["data"]
    data = with_package["job"]["data"]
    assert data != ""
    both = sent(farm, {"data": "plain", "package": {"a": "1"}})
    assert both["job"]["data"] == data


def test_env_sets_the_job_environment(farm):
    modification = sent(farm, {"env": {"SHOW": "s", "SHOT": "sh"}})
    assert names(modification) == ["env"]
    assert "SHOW" in str(modification["job"]) and "sh" in str(modification["job"])


def test_env_value_none_is_sent_as_the_empty_text(farm):
    modification = sent(farm, {"env": {"SHOW": None, "SHOT": "sh"}})
    assert names(modification) == ["env"]
    env = modification["job"]["env"]
    assert (env["keys"], env["values"]) == (["SHOW", "SHOT"], ["", "sh"])


def test_restrictions_and_groups_also_feed_the_command(farm):
    restricted = sent(farm, {"restrictions": "hostA"})
    assert names(restricted) == ["restrictions"]
    assert restricted["job"]["restrictions"] == "hostA"
    grouped = sent(farm, {"groups": "ab"})
    assert grouped["job"]["groups"] == "ab"
    assert grouped["group_list"] == ["a", "b"]


# The XML form shows the flag as 0 or 1 only.
@pytest.mark.parametrize("text,flag", [("hostA", 0), ("3x", 1)])
def test_restrictions_flag_from_the_text_when_no_id_is_given(farm, text, flag):
    supe = farm()
    _zx.modify({"restrictions": text, "jobids": ["12"]})
    modification = supe.only().content
    assert int(modification["restrictions"]) == flag
    assert modification["job"]["restrictions"] == text
    assert [int(j["id"]) for j in modification["job_id_list"]] == [12]


def test_explicit_form(farm):
    modification = sent(farm, {"job": {"priority": 9, "name": "n"},
                               "fields": [{"value": "priority"}, "skipped", {"value": "name"}],
                               "notes": "not read"})
    assert names(modification) == ["priority", "name"]
    assert int(modification["job"]["priority"]) == 9
    assert modification["job"]["notes"] == ""
    empty = sent(farm, {"fields": []})
    assert names(empty) == []


@pytest.mark.parametrize("modify_dict", [{"job": {"priority": 9}}, {"label": "x"},
                                         {"env": "A=1"}, {}, {"jobids": ["1"]}])
def test_no_modification(farm, modify_dict):
    supe = farm()
    assert _zx.modify(modify_dict, 1) is None
    assert supe.requests() == []
