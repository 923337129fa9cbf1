#!/usr/bin/env python3
"""Counts the overrides of host interfaces and how many of them only pass a
call on.

A host interface is a class whose name ends in "Host", one of the
progression hosts (iGMProgress...), the order book (iGMWorkOrders) or one of
the engine's service interfaces the core asks through (iIniFiles,
iTextTable, iPictureMapping). A real host is a class declared in a header
under engine/ or game/ that derives from one, except the stand-ins of no
level (a name with "NoLevel"). Each override of an interface method is
classified by its body:

- relay: one statement holding at most one call (storing into the
  object's own containers is no call) (`return m_loop.x();`,
  `new cFx(...);`);
- guarded relay: at most two calls and three statements, with one guard
  (an `if`, `&&`, `||` or `?:` on a value just fetched) and no loop: the
  call passed on to something looked up.

Everything else does work of its own. Usage: scripts/count_host_relays.py
[--list] [root]; prints the totals, per host class the overrides, the
relays and the guarded relays, and with --list every relay by name.
"""

import re
import sys
from pathlib import Path

EXTRA_INTERFACES = {"iGMWorkOrders", "iIniFiles", "iTextTable", "iPictureMapping"}
# Calls that keep state in the object's own containers pass nothing on.
STORAGE_CALLS = {"push_back", "emplace_back", "push_front", "emplace_front", "insert", "emplace", "erase", "clear"}
KEYWORDS = {
    "if", "while", "for", "switch", "return", "sizeof", "static_cast", "dynamic_cast",
    "reinterpret_cast", "const_cast", "alignof", "decltype", "catch", "noexcept",
}


def strip_comments(text):
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r"/\*.*?\*/", "", text, flags=re.S)


def matching_brace(text, start):
    """Index just past the brace that closes the one at start."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


# An export mark may stand before the name; "final" after it is no name.
CLASS_RE = re.compile(r"\b(?:class|struct)\s+(?:(?!final\b)\w+\s+(?!final\b)(?=\w))?(\w+)(?:\s+final)?\s*(:[^{;]*)?\{")


def classes(text):
    """(name, base names, body) of every class defined in the text."""
    for m in CLASS_RE.finditer(text):
        bases = re.findall(r"(?:public|protected|private)?\s*(?:virtual\s+)?([\w:<>]+)", m.group(2) or "")
        bases = [b.split("<")[0].split("::")[-1] for b in bases if b not in ("public", "protected", "private")]
        open_at = m.end() - 1
        yield m.group(1), bases, text[open_at:matching_brace(text, open_at)]


def pure_methods(body):
    return set(re.findall(r"virtual\s[^;{}()]*?\b(\w+)\s*\([^;]*?\)\s*(?:const\s*)?=\s*0\s*;", body, flags=re.S))


def is_interface_name(name):
    return (name.startswith("i") and name.endswith("Host")) or name.startswith("iGMProgress") \
        or name in EXTRA_INTERFACES


def classify(body):
    """'relay', 'guarded' or None for a method body (without its braces)."""
    code = re.sub(r'"(?:\\.|[^"\\])*"', '""', body).strip()
    if re.search(r"\b(for|while|switch|do)\b", code):
        return None
    statements = [s for s in re.split(r";", code) if s.strip()]
    # Functions and methods are named in lower camel case; a capital opens
    # a value's type (Vector2(0, 0)), which is no call.
    calls = [c for c in re.findall(r"\b(\w+)\s*\(", code) if c not in KEYWORDS and c not in STORAGE_CALLS and not c[0].isupper()]
    calls += re.findall(r"\bnew\s+\w+\s*\{", code)
    guards = len(re.findall(r"\bif\b", code)) + len(re.findall(r"&&|\|\||\?", code))
    if not calls:
        return None
    if len(statements) <= 1 and len(calls) <= 1 and guards == 0:
        return "relay"
    if len(statements) <= 3 and len(calls) <= 2 and guards == 1 and not re.search(r"\belse\b", code):
        return "guarded"
    return None


def method_bodies(sources, cls, name, class_body):
    """The bodies of the override, inline in the class or defined outside."""
    inline = re.search(r"\b" + name + r"\s*\([^;{]*?\)\s*(?:const\s*)?(?:noexcept\s*)?override\s*(?:final\s*)?\{",
                       class_body, flags=re.S)
    if inline:
        start = inline.end() - 1
        return class_body[start + 1:matching_brace(class_body, start) - 1]
    for text in sources:
        m = re.search(r"\b" + cls + r"::" + name + r"\s*\([^;{]*?\)\s*(?:const\s*)?(?:noexcept\s*)?\{", text, flags=re.S)
        if m:
            start = m.end() - 1
            return text[start + 1:matching_brace(text, start) - 1]
    return None


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    listing = "--list" in sys.argv
    root = Path(args[0]) if args else Path(__file__).resolve().parent.parent
    files = sorted(p for d in ("engine", "game") for p in (root / d).rglob("*") if p.suffix in (".h", ".cpp"))
    texts = {p: strip_comments(p.read_text(encoding="utf-8")) for p in files}

    interfaces = {}
    for path, text in texts.items():
        for name, _, body in classes(text):
            if is_interface_name(name):
                methods = pure_methods(body)
                if methods:
                    interfaces[name] = methods

    sources = [t for p, t in texts.items() if p.suffix == ".cpp"]
    total = {"overrides": 0, "relay": 0, "guarded": 0}
    rows = []
    for path, text in texts.items():
        if path.suffix != ".h":
            continue
        for cls, bases, body in classes(text):
            hosts = [b for b in bases if b in interfaces]
            if not hosts or "NoLevel" in cls:
                continue
            counts = {"overrides": 0, "relay": 0, "guarded": 0}
            for name in sorted(set(re.findall(r"\b(\w+)\s*\([^;{]*?\)\s*(?:const\s*)?override\b", body, flags=re.S))):
                if not any(name in interfaces[h] for h in hosts):
                    continue
                counts["overrides"] += 1
                method = method_bodies(sources, cls, name, body)
                kind = classify(method) if method is not None else None
                if kind:
                    counts[kind] += 1
                    if listing:
                        print(f"  {kind:8} {cls}::{name}")
            rows.append((cls, "+".join(hosts), counts))
            for k in total:
                total[k] += counts[k]

    for cls, hosts, c in sorted(rows):
        print(f"{cls:24} {c['overrides']:3} overrides, {c['relay']:2} relays, {c['guarded']:2} guarded  ({hosts})")
    print(f"total: {total['overrides']} overrides, {total['relay'] + total['guarded']} one call or one guarded call "
          f"({total['relay']} relays, {total['guarded']} guarded)")


if __name__ == "__main__":
    main()
