#!/usr/bin/env python3
"""Writes the build file of scripts/check-includes: every file parsed on its own.

Usage: parse-plan.py BUILD_FOLDER (run from the top folder; reads the folder's
compile_commands.json, writes parse.ninja and parsed-files.txt there).

Two kinds of parse, each with the file's own compile command:
- every header of ours that a source reaches, on its own (a file that includes only it):
  it must include what it uses, whatever a file that includes it brings before it;
- every source file, after a precompiled header ("core") of headers the source reaches
  anyway, through its own #include lines or through the headers those include.

Most of a parse is the reading of headers (Qt's, the standard library's, GoogleTest's, and
ours that include them), so with clang the files of one compile command share cores: a core
is one header (ours or an outside one) with everything it includes, precompiled once. A
source is parsed after the largest core within what it reaches. That hides nothing of a
plain build of the source: at its code, everything it reaches is declared there too, the
core's headers among them. A header the source forgot is in no core it gets, so its parse
still fails on it. What the order of the headers would hide (a header that uses what an
earlier header of the source brought) is seen by the parse of that header on its own, and a
core's header is parsed on its own when its core is precompiled.
"""
import collections
import hashlib
import json
import os
import re
import shlex
import sys

folder = os.path.abspath(sys.argv[1])
root = os.getcwd()
entries = json.load(open(os.path.join(folder, "compile_commands.json")))

# What a header costs to read, roughly: an outside one (Qt, the standard library,
# GoogleTest) brings many more of its own than one of ours does.
OUTSIDE_WEIGHT = 10
OURS_WEIGHT = 1
# A core is precompiled once and then loaded by each of its files: worth it only where the
# files it serves save more than that.
MIN_SAVED = 2


def ninja_path(path):
    return path.replace("$", "$$").replace(" ", "$ ").replace(":", "$:")


def ninja_value(text):
    return text.replace("$", "$$")


def under(path, top):
    return os.path.commonpath([path, top]) == top


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.M)
_includes = {}


def includes_of(path):
    """The #include lines of a file, in order (comments removed; conditions not looked at:
    each header named is taken as reached)."""
    if path not in _includes:
        try:
            text = open(path, encoding="utf-8", errors="replace").read()
        except OSError:
            text = ""
        text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
        text = re.sub(r"//[^\n]*", "", text)
        _includes[path] = INCLUDE.findall(text)
    return _includes[path]


class Command:
    def __init__(self, entry):
        args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        self.directory = entry["directory"]
        self.source = os.path.realpath(os.path.join(self.directory, entry["file"]))
        # The compiler cache has nothing to keep of a parse.
        if args and os.path.basename(args[0]) == "ccache":
            args = args[1:]
        # Parsing writes no object file.
        if "-o" in args:
            i = args.index("-o")
            del args[i : i + 2]
        self.args = args
        # The same command for another file: what a core and a header's parse are built with.
        self.flags = [a for a in args if a != "-c" and os.path.realpath(os.path.join(self.directory, a)) != self.source]
        self.key = self.directory + "\0" + "\0".join(self.flags)
        # Our folders searched for a header, in the compiler's order ("..." looks beside the
        # file first). Only ours matter: a header found in none of them is an outside one.
        self.search = []
        i = 0
        flags = self.flags
        while i < len(flags):
            a = flags[i]
            for opt in ("-iquote", "-isystem", "-I"):
                if a == opt and i + 1 < len(flags):
                    self.search.append(os.path.realpath(os.path.join(self.directory, flags[i + 1])))
                    i += 1
                    break
                if a.startswith(opt) and len(a) > len(opt):
                    self.search.append(os.path.realpath(os.path.join(self.directory, a[len(opt):])))
                    break
            i += 1

    def find_ours(self, bracket, name, beside):
        """The header of ours an #include names, or None for an outside one."""
        places = ([beside] if bracket == '"' and beside else []) + self.search
        for place in places:
            candidate = os.path.realpath(os.path.join(place, name))
            if os.path.isfile(candidate):
                return candidate if under(candidate, root) or under(candidate, folder) else None
        return None


