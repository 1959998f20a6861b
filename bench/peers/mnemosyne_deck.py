#!/usr/bin/python3
"""The peer benchmark's cards as a Mnemosyne database.

    mnemosyne_deck.py CARDS.tsv DATA_DIR NAME

Mnemosyne opens a database of its own (SQLite), not a text file, and
importing a million cards through its importer would take an hour. So
Mnemosyne's own library makes an empty database NAME.db in DATA_DIR (its
schema and settings exactly as the program writes them), with its first-run
and tip dialogs turned off, and the cards are then written into it with
SQL, each as Mnemosyne's importer stores a two-sided card: a fact with its
front (the question) and back (the answer, then the explanation on a line
of its own), one front-to-back card of it, untagged, not yet learned.
Run with Debian's python3 (where the mnemosyne package installs).
"""
import os
import sqlite3
import sys
import time


def main():
    tsv, data_dir, name = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    os.makedirs(data_dir, exist_ok=True)
    db_path = os.path.join(data_dir, name + ".db")
    from mnemosyne.script import Mnemosyne
    m = Mnemosyne(data_dir, filename=db_path)
    m.config()["first_run"] = False
    m.config()["show_daily_tips"] = False
    m.config()["check_for_updates"] = False
    m.config().save()
    m.database().save()
    m.finalise()

    con = sqlite3.connect(db_path)
    cur = con.cursor()
    tag = cur.execute("select _id from tags where id='__UNTAGGED__'").fetchone()
    if tag is None:
        cur.execute("insert into tags(id, name) values('__UNTAGGED__', '__UNTAGGED__')")
        tag_id = cur.lastrowid
    else:
        tag_id = tag[0]
    now = int(time.time())
    facts, data, cards, tags = [], [], [], []
    with open(tsv, encoding="utf-8") as f:
        for k, line in enumerate(f, start=1):
            fields = line.rstrip("\r\n").split("\t")
            front = fields[0]
            back = "\n".join(fields[1:])
            facts.append((k, "fact%d" % k))
            data.append((k, "f", front))
            data.append((k, "b", back))
            cards.append((k, "card%d" % k, "1", k, "1.1", front, back, "", -1, -1, -1, 2.5,
                          0, 0, 0, 0, 0, now, now))
            tags.append((k, tag_id))
    cur.executemany("insert into facts(_id, id) values(?, ?)", facts)
    cur.executemany("insert into data_for_fact(_fact_id, key, value) values(?, ?, ?)", data)
    cur.executemany("insert into cards(_id, id, card_type_id, _fact_id, fact_view_id, question, answer,"
                    " tags, grade, next_rep, last_rep, easiness, acq_reps, ret_reps, lapses,"
                    " acq_reps_since_lapse, ret_reps_since_lapse, creation_time, modification_time)"
                    " values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", cards)
    cur.executemany("insert into tags_for_card(_card_id, _tag_id) values(?, ?)", tags)
    con.commit()
    con.close()


if __name__ == "__main__":
    main()
