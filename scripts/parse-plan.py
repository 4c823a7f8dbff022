#!/usr/bin/env python3
"""Writes the build file of scripts/check-includes: every file parsed on its own.

Usage: parse-plan.py BUILD_FOLDER (run from the top folder; reads the folder's
compile_commands.json, writes parse.ninja and parsed-files.txt there).

Each file is parsed with its own compile command and nothing else. Most of a parse is the
reading of headers, so with clang the files of one compile command that open with the same
run of headers share it, precompiled once ("openings"): a file whose first lines include
"support/RunningProgram.h" and "app/windows/frmMain.h" is parsed after a precompiled header
of exactly those two, preceded by the headers they themselves open with. That changes
nothing of what the file sees: those headers come first in the file itself, in that order,
before any other line, and their guards make the file's own #include lines empty. A header a
file forgot is never in its opening, so the parse still fails on it.
"""
import collections
import hashlib
import json
import os
import re
import shlex
import sys

MIN_FILES = 2  # a run of headers read by one file only is not worth precompiling

folder = os.path.abspath(sys.argv[1])
root = os.getcwd()
entries = json.load(open(os.path.join(folder, "compile_commands.json")))


def ninja_path(path):
    return path.replace("$", "$$").replace(" ", "$ ").replace(":", "$:")


def ninja_value(text):
    return text.replace("$", "$$")


def under(path, top):
    return os.path.commonpath([path, top]) == top


DIRECTIVE = re.compile(r'\s*#\s*(\w+)\s*(.*)')
INCLUDE = re.compile(r'([<"])([^>"]+)[>"]')


def lines_of(path):
    """The file's lines without comments (a comment only continues a line: good enough for
    the opening lines of a file, where nothing else is looked for)."""
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError:
        return []
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return [re.sub(r"//.*", "", line) for line in text.splitlines()]


def directives(path):
    """Yields ('include', bracket, name) for each leading #include, then None at the first
    line that is neither an #include nor '#pragma once' (code or another directive)."""
    for line in lines_of(path):
        if not line.strip():
            continue
        m = DIRECTIVE.match(line)
        if not m:
            yield None
            return
        name, rest = m.group(1), m.group(2).strip()
        if name == "pragma" and rest == "once":
            continue
        if name == "include":
            inc = INCLUDE.match(rest)
            if inc:
                yield ("include", inc.group(1), inc.group(2))
                continue
        yield None
        return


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
        # The same command for another source file: what a shared opening must be built with.
        flags = [a for a in args if a != "-c" and os.path.realpath(os.path.join(self.directory, a)) != self.source]
        self.flags = flags
        self.key = self.directory + "\0" + "\0".join(flags)
        # Our folders searched for a header, in the compiler's order ("..." looks beside the
        # file first). Only ours matter: a header found in none of them is an outside one.
        self.search = []
        i = 0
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
        self.ours = [root, folder]

    def find_ours(self, bracket, name, beside):
        """The header of ours an #include names, or None for an outside one."""
        places = ([beside] if bracket == '"' and beside else []) + self.search
        for place in places:
            candidate = os.path.realpath(os.path.join(place, name))
            if os.path.isfile(candidate):
                return candidate if any(under(candidate, top) for top in self.ours) else None
        return None

    def opening(self):
        """The headers, as spelled, whose inclusion in this order gives the text the file
        starts with: its leading #include lines, each header of ours preceded by the headers
        it opens with (they come first in it anyway, and its own guard is its #pragma once).
        """
        headers = []
        seen_ours = set()

        def follow(path):
            for d in directives(path):
                if d is None:
                    return  # the rest of the file comes after its leading #includes
                _, bracket, name = d
                own = self.find_ours(bracket, name, os.path.dirname(path))
                if own is not None:
                    if own in seen_ours:  # included once (#pragma once): nothing more here
                        continue
                    seen_ours.add(own)
                    follow(own)
                    # Named as found: an opening's file lies elsewhere, where a header named
                    # from beside its includer is not found by the name alone.
                    found = self.find_ours(bracket, name, None) == own
                    headers.append('"%s"' % (name if found else own))
                    continue
                spelled = "<%s>" % name if bracket == "<" else '"%s"' % name
                if spelled not in headers:
                    headers.append(spelled)

        follow(self.source)
        return headers


commands = [Command(e) for e in entries]
compiler = os.path.basename(commands[0].args[0]) if commands else ""
use_openings = "clang" in compiler

