#!/usr/bin/env python3
"""Moves the flat files of src/model into the model's layered folders, one commit a folder.

Each move is a `git mv` of the folder's files, every mention of their old paths rewritten
(includes and comments in src/, tests/, bench/, the CMake lists, the README, the scripts),
the include blocks that changed sorted as clang-format sorts them, and a commit. A file of
src/model that the table below does not name stops the script before anything moves: give
it its folder first. Run from the repository's top folder on a clean tree.
"""
import os
import re
import subprocess
import sys

# Folders low to high; a file includes only from its own folder or a lower one.
FOLDERS = [
    ("objects",
     "Model: the object tree, the equipment classes and what they stand on move to model/objects",
     """ModelObject ModelTree ModelGlobals ModelHooks ModelQueries ObjectKinds OwnedList
     OrderedDictionary EquipmentGraphics DefaultLooks ImageFiles RecordFields ObjectRecords
     BasketsDatabase CoordinateTable LiftSpeeds RobotGrips InstrumentFamily SequenceSyntax
     PositionIds ProgrammerVersionChoice SimulationLink IOConnections
     clsAccessory clsAllowedObject clsBarCodeReader clsBasketCodeReader clsCleaningLine
     clsCoordinate clsCounters clsExtInput clsExtOutput clsIOModule clsInput clsInstallation
     clsInstrument clsInstrumentsBus clsLiquid clsMaintenance clsMasterBasket clsModule
     clsOutput clsPanel clsPosition clsPrgItem clsProgrammer clsResponseObject clsRobot
     clsSpacer clsUserObject"""),
    ("queries",
     "Model: the line order, the installation's services, the make's queries, the IO lookups "
     "and the robots' speeds move to model/queries",
     "LineOrder InstallationServices MakeQueries IOLookups RobotSpeeds"),
    ("wiring",
     "Model: the default wiring, the accessories' wiring and the pending connections move to "
     "model/wiring",
     "DefaultWiring AccessoryWiring PendingConnections"),
    ("installation",
     "Model: new and cleared installations and the options that travel with a project move "
     "to model/installation",
     "NewInstallation ClearInstallation GeneratorOptions DisplayOptions RegisterInstruments"),
    ("files",
     "Model: the project's text and XML files, their forms and revisions move to model/files",
     """ProjectTextFile ProjectXmlFile ProjectForms Revisions XmlDocumentServices
     xml/ObjectXml xml/AccessoryXml xml/BarCodeReaderXml xml/BasketCodeReaderXml
     xml/CleaningLineXml xml/IOModuleXml xml/InstallationXml xml/InstrumentXml
     xml/InstrumentsBusXml xml/LiquidXml xml/MaintenanceXml xml/MasterBasketXml xml/ModuleXml
     xml/PanelXml xml/PositionXml xml/RobotXml xml/SpacerXml xml/UserObjectXml"""),
]

# Where old paths are rewritten (golden files and fixtures are never touched).
TREES = ["src", "tests", "bench", "cmake", "scripts"]
SINGLE = ["README.md", "CMakeLists.txt"]
SKIP = ["tests/fixtures", "scripts/dev"]
TEXT = (".h", ".cpp", ".cmake", ".txt", ".md", "")

INCLUDE = re.compile(r'^\s*#\s*include\s*"[^"]+"')


def run(*args):
    subprocess.run(args, check=True)


def model_files():
    out = []
    for d, _, fs in os.walk("src/model"):
        for f in fs:
            out.append(os.path.relpath(os.path.join(d, f), "src/model"))
    return sorted(out)


def stem(relative):
    return os.path.splitext(relative)[0]


def text_files():
    paths = list(SINGLE)
    for tree in TREES:
        for d, _, fs in os.walk(tree):
            if any(d == s or d.startswith(s + "/") for s in SKIP):
                continue
            for f in fs:
                if os.path.splitext(f)[1] in TEXT:
                    paths.append(os.path.join(d, f))
    return paths


def sort_include_blocks(lines, changed):
    """Sorts each run of quoted includes holding a changed line (byte order, no repeats)."""
    out, i = [], 0
    while i < len(lines):
        if not INCLUDE.match(lines[i]):
            out.append(lines[i])
            i += 1
            continue
        j = i
        while j < len(lines) and INCLUDE.match(lines[j]):
            j += 1
        block = lines[i:j]
        if any(k in changed for k in range(i, j)):
            seen = []
            for line in sorted(block, key=lambda s: s.strip()):
                if line not in seen:
                    seen.append(line)
            block = seen
        out.extend(block)
        i = j
    return out


def sort_unity_list(text):
    m = re.search(r"set\(ORBEL_UNITY_ALONE\n(.*?)\n\)", text, re.S)
    if not m:
        return text
    entries = sorted(m.group(1).split("\n"))
    return text[: m.start(1)] + "\n".join(entries) + text[m.end(1):]


def rewrite(moves):
    """moves: old stem -> new stem, both relative to src/model."""
    names = "|".join(re.escape(s) for s in sorted(moves, key=len, reverse=True))
    pattern = re.compile(r"\bmodel/(%s)\.(h|cpp)\b" % names)
    for path in text_files():
        try:
            with open(path, encoding="utf-8", newline="") as f:
                text = f.read()
        except (UnicodeDecodeError, FileNotFoundError):
            continue
        if not pattern.search(text):
            continue
        lines = text.split("\n")
        changed = set()
        for k, line in enumerate(lines):
            new = pattern.sub(lambda m: "model/%s.%s" % (moves[m.group(1)], m.group(2)), line)
            if new != line:
                lines[k] = new
                if INCLUDE.match(new):
                    changed.add(k)
        text = "\n".join(sort_include_blocks(lines, changed))
        if path == "cmake/UnityBuild.cmake":
            text = sort_unity_list(text)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)


def main():
    if subprocess.run(["git", "diff", "--quiet", "HEAD"]).returncode != 0:
        sys.exit("split-model: the tree has uncommitted changes")
    table = {}
    for folder, _, stems in FOLDERS:
        for s in stems.split():
            table[s] = folder
    present = model_files()
    unknown = [f for f in present if stem(f) not in table]
    if unknown:
        sys.exit("split-model: files without a folder in the table:\n  " + "\n  ".join(unknown))
    for folder, message, stems in FOLDERS:
        moves = {}
        for f in present:
            s = stem(f)
            if table.get(s) != folder:
                continue
            target = os.path.join("src/model", folder, f)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            run("git", "mv", os.path.join("src/model", f), target)
            moves[s] = folder + "/" + s
        if not moves:
            continue
        rewrite(moves)
        run("git", "add", "-A", "src", "tests", "bench", "cmake", "scripts", *SINGLE)
        run("git", "commit", "-q", "-m", message)
        present = [f for f in present if table.get(stem(f)) != folder]
    if os.path.isdir("src/model/xml") and not os.listdir("src/model/xml"):
        os.rmdir("src/model/xml")


if __name__ == "__main__":
    main()
