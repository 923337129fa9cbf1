#!/usr/bin/python3
"""The test files' own names: every name a test file declares outside a
function or a class (in its unnamed namespace, as a static, at file level or
in a namespace it opens: fixtures, helpers, constants, aliases, enumerators
and macros it leaves defined) must differ from those of the other test files
of its folder. Under TK_UNITY a folder's files are compiled in batches as one
translation unit each, and which files share a batch moves whenever a file
is added: a clash then stops the build, or worse, picks the other file's
overload. Each clash is listed with its name and files.

A token-level reading, not a compiler: it looks at each declaration at
namespace level and takes its declared name, which is enough for the way the
test files are written. Declarations repeated word for word (a type alias, a
using-declaration) are allowed: the language allows them too.

    scripts/check_test_names.py [--root DIR]
"""

import os
import re
import sys
from collections import defaultdict

from check_layers import run_check

# Comments and literals, which name nothing (a literal stays as one token).
HIDDEN = re.compile(
    r"(?=[/\"'uULR])(?:"  # where one may start: a quick test at every character
    r'//[^\n]*|/\*.*?\*/'
    r'|(?:u8|u|U|L)?R"([^(\s]*)\(.*?\)\1"'
    r'|(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"'
    r"|(?<![\w'])(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')",
    re.DOTALL,
)
LITERAL = "__literal__"
TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|\S")
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)", re.MULTILINE)
UNDEF = re.compile(r"^[ \t]*#[ \t]*undef[ \t]+(\w+)", re.MULTILINE)
DIRECTIVE = re.compile(r"^[ \t]*#(?:\\\n|.)*", re.MULTILINE)

# Words that start a declaration but never name it.
SPECIFIERS = {
    "static", "inline", "constexpr", "constinit", "consteval", "const", "volatile", "extern",
    "thread_local", "mutable", "unsigned", "signed", "long", "short", "int", "char", "bool",
    "float", "double", "void", "auto", "typename", "struct", "class", "union", "enum",
    "decltype", "noexcept", "override", "final", "alignas", "explicit", "virtual",
}
TAGS = {"class", "struct", "union", "enum"}
# GoogleTest's and the tests' own macros at file level: TEST_F(Suite, Name) { ... }.
MACRO_CALL = re.compile(r"^[A-Z][A-Z0-9_]*$")


def tokens(text):
    """The file's tokens, without comments and preprocessor lines."""
    text = HIDDEN.sub(lambda m: " " if m.group(0)[0] == "/" else " " + LITERAL + " ", text)
    text = DIRECTIVE.sub("", text)
    return TOKEN.findall(text)


def skip_balanced(toks, i):
    """The index after the bracket that closes the one at i."""
    opening = toks[i]
    closing = {"{": "}", "(": ")", "[": "]"}[opening]
    depth = 0
    while i < len(toks):
        if toks[i] == opening:
            depth += 1
        elif toks[i] == closing:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def skip_template_head(toks, i):
    """The index after a template's <...> whose '<' is at i."""
    depth = 0
    while i < len(toks):
        t = toks[i]
        if t in ("(", "{", "["):
            i = skip_balanced(toks, i)
            continue
        if t == "<":
            depth += 1
        elif t == ">":
            depth -= 1
            if depth == 0:
                return i + 1
        elif t == ">>":
            depth -= 2
            if depth <= 0:
                return i + 1
        i += 1
    return i


