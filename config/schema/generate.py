#!/usr/bin/env python3
"""Generates the configuration table classes from the table schema.

usage: generate.py --out DIR [--extern SCHEMA]... [--routes] [--writers NAME]
                   [--extern-writers NAME]... [--models NAME] [--stamp FILE] [--list]
                   SCHEMA...

Every SCHEMA file is read and checked; its tables, nested records and
polymorphic families become C++ classes under DIR, one header per class and
one source file per output folder. --extern files are read only so that
references into their tables resolve (a test schema that refers to the
product's tables). --routes adds the dispatcher's route table,
--writers NAME the test writers (config/fixtures/NAME.h and .cpp), which
include the writers of the --extern schemas named by --extern-writers,
--models NAME the tables' stream layout as data for the pack synthesiser
(config/fixtures/NAME.h and .cpp, on config/fixtures/TableModel.h). --list
prints the files that would be written, one a line, and writes nothing.

Files whose content is unchanged are left untouched, so a schema edit
rebuilds only what it changes; the output depends on the schema alone.

A schema error prints "FILE:LINE: error: REASON" and exits with status 1. A
reference to a table that no schema declares yet is generated as a pending
reference, always null (on a list: one null per key) and never reported,
with a "FILE:LINE: warning:" line.

The schema language, one declaration a line ("#" starts a comment):

    dir common                      output folder under config/, once per file
    table asset.effectres           a table: MODULE.TABLE in lower case
      key Assetpath                 key column(s); two or more make a key class
      index Id GetById              a second index and its lookup
      name Ename                    the name column of the named rows
      int32 Id                      columns in stream order: TYPE NAME [REF] [field F]
      string Assetpath -> asset.assets field assetpath
      rows                          named rows, in declaration order
        test1 test2
      end
    end
    nested Vec3                     a nested record of no module (context "Vec3")
    nested guildescort.escortpath   a nested record of a module
    family buff.Targetzone kinds buff.targetzonetype [empty NoAdd]
      kind Cube                     a kind with columns, up to its "end"
        float32 X
      end
      kind Acting dummy             one Int32 column _dummy
      kind ClientReverse empty      no column at all
      pending Damage Heal           kind names whose records are not built yet
    end

Types: int32 int64 float32 bool string, list<T>, map<int32,T> (or string
keys), a nested record by its schema name (Vec3, guildescort.escortpath) and a
family by its name (buff.Targetzone). References: "-> TABLE" mandatory,
"?-> TABLE" nullable; on a list every element is a mandatory reference.
"field F" gives the problem column when it is not the column's schema name.
A family's "empty K" makes the empty kind name read as kind K. A pending
kind is a name the family's reader knows but cannot read the columns of
yet: it ends the load with a stream failure, and the family keeps its
_resolve for the records to come.
"""

import argparse
import os
import re
import shlex
import sys