class Reach:
    """What the files of one compile command reach: headers of ours by path, outside headers
    by their spelling ("<QString>")."""

    def __init__(self, command):
        self.command = command
        self.memo = {}

    def of(self, path):
        """Every header path reaches, itself left out (a set of paths and spellings)."""
        if path in self.memo:
            return self.memo[path]
        self.memo[path] = frozenset()  # a cycle through #pragma once ends here
        reached = set()
        for bracket, name in includes_of(path):
            own = self.command.find_ours(bracket, name, os.path.dirname(path))
            if own is None:
                reached.add("<%s>" % name)
            else:
                reached.add(own)
                reached |= self.of(own)
        self.memo[path] = frozenset(reached)
        return self.memo[path]


def weight(headers):
    return sum(OUTSIDE_WEIGHT if h.startswith("<") else OURS_WEIGHT for h in headers)


commands = [Command(e) for e in entries]
compiler = os.path.basename(commands[0].args[0]) if commands else ""
use_cores = "clang" in compiler

by_key = collections.defaultdict(list)
for c in commands:
    by_key[c.key].append(c)

cores = {}  # id -> (command, its header spelled for an #include, the files it may serve)
core_of = {}  # parse target -> core id
headers_alone = {}  # header path -> (command, core id or None, whether it is that core itself)
for key, group in by_key.items():
    reach = Reach(group[0])
    reached = {c.source: reach.of(c.source) for c in group}
    # Every header of ours the sources reach is parsed on its own, with this command.
    own_headers = sorted({h for r in reached.values() for h in r if not h.startswith("<")})
    own_headers = [h for h in own_headers if h not in headers_alone]
    # A header and what it reaches: a core's headers.
    closure = {}
    for r in reached.values():
        for h in r:
            if h not in closure:
                closure[h] = (reach.of(h) if not h.startswith("<") else frozenset()) | {h}
    # The files a core could serve: the sources, and the headers parsed on their own
    # (which take a core within what they reach, never themselves).
    users = {c.source: reached[c.source] for c in group}
    for h in own_headers:
        users[("alone", h)] = reach.of(h)
    chosen = {}
    if use_cores:
        # Greedy: the core that saves most over what the cores already chosen save, until
        # none saves enough. An outside header's weight stands for all it includes itself.
        def cost(h):
            return weight(closure[h]) if not h.startswith("<") else OUTSIDE_WEIGHT * 4

        best = {u: 0 for u in users}
        candidates = collections.defaultdict(list)
        for u, r in users.items():
            for h in r:
                candidates[h].append(u)
        while True:
            top, top_gain = None, MIN_SAVED * OUTSIDE_WEIGHT
            for h, us in candidates.items():
                if h in chosen or len(us) < 2:
                    continue
                c = cost(h)
                gain = sum(max(0, c - best[u]) for u in us) - c
                if gain > top_gain:
                    top, top_gain = h, gain
            if top is None:
                break
            chosen[top] = cost(top)
            for u in candidates[top]:
                best[u] = max(best[u], chosen[top])
    ids = {}
    for h in chosen:
        ids[h] = hashlib.sha1((key + "\0" + h).encode()).hexdigest()[:16]
        spelled = h if h.startswith("<") else '"%s"' % h
        cores[ids[h]] = (group[0], spelled, len(candidates[h]))

    def best_core(u, r):
        within = [h for h in r if h in chosen and not (isinstance(u, tuple) and u[1] == h)]
        return ids[max(within, key=lambda h: (chosen[h], h))] if within else None

    for c in group:
        core_of[c.source] = best_core(c.source, reached[c.source])
    for h in own_headers:
        # A header precompiled as a core is parsed on its own by that build.
        headers_alone[h] = (group[0], ids[h] if h in chosen else best_core(("alone", h), reach.of(h)), h in chosen)

