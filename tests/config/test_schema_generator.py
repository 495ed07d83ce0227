#!/usr/bin/env python3
"""The table generator as the build runs it: deterministic output, and schema
errors that stop it with the file, the line and the reason.

usage: test_schema_generator.py GENERATOR SCHEMA...
"""

import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = None
SCHEMAS = []


def run(args):
    return subprocess.run([sys.executable, GENERATOR] + args, capture_output=True, text=True, timeout=60)


def tree(root):
    out = {}
    for dirpath, _, files in os.walk(root):
        for name in files:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, root)] = f.read()
    return out


class Determinism(unittest.TestCase):
    def test_generating_twice_gives_the_same_files(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            for out in (a, b):
                r = run(["--out", out, "--routes", "--writers", "TableWriters", "--models", "TableModels"] + SCHEMAS)
                self.assertEqual(r.returncode, 0, r.stderr)
            first, second = tree(a), tree(b)
            self.assertGreater(len(first), 10)
            self.assertEqual(first, second)
            listed = run(["--out", a, "--list", "--routes", "--writers", "TableWriters", "--models", "TableModels"]
                         + SCHEMAS)
            self.assertEqual(sorted(os.path.relpath(p, a) for p in listed.stdout.split()), sorted(first))

    def test_unchanged_files_are_not_rewritten(self):
        with tempfile.TemporaryDirectory() as out:
            args = ["--out", out, "--routes"] + SCHEMAS
            self.assertEqual(run(args).returncode, 0)
            header = os.path.join(out, "config/common/DataConfig.h")
            os.utime(header, (1, 1))
            self.assertEqual(run(args).returncode, 0)
            self.assertEqual(os.stat(header).st_mtime, 1)


GOOD_TABLE = "table a.t\n  key Id\n  int32 Id\nend\n"

# (schema text, the line it fails on, the reason)
ERRORS = [
    ("table a.t\n", 1, "the file must start with its output folder (dir NAME)"),
    ("dir x\ntable a.t\n  key Id\n  int32 Id\n", 2, "table has no end"),
    ("dir x\ntable a.t\n  int32 Id\nend\n", 2, "table a.t gives no key"),
    ("dir x\ntable a.t\n  key Nope\n  int32 Id\nend\n", 3, "key column Nope is no column of a.t"),
    ("dir x\ntable a.t\n  key Id\n  float32 Id\nend\n", 3, "key column Id must be int32, int64 or string, not float32"),
    ("dir x\ntable a.t\n  key Id\n  int33 Id\nend\n", 4, "unknown type int33: no nested record or family of that name"),
    ("dir x\ntable a.t\n  key Id\n  int32 Id\n  int32 Id\nend\n", 5, "property Id is declared twice (also at line 4)"),
    ("dir x\ntable a.t\n  key Id\n  int32 Id\n  int32 Get\nend\n", 5,
     "column name Get clashes with the generated member Get"),
    ("dir x\ntable a.t\n  key Id\n  int32 Id\n  int32 KeyType\nend\n", 5,
     "column name KeyType clashes with the generated member KeyType"),
    ("dir x\ntable a.t\n  key Id\n  int32 Id\n  string P -> a.t\nend\n", 5,
     "column P holds string keys but a.t is keyed by int32"),
    ("dir x\ntable a.t\n  key Id\n  int32 Id\n  float32 P -> a.t\nend\n", 5,
     "reference column P must hold int32 or string keys, not float32"),
    ("dir x\ntable a.t\n  key Id\n  int32 Id\n  int32 P field p\nend\n", 5, "column P has a field name but no reference"),
    ("dir x\ntable a.t\n  key Id\n  int32 Id\n  list<int32> P ?-> a.t\nend\n", 5,
     "list reference P cannot be nullable"),
    ("dir x\ntable a.t\n  key Id\n  name Id\n  int32 Id\nend\n", 4, "name column Id is no string column of a.t"),
    ("dir x\ntable a.t\n  key Id\n  int32 Id\n  rows\n    x\n  end\nend\n", 2, "table a.t has named rows but no name column"),
    ("dir x\ntable a.t\n  key Id\n  name N\n  int32 Id\n  string N\n  rows\n    x y x\n  end\nend\n", 8,
     "named row x is listed twice (first at line 8)"),
    ("dir x\ntable a.t\n  key Id\n  name N\n  int32 Id\n  string N\n  rows\n    n\n  end\nend\n", 8,
     "named row n clashes with the member N"),
    ("dir x\ntable a.t\n  key Id\n  name N\n  int32 Id\n  string N\n  rows\n    a-b\n  end\nend\n", 8,
     "row name a-b cannot name a property"),
    ("dir x\n" + GOOD_TABLE + GOOD_TABLE.replace("table", "table"), 6, "table a.t is declared twice (first at FILE:2)"),
    ("dir x\nnested V\n  int32 X\nend\nnested V\n  int32 Y\nend\n", 5, "V is declared twice (first at FILE:2)"),
    ("dir x\nnested v\n  int32 X\nend\nnested V\n  int32 Y\nend\n", 5,
     "class EffectorCfg::DataV is already made by the declaration at FILE:2"),
    ("dir x\n" + GOOD_TABLE + "family a.F kinds a.t\n  kind K\n    int32 X\n  end\nend\n", 7,
     "kind K is no named row of its kind table a.t"),
    ("dir x\n" + GOOD_TABLE + "family a.F kinds a.k\n  kind K empty\nend\n", 6, "kind table a.k is not in the schema"),
    ("dir x\nfamily a.F kinds a.k\n  kind K empty\n  kind k dummy\nend\n", 4, "kind k gives the same class as kind K"),
    ("dir x\nfamily a.F kinds a.k empty X\n  kind K empty\nend\n", 2,
     "empty kind name reads as X, which is no kind of the family"),
    ("dir x\nfamily a.F kinds a.k\n  kind K\n  end\nend\n", 3, 'kind K has no column; say "kind K empty"'),
    ("dir x\ntable a.k\n  key Id\n  name N\n  int32 Id\n  string N\n  rows\n    K\n  end\nend\n"
     "family a.F kinds a.k\n  pending K L\nend\n", 12, "kind L is no named row of its kind table a.k"),
    ("dir x\nfamily a.F kinds a.k\n  kind K empty\n  pending k\nend\n", 4, "kind k gives the same class as kind K"),
    ("dir x\nfamily a.F kinds a.k\n  pending\nend\n", 3, "a family holds kinds: kind NAME [dummy|empty], or pending NAME..."),
    ("dir x\ntable a.t\n  key Id\n  int32 Id\ntable b.t\n", 5, "table inside a table: an end is missing before it"),
    ("dir x\ntable a.t\n  key Id\n  map<float32,int32> M\n  int32 Id\nend\n", 4,
     "map key type float32 is not one of int32, int64, string"),
    ("dir x\ntable A.T\nend\n", 2, "a table needs one name, module.table in lower case"),
    ("dir x\nwidget a\n", 2, "unknown declaration widget"),
    ("dir x\n" + GOOD_TABLE + GOOD_TABLE.replace("a.t", "b.t"), 6,
     "config/x/DataT.h would also hold the class declared at FILE:2"),
    ("dir x\ntable a.t\n  key Id\n  int32 Id \"open\nend\n", 4, "cannot split the line: No closing quotation"),
]


class SchemaErrors(unittest.TestCase):
    def test_each_error_names_file_line_and_reason(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "bad.schema")
            for text, line, reason in ERRORS:
                with self.subTest(reason=reason):
                    with open(path, "w") as f:
                        f.write(text)
                    r = run(["--out", os.path.join(d, "out"), path])
                    self.assertEqual(r.returncode, 1)
                    self.assertEqual(r.stderr, f"{path}:{line}: error: {reason.replace('FILE', path)}\n")
                    self.assertFalse(os.path.exists(os.path.join(d, "out")))

    def test_a_missing_schema_file(self):
        r = run(["--out", "/nonexistent/out", "/nonexistent/x.schema"])
        self.assertEqual(r.returncode, 1)
        self.assertTrue(r.stderr.startswith("/nonexistent/x.schema:0: error: cannot read the schema"), r.stderr)

    def test_a_reference_to_a_table_not_yet_in_the_schema_is_pending(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "p.schema")
            with open(path, "w") as f:
                f.write("dir p\ntable a.t\n  key Id\n  int32 Id\n  int32 S -> skill.skill field s\n"
                        "  list<int32> L -> skill.skill\n  int32 N ?-> buff.buff\nend\n")
            r = run(["--out", os.path.join(d, "out"), path])
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stderr,
                             f"{path}:5: warning: column S refers to skill.skill, a table not in the schema yet; "
                             "its RefS stays null\n"
                             f"{path}:6: warning: column L refers to skill.skill, a table not in the schema yet; "
                             "its RefL holds one null per key\n"
                             f"{path}:7: warning: column N refers to buff.buff, a table not in the schema yet; "
                             "its NullableRefN stays null\n")
            with open(os.path.join(d, "out/config/p/p_tables.cpp")) as f:
                source = f.read()
            self.assertIn("RefS = nullptr;  // skill.skill is not in the schema yet", source)
            self.assertIn("RefL.assign(L ? L->size() : 0, nullptr);  // skill.skill is not in the schema yet", source)
            # Pending references report nothing, so the resolve of a record
            # holding only those leaves its collector alone.
            with open(path.replace("p.schema", "q.schema"), "w") as f:
                f.write("dir q\ntable a.t\n  key Id\n  int32 Id\n  list<int32> L -> skill.skill\nend\n")
            r = run(["--out", os.path.join(d, "out2"), path.replace("p.schema", "q.schema")])
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(d, "out2/config/q/q_tables.cpp")) as f:
                self.assertIn("::_resolve(Config::LoadErrors& errors) {\n    (void)errors;\n", f.read())

    def test_pending_kinds_are_known_names_that_end_the_load(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "f.schema")
            with open(path, "w") as f:
                f.write("dir f\ntable f.k\n  key Id\n  name N\n  int32 Id\n  string N\n  rows\n    A B C\n  end\nend\n"
                        "family f.F kinds f.k\n  pending A\n  kind B dummy\n  pending C\nend\n"
                        "family f.G kinds f.k\n  pending A C\nend\n"
                        "table f.t\n  key Id\n  int32 Id\n  f.G Value\nend\n")
            r = run(["--out", os.path.join(d, "out"), "--models", "M", "--writers", "W", path])
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(d, "out/config/f/f/f_f_tables.cpp")) as f:
                source = f.read()
            # Every name in the reader, in declaration order; only B has a record.
            self.assertIn('const char* const kDataFKinds[] = {\n    "A",\n    "B",\n    "C",\n};', source)
            self.assertIn("        case 1: return EffectorCfg::F::F::DataB::_create(os);\n"
                          "        case 0:\n        case 2:\n"
                          "            Config::UnreadableKind(os, kClassName, column, name);", source)
            with open(os.path.join(d, "out/config/f/DataG.h")) as f:
                header = f.read()
            self.assertIn("kKindCount = 2;", header)
            # The records to come may hold references.
            self.assertIn("virtual void _resolve(Config::LoadErrors& errors)", header)
            with open(os.path.join(d, "out/config/fixtures/M.cpp")) as f:
                self.assertIn('"EffectorCfg.F.DataG", nullptr, {}};', f.read())
            with open(os.path.join(d, "out/config/fixtures/W.cpp")) as f:
                self.assertIn('    if (!value) {\n        w.String("");', f.read())

    def test_a_column_may_be_named_key(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "k.schema")
            with open(path, "w") as f:
                f.write("dir k\ntable a.t\n  key Id\n  int32 Id\n  string Key\nend\n")
            r = run(["--out", os.path.join(d, "out"), path])
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(d, "out/config/k/DataT.h")) as f:
                header = f.read()
            self.assertIn("std::string Key;", header)
            self.assertIn("using KeyType = std::int32_t;", header)


if __name__ == "__main__":
    GENERATOR = sys.argv[1]
    SCHEMAS = sys.argv[2:]
    unittest.main(argv=sys.argv[:1], verbosity=1)
