#!/usr/bin/env python3
"""The functions of the web build that can be on the stack when the game
waits, for Asyncify to instrument and no others.

The page waits in imports whose JavaScript sleeps (Asyncify.handleSleep or
handleAsync: the key wait, fsync on the browser's storage). A function can
be on the stack then if it calls one of them, directly or through others.
Calls through a pointer are followed as far as the module shows where they
go: a virtual call to the functions of its type that the vtables hold at
that slot, an invoke wrapper's constant pointer to the function it names,
any other call to every function of its type in the table.

A call is taken for a virtual one only where wasm shows its shape whole:
the slot is read through a pointer that was itself read from the first
word of the object the call goes to (its first argument). Any other
pointer read from memory (an entry kept in a struct another pointer leads
to, a callback, a std::function's invoker) may name every function of its
type, whatever a vtable holds at that offset. A table of function
pointers made by hand and put in an object's first word by code counts as
a vtable. What this would still miss: such a table put there by static
data alone, never by code; the game has none, and the page built with
Asyncify's assertions (make web-test) would trap on it, naming the
function.

  wait-paths.py list MODULE.wasm GLUE.js OUT    the list, one name a line,
                                                as emcc's ASYNCIFY_ONLY=@OUT
                                                reads it
  wait-paths.py check MODULE.wasm OUT           fails unless every function
                                                in the list was instrumented

MODULE is linked with --profiling-funcs, so that it names its functions.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile


def disassemble(wasm, ssa=False):
    if ssa:
        # Binaryen reuses a local for unrelated values; in SSA form a local
        # holds the values that reach its uses and no others.
        with tempfile.TemporaryDirectory() as scratch:
            copy = os.path.join(scratch, "ssa.wasm")
            subprocess.run(["wasm-opt", "-g", "--all-features", "--ssa-nomerge", wasm, "-o", copy], check=True)
            return disassemble(copy)
    return subprocess.run(["wasm-dis", wasm], check=True, capture_output=True, text=True).stdout


def parse(text):
    """The module as nested lists of atoms; strings stay quoted."""
    token = re.compile(r'\(|\)|"(?:[^"\\]|\\.)*"|[^\s()";]+|;;[^\n]*')
    stack = [[]]
    for t in token.findall(text):
        if t == "(":
            stack.append([])
        elif t == ")":
            node = stack.pop()
            stack[-1].append(node)
        elif not t.startswith(";;"):
            stack[-1].append(t)
    return stack[0][0]


def unquote(s):
    out = bytearray()
    i = 1
    while i < len(s) - 1:
        c = s[i]
        if c == "\\":
            nxt = s[i + 1]
            simple = {"n": 10, "t": 9, "r": 13, '"': 34, "'": 39, "\\": 92}
            if nxt in simple:
                out.append(simple[nxt])
                i += 2
            else:
                out.append(int(s[i + 1:i + 3], 16))
                i += 3
        else:
            out += c.encode()
            i += 1
    return bytes(out)


def signature(node):
    params = [a for p in node if isinstance(p, list) and p and p[0] == "param" for a in p[1:] if not a.startswith("$")]
    results = [a for p in node if isinstance(p, list) and p and p[0] == "result" for a in p[1:]]
    return (tuple(params), tuple(results))


INVOKE_TYPES = {"i": "i32", "j": "i64", "f": "f32", "d": "f64"}


def invoke_signature(name):
    # invoke_vii(pointer, a, b) calls a void (i32, i32) function.
    letters = name[len("$invoke_"):]
    return (tuple(INVOKE_TYPES[c] for c in letters[1:]), () if letters[0] == "v" else (INVOKE_TYPES[letters[0]],))


def definition(js, name):
    """The text that defines a function of the glue, or None."""
    start = js.find(f"function {name}(")
    if start < 0:
        found = re.search(rf"(?<![\w$.]){re.escape(name)}=", js)
        if not found:
            return None
        start = found.start()
    depth, i = 0, start
    while i < len(js):
        c = js[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0 and c == "}" and js.startswith("function", start):
                return js[start:i + 1]
        elif c == ";" and depth == 0:
            return js[start:i]
        i += 1
    return js[start:]


def sleeping_imports(glue):
    """Import field names whose JavaScript can sleep; one the glue does not
    show is taken to."""
    js = open(glue, encoding="utf-8").read()
    table = re.search(r"var asmLibraryArg=\{(.*?)\};", js, re.S)
    if not table:
        sys.exit(f"{glue}: no import table `var asmLibraryArg={{...}};` in it, as emscripten 3.1.6 writes its "
                 "glue (later versions name and shape it otherwise): build the page with emscripten 3.1.6")
    sleeping = set()
    for field, function in re.findall(r'"([^"]+)":([\w$]+)', table.group(1)):
        text = definition(js, function)
        if text is None:
            print(f"{glue}: {function} not found; taken to be one that can wait", file=sys.stderr)
        if text is None or "Asyncify.handle" in text:
            sleeping.add(field)
    return sleeping


class Module:
    def __init__(self, tree):
        self.funcs = {}      # name -> func node
        self.imports = {}    # name -> (field, signature)
        self.table = {}      # index -> name
        self.words = {}      # aligned data address -> 32-bit word
        self.types = {}      # type name -> signature
        for node in tree[1:]:
            if not isinstance(node, list):
                continue
            if node[0] == "type" and isinstance(node[2], list) and node[2][0] == "func":
                self.types[node[1]] = signature(node[2])
            elif node[0] == "func":
                self.funcs[node[1]] = node
            elif node[0] == "import" and isinstance(node[3], list) and node[3][0] == "func":
                self.imports[node[3][1]] = (unquote(node[2]).decode(), signature(node[3]))
            elif node[0] == "elem":
                offset = int(next(n for n in node if isinstance(n, list))[1])
                names = [n for n in node[1:] if isinstance(n, str) and n.startswith("$")]
                for i, name in enumerate(names):
                    self.table[offset + i] = name
            elif node[0] == "data":
                place = next(n for n in node if isinstance(n, list))
                at = int(place[1])
                data = b"".join(unquote(s) for s in node if isinstance(s, str) and s.startswith('"'))
                for a in range((at + 3) & ~3, at + len(data) - 3, 4):
                    self.words[a] = struct.unpack_from("<I", data, a - at)[0]
        self.signatures = {n: signature(f) for n, f in self.funcs.items()}
        self.signatures.update({n: s for n, (_, s) in self.imports.items()})
        # The vtables: an address point P that the code or the data holds,
        # with the offset to the top (0 or a small negative) at P - 8, the
        # type info (a pointer, or 0 without RTTI) at P - 4, and from P on
        # a run of table entries.
        held = set(self.words.values())
        for f in self.funcs.values():
            for n in walk(f):
                if n[0] == "i32.const":
                    held.add(int(n[1]) & 0xFFFFFFFF)
        self.vtables = {}
        for p in held:
            top, info = self.words.get(p - 8), self.words.get(p - 4)
            if top is None or info is None or not (top == 0 or top >= 0xFFFF0000):
                continue
            if info != 0 and (info - 4) not in self.words and info not in self.words:
                continue
            entries = self.run_at(p)
            if entries:
                self.vtables[p] = entries
        # A table of function pointers made by hand, which code puts in an
        # object's first word as a constructor puts a vtable: a call through
        # its slots looks like a virtual one, so it counts as a vtable too.
        for f in self.funcs.values():
            for n in walk(f):
                if n[0] == "i32.store" and offset_of(n) == 0 and isinstance(n[-1], list) and n[-1][0] == "i32.const":
                    p = int(n[-1][1]) & 0xFFFFFFFF
                    if p not in self.vtables and self.run_at(p):
                        self.vtables[p] = self.run_at(p)

    def run_at(self, p):
        """The functions named by the run of table entries from `p` on."""
        entries = []
        while self.words.get(p + 4 * len(entries)) in self.table:
            entries.append(self.table[self.words[p + 4 * len(entries)]])
        return entries

    def of_type(self, sig):
        return {n for n in self.table.values() if self.signatures.get(n) == sig}

    def at_slot(self, offsets, sig):
        # What the vtables hold at vptr + offset.
        slots = {o // 4 for o in offsets if o % 4 == 0 and o >= 0}
        return {entries[i] for entries in self.vtables.values() for i in slots
                if i < len(entries) and self.signatures.get(entries[i]) == sig}


def walk(node):
    todo = [node]
    while todo:
        n = todo.pop()
        if isinstance(n, list) and n:
            yield n
            todo.extend(c for c in n[1:] if isinstance(c, list))


def offset_of(load):
    for a in load[1:]:
        if isinstance(a, str) and a.startswith("offset="):
            return int(a[7:])
    return 0


class Function:
    def __init__(self, module, name):
        self.module = module
        node = module.funcs[name]
        self.node = node
        self.params = {p[1] for p in node if isinstance(p, list) and p and p[0] == "param" and p[1].startswith("$")}
        self.params |= {f"${i}" for i in range(len(signature(node)[0]))}
        self.sets = {}
        for n in walk(node):
            if n[0] in ("local.set", "local.tee"):
                self.sets.setdefault(n[1], []).append(n[2])

    def loaded(self, expr, seen):
        # A value read from memory: the vptr of an object.
        if expr[0] == "i32.load":
            return True
        if expr[0] in ("local.get", "local.tee") and expr[1] not in self.params and expr[1] not in seen:
            values = self.sets.get(expr[1], [])
            return bool(values) and all(self.loaded(v, seen | {expr[1]}) for v in values)
        return False

    def constants(self, expr, seen=frozenset()):
        """The few values a small integer expression can take, or None."""
        op = expr[0]
        if op == "i32.const":
            return {int(expr[1])}
        if op == "select":
            a, b = self.constants(expr[1], seen), self.constants(expr[2], seen)
            return None if a is None or b is None else a | b
        if op in ("i32.shl", "i32.add", "i32.mul"):
            a, b = self.constants(expr[1], seen), self.constants(expr[2], seen)
            if a is None or b is None or len(a) * len(b) > 64:
                return None
            apply = {"i32.shl": lambda x, y: x << (y & 31), "i32.add": lambda x, y: x + y,
                     "i32.mul": lambda x, y: x * y}[op]
            return {apply(x, y) for x in a for y in b}
        if op in ("local.get", "local.tee") and expr[1] not in self.params and expr[1] not in seen:
            found = set()
            for value in self.sets.get(expr[1], []):
                more = self.constants(value, seen | {expr[1]})
                if more is None:
                    return None
                found |= more
            return found or None
        return None

    def value(self, expr, seen=frozenset()):
        """An expression with the locals that hold one value seen through:
        a tee is its value, and a local set once is what it was set to."""
        if expr[0] == "local.tee":
            return self.value(expr[2], seen)
        if expr[0] == "local.get" and expr[1] not in self.params and expr[1] not in seen:
            values = self.sets.get(expr[1], [])
            if len(values) == 1:
                return self.value(values[0], seen | {expr[1]})
        return expr

    def object_of(self, vptr, seen=frozenset()):
        """Where a vtable pointer was read from: the object, when `vptr` is
        a load of its first word (or a local that holds only such loads of
        one object); else None."""
        vptr = self.value(vptr)
        if vptr[0] == "i32.load" and isinstance(vptr[-1], list) and offset_of(vptr) == 0:
            return self.value(vptr[-1])
        return None

    def virtual(self, vptr, this):
        """A call through a slot of `vptr` is a virtual one only when the
        object it goes to is the one whose first word `vptr` was: a
        pointer kept in a struct, a callback or a std::function's invoker
        read through some other pointer is not, whatever a vtable holds at
        that offset. `this`: the call's first two arguments (a function
        that returns a struct takes the place for it first)."""
        home = self.object_of(vptr)
        return home is not None and any(home == self.value(arg) for arg in this)

    def targets(self, expr, sig, this=(), seen=frozenset()):
        """The functions a pointer may name, or None when the module does
        not show. `this`: the call's first two arguments."""
        if expr[0] == "i32.const":
            name = self.module.table.get(int(expr[1]))
            return {name} if name else set()
        if expr[0] == "i32.load" and isinstance(expr[-1], list):
            # A pointer read at an offset from an object's vtable pointer,
            # the object itself the call's first argument: a virtual call,
            # unless no vtable holds a function of its type there. Any
            # other pointer read from memory may name any function of its
            # type.
            at, found = expr[-1], set()
            if self.virtual(at, this):
                found = self.module.at_slot({offset_of(expr)}, sig)
            elif at[0] == "i32.add":
                # A slot chosen at run time: vptr + one of a few offsets.
                for vptr, index in ((at[1], at[2]), (at[2], at[1])):
                    offsets = self.constants(index)
                    if self.virtual(vptr, this) and offsets is not None:
                        found = self.module.at_slot({offset_of(expr) + o for o in offsets}, sig)
            if found:
                return found
            return None
        if expr[0] in ("local.get", "local.tee") and expr[1] not in self.params and expr[1] not in seen:
            found = set()
            for value in self.sets.get(expr[1], []):
                more = self.targets(value, sig, this, seen | {expr[1]})
                if more is None:
                    return None
                found |= more
            return found
        return None

    def callees(self):
        out = set()
        for n in walk(self.node):
            if n[0] == "call":
                callee = n[1]
                if callee.startswith("$invoke_"):
                    sig = invoke_signature(callee)
                    operands = [c for c in n[2:] if isinstance(c, list)]
                    found = self.targets(operands[0], sig, operands[1:3]) if operands else None
                    out |= self.module.of_type(sig) if found is None else found
                else:
                    out.add(callee)
            elif n[0] == "call_indirect":
                kind = next(c for c in n[1:] if isinstance(c, list) and c[0] == "type")
                sig = self.module.types[kind[1]]
                operands = [c for c in n[1:] if isinstance(c, list) and c[0] not in ("type", "param", "result")]
                found = self.targets(n[-1], sig, operands[:-1][:2])
                out |= self.module.of_type(sig) if found is None else found
        return out