os.makedirs(os.path.join(folder, "cores"), exist_ok=True)
os.makedirs(os.path.join(folder, "alone"), exist_ok=True)
lines = [
    "# Written by scripts/parse-plan.py: every file parsed on its own.",
    "top = %s" % ninja_value(shlex.quote(folder)),
    "rule parse",
    # The compile commands run in their own folders: the parse's files are named from the top.
    "  command = rm -f $top/$out && cd $dir && $cmd $pch -fsyntax-only -MD -MT $out -MF $top/$out.d && touch $top/$out",
    "  depfile = $out.d",
    "  deps = gcc",
    "  description = parsing $file",
    "",
    "rule alone",
    # A header on its own: precompiled, the result thrown away (see below).
    "  command = rm -f $top/$out && cd $dir && $cmd $pch -MD -MT $out -MF $top/$out.d && touch $top/$out",
    "  depfile = $out.d",
    "  deps = gcc",
    "  description = parsing $file on its own",
    "",
    "rule core",
    # The templates the core's headers use are instantiated once, in the core, rather than
    # at the end of every file that loads it. A core whose headers use a type that only a
    # later header completes (a pointer to a window declared ahead) cannot be instantiated
    # there: it is precompiled again as is, and its files instantiate at their own end.
    "  command = cd $dir && ($cmd -fpch-instantiate-templates -x c++-header $top/$in -o $top/$out"
    " -MD -MT $out -MF $top/$out.d 2>/dev/null"
    " || $cmd -x c++-header $top/$in -o $top/$out -MD -MT $out -MF $top/$out.d)",
    "  depfile = $out.d",
    "  deps = gcc",
    "  description = precompiling $file for $count files",
    "",
]


def write_if_changed(path, text):
    # Written only when changed, so that an unchanged plan rebuilds nothing.
    if not os.path.exists(path) or open(path).read() != text:
        with open(path, "w") as out:
            out.write(text)


# A core that is a header of ours is that header on its own: its parse is the core's build.
for ident, (command, spelled, sharing) in sorted(cores.items()):
    header = os.path.join(folder, "cores", ident + ".h")
    write_if_changed(header, "// A core of %d files: this header and all it includes.\n#include %s\n" % (sharing, spelled))
    name = spelled.strip('"') if spelled.startswith('"') else spelled
    shown = os.path.relpath(name, root) if name.startswith("/") else name
    lines += [
        "build cores/%s.pch: core cores/%s.h" % (ident, ident),
        "  dir = %s" % ninja_value(shlex.quote(command.directory)),
        "  cmd = %s" % ninja_value(" ".join(shlex.quote(a) for a in command.flags)),
        "  count = %d" % sharing,
        "  file = %s" % ninja_value(shown),
    ]


def parse(target, source, command_args, directory, shown, ident, rule="parse"):
    global lines
    lines += [
        "build %s: %s %s%s" % (ninja_path(target), rule, ninja_path(source),
                                  " | cores/%s.pch" % ident if ident else ""),
        "  dir = %s" % ninja_value(shlex.quote(directory)),
        "  cmd = %s" % ninja_value(" ".join(shlex.quote(a) for a in command_args)),
        "  file = %s" % ninja_value(shown),
    ]
    if ident:
        lines.append("  pch = -include-pch %s" % ninja_value(shlex.quote(os.path.join(folder, "cores", ident + ".pch"))))


targets = []  # (file named from the top, its ninja target)
for c in commands:
    relative = os.path.relpath(c.source, root)
    parse("parsed/" + relative, c.source, c.args, c.directory, relative, core_of.get(c.source))
    targets.append((relative, "parsed/" + relative))
for h, (command, ident, is_core) in sorted(headers_alone.items()):
    relative = os.path.relpath(h, root) if under(h, root) else h
    if is_core:
        targets.append((relative, "cores/%s.pch" % ident))
        continue
    stub = os.path.join(folder, "alone", hashlib.sha1(h.encode()).hexdigest()[:16] + ".cpp")
    write_if_changed(stub, "// %s on its own.\n#include \"%s\"\n" % (relative, h))
    # Precompiled as a header, its result thrown away: the templates its inline code uses are
    # instantiated where a source that includes it ends, after the headers that complete the
    # types it only declares (a parse alone would instantiate them at its own end).
    args = [a for a in command.flags] + ["-x", "c++-header", stub, "-o", "/dev/null"]
    parse("parsed/" + relative, stub, args, command.directory, relative, ident, "alone")
    targets.append((relative, "parsed/" + relative))
with open(os.path.join(folder, "parse.ninja"), "w") as out:
    out.write("\n".join(lines) + "\n")
with open(os.path.join(folder, "parsed-files.txt"), "w") as out:
    out.write("".join("%s %s\n" % (name, target.replace(" ", "\\ ")) for name, target in targets))
print("check-includes: %d sources and %d headers of ours, %d precompiled cores"
      % (len(commands), len(headers_alone), len(cores)), file=sys.stderr)
