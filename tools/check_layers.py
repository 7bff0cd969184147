#!/usr/bin/env python3
"""Checks that every include of the tree keeps to the layers of tools/layers.txt,
and that the interfaces one library implements and another declares live in
interfaces/.

layers.txt lists the folders from the ground up, one layer a line. A file
belongs to the longest folder of the list that its path starts with. It may
include its own folder and anything on a lower line; a folder on the same
line is a sibling it may not use, unless the two are joined with '+' into one
unit. Tests, benches, fuzz targets, test doubles (testing/) and e2e/ are
exempt. Usage: check_layers.py [--root DIR] [--layers FILE]
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
EXEMPT_PARTS = {"tests", "fuzz", "testing", "testdata"}
EXEMPT_TOPS = {"bench", "e2e", "build", "cmake"}
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".c")


def read_layers(path):
    """[(line number, [unit, ...])], a unit being a list of folders."""
    layers = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if line:
                layers.append((number, [token.split("+") for token in line.split()]))
    return layers


class Layers:
    def __init__(self, layers):
        self.place = {}  # folder -> (layer index, unit index)
        for index, (_, units) in enumerate(layers):
            for u, unit in enumerate(units):
                for folder in unit:
                    self.place[folder.rstrip("/")] = (index, u)
        self.folders = sorted(self.place, key=len, reverse=True)

    def folder_of(self, path):
        for folder in self.folders:
            if path == folder or path.startswith(folder + "/"):
                return folder
        return None

    def may_include(self, source, target):
        if source == target:
            return True
        (ls, us), (lt, ut) = self.place[source], self.place[target]
        return lt < ls or (lt == ls and us == ut)


def exempt(path):
    parts = path.split("/")
    return parts[0] in EXEMPT_TOPS or parts[0].startswith("build") or any(p in EXEMPT_PARTS for p in parts[:-1])


def tree_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = [d for d in dirs if not d.startswith(".") and not (rel == "." and d.startswith("build"))]
        for name in files:
            if name.endswith(SOURCE_EXT):
                yield os.path.normpath(os.path.join(rel, name)).replace(os.sep, "/")


def check_includes(root, layers):
    problems = []
    top_folders = {p.split("/")[0] for p in layers.place}
    for path in tree_files(root):
        if exempt(path):
            continue
        source = layers.folder_of(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1)
                if "/" not in name or name.split("/")[0] not in top_folders:
                    continue  # a system or outside library header
                target = layers.folder_of(name)
                if source is None:
                    problems.append(f"{path}:{number}: {path} lies in no folder of the layers")
                    break
                if target is None:
                    problems.append(f"{path}:{number}: includes <{name}>, which lies in no folder of the layers")
                elif not layers.may_include(source, target):
                    how = "up" if layers.place[target][0] > layers.place[source][0] else "sideways"
                    problems.append(f"{path}:{number}: {source} includes <{name}> of {target}, {how} the layers")
    return problems


# An interface: a class or struct whose members are pure virtual functions
# (and a virtual destructor) only, or one deriving from IUnknown.
DECL = re.compile(r'^\s*(?:class|struct)\s+(?:DECLSPEC_UUID\([^)]*\)\s*)?(\w+)\s*(?:final\s*)?(?::\s*([^{;]+))?\{', re.M)
DERIVE = re.compile(r'^\s*(?:class|struct)\s+(\w+)[^;{]*?:\s*([^{;]+)\{', re.M)


def body_after(text, start):
    depth, i = 0, start
    while i < len(text):
        c = text[i]
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
        i += 1
    return ""


def is_pure_interface(body, bases):
    if bases and re.search(r'\bIUnknown\b', bases):
        return True
    statements = [s.strip() for s in re.split(r';|\}', re.sub(r'//[^\n]*', '', body)) if s.strip()]
    functions = [s for s in statements if "(" in s and not s.startswith(("public", "protected", "private"))]
    functions = [re.sub(r'^(public|protected|private)\s*:\s*', '', s) for s in functions]
    if not functions:
        return False
    pure = 0
    for s in functions:
        if re.search(r'~\w+\s*\(', s):
            continue
        if re.search(r'=\s*0\s*$', s) or s.endswith("PURE") or re.search(r'\bPURE\b', s):
            pure += 1
        else:
            return False
    members = [s for s in statements if "(" not in s and not re.match(r'^(public|protected|private)\s*:?$', s)
               and not s.startswith(("using", "enum", "friend", "static constexpr", "typedef"))]
    return pure > 0 and not members


def base_names(bases):
    return {m.group(1) for m in re.finditer(r'(?:public|protected|private|virtual|^|,)\s*(?:public\s+|virtual\s+)*([A-Za-z_]\w*)', bases)}


def check_interfaces(root, layers):
    declared = {}  # name -> (path, folder)
    implemented = []  # (name, path, folder, line)
    for path in tree_files(root):
        if exempt(path):
            continue
        folder = layers.folder_of(path)
        text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
        if path.endswith((".h", ".hpp")):
            for m in DECL.finditer(text):
                body = body_after(text, m.end() - 1)
                if is_pure_interface(body, m.group(2) or ""):
                    declared.setdefault(m.group(1), (path, folder))
        for m in DERIVE.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            for base in base_names(m.group(2)):
                implemented.append((base, path, folder, line, m.group(1)))
    problems = []
    seen = set()
    for base, path, folder, line, cls in implemented:
        if base not in declared:
            continue
        where, home = declared[base]
        if home == folder or where.startswith(("interfaces/", "platform/")):
            continue
        key = (base, folder)
        if key in seen:
            continue
        seen.add(key)
        problems.append(f"{where}: declares the interface {base}, which {cls} of {folder} implements ({path}:{line}); "
                        "it belongs in interfaces/")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--layers", default=None)
    args = parser.parse_args()
    layers = Layers(read_layers(args.layers or os.path.join(args.root, "tools", "layers.txt")))
    problems = check_includes(args.root, layers) + check_interfaces(args.root, layers)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print("check_layers: every include keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