SCALARS = {
    "int32": ("std::int32_t", "ReadInt32", "0"),
    "int64": ("std::int64_t", "ReadInt64", "0"),
    "float32": ("float", "ReadSingle", "0"),
    "bool": ("bool", "ReadBool", "false"),
    "string": ("std::string", "ReadString", None),
}
KEY_TYPES = ("int32", "int64", "string")
CPP_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export extern false
float for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr operator or
or_eq private protected public register reinterpret_cast requires return short signed sizeof static
static_assert static_cast struct switch template this thread_local throw true try typedef typeid typename
union unsigned using virtual void volatile wchar_t while xor xor_eq""".split())
# Members every generated class has; a column or named row may not take them.
RESERVED = {"Get", "All", "Filter", "Initialize", "Resolve", "Equals", "GetHashCode", "ToString", "FullName",
            "KeyType", "NamedRow", "type", "KindName", "kTableName", "kClassName", "kKindName", "kContext",
            "_create", "_read", "_resolve", "_reset", "_store", "_loaded", "Loaded"}
# How much generated code one source file holds: one per class plus one per
# column. Smaller sources compile in parallel; every source pays for parsing
# the headers once, so not too small either. A wide table (a hundred
# columns) fills a source alone, which keeps it off the others' path.
CHUNK_WEIGHT = 80
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
TABLE_NAME = re.compile(r"^[a-z][a-z0-9_]*\.[a-z][a-z0-9_]*$")


class SchemaError(Exception):
    def __init__(self, where, reason):
        super().__init__(f"{where[0]}:{where[1]}: error: {reason}")


def cap(name):
    """First letter upper-cased, the rest as written."""
    return name[:1].upper() + name[1:]


def cap_lower(name):
    """First letter upper-cased, every other letter lower-cased."""
    return name[:1].upper() + name[1:].lower()


def param_name(prop):
    p = prop[:1].lower() + prop[1:]
    return p + "_" if p in CPP_KEYWORDS else p


def cpp_string(text):
    out = []
    for ch in text:
        if ch in '\\"':
            out.append("\\" + ch)
        elif 0x20 <= ord(ch) < 0x7F:
            out.append(ch)
        else:
            out.extend(f"\\x{b:02x}" for b in ch.encode("utf-8"))
    s = "".join(out)
    # A hex escape swallows the hex digits after it; split the literal there.
    s = re.sub(r"(\\x[0-9a-f]{2})(?=[0-9A-Fa-f])", r'\1""', s)
    return '"' + s + '"'


# ---------------------------------------------------------------- model

class Type:
    def __init__(self, kind, name=None, item=None, key=None):
        self.kind = kind  # scalar, list, map, nested, family
        self.name = name  # scalar word, or the schema name of a nested record or family
        self.item = item  # list item or map value
        self.key = key    # map key word
        self.target = None  # the Nested or Family once linked

    def __str__(self):
        if self.kind == "list":
            return f"list<{self.item}>"
        if self.kind == "map":
            return f"map<{self.key},{self.item}>"
        return self.name


class Column:
    def __init__(self, where, type_, name):
        self.where = where
        self.type = type_
        self.name = name          # schema name
        self.prop = cap(name)     # property
        self.ref = None           # target table name
        self.nullable = False
        self.field = name         # problem column
        self.target = None        # the Table once linked; None with a ref: pending

    @property
    def companion(self):
        if not self.ref:
            return None
        return ("NullableRef" if self.nullable else "Ref") + self.prop


class Record:
    """What tables, nested records and kinds have in common."""

    def __init__(self, where, schema_file):
        self.where = where
        self.file = schema_file
        self.columns = []
        self.resolves = False

    def column(self, name):
        for c in self.columns:
            if c.name == name or c.prop == name:
                return c
        return None


class Table(Record):
    def __init__(self, where, schema_file, name):
        super().__init__(where, schema_file)
        self.name = name
        self.module, self.short = name.split(".")
        self.ns = "EffectorCfg::" + cap_lower(self.module)
        self.cls = "Data" + cap_lower(self.short)
        self.dotted = "EffectorCfg." + cap_lower(self.module) + "." + self.cls
        self.context = name
        self.key = []
        self.key_where = None
        self.index = None  # (column name, function name, where)
        self.name_column = None
        self.name_where = None
        self.rows = []  # (row name, where)
        self.dir = schema_file.dir


class Nested(Record):
    def __init__(self, where, schema_file, name):
        super().__init__(where, schema_file)
        self.schema_name = name
        if "." in name:
            module, short = name.split(".", 1)
            self.ns = "EffectorCfg::" + cap_lower(module)
            self.dotted_ns = "EffectorCfg." + cap_lower(module)
        else:
            short = name
            self.ns = "EffectorCfg"
            self.dotted_ns = "EffectorCfg"
        self.cls = "Data" + cap_lower(short)
        self.dotted = self.dotted_ns + "." + self.cls
        self.context = name
        self.dir = schema_file.dir


class Kind(Record):
    def __init__(self, where, schema_file, family, name, form):
        super().__init__(where, schema_file)
        self.family = family
        self.name = name
        self.form = form  # columns, dummy, empty
        self.ns = family.kind_ns
        self.cls = "Data" + cap_lower(name)
        self.dotted = family.kind_dotted_ns + "." + self.cls
        self.context = name
        self.dir = family.kind_dir


class Family:
    def __init__(self, where, schema_file, name, kind_table, empty):
        self.where = where
        self.file = schema_file
        self.schema_name = name
        module, short = name.split(".", 1)
        self.ns = "EffectorCfg::" + cap_lower(module)
        self.cls = "Data" + cap_lower(short)
        self.dotted = "EffectorCfg." + cap_lower(module) + "." + self.cls
        word = cap_lower(short)
        self.kind_ns = self.ns + "::" + word
        self.kind_dotted_ns = "EffectorCfg." + cap_lower(module) + "." + word
        self.dir = schema_file.dir
        self.kind_dir = schema_file.dir + "/" + short.lower()
        self.kind_table_name = kind_table
        self.kind_table = None
        self.empty = empty  # (kind name, where) or None
        self.kinds = []
        self.pending = []  # (kind name, where): names without a record yet
        self.names = []  # every kind name in reader order: (name, Kind or None)
        self.resolves = False


class SchemaFile:
    def __init__(self, path):
        self.path = path
        self.dir = None


# ---------------------------------------------------------------- parsing

def parse_type(text, where):
    text = text.strip()
    if text in SCALARS:
        return Type("scalar", text)
    if text.startswith("list<") and text.endswith(">"):
        return Type("list", item=parse_type(text[5:-1], where))
    if text.startswith("map<") and text.endswith(">"):
        inner = text[4:-1]
        if "," not in inner:
            raise SchemaError(where, f"map type {text} needs a key and a value type")
        key, value = inner.split(",", 1)
        key = key.strip()
        if key not in KEY_TYPES:
            raise SchemaError(where, f"map key type {key} is not one of {', '.join(KEY_TYPES)}")
        return Type("map", item=parse_type(value, where), key=key)
    if re.match(r"^([a-z][a-z0-9_]*\.)?[A-Za-z][A-Za-z0-9_]*$", text):
        return Type("record", text)  # a nested record or a family, linked later
    raise SchemaError(where, f"unknown type {text}")


def parse_column(words, where):
    if len(words) < 2:
        raise SchemaError(where, "a column needs a type and a name")
    col = Column(where, parse_type(words[0], where), words[1])
    if not IDENT.match(col.name):
        raise SchemaError(where, f"column name {col.name} is not an identifier")
    rest = words[2:]
    while rest:
        word = rest.pop(0)
        if word in ("->", "?->"):
            if col.ref:
                raise SchemaError(where, f"column {col.name} has two references")
            if not rest:
                raise SchemaError(where, f"reference of column {col.name} names no table")
            col.ref = rest.pop(0)
            col.nullable = word == "?->"
            if not TABLE_NAME.match(col.ref):
                raise SchemaError(where, f"reference target {col.ref} is not a table name (module.table)")
        elif word == "field":
            if not rest:
                raise SchemaError(where, f"field of column {col.name} gives no name")
            col.field = rest.pop(0)
        else:
            raise SchemaError(where, f"unexpected {word!r} after column {col.name}")
    if col.ref:
        t = col.type
        if t.kind == "list":
            t = t.item
            if col.nullable:
                raise SchemaError(where, f"list reference {col.name} cannot be nullable")
        if t.kind != "scalar" or t.name not in KEY_TYPES:
            raise SchemaError(where, f"reference column {col.name} must hold int32 or string keys, not {col.type}")
    elif col.field != col.name:
        raise SchemaError(where, f"column {col.name} has a field name but no reference")
    return col


def tokenize(path):
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as e:
        raise SchemaError((path, 0), f"cannot read the schema: {e.strerror}")
    except UnicodeDecodeError:
        raise SchemaError((path, 0), "the schema is not UTF-8 text")
    for number, line in enumerate(lines, 1):
        where = (path, number)
        try:
            words = shlex.split(line, comments=True)
        except ValueError as e:
            raise SchemaError(where, f"cannot split the line: {e}")
        if words:
            # "list<int32, T>" may carry blanks; type words are glued back.
            joined = []
            for w in words:
                if joined and joined[-1].count("<") > joined[-1].count(">"):
                    joined[-1] += w
                else:
                    joined.append(w)
            yield where, joined


class Parser:
    def __init__(self):
        self.tables = {}
        self.nested = {}
        self.families = {}
        self.files = []
        self.order = []  # declarations in reading order

    def parse(self, path):
        sf = SchemaFile(path)
        self.files.append(sf)
        tokens = list(tokenize(path))
        i = 0

        def block(where, what):
            """The lines up to the matching "end"."""
            nonlocal i
            out = []
            depth = 0
            while i < len(tokens):
                w, words = tokens[i]
                i += 1
                if words == ["end"]:
                    if depth == 0:
                        return out
                    depth -= 1
                elif words == ["rows"] or (words[0] == "kind" and len(words) == 2):
                    depth += 1  # these hold lines up to their own "end"
                elif words[0] in ("table", "nested", "family", "dir"):
                    raise SchemaError(w, f"{words[0]} inside a {what}: an end is missing before it")
                out.append((w, words))
            raise SchemaError(where, f"{what} has no end")

        while i < len(tokens):
            where, words = tokens[i]
            i += 1
            head = words[0]
            if head == "dir":
                if sf.dir is not None:
                    raise SchemaError(where, "the output folder is given twice")
                if len(words) != 2 or not re.match(r"^[a-z][a-z0-9_]*(/[a-z][a-z0-9_]*)*$", words[1]):
                    raise SchemaError(where, "dir needs one folder name of lower-case words")
                sf.dir = words[1]
                continue
            if sf.dir is None:
                raise SchemaError(where, "the file must start with its output folder (dir NAME)")
            if head == "table":
                self.parse_table(sf, where, words, block(where, "table"))
            elif head == "nested":
                self.parse_nested(sf, where, words, block(where, "nested record"))
            elif head == "family":
                self.parse_family(sf, where, words, block(where, "family"))
            else:
                raise SchemaError(where, f"unknown declaration {head}")
        if sf.dir is None:
            raise SchemaError((path, 1), "the file declares no output folder (dir NAME)")

    def parse_table(self, sf, where, words, body):
        if len(words) != 2 or not TABLE_NAME.match(words[1]):
            raise SchemaError(where, "a table needs one name, module.table in lower case")
        name = words[1]
        if name in self.tables:
            prev = self.tables[name].where
            raise SchemaError(where, f"table {name} is declared twice (first at {prev[0]}:{prev[1]})")
        t = Table(where, sf, name)
        j = 0
        while j < len(body):
            w, ws = body[j]
            j += 1
            head = ws[0]
            if head == "key":
                if t.key:
                    raise SchemaError(w, "the key is given twice")
                if len(ws) < 2:
                    raise SchemaError(w, "key names no column")
                t.key = ws[1:]
                t.key_where = w
            elif head == "index":
                if t.index:
                    raise SchemaError(w, "a table has at most one second index")
                if len(ws) != 3 or not IDENT.match(ws[2]):
                    raise SchemaError(w, "index needs a column and a function name")
                t.index = (ws[1], ws[2], w)
            elif head == "name":
                if t.name_column:
                    raise SchemaError(w, "the name column is given twice")
                if len(ws) != 2:
                    raise SchemaError(w, "name needs one column")
                t.name_column = ws[1]
                t.name_where = w
            elif head == "rows":
                if t.rows:
                    raise SchemaError(w, "the named rows are given twice")
                while True:
                    if j >= len(body):
                        raise SchemaError(w, "rows has no end")
                    w2, ws2 = body[j]
                    j += 1
                    if ws2 == ["end"]:
                        break
                    for row in ws2:
                        t.rows.append((row, w2))
                if not t.rows:
                    raise SchemaError(w, "rows lists no row")
            else:
                t.columns.append(parse_column(ws, w))
        self.tables[name] = t
        self.order.append(t)

    def parse_nested(self, sf, where, words, body):
        if len(words) != 2 or not re.match(r"^([a-z][a-z0-9_]*\.)?[A-Za-z][A-Za-z0-9_]*$", words[1]):
            raise SchemaError(where, "a nested record needs one name (Name or module.Name)")
        self.check_type_name(where, words[1])
        n = Nested(where, sf, words[1])
        for w, ws in body:
            n.columns.append(parse_column(ws, w))
        if not n.columns:
            raise SchemaError(where, f"nested record {n.schema_name} has no column")
        self.nested[words[1]] = n
        self.order.append(n)

    def parse_family(self, sf, where, words, body):
        if (len(words) not in (4, 6) or words[2] != "kinds" or not re.match(r"^[a-z][a-z0-9_]*\.[A-Za-z][A-Za-z0-9_]*$",
                                                                            words[1])
                or (len(words) == 6 and words[4] != "empty")):
            raise SchemaError(where, "family needs: family module.Name kinds module.table [empty KIND]")
        if not TABLE_NAME.match(words[3]):
            raise SchemaError(where, f"kind table {words[3]} is not a table name (module.table)")
        self.check_type_name(where, words[1])
        fam = Family(where, sf, words[1], words[3], (words[5], where) if len(words) == 6 else None)
        j = 0
        seen = {}
        while j < len(body):
            w, ws = body[j]
            j += 1
            if ws[0] == "pending" and len(ws) > 1:
                for name in ws[1:]:
                    if not IDENT.match(name):
                        raise SchemaError(w, f"kind name {name} is not an identifier")
                    if name.lower() in seen:
                        raise SchemaError(w, f"kind {name} gives the same class as kind {seen[name.lower()]}")
                    seen[name.lower()] = name
                    fam.pending.append((name, w))
                    fam.names.append((name, None))
                continue
            if ws[0] != "kind" or len(ws) not in (2, 3) or (len(ws) == 3 and ws[2] not in ("dummy", "empty")):
                raise SchemaError(w, "a family holds kinds: kind NAME [dummy|empty], or pending NAME...")
            name = ws[1]
            if not IDENT.match(name):
                raise SchemaError(w, f"kind name {name} is not an identifier")
            if name.lower() in seen:
                raise SchemaError(w, f"kind {name} gives the same class as kind {seen[name.lower()]}")
            seen[name.lower()] = name
            form = ws[2] if len(ws) == 3 else "columns"
            k = Kind(w, sf, fam, name, form)
            if form == "dummy":
                col = Column(w, Type("scalar", "int32"), "_dummy")
                col.prop = "_dummy"
                k.columns.append(col)
            elif form == "columns":
                while True:
                    if j >= len(body):
                        raise SchemaError(w, f"kind {name} has no end")
                    w2, ws2 = body[j]
                    j += 1
                    if ws2 == ["end"]:
                        break
                    k.columns.append(parse_column(ws2, w2))
                if not k.columns:
                    raise SchemaError(w, f"kind {name} has no column; say \"kind {name} empty\"")
            fam.kinds.append(k)
            fam.names.append((name, k))
        if not fam.names:
            raise SchemaError(where, f"family {fam.schema_name} has no kind")
        if fam.empty and fam.empty[0] not in {k.name for k in fam.kinds}:
            raise SchemaError(where, f"empty kind name reads as {fam.empty[0]}, which is no kind of the family")
        self.families[words[1]] = fam
        self.order.append(fam)

    def check_type_name(self, where, name):
        for known in (self.nested, self.families):
            if name in known:
                prev = known[name].where
                raise SchemaError(where, f"{name} is declared twice (first at {prev[0]}:{prev[1]})")


# ---------------------------------------------------------------- checking and linking

def link(parser, emitted_files, warnings):
    tables, nested, families = parser.tables, parser.nested, parser.families
    classes = {}

    def claim(obj, qualified):
        key = qualified.lower()
        if key in classes and classes[key] is not obj:
            prev = classes[key].where
            raise SchemaError(obj.where, f"class {qualified} is already made by the declaration at {prev[0]}:{prev[1]}")
        classes[key] = obj

    headers = {}

    def place(obj):
        # Classes of one short name from different modules may share a folder
        # only if their headers do not.
        path = header_path(obj)
        if path in headers and headers[path] is not obj:
            prev = headers[path].where
            raise SchemaError(obj.where, f"{path} would also hold the class declared at {prev[0]}:{prev[1]}")
        headers[path] = obj

    records = []
    for obj in parser.order:
        if isinstance(obj, Family):
            claim(obj, obj.ns + "::" + obj.cls)
            for k in obj.kinds:
                claim(k, k.ns + "::" + k.cls)
                records.append(k)
            kt = tables.get(obj.kind_table_name)
            if kt is None:
                raise SchemaError(obj.where, f"kind table {obj.kind_table_name} is not in the schema")
            names = {r for r, _ in kt.rows}
            for k in obj.kinds:
                if k.name not in names:
                    raise SchemaError(k.where, f"kind {k.name} is no named row of its kind table {kt.name}")
            for name, w in obj.pending:
                if name not in names:
                    raise SchemaError(w, f"kind {name} is no named row of its kind table {kt.name}")
            obj.kind_table = kt
            # The records still to come may hold references.
            obj.resolves = bool(obj.pending)
        else:
            claim(obj, obj.ns + "::" + obj.cls)
            records.append(obj)

    for obj in parser.order:
        place(obj)
        for k in getattr(obj, "kinds", ()):
            place(k)

    def link_type(t, where):
        if t.kind == "record":
            if t.name in nested:
                t.kind, t.target = "nested", nested[t.name]
            elif t.name in families:
                t.kind, t.target = "family", families[t.name]
            else:
                raise SchemaError(where, f"unknown type {t.name}: no nested record or family of that name")
        if t.item is not None:
            link_type(t.item, where)

    for r in records:
        props = {}
        for c in r.columns:
            link_type(c.type, c.where)
            for p in filter(None, (c.prop, c.companion)):
                if p in RESERVED:
                    raise SchemaError(c.where, f"column name {c.name} clashes with the generated member {p}")
                if p in props:
                    raise SchemaError(c.where, f"property {p} is declared twice (also at line {props[p].where[1]})")
                props[p] = c
            if c.ref:
                target = tables.get(c.ref)
                if target is None:
                    stays = "holds one null per key" if c.type.kind == "list" else "stays null"
                    warnings.append(f"{c.where[0]}:{c.where[1]}: warning: column {c.name} refers to {c.ref}, "
                                    f"a table not in the schema yet; its {c.companion} {stays}")
                else:
                    target_key = target.key_type_word()
                    item = c.type.item if c.type.kind == "list" else c.type
                    if target_key != item.name:
                        raise SchemaError(c.where, f"column {c.name} holds {item.name} keys but {c.ref} is keyed "
                                                   f"by {target_key}")
                    c.target = target
        if isinstance(r, Table):
            check_table(r, props)

    # Which records and families resolve: a reference of their own, or a
    # column holding something that resolves. Iterated to a fixed point since
    # families and nested records can hold each other.
    def type_resolves(t):
        if t.kind in ("list", "map"):
            return type_resolves(t.item)
        if t.kind in ("nested", "family"):
            return t.target.resolves
        return False

    changed = True
    while changed:
        changed = False
        for r in records:
            if not r.resolves and any(c.ref or type_resolves(c.type) for c in r.columns):
                r.resolves = changed = True
        for f in families.values():
            if not f.resolves and any(k.resolves for k in f.kinds):
                f.resolves = changed = True
    return records


def _key_type_word(self):
    if len(self.key) != 1:
        return "composite"
    return self.column(self.key[0]).type.name


Table.key_type_word = _key_type_word


def check_table(t, props):
    if not t.columns:
        raise SchemaError(t.where, f"table {t.name} has no column")
    if not t.key:
        raise SchemaError(t.where, f"table {t.name} gives no key")
    for k in t.key:
        c = t.column(k)
        if c is None:
            raise SchemaError(t.key_where, f"key column {k} is no column of {t.name}")
        if c.type.kind != "scalar" or c.type.name not in KEY_TYPES:
            raise SchemaError(t.key_where, f"key column {k} must be int32, int64 or string, not {c.type}")
    if len(set(t.key)) != len(t.key):
        raise SchemaError(t.key_where, "a key column is named twice")
    if t.index:
        c = t.column(t.index[0])
        if c is None or c.type.kind != "scalar" or c.type.name not in KEY_TYPES:
            raise SchemaError(t.index[2], f"index column {t.index[0]} is no int32, int64 or string column")
        if t.index[1] in props or t.index[1] in RESERVED:
            raise SchemaError(t.index[2], f"index function {t.index[1]} clashes with a member")
    if t.name_column:
        c = t.column(t.name_column)
        if c is None or c.type.name != "string" or c.type.kind != "scalar":
            raise SchemaError(t.name_where, f"name column {t.name_column} is no string column of {t.name}")
    if t.rows and not t.name_column:
        raise SchemaError(t.where, f"table {t.name} has named rows but no name column")
    seen = {}
    for row, where in t.rows:
        prop = cap(row)
        if not IDENT.match(row):
            raise SchemaError(where, f"row name {row} cannot name a property")
        if row in seen:
            raise SchemaError(where, f"named row {row} is listed twice (first at line {seen[row][1]})")
        if prop in props or prop in RESERVED or (t.index and prop == t.index[1]):
            raise SchemaError(where, f"named row {row} clashes with the member {prop}")
        for other, (w2, p2) in ((o, (v, cap(o))) for o, v in seen.items()):
            if p2 == prop:
                raise SchemaError(where, f"named rows {other} and {row} give the same property {prop}")
        seen[row] = where


# ---------------------------------------------------------------- C++ emission

def member_type(t):
    if t.kind == "scalar":
        return SCALARS[t.name][0]
    if t.kind == "list":
        return f"std::shared_ptr<std::vector<{member_type(t.item)}>>"
    if t.kind == "map":
        return f"std::shared_ptr<Config::KeyedList<{SCALARS[t.key][0]}, {member_type(t.item)}>>"
    return f"std::shared_ptr<{t.target.ns}::{t.target.cls}>"


def default_init(t):
    if t.kind == "scalar" and SCALARS[t.name][2] is not None:
        return " = " + SCALARS[t.name][2]
    return ""


LIST_READERS = {"int32": "ReadInt32List", "int64": "ReadInt64List", "float32": "ReadSingleList",
                "bool": "ReadBoolList", "string": "ReadStringList"}
ITEM_READERS = {"int32": "ReadInt32Item", "int64": "ReadInt64Item", "float32": "ReadSingleItem",
                "bool": "ReadBoolItem", "string": "ReadStringItem"}


def item_reader(t, column):
    """A reader of one value of t taking the stream, for map values."""
    if t.kind == "scalar":
        return f"&Config::{ITEM_READERS[t.name]}"
    if t.kind == "nested":
        return f"&Config::ReadRecordItem<{t.target.ns}::{t.target.cls}>"
    return f"[](Config::Stream& os) -> {member_type(t)} {{ return {read_expr(t, column)}; }}"


def read_expr(t, column):
    # Lists and maps go through the framework's readers, instantiated once
    # per item type, so that compile time grows with the types and not with
    # the columns.
    if t.kind == "scalar":
        return f"os.{SCALARS[t.name][1]}()"
    if t.kind == "list":
        item = t.item
        if item.kind == "scalar":
            return f"Config::{LIST_READERS[item.name]}(os)"
        if item.kind == "nested":
            return f"Config::ReadRecordList<{item.target.ns}::{item.target.cls}>(os)"
        if item.kind == "family":
            return f"Config::ReadKindList<{item.target.ns}::{item.target.cls}>(os, {cpp_string(column)})"
        return (f"std::make_shared<std::vector<{member_type(item)}>>("
                f"os.ReadList([&]() -> {member_type(item)} {{ return {read_expr(item, column)}; }}))")
    if t.kind == "map":
        return (f"Config::ReadKeyedList<{SCALARS[t.key][0]}, {member_type(t.item)}>(os, "
                f"&Config::{ITEM_READERS[t.key]}, {item_reader(t.item, column)})")
    if t.kind == "nested":
        return f"{t.target.ns}::{t.target.cls}::_create(os)"
    return f"{t.target.ns}::{t.target.cls}::_create(os, {cpp_string(column)})"


def target_cls(c):
    return f"{c.target.ns}::{c.target.cls}" if c.target else "Config::Object"


def record_types(r):
    """Every class a record's columns name (for includes and declarations)."""
    out = []

    def walk(t):
        if t.kind in ("nested", "family"):
            out.append(t.target)
        if t.item is not None:
            walk(t.item)

    for c in r.columns:
        walk(c.type)
        if c.target:
            out.append(c.target)
    return out