def declarators(head):
    """The names of a declaration's declarators (functions and variables):
    the word before each one's parameters, bounds or initializer; a comma at
    the top level starts another."""
    names = []
    depth = 0
    angle = 0
    last = None
    before = None
    done = False
    for index, t in enumerate(head + [","]):
        if t in ("(", "[", "{") and depth == 0 and angle == 0 and last and not done:
            if before != "::" and last not in SPECIFIERS:
                names.append(last)
            done = True
        if t in ("(", "[", "{"):
            depth += 1
        elif t in (")", "]", "}"):
            depth -= 1
        elif depth == 0 and t == "<" and last and last[0].isidentifier():
            angle += 1
        elif depth == 0 and t == ">" and angle:
            angle -= 1
        elif depth == 0 and angle == 0 and t in ("=", ","):
            if not done and last and last[0].isidentifier() and before != "::" and last not in SPECIFIERS:
                names.append(last)
            done = t == "="
            last = before = None
        elif depth == 0 and angle == 0 and not done:
            if t == "operator":
                # Operators differ by their parameters: the whole signature.
                names.append(" ".join(head[index:]))
                done = True
            before, last = last, t
    return names


def declared_names(head):
    """The names a declaration declares, each with whether a word-for-word
    repeat of it is allowed. A body or brace initializer stands in the
    tokens as one "{"."""
    i = 0
    while i < len(head) and head[i] == "template":
        i = skip_template_head(head, i + 1)
    head = head[i:]
    if not head or head[0] in ("static_assert", "friend") or head[:2] == ["using", "namespace"]:
        return []
    if head[0] == "using":
        # An alias (using Name = ...) or a using-declaration (using A::Name).
        name = head[1] if len(head) > 2 and head[2] == "=" else head[-1]
        return [(name, True)]
    if head[0] == "typedef":
        return [(head[-1], True)]
    if head[0] == "extern" and len(head) > 1 and head[1] == "template":
        return []
    if head[0] == "namespace":
        return [(head[1], True)] if len(head) > 1 else []
    body = head.index("{") if "{" in head else len(head)
    for j, t in enumerate(head[:body]):
        if t in TAGS:
            names = []
            k = j + 1
            while k < body and head[k] in ("class", "struct"):
                k += 1
            if k < body and head[k][0].isidentifier() and head[k] not in SPECIFIERS:
                # Not a tag declared on its own nor a specialisation of
                # another's template.
                if (k + 1 < len(head) and head[k + 1] != "<") or (k + 1 == body < len(head)):
                    names.append(head[k])
            if body < len(head):
                # The declarators after the body: struct { ... } TABLE[] = ...
                names += declarators(head[body + 1:])
            return [(n, False) for n in names]
    return [(n, False) for n in declarators(head[:body])]


def file_names(text):
    """The names the file declares at namespace level, each as (name, the
    named namespace it is in or "", text of its declaration, repeat
    allowed), and the namespaces it uses at file level (using namespace)."""
    toks = tokens(text)
    found = []
    used = []
    i = 0
    scope = []  # the named namespace of each brace open at namespace level
    while i < len(toks):
        t = toks[i]
        if t == "}":
            if scope:
                scope.pop()
            i += 1
            continue
        if t == ";":
            i += 1
            continue
        if t == "namespace":
            j = i + 1
            while j < len(toks) and toks[j] not in ("{", ";", "="):
                j += 1
            if j < len(toks) and toks[j] == "{":
                named = [u for u in toks[i + 1:j] if u != "::"]
                scope.append(named[-1] if named else current(scope))
                i = j + 1
                continue
        if t == "extern" and i + 2 < len(toks) and toks[i + 1] == LITERAL and toks[i + 2] == "{":
            scope.append(current(scope))
            i += 3
            continue
        if MACRO_CALL.match(t) and i + 1 < len(toks) and toks[i + 1] == "(":
            # A macro's call: TEST_F(Suite, Name) { ... } or INSTANTIATE_...(...);
            j = skip_balanced(toks, i + 1)
            if j < len(toks) and toks[j] == "{":
                j = skip_balanced(toks, j)
            i = j
            continue
        # One declaration: up to its ';' or the end of its body.
        head = []
        j = i
        tagged = False
        assigned = False
        while j < len(toks):
            u = toks[j]
            if u == ";":
                j += 1
                break
            if u in ("(", "["):
                k = skip_balanced(toks, j)
                head.extend(toks[j:k])
                j = k
                continue
            if u == "{":
                k = skip_balanced(toks, j)
                body_of_function = not tagged and not assigned and "(" in head and head[-1] != "="
                head.append("{")
                j = k
                if body_of_function:
                    break
                if tagged and not assigned:
                    # A class or enum body; unscoped enumerators are the
                    # namespace's names too.
                    if "enum" in head and "class" not in head and "struct" not in head:
                        for e in re.split(r",", " ".join(toks[toks.index("{", i) + 1:k - 1])):
                            words = e.split()
                            if words:
                                found.append((words[0], current(scope), "enum", False))
                continue
            if u in TAGS and not assigned:
                tagged = True
            if u == "=":
                assigned = True
            head.append(u)
            j += 1
        decl = " ".join(head)
        if head[:2] == ["using", "namespace"] and not current(scope):
            used.append(head[-1])
        for name, repeatable in declared_names(head):
            found.append((name, current(scope), decl, repeatable))
        i = j
    # Macros the file leaves defined reach every file after it.
    undefined = set(UNDEF.findall(text))
    for name in DEFINE.findall(text):
        if name not in undefined:
            found.append((name, "", "#define " + name, False))
    return found, used


