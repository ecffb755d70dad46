#!/usr/bin/env python3
"""Checks that every dependency of the project runs one way (docs/architecture.md, "The dependency rule").

Reads the targets the build wrote (cmake/OrvexDependencyGraph.cmake) and the includes of their sources:

- every library of the product stands on a layer (LAYERS below); a library links only libraries of
  lower layers, and nothing links a program, a test or a benchmark;
- a file includes only headers of its own target or of a library its target reaches through its links;
- every file of the product's code belongs to a target (else nothing could be checked for it).

Prints every break with the files or targets involved, and exits with 1 when there is one.
Usage: check_dependencies.py <build>/orvex-dependencies.txt <source folder>
"""

import os
import re
import sys
from collections import defaultdict

# The product's libraries, from the ground up. A library may link the libraries of the layers below its
# own, never one of its own layer or above. Programs (vexpad, vexedit), tests, benchmarks and tools stand
# above them all.
LAYERS = [
    ["orvex_persistence", "orvex_keymap", "orvex_plugin_api", "orvex_virtualkeytable", "orvex_keyrestore",
     "orvex_processstarter", "orvex_common"],
    ["orvex_layoutmodel", "orvex_propertywork", "orvex_platform", "orvexolestr", "orvex_media"],
    ["orvex_layout"],
    ["orvex_propertygrid", "orvex_plugins", "orvex_editor_dialogs"],
    ["orvex_keyboard", "orvex_editor_inspector"],
    ["orvex_automation", "orvex_editor"],
]

LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"}
# Folders whose targets are not the product: they may use any library, and no product target uses them.
OUTSIDE_PRODUCT = ("tests", "bench")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
CODE = (".c", ".cc", ".cpp", ".h", ".hpp")


def read_graph(path):
    targets, sources, links = {}, defaultdict(list), defaultdict(list)
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "target":
                targets[fields[1]] = (fields[2], fields[3])
            elif fields[0] == "source":
                sources[fields[1]].append(fields[2])
            elif fields[0] == "link":
                links[fields[1]].append(fields[2])
    return targets, sources, links


def in_product(folder, root):
    relative = os.path.relpath(folder, root)
    return relative.split(os.sep)[0] not in OUTSIDE_PRODUCT


def main(graph_path, root):
    root = os.path.realpath(root)
    build = os.path.dirname(os.path.realpath(graph_path))
    targets, sources, links = read_graph(graph_path)
    layer = {name: i for i, names in enumerate(LAYERS) for name in names}
    problems = []

    def tree_files(target):
        # The code of the source tree: generated files in the build folder are left out.
        found = []
        for path in sources[target]:
            real = os.path.realpath(path)
            if (real.startswith(root + os.sep) and not real.startswith(build + os.sep) and real.endswith(CODE)
                    and os.path.isfile(real)):
                found.append(real)
        return found

    def project_links(target):
        return [l for l in links[target] if l in targets]

    # Every file of the product's code belongs to a target: the rule can only be checked for those.
    owned = {path for name in targets for path in tree_files(name)}
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            d for d in subfolders
            if not d.startswith(".")
            and not (folder == root and d in OUTSIDE_PRODUCT)
            and not os.path.isfile(os.path.join(folder, d, "CMakeCache.txt"))
        )
        for file in sorted(files):
            path = os.path.realpath(os.path.join(folder, file))
            if path.endswith(CODE) and path not in owned:
                problems.append(f"{os.path.relpath(path, root)}: code of the product that no target lists")

    # Which libraries stand where: every library of the product that builds a file of the tree.
    for name, (kind, folder) in sorted(targets.items()):
        if kind in LIBRARY_TYPES and in_product(folder, root) and tree_files(name) and name not in layer:
            problems.append(f"{name}: a library of the product on no layer; give it one in {__file__}")

    # Links: down the layers only; nothing links a program, a test or a benchmark.
    for name in sorted(targets):
        kind, folder = targets[name]
        for used in project_links(name):
            used_kind, used_folder = targets[used]
            if used_kind == "EXECUTABLE":
                problems.append(f"{name} links the program {used}")
            elif in_product(folder, root) and not in_product(used_folder, root):
                problems.append(f"{name} links {used}, which is not part of the product")
            elif name in layer and used in layer and layer[used] >= layer[name]:
                problems.append(
                    f"{name} (layer {layer[name] + 1}) links {used} (layer {layer[used] + 1}): links run down the layers"
                )

    # What each target reaches through its links (itself included).
    reach = {}

    def reached(name):
        if name not in reach:
            found, waiting = {name}, [name]
            while waiting:
                for used in project_links(waiting.pop()):
                    if used not in found:
                        found.add(used)
                        waiting.append(used)
            reach[name] = found
        return reach[name]

    # A header belongs to the targets that list it, and to every target that builds its unit (a test
    # may compile a library's source itself, as the tests under AddressSanitizer do).
    owners = defaultdict(set)
    for name in targets:
        for path in tree_files(name):
            owners[path].add(name)
    for path in list(owners):
        stem, extension = os.path.splitext(path)
        if extension in (".c", ".cc", ".cpp"):
            for header in (stem + ".h", stem + ".hpp"):
                if header in owners:
                    owners[header] |= owners[path]

    # Includes: a file is checked for the libraries that build it (a test may compile a library's
    # sources again), or for each target that builds it when no library does.
    for path, owned_by in sorted(owners.items()):
        libraries = {t for t in owned_by if targets[t][0] in LIBRARY_TYPES}
        checked_for = libraries or owned_by
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            for candidate in (os.path.join(root, included), os.path.join(os.path.dirname(path), included)):
                header = os.path.realpath(candidate)
                if os.path.isfile(header):
                    break
            else:
                continue  # generated, or a helper of the tests found through their own include folders
            header_owners = owners.get(header)
            if not header_owners:
                continue
            for name in sorted(checked_for):
                if not header_owners & reached(name):
                    problems.append(
                        f"{os.path.relpath(path, root)} ({name}) includes {included} of "
                        f"{', '.join(sorted(header_owners))}, which {name} does not link"
                    )

    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} dependencies against the rule (docs/architecture.md)")
        return 1
    print(f"{len(targets)} targets, {len(owners)} files: every dependency runs one way")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
