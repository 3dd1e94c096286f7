"""Builds an SQLite database file from an SQL script: sqlite_from_sql.py SCRIPT OUTPUT."""
import os
import sqlite3
import sys

script, output = sys.argv[1], sys.argv[2]
os.makedirs(os.path.dirname(output), exist_ok=True)
partial = output + ".partial"
if os.path.exists(partial):
    os.remove(partial)
with open(script, encoding="utf-8") as source:
    text = source.read()
connection = sqlite3.connect(partial)
connection.executescript(text)
connection.commit()
connection.close()
os.replace(partial, output)