def current(scope):
    return scope[-1] if scope else ""


def namespace_names(root, namespace, cache):
    """The names the headers declare directly in a namespace of that name."""
    if not cache:
        # Which headers open which namespaces, read once.
        opens = re.compile(r"\bnamespace\s+([\w:\s]+?)\s*\{")
        cache["headers"] = defaultdict(list)
        for top in ("engine", "game", "tests"):
            for folder, dirs, files in os.walk(os.path.join(root, top)):
                for name in files:
                    if name.endswith(".h"):
                        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                            text = f.read()
                        for opened in set(opens.findall(text)):
                            cache["headers"][opened.split("::")[-1].strip()].append(text)
    if namespace not in cache:
        names = set()
        for text in cache["headers"].get(namespace, []):
            found, _ = file_names(text)
            names.update(n for n, space, _, _ in found if space == namespace)
        cache[namespace] = names
    return cache[namespace]


def check(root):
    folders = defaultdict(list)
    base = os.path.join(root, "tests")
    for folder, dirs, files in os.walk(base):
        dirs.sort()
        for name in sorted(files):
            if name.endswith("_test.cpp"):
                folders[os.path.relpath(folder, root)].append(os.path.join(folder, name))
    errors = []
    spaces = {}
    for folder, paths in sorted(folders.items()):
        owners = defaultdict(dict)  # name -> {file: (declaration, repeat allowed)}
        users = defaultdict(list)  # namespace -> the files that use it at file level
        for path in paths:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            found, used = file_names(text)
            here = os.path.relpath(path, root)
            for name, space, decl, repeatable in found:
                owners[name].setdefault(here, (decl, repeatable))
            for namespace in used:
                users[namespace].append(here)
        for name, where in sorted(owners.items()):
            if len(where) < 2:
                continue
            decls = {d for d, _ in where.values()}
            if len(decls) == 1 and all(r for _, r in where.values()):
                continue
            errors.append(f"{folder}: {name} is declared in {', '.join(sorted(where))}")
        # A file's "using namespace N" brings N's names to the files after it
        # in a batch, where they meet those files' own names.
        for namespace, files in sorted(users.items()):
            for name in sorted(namespace_names(root, namespace, spaces) & owners.keys()):
                # A using-declaration of the namespace's own name names the same thing.
                same = f"{namespace} :: {name}"
                others = sorted(f for f, (decl, _) in owners[name].items()
                                if f not in files and not (decl.startswith("using ") and decl.endswith(same)))
                if others:
                    errors.append(f"{folder}: {name} is declared in {', '.join(others)} "
                                  f"and in {namespace}, which {', '.join(files)} uses at file level")
    return errors


def main():
    return run_check(check, "Fails on a name two test files of one folder declare at file level.", "test names")


if __name__ == "__main__":
    sys.exit(main())