def header_path(obj):
    return f"config/{obj.dir}/{obj.cls}.h"


def forward_decls(objs, own):
    by_ns = {}
    for o in objs:
        if o is own:
            continue
        by_ns.setdefault(o.ns, set()).add(o.cls)
    lines = []
    for ns in sorted(by_ns):
        lines.append(f"namespace {ns} {{")
        for cls in sorted(by_ns[ns]):
            lines.append(f"class {cls};")
        lines.append("}")
    return lines


def column_members(r):
    lines = []
    for c in r.columns:
        roles = []
        if isinstance(r, Table):
            if c.name in r.key:
                roles.append("key" if len(r.key) == 1 else "key column")
            if r.index and c.name == r.index[0]:
                roles.append(f"{r.index[1]}'s key")
            if c.name == r.name_column:
                roles.append("name of the named rows")
        if c.ref:
            roles.append(("nullable reference to " if c.nullable else "reference to ") + c.ref +
                         (f", problem column \"{c.field}\"" if not c.nullable else ""))
        note = f"  // {c.type}" + (": " + "; ".join(roles) if roles else "") + "."
        lines.append(f"    {member_type(c.type)} {c.prop}{default_init(c.type)};{note}")
        if c.ref:
            pending = f"Pending: {c.ref} is not in the schema yet; stays null."
            if c.type.kind == "list":
                pending = f"Pending: {c.ref} is not in the schema yet; one null per key."
                what = pending if not c.target else "The target rows, one per key (null where missing); set by _resolve."
                lines.append(f"    std::vector<const {target_cls(c)}*> {c.companion};  // {what}")
            else:
                what = pending if not c.target else "The target row or null; set by _resolve."
                lines.append(f"    const {target_cls(c)}* {c.companion} = nullptr;  // {what}")
    return lines


