#!/usr/bin/env python3
"""scripts/wait-paths.py on a small module: which functions it finds on
the way to the import that sleeps, through direct calls, vtables, invoke
wrappers and plain pointers; and its check of a link's instrumentation.

Needs binaryen (wasm-as, wasm-opt, wasm-dis), as the web build does."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "wait-paths.py")

# Two classes with a vtable each: slot 0 is Run, slot 1 Draw. Only
# Waits::Run reaches the sleeping import. Address points 1032 and 1048.
# A third vtable (address point 1064) holds a quiet destructor-like
# function of type (i32)->i32 at slot 0, the type of a screen's entry too;
# entry_waits is such an entry, reached only through pointers.
MODULE = r"""
(module
 (type $v_i (func (param i32)))
 (type $i_i (func (param i32) (result i32)))
 (import "a" "w" (func $wait (param i32) (result i32)))
 (import "a" "p" (func $plain (param i32)))
 (import "a" "v" (func $invoke_vi (param i32 i32)))
 (memory 1)
 (table 8 8 funcref)
 (elem (i32.const 1) $Waits::Run $Quiet::Run $Quiet::Draw $Waits::Draw $number $Quiet::dtor $entry_waits)
 (data (i32.const 1024)
  "\00\00\00\00\00\00\00\00\01\00\00\00\04\00\00\00"
  "\00\00\00\00\00\00\00\00\02\00\00\00\03\00\00\00"
  "\00\00\00\00\00\00\00\00\06\00\00\00")
 (export "make" (func $make))
 (export "caller" (func $caller))
 (export "draw_object" (func $draw_object))
 (export "invoke_waiting" (func $invoke_waiting))
 (export "invoke_quiet" (func $invoke_quiet))
 (export "call_pointer" (func $call_pointer))
 (export "call_number" (func $call_number))
 (export "pick_draw" (func $pick_draw))
 (export "pick_any" (func $pick_any))
 (export "reuse" (func $reuse))
 (export "struct_pointer" (func $struct_pointer))
 (export "virtual_dtor" (func $virtual_dtor))
 (export "entry_in_struct" (func $entry_in_struct))
 (export "callback_in_struct" (func $callback_in_struct))
 (export "function_member" (func $function_member))
 (func $Quiet::dtor (param i32) (result i32) (call $plain (local.get 0)) (local.get 0))
 (func $entry_waits (param i32) (result i32) (call $wait (local.get 0)))
 ;; delete o: a virtual call, slot 0, the object its own first argument.
 (func $virtual_dtor (param $o i32)
  (drop (call_indirect (type $i_i) (local.get $o) (i32.load (i32.load (local.get $o))))))
 ;; A loop that keeps its entry in a struct a global points to, called
 ;; with the game: slot 0 of a vtable holds a quiet (i32)->i32 there too.
 (func $entry_in_struct (param $g i32)
  (drop (call_indirect (type $i_i) (local.get $g) (i32.load (i32.load (i32.const 2000))))))
 ;; A callback kept in a struct that an object points to.
 (func $callback_in_struct (param $o i32) (param $x i32)
  (call_indirect (type $v_i) (local.get $x) (i32.load offset=4 (i32.load offset=4 (local.get $o)))))
 ;; A std::function in the first word of what the game points to: its
 ;; invoker at offset 4, called with the std::function itself.
 (func $function_member (param $g i32)
  (call_indirect (type $v_i) (i32.load (local.get $g)) (i32.load offset=4 (i32.load (local.get $g)))))
 (func $Waits::Run (param i32) (drop (call $wait (local.get 0))))
 (func $Waits::Draw (param i32) (call $plain (local.get 0)))
 (func $Quiet::Run (param i32) (call $plain (local.get 0)))
 (func $Quiet::Draw (param i32) (call $plain (local.get 0)))
 (func $number (param i32) (result i32) (i32.add (local.get 0) (i32.const 1)))
 (func $make (param $o i32)
  (i32.store (local.get $o) (i32.const 1032))
  (i32.store offset=4 (local.get $o) (i32.const 1048))
  (i32.store offset=8 (local.get $o) (i32.const 1064)))
 (func $run_object (param $o i32)
  (call_indirect (type $v_i) (local.get $o) (i32.load (i32.load (local.get $o)))))
 (func $caller (param $o i32) (call $run_object (local.get $o)))
 (func $draw_object (param $o i32)
  (call_indirect (type $v_i) (local.get $o) (i32.load offset=4 (i32.load (local.get $o)))))
 (func $invoke_waiting (param $o i32) (call $invoke_vi (i32.const 1) (local.get $o)))
 (func $invoke_quiet (param $o i32) (call $invoke_vi (i32.const 3) (local.get $o)))
 (func $call_pointer (param $f i32) (call_indirect (type $v_i) (i32.const 0) (local.get $f)))
 (func $call_number (param $f i32) (drop (call_indirect (type $i_i) (i32.const 0) (local.get $f))))
 (func $pick_draw (param $o i32) (param $c i32)
  (call_indirect (type $v_i) (local.get $o)
   (i32.load (i32.add (i32.load (local.get $o))
                      (i32.shl (select (i32.const 1) (i32.const 1) (local.get $c)) (i32.const 2))))))
 (func $pick_any (param $o i32) (param $c i32)
  (call_indirect (type $v_i) (local.get $o)
   (i32.load (i32.add (i32.load (local.get $o))
                      (i32.shl (select (i32.const 0) (i32.const 1) (local.get $c)) (i32.const 2))))))
 (func $struct_pointer (param $o i32)
  (call_indirect (type $v_i) (local.get $o) (i32.load offset=8 (i32.load (local.get $o)))))
 (func $reuse (param $o i32) (local $x i32)
  (local.set $x (i32.load offset=4 (i32.load (local.get $o))))
  (call_indirect (type $v_i) (local.get $o) (local.get $x))
  (local.set $x (i32.add (local.get $o) (i32.const 8)))
  (i32.store (local.get $x) (i32.const 0)))
)
"""

# A vtable (address point 1032) with a quiet function at slot 0, and a
# table made by hand (1040, no header) that code puts in an object's first
# word, whose slot 0 waits.
HANDMADE = r"""
(module
 (type $v_i (func (param i32)))
 (import "a" "w" (func $wait (param i32) (result i32)))
 (import "a" "p" (func $plain (param i32)))
 (import "a" "v" (func $invoke_vi (param i32 i32)))
 (memory 1)
 (table 4 4 funcref)
 (elem (i32.const 1) $Quiet::Run $Waits::op)
 (data (i32.const 1024) "\00\00\00\00\00\00\00\00\01\00\00\00\00\00\00\00\02\00\00\00")
 (export "make" (func $make))
 (export "call_ops" (func $call_ops))
 (func $Quiet::Run (param i32) (call $plain (local.get 0)))
 (func $Waits::op (param i32) (drop (call $wait (local.get 0))))
 (func $make (param $o i32) (param $h i32)
  (i32.store (local.get $o) (i32.const 1032))
  (i32.store (local.get $h) (i32.const 1040)))
 (func $call_ops (param $h i32)
  (call_indirect (type $v_i) (local.get $h) (i32.load (i32.load (local.get $h)))))
)
"""

GLUE = ('var asmLibraryArg={"w":__asyncjs__wait,"p":_plain,"v":invoke_vi};'
        'function __asyncjs__wait(x){return Asyncify.handleAsync(async()=>{return await next(x)})}'
        'function _plain(x){if(x){x=0}}'
        'function invoke_vi(i,a){var sp=stackSave();try{dynCall_vi(i,a)}catch(e){stackRestore(sp)}}')


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


class WaitPathsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        d = cls.dir.name
        cls.wat, cls.wasm, cls.glue = (os.path.join(d, n) for n in ("m.wat", "m.wasm", "m.js"))
        with open(cls.wat, "w") as f:
            f.write(MODULE)
        with open(cls.glue, "w") as f:
            f.write(GLUE)
        subprocess.run(["wasm-as", "-g", cls.wat, "-o", cls.wasm], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def listed(self):
        out = os.path.join(self.dir.name, "can-wait.txt")
        done = run("list", self.wasm, self.glue, out)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(out) as f:
            return {line.strip() for line in f if line.strip()}

    def test_the_functions_that_can_reach_the_sleeping_import(self):
        names = self.listed()
        cases = [
            ("Waits::Run", True),      # calls the import
            ("run_object", True),      # slot 0 of a vtable holds Waits::Run
            ("caller", True),          # through run_object
            ("invoke_waiting", True),  # invoke's pointer names Waits::Run
            ("call_pointer", True),    # a pointer of Run's type, whence unknown
            ("pick_any", True),        # slot 0 or 1, chosen at run time
            ("struct_pointer", True),  # no vtable has a slot 2: a pointer in a struct
            # Pointers read through other pointers, where a vtable slot of
            # the same offset holds only quiet functions of their type:
            ("entry_in_struct", True),     # an entry kept behind a pointer
            ("callback_in_struct", True),  # a callback kept in a struct
            ("function_member", True),     # a std::function's invoker
            ("virtual_dtor", False),       # a true virtual call: slot 0 is quiet
            ("Waits::Draw", False),
            ("Quiet::Run", False),     # the import that does not sleep
            ("draw_object", False),    # slot 1 holds no function that waits
            ("invoke_quiet", False),
            ("call_number", True),     # a pointer of entry_waits' type, whence unknown
            ("pick_draw", False),      # slot 1 whichever way
            ("reuse", False),          # its local later holds something else
            ("make", False),
        ]
        for name, waits in cases:
            with self.subTest(name):
                self.assertEqual(name in names, waits, sorted(names))

    def test_a_table_made_by_hand_in_an_objects_first_word_counts_as_a_vtable(self):
        wat, wasm, out = (os.path.join(self.dir.name, n) for n in ("h.wat", "h.wasm", "h.txt"))
        with open(wat, "w") as f:
            f.write(HANDMADE)
        subprocess.run(["wasm-as", "-g", wat, "-o", wasm], check=True)
        done = run("list", wasm, self.glue, out)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(out) as f:
            self.assertIn("call_ops", f.read().split())

    def test_the_check_fails_on_a_listed_function_left_uninstrumented(self):
        instrumented = os.path.join(self.dir.name, "instrumented.wasm")
        subprocess.run(["wasm-opt", "-g", self.wasm, "--asyncify", "--pass-arg=asyncify-imports@a.w",
                        "--pass-arg=asyncify-onlylist@Waits::Run,run_object,caller", "-o", instrumented], check=True)
        good, bad = (os.path.join(self.dir.name, n) for n in ("good.txt", "bad.txt"))
        with open(good, "w") as f:
            f.write("Waits::Run\nrun_object\ncaller\n")
        with open(bad, "w") as f:
            f.write("Waits::Run\nrun_object\ncaller\ninvoke_waiting\n")
        done = run("check", instrumented, good)
        self.assertEqual(done.returncode, 0, done.stderr)
        done = run("check", instrumented, bad)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("invoke_waiting", done.stderr)
        self.assertNotIn("run_object", done.stderr)

    def test_a_glue_the_list_cannot_be_read_from_is_refused_saying_why(self):
        cases = [
            # No import of it sleeps: not a build with Asyncify.
            ("quiet.js", ("Asyncify.handleAsync", "Promise.resolve"), ["no import of the module sleeps"]),
            # Another emscripten's glue: later versions name the table wasmImports.
            ("later.js", ("var asmLibraryArg=", "var wasmImports="), ["asmLibraryArg", "emscripten 3.1.6"]),
        ]
        for name, (old, new), said in cases:
            with self.subTest(name):
                glue = os.path.join(self.dir.name, name)
                with open(glue, "w") as f:
                    f.write(GLUE.replace(old, new))
                done = run("list", self.wasm, glue, os.path.join(self.dir.name, name + ".txt"))
                self.assertNotEqual(done.returncode, 0)
                for words in said:
                    self.assertIn(words, done.stderr)


if __name__ == "__main__":
    unittest.main()