def can_wait(module, sleeping):
    calls = {name: Function(module, name).callees() for name in module.funcs}
    waiting = {name for name, (field, _) in module.imports.items() if field in sleeping}
    if not waiting:
        sys.exit("no import of the module sleeps: is this the web build, linked with -sASYNCIFY?")
    found = set(waiting)
    changed = True
    while changed:
        changed = False
        for name, callees in calls.items():
            if name not in found and callees & found:
                found.add(name)
                changed = True
    return sorted(found - waiting)


def readable(name):
    """A binaryen name as emcc reads it from a list file: escapes undone;
    '.' stands for a blank there and a lone '<' or '>' would split the
    name, so both become the wildcard."""
    text = re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name[1:])
    text = re.sub(r"operator(<<=|>>=|<<|>>|<=|>=|->\*|->|<|>)", "operator*", text)
    return text.replace(".", "*")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "list":
        _, _, wasm, glue, out = sys.argv
        module = Module(parse(disassemble(wasm, ssa=True)))
        names = can_wait(module, sleeping_imports(glue))
        with open(out, "w", encoding="utf-8") as f:
            f.write("".join(readable(n) + "\n" for n in names))
        print(f"{out}: {len(names)} of {len(module.funcs)} functions can wait")
    elif len(sys.argv) == 4 and sys.argv[1] == "check":
        _, _, wasm, listed = sys.argv
        tree = parse(disassemble(wasm))
        # An instrumented function reads Asyncify's state, the global that
        # asyncify_start_unwind sets first.
        state = None
        for node in tree[1:]:
            if isinstance(node, list) and node[0] == "func" and node[1] == "$asyncify_start_unwind":
                state = next(n[1] for n in node if isinstance(n, list) and n[0] == "global.set")
        if state is None:
            sys.exit(f"{wasm}: no asyncify_start_unwind: not built with Asyncify")
        instrumented = {readable(node[1]) for node in tree[1:]
                        if isinstance(node, list) and node[0] == "func"
                        and any(n[0] == "global.get" and n[1] == state for n in walk(node))}
        wanted = [line.rstrip("\n") for line in open(listed, encoding="utf-8") if line.strip()]
        missing = [n for n in wanted if n not in instrumented]
        if missing:
            sys.exit(f"{wasm}: {len(missing)} of the functions that can wait were not instrumented:\n  " +
                     "\n  ".join(missing))
        print(f"{wasm}: all {len(wanted)} functions that can wait are instrumented")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