def hash_body(cols):
    if not cols:
        return "    return 0;"
    if len(cols) == 1:
        return f"    return Config::HashOf({cols[0].prop});"
    lines = ["    std::int32_t h = 0;"]
    lines += [f"    h = Config::HashAdd(h, Config::HashOf({c.prop}));" for c in cols]
    lines.append("    return h;")
    return "\n".join(lines)


def text_body(cols):
    if not cols:
        return '    return "()";'
    lines = ['    std::string out = "(";']
    for i, c in enumerate(cols):
        if i:
            lines.append("    out += ',';")
        lines.append(f"    Config::AppendText(out, {c.prop});")
    lines.append("    out += ')';")
    lines.append("    return out;")
    return "\n".join(lines)


def equals_body(cls, cols):
    lines = ["    if (obj == this) return true;",
             f"    const auto* o = dynamic_cast<const {cls}*>(obj);",
             "    if (!o) return false;"]
    if not cols:
        lines.append("    return true;")
    else:
        conds = [f"Config::ColumnEquals({c.prop}, o->{c.prop})" for c in cols]
        lines.append("    return " + (" &&\n           ".join(conds)) + ";")
    return "\n".join(lines)


def resolve_lines(r):
    lines = []
    ctx = cpp_string(r.context)
    for c in r.columns:
        t = c.type
        if c.ref:
            if not c.target:
                # Readers count on a list reference as long as its keys.
                if t.kind == "list":
                    lines.append(f"    {c.companion}.assign({c.prop} ? {c.prop}->size() : 0, nullptr);  "
                                 f"// {c.ref} is not in the schema yet")
                else:
                    lines.append(f"    {c.companion} = nullptr;  // {c.ref} is not in the schema yet")
                continue
            tc = target_cls(c)
            field = cpp_string(c.field)
            if t.kind == "list":
                lines.append(f"    Config::ResolveList({c.companion}, {c.prop}, errors, {ctx}, *this, {field});")
            else:
                lines.append(f"    {c.companion} = {tc}::Get({c.prop});")
                if not c.nullable:
                    lines.append(f"    if (!{c.companion}) Config::MissingTarget(errors, {ctx}, *this, {field}, "
                                 f"{c.prop});")
            continue
        if t.kind in ("nested", "family") and t.target.resolves:
            lines.append(f"    if ({c.prop}) {c.prop}->_resolve(errors);")
        elif t.kind == "list" and t.item.kind in ("nested", "family") and t.item.target.resolves:
            lines += [f"    if ({c.prop})",
                      f"        for (const auto& item : *{c.prop})",
                      "            if (item) item->_resolve(errors);"]
        elif t.kind == "map" and t.item.kind in ("nested", "family") and t.item.target.resolves:
            lines += [f"    if ({c.prop})",
                      f"        for (const auto& item : {c.prop}->OrderedValues)",
                      "            if (item) item->_resolve(errors);"]
    return lines


def resolve_body(r):
    # Nullable and pending references report nothing, and a record may hold
    # only those.
    lines = resolve_lines(r)
    if not any("errors" in line for line in lines):
        lines.insert(0, "    (void)errors;")
    return lines


def writer_lines(r, obj="r"):
    out = []
    for c in r.columns:
        out.append(f"    {write_stmt(c.type, f'{obj}.{c.prop}')}")
    return out


def write_stmt(t, value):
    if t.kind == "scalar":
        word = {"int32": "Int32", "int64": "Int64", "float32": "Single", "bool": "Bool", "string": "String"}[t.name]
        return f"w.{word}({value});"
    if t.kind == "list":
        return (f"{{ const auto& l = {value}; w.Int32(l ? static_cast<std::int32_t>(l->size()) : 0); "
                f"if (l) for (const auto& item : *l) {{ {write_stmt(t.item, 'item')} }} }}")
    if t.kind == "map":
        key = {"int32": "Int32", "int64": "Int64", "string": "String"}[t.key]
        return (f"{{ const auto& m = {value}; w.Int32(m ? static_cast<std::int32_t>(m->OrderedKeys.size()) : 0); "
                f"if (m) for (std::size_t i = 0; i < m->OrderedKeys.size(); ++i) {{ w.{key}(m->OrderedKeys[i]); "
                f"{write_stmt(t.item, 'm->OrderedValues[i]')} }} }}")
    if t.kind == "nested":
        return f"Write(w, {value} ? *{value} : {t.target.ns}::{t.target.cls}());"
    return f"Write(w, {value}.get());"