# Which files share which opening. Per compile command, the openings form a tree of runs of
# headers. A precompiled run costs about what reading it once costs, and saves that for every
# file parsed after it; clang chains precompiled headers, but loading some chains crashes it,
# so each one stands alone. The runs precompiled are those that save most in all (counting a
# run's cost by its headers): a run where files sharing it part, or where the last ends, is
# worth precompiling only when its files do not already get most of it from a shorter one.
opening_of = {}  # source -> opening id
openings = {}  # id -> (command, headers, files sharing it)
if use_openings:
    by_key = collections.defaultdict(list)
    for c in commands:
        if c.source.endswith((".cpp", ".cc", ".cxx")):
            by_key[c.key].append((c, tuple(c.opening())))
    for key, files in by_key.items():
        count = collections.Counter()
        longer = collections.defaultdict(int)  # run -> files of its longest continuation
        for _, heads in files:
            for n in range(1, len(heads) + 1):
                count[heads[:n]] += 1
        for run, n in count.items():
            longer[run[:-1]] = max(longer[run[:-1]], n)
        candidates = {run for run, n in count.items() if n >= MIN_FILES and longer[run] < n}
        below = collections.defaultdict(list)  # candidate (or the empty run) -> candidates under it
        for run in candidates:
            up = next((run[:n] for n in range(len(run) - 1, 0, -1) if run[:n] in candidates), ())
            below[up].append(run)
        homes = collections.Counter()  # candidate -> files whose longest shared run it is
        for _, heads in files:
            home = next((heads[:n] for n in range(len(heads), 0, -1) if heads[:n] in candidates), None)
            if home is not None:
                homes[home] += 1
        memo = {}

        def best(run, got):
            """The most saved under run, its files getting a run of length got above it;
            with whether run itself is precompiled."""
            if (run, got) not in memo:
                skip = homes[run] * got + sum(best(r, got)[0] for r in below[run])
                take = homes[run] * len(run) - len(run) + sum(best(r, len(run))[0] for r in below[run])
                memo[run, got] = (take, True) if take > skip else (skip, False)
            return memo[run, got]

        chosen = set()

        def choose(run, got):
            taken = best(run, got)[1]
            if taken:
                chosen.add(run)
            for r in below[run]:
                choose(r, len(run) if taken else got)

        for top in below[()]:
            choose(top, 0)
        ident_of = {}
        for run in chosen:
            ident_of[run] = hashlib.sha1((key + "\0" + "\0".join(run)).encode()).hexdigest()[:16]
        users = collections.Counter()
        for c, heads in files:
            deepest = next((heads[:n] for n in range(len(heads), 0, -1) if heads[:n] in chosen), None)
            if deepest is not None:
                opening_of[c.source] = ident_of[deepest]
                users[deepest] += 1
        for run in chosen:
            openings[ident_of[run]] = (files[0][0], list(run), users[run])

os.makedirs(os.path.join(folder, "openings"), exist_ok=True)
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
    "rule opening",
    # The templates the opening's headers use are instantiated once, in the opening, rather
    # than at the end of every file that shares it (as the builds' own precompiled headers
    # do). An opening whose headers use a type that only a later header completes (a
    # pointer to a window declared ahead) cannot be instantiated there: it is precompiled
    # again as is, and its files instantiate at their own end.
    "  command = cd $dir && ($cmd -fpch-instantiate-templates -x c++-header $top/$in -o $top/$out"
    " -MD -MT $out -MF $top/$out.d 2>/dev/null"
    " || $cmd -x c++-header $top/$in -o $top/$out -MD -MT $out -MF $top/$out.d)",
    "  depfile = $out.d",
    "  deps = gcc",
    "  description = precompiling an opening of $count files",
    "",
]
for ident, (command, headers, sharing) in sorted(openings.items()):
    header = os.path.join(folder, "openings", ident + ".h")
    text = "// The opening headers of %d files, in their order.\n" % sharing
    text += "".join("#include %s\n" % h for h in headers)
    # Written only when changed, so that an unchanged plan rebuilds nothing.
    if not os.path.exists(header) or open(header).read() != text:
        with open(header, "w") as out:
            out.write(text)
    cmd = " ".join(shlex.quote(a) for a in command.flags)
    lines += [
        "build openings/%s.pch: opening openings/%s.h" % (ident, ident),
        "  dir = %s" % ninja_value(shlex.quote(command.directory)),
        "  cmd = %s" % ninja_value(cmd),
        "  count = %d" % sharing,
    ]
for c in commands:
    relative = os.path.relpath(c.source, root)
    ident = opening_of.get(c.source)
    cmd = " ".join(shlex.quote(a) for a in c.args)
    lines += [
        "build parsed/%s: parse %s%s" % (ninja_path(relative), ninja_path(c.source),
                                         " | openings/%s.pch" % ident if ident else ""),
        "  dir = %s" % ninja_value(shlex.quote(c.directory)),
        "  cmd = %s" % ninja_value(cmd),
        "  file = %s" % relative,
    ]
    if ident:
        lines.append("  pch = -include-pch %s" % ninja_value(shlex.quote(os.path.join(folder, "openings", ident + ".pch"))))
with open(os.path.join(folder, "parse.ninja"), "w") as out:
    out.write("\n".join(lines) + "\n")
with open(os.path.join(folder, "parsed-files.txt"), "w") as out:
    out.write("\n".join(os.path.relpath(c.source, root) for c in commands) + "\n")
print("check-includes: %d files share %d precompiled openings" % (len(opening_of), len(openings)), file=sys.stderr)
