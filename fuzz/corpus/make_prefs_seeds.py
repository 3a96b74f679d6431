#!/usr/bin/env python3
"""Writes the seed stores of the prefs_file fuzz target: small settings stores as the game keeps them
(one table of key -> value, in WAL mode), with a few values of each type. Run from this folder."""
import os
import sqlite3

def store(name, rows, page_size=512):
    path = os.path.join("prefs_file", name)
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    db = sqlite3.connect(path)
    db.execute(f"PRAGMA page_size={page_size}")
    db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)")
    db.executemany("INSERT INTO prefs VALUES (?, ?)", rows)
    db.commit()
    db.execute("PRAGMA journal_mode=WAL")
    db.close()

store("levels.db", [("Level", 4), ("Unlock", 6), ("Sound", 0.5), ("Name", "limo")])
store("empty.db", [])
store("ids.db", [("start", 1)] + [(f"unit{i}", f"ca-app-pub-{i:04}") for i in range(8)])