class Emitter:
    def __init__(self, parser, records, emit_files):
        self.parser = parser
        self.records = records
        self.emit_files = emit_files  # the SchemaFiles whose declarations are written
        self.files = {}  # path -> text

    def emitted(self, obj):
        f = obj.family.file if isinstance(obj, Kind) else obj.file
        return f in self.emit_files

    def add(self, path, lines):
        self.files[path] = "\n".join(lines).rstrip("\n") + "\n"

    # ---- headers

    def header_prelude(self, obj, blurb):
        lines = ["// Generated from " + os.path.basename(obj.file.path) + " by config/schema/generate.py; do not edit.",
                 "// " + blurb,
                 "#pragma once",
                 "",
                 "#include <cstddef>",
                 "#include <cstdint>",
                 "#include <memory>",
                 "#include <string>",
                 "#include <vector>",
                 "",
                 '#include "config/framework/KeyedList.h"',
                 '#include "config/framework/LoadErrors.h"',
                 '#include "config/framework/Record.h"',
                 '#include "config/framework/Stream.h"',
                 ""]
        return lines

    def tail_includes(self, obj, used):
        # Included after the class, so headers that name each other still
        # see every class declared first.
        paths = sorted({header_path(u) for u in used if u is not obj})
        if not paths:
            return []
        return [""] + [f'#include "{p}"' for p in paths]

    def table_header(self, t):
        used = record_types(t)
        lines = self.header_prelude(t, f'The table "{t.name}".')
        lines += forward_decls(used, t)
        lines += ["", f"namespace {t.ns} {{", ""]
        if len(t.key) > 1:
            key_cols = [t.column(k) for k in t.key]
            key_cls = "".join(c.prop for c in key_cols) + "Key"
        else:
            key_cols = [t.column(t.key[0])]
            key_cls = None
        lines.append(f"class {t.cls} final : public Config::Object {{")
        lines.append("public:")
        if key_cls:
            params = ", ".join(f"{member_type(c.type)} {param_name(c.prop)}" for c in key_cols)
            lines += [f"    // The composite key: {', '.join(c.prop for c in key_cols)}.",
                      f"    class {key_cls} final : public Config::Object {{",
                      "    public:",
                      f"        {key_cls}({params});",
                      f"        bool Equals(const {key_cls}& other) const;",
                      "        bool Equals(const Config::Object* obj) const override;",
                      "        std::int32_t GetHashCode() const override;",
                      "        const char* FullName() const override;",
                      ""]
            for c in key_cols:
                lines.append(f"        {member_type(c.type)} {c.prop};  // Key column.")
            lines += ["    };", f"    using KeyType = {key_cls};"]
        else:
            lines.append(f"    using KeyType = {member_type(key_cols[0].type)};")
        lines += [f"    static constexpr const char* kTableName = {cpp_string(t.name)};",
                  f"    static constexpr const char* kClassName = {cpp_string(t.dotted)};",
                  ""]
        if t.rows:
            lines.append("    // Named rows, bound by the trimmed name column; null until bound.")
            for i, (row, _) in enumerate(t.rows):
                lines.append(f"    static const {t.cls}* {cap(row)}() {{ return NamedRow({i}); }}")
            lines += [f"    static const {t.cls}* NamedRow(std::size_t i);",
                      f"    static constexpr std::size_t kNamedRowCount = {len(t.rows)};",
                      "    static const char* const* NamedRowNames();  // As the table spells them.",
                      ""]
        lines += column_members(t)
        lines.append("")
        if key_cls:
            params = ", ".join(f"{member_type(c.type)} {param_name(c.prop)}" for c in key_cols)
            lines.append(f"    static const {t.cls}* Get({params});")
        else:
            c = key_cols[0]
            lines.append(f"    static const {t.cls}* Get(const KeyType& {param_name(c.prop)});")
        if t.index:
            c = t.column(t.index[0])
            lines.append(f"    static const {t.cls}* {t.index[1]}(const {member_type(c.type)}& "
                         f"{param_name(c.prop)});")
        lines += [f"    static const std::vector<const {t.cls}*>& All();",
                  "    // A new list of the rows the predicate holds for, in stream order.",
                  "    template <class Predicate>",
                  f"    static std::vector<const {t.cls}*> Filter(Predicate&& predicate) {{",
                  f"        std::vector<const {t.cls}*> out;",
                  "        for (const auto* row : All())",
                  "            if (predicate(*row)) out.push_back(row);",
                  "        return out;",
                  "    }",
                  "    static void Initialize(Config::Stream& os, Config::LoadErrors& errors);",
                  f"    static std::unique_ptr<{t.cls}> _create(Config::Stream& os);",
                  "    // Reads one row's columns into r, as _create does.",
                  f"    static void _read(Config::Stream& os, {t.cls}& r);"]
        if t.resolves:
            lines += ["    static void Resolve(Config::LoadErrors& errors);",
                      "    void _resolve(Config::LoadErrors& errors);"]
        lines += ["    static bool Loaded();  // False until the first Initialize.",
                  "    static void _reset();",
                  "",
                  "    bool Equals(const Config::Object* obj) const override;",
                  "    std::int32_t GetHashCode() const override;",
                  "    std::string ToString() const override;",
                  "    const char* FullName() const override { return kClassName; }",
                  "};",
                  "",
                  f"}}  // namespace {t.ns}"]
        lines += self.tail_includes(t, used)
        self.add(header_path(t), lines)

    def record_header(self, r):
        """A nested record or a kind record."""
        used = record_types(r)
        is_kind = isinstance(r, Kind)
        base = f"{r.family.ns}::{r.family.cls}" if is_kind else "Config::Object"
        what = f'The kind "{r.name}" of {r.family.dotted}.' if is_kind else \
            f'The nested record "{r.schema_name}".'
        lines = self.header_prelude(r, what)
        if is_kind:
            lines.insert(lines.index('#include "config/framework/Stream.h"') + 1, f'#include "{header_path(r.family)}"')
        lines += forward_decls(used + ([r.family.kind_table] if is_kind else []), r)
        lines += ["", f"namespace {r.ns} {{", "", f"class {r.cls} final : public {base} {{", "public:"]
        lines.append(f"    static constexpr const char* kClassName = {cpp_string(r.dotted)};")
        if is_kind:
            lines.append(f"    static constexpr const char* kKindName = {cpp_string(r.name)};")
        lines.append("")
        lines += column_members(r)
        if r.columns:
            lines.append("")
        lines.append(f"    {r.cls}() = default;")
        if r.columns:
            params = ", ".join(f"{member_type(c.type)} {param_name(c.prop)}" for c in r.columns)
            explicit = "explicit " if len(r.columns) == 1 else ""
            lines.append(f"    {explicit}{r.cls}({params});")
        lines.append(f"    static std::shared_ptr<{r.cls}> _create(Config::Stream& os);")
        if is_kind:
            kt = r.family.kind_table
            lines += [f"    const {kt.ns}::{kt.cls}* type() const override;",
                      "    const char* KindName() const override { return kKindName; }"]
        if r.resolves:
            lines.append(f"    void _resolve(Config::LoadErrors& errors){' override' if is_kind else ''};")
        lines += ["",
                  "    bool Equals(const Config::Object* obj) const override;",
                  "    std::int32_t GetHashCode() const override;"]
        if not (is_kind and r.form == "empty"):
            lines.append("    std::string ToString() const override;")
        lines += ["    const char* FullName() const override { return kClassName; }",
                  "};",
                  "",
                  f"}}  // namespace {r.ns}"]
        lines += self.tail_includes(r, used)
        self.add(header_path(r), lines)

    def family_header(self, f):
        kt = f.kind_table
        lines = self.header_prelude(f, f"The base of the polymorphic family {f.schema_name}: "
                                       f"a kind name, then that kind's columns.")
        lines += forward_decls([kt], f)
        lines += ["", f"namespace {f.ns} {{", "",
                  f"class {f.cls} : public Config::Object {{",
                  "public:",
                  f"    static constexpr const char* kClassName = {cpp_string(f.dotted)};",
                  f"    static constexpr std::size_t kKindCount = {len(f.names)};",
                  "    static const char* const* KindNames();  // Fixed here; the kind table is not asked.",
                  "",
                  "    // Reads a kind name and that kind's record; a name that matches no kind",
                  "    // exactly gives null and reads nothing more (logged with the column).",
                  f"    static std::shared_ptr<{f.cls}> _create(Config::Stream& os, const char* column = \"\");",
                  "    // The kind table's named row of this kind; null while not bound.",
                  f"    virtual const {kt.ns}::{kt.cls}* type() const = 0;",
                  "    virtual const char* KindName() const = 0;"]
        if f.resolves:
            lines.append("    virtual void _resolve(Config::LoadErrors& errors) { (void)errors; }")
        lines += ["};", "", f"}}  // namespace {f.ns}"]
        self.add(header_path(f), lines)

    # ---- sources

    def source_for_dir(self, d, objs, part=0):
        includes = set()
        body = []
        for o in objs:
            includes.add(header_path(o))
            if isinstance(o, Family):
                includes.update(header_path(k) for k in o.kinds)
                body += self.family_source(o)
                continue
            for u in record_types(o):
                includes.add(header_path(u))
            if isinstance(o, Kind):
                includes.add(header_path(o.family.kind_table))
            body += self.table_source(o) if isinstance(o, Table) else self.record_source(o)
        lines = [f"// Generated by config/schema/generate.py; do not edit.", ""]
        lines += ["#include <cmath>", "#include <utility>", ""]
        lines += [f'#include "{p}"' for p in sorted(includes)]
        lines += ['#include "config/framework/Columns.h"', '#include "config/framework/Kinds.h"',
                  '#include "config/framework/NamedRows.h"', '#include "config/framework/References.h"',
                  '#include "config/framework/TableStore.h"', '#include "config/framework/ValueText.h"', ""]
        lines += body
        name = d.replace("/", "_") + "_tables" + (f"_{part + 1}" if part else "")
        self.add(f"config/{d}/{name}.cpp", lines)

    def table_source(self, t):
        q = f"{t.ns}::{t.cls}"
        key_cols = [t.column(k) for k in t.key]
        composite = len(key_cols) > 1
        key_cls = "".join(c.prop for c in key_cols) + "Key" if composite else None
        out = [f"// ---- {t.name}", ""]
        out.append(f"namespace {t.ns} {{")
        out.append("")
        out.append("namespace {")
        if t.rows:
            out.append(f"const char* const k{t.cls}Names[] = {{")
            for row, _ in t.rows:
                out.append(f"    {cpp_string(row)},")
            out.append("};")
        store = f"Config::TableStore<{t.cls}, {t.cls}::KeyType>"
        names = f"k{t.cls}Names" if t.rows else "{}"
        out += [f"{store}& {t.cls}Store() {{",
                f"    static {store} store{{{names}}};" if t.rows else f"    static {store} store;",
                "    return store;",
                "}"]
        if t.index:
            c = t.column(t.index[0])
            out += [f"Config::RowIndex<{member_type(c.type)}, {t.cls}>& {t.cls}{c.prop}Index() {{",
                    f"    static Config::RowIndex<{member_type(c.type)}, {t.cls}> index;",
                    "    return index;",
                    "}"]
        out += ["}  // namespace", ""]
        if composite:
            params = ", ".join(f"{member_type(c.type)} {param_name(c.prop)}" for c in key_cols)
            inits = ", ".join(f"{c.prop}(std::move({param_name(c.prop)}))" for c in key_cols)
            out += [f"{t.cls}::{key_cls}::{key_cls}({params}) : {inits} {{}}", ""]
            out += [f"bool {t.cls}::{key_cls}::Equals(const {key_cls}& o) const {{",
                    "    return " + " && ".join(f"Config::ColumnEquals({c.prop}, o.{c.prop})" for c in key_cols) + ";",
                    "}", "",
                    f"bool {t.cls}::{key_cls}::Equals(const Config::Object* obj) const {{",
                    f"    const auto* o = dynamic_cast<const {key_cls}*>(obj);",
                    "    return o && Equals(*o);",
                    "}", "",
                    f"std::int32_t {t.cls}::{key_cls}::GetHashCode() const {{",
                    hash_body(key_cols), "}", "",
                    f"const char* {t.cls}::{key_cls}::FullName() const {{ return {cpp_string(t.dotted + '.' + key_cls)}; }}",
                    ""]
        if t.rows:
            out += [f"const {t.cls}* {t.cls}::NamedRow(std::size_t i) {{ return {t.cls}Store().Named(i); }}",
                    f"const char* const* {t.cls}::NamedRowNames() {{ return k{t.cls}Names; }}", ""]
        if composite:
            params = ", ".join(f"{member_type(c.type)} {param_name(c.prop)}" for c in key_cols)
            args = ", ".join(f"std::move({param_name(c.prop)})" for c in key_cols)
            out += [f"const {t.cls}* {t.cls}::Get({params}) {{",
                    f"    return {t.cls}Store().Get(KeyType({args}));", "}", ""]
        else:
            p = param_name(key_cols[0].prop)
            out += [f"const {t.cls}* {t.cls}::Get(const KeyType& {p}) {{ return {t.cls}Store().Get({p}); }}", ""]
        if t.index:
            c = t.column(t.index[0])
            p = param_name(c.prop)
            out += [f"const {t.cls}* {t.cls}::{t.index[1]}(const {member_type(c.type)}& {p}) {{",
                    f"    return {t.cls}{c.prop}Index().Get({p});", "}", ""]
        out += [f"const std::vector<const {t.cls}*>& {t.cls}::All() {{ return {t.cls}Store().All(); }}", "",
                f"bool {t.cls}::Loaded() {{ return {t.cls}Store().Loaded(); }}", ""]
        # Initialize
        out += [f"void {t.cls}::Initialize(Config::Stream& os, Config::LoadErrors& errors) {{"]
        if not t.rows:
            out.append("    (void)errors;")
        out += [f"    auto& store = {t.cls}Store();", "    store.Begin();"]
        if t.index:
            out.append(f"    {t.cls}{t.column(t.index[0]).prop}Index().Begin();")
        reserve = "store.Reserve(n);"
        if t.index:
            reserve += f" {t.cls}{t.column(t.index[0]).prop}Index().Reserve(n);"
        out += [f"    Config::ReadRows(os, kTableName, [&](std::size_t n) {{ {reserve} }}, [&] {{",
                f"        {t.cls}* row = store.Emplace();",
                "        _read(os, *row);"]
        if composite:
            out.append(f"        store.Add(KeyType({', '.join('row->' + c.prop for c in key_cols)}), row);")
        else:
            out.append(f"        store.Add(row->{key_cols[0].prop}, row);")
        if t.index:
            c = t.column(t.index[0])
            out.append(f"        {t.cls}{c.prop}Index().Add(row->{c.prop}, row);")
        if t.name_column:
            nc = t.column(t.name_column)
            out.append(f"        store.Bind(row->{nc.prop}, row, kTableName, errors);")
        out.append("    });")
        if t.rows:
            out.append("    store.ReportUnbound(kTableName, errors);")
        out += ["}", ""]
        out += [f"std::unique_ptr<{t.cls}> {t.cls}::_create(Config::Stream& os) {{",
                f"    auto r = std::make_unique<{t.cls}>();",
                "    _read(os, *r);",
                "    return r;", "}", "",
                f"void {t.cls}::_read(Config::Stream& os, {t.cls}& r) {{"]
        for c in t.columns:
            out.append(f"    r.{c.prop} = {read_expr(c.type, c.name)};")
        out += ["}", ""]
        if t.resolves:
            out += [f"void {t.cls}::Resolve(Config::LoadErrors& errors) {{",
                    f"    for ({t.cls}* row : {t.cls}Store().Rows())",
                    "        row->_resolve(errors);",
                    "}", "",
                    f"void {t.cls}::_resolve(Config::LoadErrors& errors) {{"]
            out += resolve_body(t)
            out += ["}", ""]
        out += [f"void {t.cls}::_reset() {{", f"    {t.cls}Store().Reset();"]
        if t.index:
            out.append(f"    {t.cls}{t.column(t.index[0]).prop}Index().Reset();")
        out += ["}", ""]
        out += [f"bool {t.cls}::Equals(const Config::Object* obj) const {{", equals_body(t.cls, key_cols), "}", "",
                f"std::int32_t {t.cls}::GetHashCode() const {{", hash_body(key_cols), "}", "",
                f"std::string {t.cls}::ToString() const {{", text_body(t.columns), "}", "",
                f"}}  // namespace {t.ns}", ""]
        return out

    def record_source(self, r):
        is_kind = isinstance(r, Kind)
        out = [f"// ---- {r.dotted}", "", f"namespace {r.ns} {{", ""]
        if r.columns:
            params = ", ".join(f"{member_type(c.type)} {param_name(c.prop)}" for c in r.columns)
            inits = ", ".join(f"{c.prop}(std::move({param_name(c.prop)}))" for c in r.columns)
            out += [f"{r.cls}::{r.cls}({params}) : {inits} {{}}", ""]
        out += [f"std::shared_ptr<{r.cls}> {r.cls}::_create(Config::Stream& os) {{"]
        if not r.columns:
            out += ["    (void)os;", f"    return std::make_shared<{r.cls}>();", "}", ""]
        else:
            out.append(f"    auto r = std::make_shared<{r.cls}>();")
            for c in r.columns:
                out.append(f"    r->{c.prop} = {read_expr(c.type, c.name)};")
            out += ["    return r;", "}", ""]
        if is_kind:
            kt = r.family.kind_table
            out += [f"const {kt.ns}::{kt.cls}* {r.cls}::type() const {{ return {kt.ns}::{kt.cls}::{cap(r.name)}(); }}",
                    ""]
        if r.resolves:
            out += [f"void {r.cls}::_resolve(Config::LoadErrors& errors) {{"] + resolve_body(r) + ["}", ""]
        if is_kind and r.form == "empty":
            out += [f"bool {r.cls}::Equals(const Config::Object* obj) const {{",
                    f"    return dynamic_cast<const {r.cls}*>(obj) != nullptr;", "}", "",
                    f"std::int32_t {r.cls}::GetHashCode() const {{ return Config::HashOf(kClassName); }}", ""]
        else:
            out += [f"bool {r.cls}::Equals(const Config::Object* obj) const {{", equals_body(r.cls, r.columns), "}",
                    "", f"std::int32_t {r.cls}::GetHashCode() const {{", hash_body(r.columns), "}", "",
                    f"std::string {r.cls}::ToString() const {{", text_body(r.columns), "}", ""]
        out += [f"}}  // namespace {r.ns}", ""]
        return out

    def family_source(self, f):
        out = [f"// ---- {f.dotted}", "", f"namespace {f.ns} {{", "", "namespace {",
               f"const char* const k{f.cls}Kinds[] = {{"]
        for name, _ in f.names:
            out.append(f"    {cpp_string(name)},")
        out += ["};", "}  // namespace", "",
                f"const char* const* {f.cls}::KindNames() {{ return k{f.cls}Kinds; }}", "",
                f"std::shared_ptr<{f.cls}> {f.cls}::_create(Config::Stream& os, const char* column) {{",
                f"    static const Config::NameIndex index{{k{f.cls}Kinds}};",
                "    const std::string name = os.ReadString();"]
        if f.empty:
            idx = [n for n, _ in f.names].index(f.empty[0])
            out.append(f"    const int kind = name.empty() ? {idx} : index.Find(name);")
        else:
            out.append("    const int kind = index.Find(name);")
        out.append("    switch (kind) {")
        pending = []
        for i, (name, k) in enumerate(f.names):
            if k is None:
                pending.append(i)
            else:
                out.append(f"        case {i}: return {k.ns}::{k.cls}::_create(os);")
        if pending:
            out += [f"        case {i}:" for i in pending]
            out.append("            Config::UnreadableKind(os, kClassName, column, name);")
        out += ["        default: break;", "    }",
                f"    Config::WarnUnknownKind(os, kClassName, column, name);",
                "    return nullptr;", "}", "", f"}}  // namespace {f.ns}", ""]
        return out

    # ---- routes and writers

    def routes(self, tables):
        tables = sorted(tables, key=lambda t: t.name.encode("utf-8"))
        h = ["// Generated by config/schema/generate.py; do not edit.",
             "// The tables the dispatcher knows, in ordinal order of their names.",
             "#pragma once", "", "#include <cstddef>", "#include <span>", "",
             '#include "config/framework/LoadErrors.h"', '#include "config/framework/Stream.h"', "",
             "namespace Config {", "",
             "struct TableRoute {",
             "    const char* name;                             // The stream name, \"module.table\".",
             "    void (*initialize)(Stream&, LoadErrors&);     // Reads the table.",
             "    void (*resolve)(LoadErrors&);                 // Links its references; null without any.",
             "    std::size_t (*rowCount)();                    // Rows of the last load.",
             "    bool (*loaded)();                             // Read by some load.",
             "};", "",
             "// Every table of the schema, ordinal order of the names.",
             "std::span<const TableRoute> TableRoutes();", "",
             "}  // namespace Config"]
        self.add("config/TableRoutes.h", h)
        c = ["// Generated by config/schema/generate.py; do not edit.", "", '#include "config/TableRoutes.h"', ""]
        c += [f'#include "{header_path(t)}"' for t in tables]
        c += ['#include "config/framework/TableStore.h"', "", "namespace Config {", "", "namespace {", "",
              "const TableRoute kRoutes[] = {"]
        for t in tables:
            q = f"{t.ns}::{t.cls}"
            res = f"&{q}::Resolve" if t.resolves else "nullptr"
            c.append(f"    {{{cpp_string(t.name)}, &{q}::Initialize, {res}, [] {{ return {q}::All().size(); }}, "
                     f"&{q}::Loaded}},")
        c += ["};", "", "}  // namespace", "",
              "std::span<const TableRoute> TableRoutes() { return kRoutes; }", "",
              "void ResetAllTables() {"]
        c += [f"    {t.ns}::{t.cls}::_reset();" for t in tables]
        c += ["}", "", "}  // namespace Config"]
        self.add("config/TableRoutes.cpp", c)

    def writers(self, name, objs, extern_writers):
        h = ["// Generated by config/schema/generate.py; do not edit.",
             "// Test writers: each record's bytes as the table stream holds them, the",
             "// mirror of its _create, on the stream writer.",
             "#pragma once", "", "#include <vector>", "",
             '#include "config/fixtures/StreamWriter.h"']
        h += [f'#include "config/fixtures/{n}.h"' for n in extern_writers]
        h.append("")
        c = ["// Generated by config/schema/generate.py; do not edit.", "", "#include <stdexcept>", "",
             f'#include "config/fixtures/{name}.h"', ""]
        decls, bodies = [], []
        for o in objs:
            h.append(f'#include "{header_path(o)}"')
            if isinstance(o, Family):
                c += [f'#include "{header_path(k)}"' for k in o.kinds]
                if o.empty:
                    decls.append(f"// The kind name, then the kind's columns; an absent value cannot be written.")
                    absent = [f'    if (!value) throw std::invalid_argument("an absent {o.schema_name} value has no '
                              f'bytes");']
                else:
                    # The empty name matches no kind of this family: it reads back as absent.
                    decls.append(f"// The kind name, then the kind's columns; an absent value as the empty name.")
                    absent = ['    if (!value) {', '        w.String("");', '        return;', '    }']
                decls.append(f"void Write(StreamWriter& w, const {o.ns}::{o.cls}* value);")
                body = [f"void Write(StreamWriter& w, const {o.ns}::{o.cls}* value) {{"] + absent + [
                        "    w.String(value->KindName());"]
                for k in o.kinds:
                    body.append(f"    if (const auto* k = dynamic_cast<const {k.ns}::{k.cls}*>(value)) "
                                f"return Write(w, *k);")
                body += ["}", ""]
                bodies += body
                continue
            q = f"{o.ns}::{o.cls}"
            decls.append(f"void Write(StreamWriter& w, const {q}& r);")
            lines = writer_lines(o)
            bodies += [f"void Write(StreamWriter& w, const {q}& r) {{"] + (lines or ["    (void)w;", "    (void)r;"]) \
                + ["}", ""]
            if isinstance(o, Table):
                decls.append(f"// The table's name, its row count and the rows.")
                decls.append(f"StreamWriter& WriteTable(StreamWriter& w, const std::vector<const {q}*>& rows);")
                decls.append(f"// The rows alone, after their count, as Initialize reads them.")
                decls.append(f"StreamWriter& WriteRows(StreamWriter& w, const std::vector<const {q}*>& rows);")
                bodies += [f"StreamWriter& WriteTable(StreamWriter& w, const std::vector<const {q}*>& rows) {{",
                           f"    w.String({q}::kTableName);",
                           "    return WriteRows(w, rows);",
                           "}", "",
                           f"StreamWriter& WriteRows(StreamWriter& w, const std::vector<const {q}*>& rows) {{",
                           "    w.Int32(static_cast<std::int32_t>(rows.size()));",
                           "    for (const auto* r : rows)",
                           "        Write(w, *r);",
                           "    return w;",
                           "}", ""]
        h += ["", "namespace Config::Fixtures {", ""] + decls + ["", "}  // namespace Config::Fixtures"]
        c += ["", "namespace Config::Fixtures {", ""] + bodies + ["}  // namespace Config::Fixtures"]
        self.add(f"config/fixtures/{name}.h", h)
        self.add(f"config/fixtures/{name}.cpp", c)

    def models(self, name, tables):
        # The nested records and families the tables reach, wherever they are
        # declared; each model file holds its own copy of them.
        records, families, seen = [], [], set()

        def visit(t):
            if t.kind in ("list", "map"):
                visit(t.item)
            elif t.kind in ("nested", "family") and id(t.target) not in seen:
                seen.add(id(t.target))
                if t.kind == "nested":
                    records.append(t.target)
                    cols = t.target.columns
                else:
                    families.append(t.target)
                    cols = [c for k in t.target.kinds for c in k.columns]
                for c in cols:
                    visit(c.type)

        for t in tables:
            for c in t.columns:
                visit(c.type)

        def ident(dotted):
            return re.sub(r"[^A-Za-z0-9]", "_", dotted)

        types = {}  # type text -> (variable, definition)
        type_lines = []
        value_types = {"int32": "Int32", "int64": "Int64", "float32": "Single", "bool": "Bool", "string": "String"}

        def type_var(t):
            text = str(t)
            if text in types:
                return types[text]
            if t.kind == "scalar":
                init = f"ValueType::{value_types[t.name]}"
            elif t.kind == "list":
                init = f"ValueType::List, &{type_var(t.item)}"
            elif t.kind == "map":
                init = f"ValueType::Map, &{type_var(t.item)}, ValueType::{value_types[t.key]}"
            elif t.kind == "nested":
                init = f"ValueType::Record, nullptr, ValueType::Int32, &kRec_{ident(t.target.dotted)}"
            else:
                init = f"ValueType::Family, nullptr, ValueType::Int32, nullptr, &kFam_{ident(t.target.dotted)}"
            var = f"kType{len(types)}"
            types[text] = var
            type_lines.append(f"const TypeModel {var}{{{init}}};  // {text}")
            return var

        def columns(var, cols):
            if not cols:
                return [], "{}"
            out = [f"const ColumnModel {var}[] = {{"]
            for c in cols:
                ref = cpp_string(c.ref) if c.ref and c.target else "nullptr"
                pending = cpp_string(c.ref) if c.ref and not c.target else "nullptr"
                nullable = "true" if c.nullable else "false"
                out.append(f"    {{{cpp_string(c.name)}, &{type_var(c.type)}, {ref}, {nullable}, "
                           f"{cpp_string(c.field)}, {pending}}},")
            out.append("};")
            return out, var

        body = []
        for r in records:
            lines, cols = columns(f"kCols_{ident(r.dotted)}", r.columns)
            body += lines
            body += [f"const RecordModel kRec_{ident(r.dotted)} = {{{cpp_string(r.schema_name)}, "
                     f"{cpp_string(r.context)}, {cpp_string(r.dotted)}, {cols}}};"]
        for f in families:
            kinds = []
            for k in f.kinds:
                lines, cols = columns(f"kCols_{ident(k.dotted)}", k.columns)
                body += lines
                kinds.append(f"    {{{cpp_string(k.name)}, {cpp_string(k.context)}, {cpp_string(k.dotted)}, {cols}}},")
            empty = cpp_string(f.empty[0]) if f.empty else "nullptr"
            # Only the kinds with records: a pending kind cannot be written.
            kind_span = "{}"
            if kinds:
                kind_span = f"kKinds_{ident(f.dotted)}"
                body += [f"const RecordModel {kind_span}[] = {{"] + kinds + ["};"]
            body += [f"const FamilyModel kFam_{ident(f.dotted)} = {{{cpp_string(f.schema_name)}, "
                     f"{cpp_string(f.dotted)}, {empty}, {kind_span}}};"]
        entries = []
        for t in tables:
            q = f"{t.ns}::{t.cls}"
            lines, cols = columns(f"kCols_{ident(t.dotted)}", t.columns)
            body += lines
            positions = [str(t.columns.index(t.column(k))) for k in t.key]
            body.append(f"const std::size_t kKey_{ident(t.dotted)}[] = {{{', '.join(positions)}}};")
            rows = "{}"
            if t.rows:
                rows = f"kRows_{ident(t.dotted)}"
                body += [f"const char* const {rows}[] = {{"] + [f"    {cpp_string(r)}," for r, _ in t.rows] + ["};"]
            index = t.columns.index(t.column(t.index[0])) if t.index else -1
            name_col = t.columns.index(t.column(t.name_column)) if t.name_column else -1
            resolve = f"&{q}::Resolve" if t.resolves else "nullptr"
            entries.append(f"    {{{cpp_string(t.name)}, {cols}, kKey_{ident(t.dotted)}, {index}, {name_col}, {rows}, "
                           f"&{q}::Initialize, {resolve}, &{q}::_reset}},")
        h = ["// Generated by config/schema/generate.py; do not edit.",
             "// The stream layout of the schema's tables, for the pack synthesiser.",
             "#pragma once", "", '#include "config/fixtures/TableModel.h"', "",
             "namespace Config::Fixtures {", "",
             f"const SchemaModel& {name}();", "", "}  // namespace Config::Fixtures"]
        c = ["// Generated by config/schema/generate.py; do not edit.", "", f'#include "config/fixtures/{name}.h"', ""]
        c += [f'#include "{header_path(t)}"' for t in tables]
        c += ["", "namespace Config::Fixtures {", "", "namespace {", ""]
        c += [f"extern const RecordModel kRec_{ident(r.dotted)};" for r in records]
        c += [f"extern const FamilyModel kFam_{ident(f.dotted)};" for f in families]
        c += [""] + type_lines + [""] + body
        c += ["const TableModel kTables[] = {"] + entries + ["};", "", "}  // namespace", "",
              f"const SchemaModel& {name}() {{",
              "    static const SchemaModel schema{kTables};",
              "    return schema;", "}", "", "}  // namespace Config::Fixtures"]
        self.add(f"config/fixtures/{name}.h", h)
        self.add(f"config/fixtures/{name}.cpp", c)

    def run(self, routes, writers, extern_writers=(), models=None):
        objs = [o for o in self.parser.order if self.emitted(o)]
        by_dir = {}
        for o in objs:
            if isinstance(o, Family):
                self.family_header(o)
                by_dir.setdefault(o.kind_dir, []).append(o)
                for k in o.kinds:
                    self.record_header(k)
                    by_dir[o.kind_dir].append(k)
            elif isinstance(o, Table):
                self.table_header(o)
                by_dir.setdefault(o.dir, []).append(o)
            else:
                self.record_header(o)
                by_dir.setdefault(o.dir, []).append(o)
        for d in sorted(by_dir):
            # Big folders are cut into several sources, so they compile in
            # parallel; a family's base and its kinds may fall apart, which
            # costs nothing since each source includes what it uses.
            chunks = [[]]
            weight = 0
            for o in by_dir[d]:
                w = 1 + len(getattr(o, "columns", ()))
                if chunks[-1] and weight + w > CHUNK_WEIGHT:
                    chunks.append([])
                    weight = 0
                chunks[-1].append(o)
                weight += w
            for i, chunk in enumerate(chunks):
                self.source_for_dir(d, chunk, i)
        if routes:
            self.routes([o for o in objs if isinstance(o, Table)])
        if writers:
            wobjs = []
            for o in objs:
                wobjs.append(o)
                if isinstance(o, Family):
                    wobjs += o.kinds
            self.writers(writers, wobjs, extern_writers)
        if models:
            self.models(models, [o for o in objs if isinstance(o, Table)])
        return self.files


# ---------------------------------------------------------------- main

def generate(schemas, externs=(), routes=False, writers=None, extern_writers=(), models=None):
    """(files, warnings): the generated files by path, and the warnings."""
    parser = Parser()
    for path in externs:
        parser.parse(path)
    emit = []
    for path in schemas:
        parser.parse(path)
        emit.append(parser.files[-1])
    warnings = []
    records = link(parser, emit, warnings)
    emitter = Emitter(parser, records, set(emit))
    # Only the warnings of the files written are this run's to report.
    own = {sf.path for sf in emit}
    warnings = [w for w in warnings if w.split(":", 1)[0] in own]
    return emitter.run(routes, writers, extern_writers, models), warnings


def main(argv):
    ap = argparse.ArgumentParser(description="Generates the configuration table classes.")
    ap.add_argument("--out", required=True)
    ap.add_argument("--extern", action="append", default=[])
    ap.add_argument("--routes", action="store_true")
    ap.add_argument("--writers")
    ap.add_argument("--extern-writers", action="append", default=[])
    ap.add_argument("--models")
    ap.add_argument("--stamp")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("schemas", nargs="+")
    args = ap.parse_args(argv)
    try:
        files, warnings = generate(args.schemas, args.extern, args.routes, args.writers,
                                   args.extern_writers, args.models)
    except SchemaError as e:
        print(e, file=sys.stderr)
        return 1
    if args.list:
        for path in sorted(files):
            print(os.path.join(args.out, path))
        return 0
    for w in warnings:
        print(w, file=sys.stderr)
    for path in sorted(files):
        full = os.path.join(args.out, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        try:
            with open(full, encoding="utf-8") as f:
                if f.read() == files[path]:
                    continue
        except OSError:
            pass
        with open(full, "w", encoding="utf-8", newline="\n") as f:
            f.write(files[path])
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("\n".join(sorted(files)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
