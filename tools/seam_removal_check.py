#!/usr/bin/env python3
"""Seam removal check: every seam the program installs must be missed by a test.

What it does. It lists every seam install in src/, the Qt front end and the
engine folders alike:
  - an assignment to a member of a record's seams, `<Name>State.Seams.<Member>
    = value;` (a nested member too: `...Seams.Editing.CuttoClip = ...`);
  - a call of a setter: a Set... function whose body writes a seam (an
    assignment as above, one through an accessor that gives a seam, or one
    through a loop's reference into a table of seams), wherever it is defined
    (`SetDiagramMenuWindow(this)`, `SetOpcodeHandler(kOp, Handler)`);
  - each member a seam maker fills: a function whose record a state record's
    member initialiser takes (`TTablesSeams Seams = EngineTablesSeams();`:
    `seams.RunHooks = &hooks;`), so every fresh record, the one the engine
    reset assigns too, holds it;
  - a registration of a reset, a start-up reader or a document disposal;
  - in src/assembly/, each layer's install call (`InstallPlots();`).
A statement that only clears a seam or puts a kept value back (`= nullptr`,
`= {}`, `= TFoo()`, a setter given `nullptr`, a value named previous, kept,
saved or old, another seam's value, a swap whose constructor kept the value
it replaces) is not an install, nor is anything inside a setter's body.

Before a test binary first judges a removal, it runs unplanted, in order
and shuffled (its baseline): a test that fails so is left out of every
removal's runs of that binary (--gtest_filter), so it is never counted as a
catch, and a binary that fails without naming a test is left out whole;
both are printed. For each install alone, it removes the whole statement in a scratch copy of
its source file (the real tree is never written), compiles the one unity
batch that holds the file with the real build's command (through ccache,
warnings not fatal: a parameter the removal leaves unused is no fault), puts
the object into a scratch copy of its library, and runs the test binaries
that link that library, each linked into the scratch folder when it first
runs (the link alone: the steps the build runs after it, such as CMake's
test discovery, would write the real build), once in order and once shuffled (--gtest_shuffle
--gtest_random_seed=SEED, as the shuffled repeat of `make test` runs them),
stopping at the first failure. The binary of the install's own folder runs
first, then the others quickest first (by their baseline's time, the
smallest first while none is known). Each lane takes the next removal
when it is free. It prints a table: file:line, seam,
caught in order (the first failing test), caught shuffled. The exit status
is 1 when an install is caught by neither run.

The desktop program that some window tests start is relinked too before
test_shell runs, and the tests start that copy (VOQ_TEST_GUI_BINARY).
voq-solve, which test_voq_solve's tests start as a child, is not relinked:
those children run the unplanted engine. Lanes run test binaries side by
side and share the build's test output folder.

Cost: the baselines are at most one whole run of the test binaries in
order and one shuffled (about as long as the Release tests and their
shuffled repeat), each binary's only once some removal reaches it;
--baseline reuses the baseline.json an earlier run of the same binaries
saved. Each
removal compiles one unity batch (about a minute at -O2 on one core, less
from the cache) and runs its folder's binary up to the first failure; an
install no test catches costs two whole runs of every binary (test_shell
alone about two minutes each on a quiet core). About two hundred installs,
most of them caught by their folder's binary: hours on two lanes, so run
the part a change touches with --only.

How to run it. The Release build must be built first (`make build`: a build
without every test binary is refused); then
  tools/seam_removal_check.py [-j LANES] [--only REGEX] [--list] [--seed N]
                              [--baseline FILE] [--binaries REGEX]
or `make test-seams` (SEAM_LANES, SEAM_ONLY), which CI runs on demand only:
it is not part of `make test` or .ci/run, where only the listing's cases
(tools/seam_removal_check_test.sh) run. --list prints the installs found
and stops; --only keeps the installs whose "file:line seam" matches REGEX;
--binaries keeps the test binaries whose name matches REGEX (a first pass
without test_shell and test_voq_solve, minutes a run each: an install it
reports missed still needs the whole check).
"""
import argparse
import concurrent.futures
import glob
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSIGN = re.compile(r"\b([A-Z]\w*State\.Seams(?:\.\w+)+)\s*=(?!=)")
# A setter's definition, its parameters over lines and with one level of
# parentheses (a function type); its body is then read to the closing brace.
SETTER_HEAD = re.compile(r"^[ \t]*(?:[\w:<>*&]+[ \t]+)+(Set\w+)\s*"
                         r"\([^;{}()]*(?:\([^;{}()]*\)[^;{}()]*)*\)\s*(?:const\s*)?\{", re.M)
# A member initialiser of a state record that takes a seam maker's record.
MAKER_INITIALISER = re.compile(r"\bT\w*(?:Seams|Hooks)\s+\w+\s*=\s*(\w+)\(\)\s*;")
MAKER_DEFINITION = re.compile(r"^(T\w+)\s+(\w+)\(\)\s*\{", re.M)
FUNCTION_DEFINITION = re.compile(r"^\s*[\w:<>*&]+(?:\s+[\w:<>*&]+)*\s+[\w:~]+\s*\([^;]*\)\s*(const\s*)?\{")
ACCESSOR_DEFINITION = re.compile(r"&\s*(\w+)\(\)\s*\{\s*return\s+\w+State\.Seams\.[\w.]+;\s*\}")
REGISTER = re.compile(r"(?<![\w.>])(Register(?:EngineReset|DocumentDisposal|EngineStartup))\s*\(")
ASSEMBLY_INSTALL = re.compile(r"^\s*(Install\w+)\s*\(\s*\)\s*;")
CLEARS = re.compile(r"^(nullptr|\{\s*\}|[A-Z]\w*(\(\s*\)|\{\s*\})|.*\b(previous|kept|saved|old)\w*\b.*)$", re.S)
TEST_ENV = {
    "VOQ_REQUIRE_COMMA_LOCALE": "1",
    "QT_QPA_PLATFORM": "offscreen",
    "ASAN_OPTIONS": "allocator_may_return_null=1",
}


def set_root(root):
    global ROOT
    ROOT = os.path.abspath(root)


def statement_end(text, start):
    """Index just past the ';' that ends the statement starting at start."""
    depth = 0
    i = start
    quote = None
    while i < len(text):
        c = text[i]
        if not quote and text.startswith("//", i):
            i = text.find("\n", i)
            continue
        if not quote and text.startswith("/*", i):
            i = text.find("*/", i) + 2
            continue
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return None  # the call is inside an expression, not a statement of its own
        elif c == ";" and depth == 0:
            return i + 1
        i += 1
    raise ValueError("no end of statement at offset %d" % start)


def statement_start(text, match_start):
    """The statement's start: the guard `if (...)` or the loop `for (...)` before
    it on its line, if any (removing the call alone would leave the loop
    without a body)."""
    line_start = text.rfind("\n", 0, match_start) + 1
    prefix = text[line_start:match_start]
    if re.match(r"(if|for|while)\b", prefix.strip()):
        return line_start + len(prefix) - len(prefix.lstrip())
    return match_start


def kept_value(text, start, seam, value):
    """Whether the statement puts a kept value back or swaps one in for a scope:
    value names a local that kept the seam's earlier value (`auto kept = Seam();
    ... Seam() = kept;`) or is another seam (the installed host put back), or
    the statement follows, in its constructor, the keeping of the value it
    replaces (`previous_(Seam) { Seam = &services; }`)."""
    if re.match(r"[A-Z]\w*State\.Seams\.", value):
        return True
    if re.search(r"\b(previous|kept|saved|old)\w*\s*[=({]\s*%s\b" % re.escape(seam), text[max(0, start - 300):start]):
        return True
    if not re.fullmatch(r"\w+", value):
        return False
    return re.search(r"\b%s\s*[=({]\s*%s" % (value, re.escape(seam)), text[:start]) is not None


def matching_brace(text, open_at):
    """Index just past the '}' that closes the '{' at open_at."""
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def program_sources():
    for path in sorted(glob.glob(os.path.join(ROOT, "src", "**", "*.cpp"), recursive=True)):
        with open(path, encoding="utf-8", errors="replace") as f:
            yield path, f.read()


def setters_and_accessors(sources):
    """The functions anywhere in src/ that set a seam, those that give one to
    assign, the spans of the setters' bodies, and the seam makers: functions
    whose record a state record's member initialiser takes (`TTablesSeams
    Seams = EngineTablesSeams();`), so that each member they fill is wired
    by every fresh record, the engine reset's among them."""
    accessor_names = set()
    for _, text in sources:
        for line in text.splitlines():
            m = ACCESSOR_DEFINITION.search(line)
            if m and not line.lstrip().startswith("const "):
                accessor_names.add(m.group(1))
    # A write into a seam: an assignment to a member (an element too), one
    # through an accessor, or one through a loop's reference into a table of
    # seams (`for (TEntry& e : MacrosState.Seams.Commands) ... e.Command = c;`).
    through_accessor = r"|\b(?:%s)\(\)(?:\.\w+)*\s*=(?!=)" % "|".join(sorted(accessor_names)) if accessor_names else ""
    writes = re.compile(r"\w+State\.Seams(?:\.\w+|\[[^]]*\])+\s*=(?!=)|:\s*\w+State\.Seams\.\w+\s*\)\s*"
                        r"(?:if\s*\([^;]*\)\s*)?\w+\.\w+\s*=(?!=)" + through_accessor)
    setter_names, setter_bodies = set(), {}
    for path, text in sources:
        for m in SETTER_HEAD.finditer(text):
            end = matching_brace(text, m.end() - 1)
            if writes.search(text, m.end(), end):
                setter_names.add(m.group(1))
                setter_bodies.setdefault(path, []).append((m.start(), end))
    makers = set()
    for header in glob.glob(os.path.join(ROOT, "src", "**", "*.h"), recursive=True):
        with open(header, encoding="utf-8", errors="replace") as f:
            makers.update(MAKER_INITIALISER.findall(f.read()))
    return setter_names, accessor_names, setter_bodies, makers


def maker_installs(text, makers):
    """Each member a seam maker fills (`seams.RunHooks = &hooks;`), as (seam, start, end)."""
    found = []
    for m in MAKER_DEFINITION.finditer(text):
        if m.group(2) not in makers:
            continue
        end = matching_brace(text, m.end() - 1)
        local = re.search(r"\b%s\s+(\w+)\s*;" % m.group(1), text[m.end():end])
        if not local:
            continue
        for a in re.finditer(r"\b%s((?:\.\w+)+)\s*=(?!=)" % local.group(1), text[m.end():end]):
            start = m.end() + a.start()
            found.append((m.group(2) + "()" + a.group(1), start, statement_end(text, start)))
    return found


def list_installs():
    """Each install as (relative path, line, seam, start offset, end offset)."""
    sources = list(program_sources())
    setter_names, accessor_names, setter_bodies, makers = setters_and_accessors(sources)
    setter_call = re.compile(r"(?<![\w.>:])(" + "|".join(sorted(setter_names)) + r")\s*\(") if setter_names else None
    accessor_assign = re.compile(r"(?<![\w.>:])((?:" + "|".join(sorted(accessor_names)) +
                                 r")\(\)(?:\.\w+)*)\s*=(?!=)") if accessor_names else None
    installs = []
    for path, text in sources:
        rel = os.path.relpath(path, ROOT)
        bodies = setter_bodies.get(path, [])

        def in_setter(offset):
            return any(b_start <= offset < b_end for b_start, b_end in bodies)

        found = maker_installs(text, makers)
        assignments = list(ASSIGN.finditer(text))
        if accessor_assign:
            assignments += list(accessor_assign.finditer(text))
        for m in assignments:
            line_start = text.rfind("\n", 0, m.start()) + 1
            line_end = text.find("\n", m.start())
            line = text[line_start:line_end]
            if line.lstrip().startswith("//") or in_setter(m.start()):
                continue
            start = statement_start(text, m.start())
            end = statement_end(text, m.end())
            value = text[m.end():end - 1].strip()
            if CLEARS.match(value) or kept_value(text, m.start(), m.group(1), value):
                continue
            found.append((m.group(1), start, end))
        calls = list(setter_call.finditer(text)) if setter_call else []
        calls += list(REGISTER.finditer(text))
        for m in calls:
            line_start = text.rfind("\n", 0, m.start()) + 1
            line = text[line_start:text.find("\n", m.start())]
            if line.lstrip().startswith("//"):
                continue
            # A setter's own definition is no install; a one-line install
            # function's registration is.
            if FUNCTION_DEFINITION.match(line) and not m.group(1).startswith("Register"):
                continue
            head = SETTER_HEAD.match(text, line_start)
            if head and head.start(1) == m.start():
                continue
            end = statement_end(text, m.start())
            if end is None:
                continue
            args = text[m.end():end].rstrip(" ;\n")[:-1].strip()
            if CLEARS.match(args):
                continue
            found.append((m.group(1) + "()", statement_start(text, m.start()), end))
        if rel.startswith("src/assembly/"):
            offset = 0
            for line in text.splitlines(keepends=True):
                m = ASSEMBLY_INSTALL.match(line)
                if m:
                    start = offset + line.index(m.group(1))
                    found.append((m.group(1) + "()", start, statement_end(text, start)))
                offset += len(line)
        for seam, start, end in sorted(found, key=lambda x: x[1]):
            installs.append((rel, text.count("\n", 0, start) + 1, seam, start, end))
    return installs


def ninja_commands(build, target):
    out = subprocess.run(["ninja", "-C", build, "-t", "commands", target], check=True, capture_output=True,
                         text=True).stdout
    return out.strip().splitlines()


def link_step(command):
    """The link alone. The steps the build runs after a link (CMake's test
    discovery, which lists the real binary's tests into the real build's
    test file) would write the real build from every lane at once."""
    kept = []
    for part in command.split(" && "):
        if part.startswith("cd "):
            break
        kept.append(part)
    return " && ".join(kept)


class Plan:
    """What the real build knows: each source's unity batch, library and test binaries."""

    def __init__(self, build):
        self.build = build
        # Every test binary the build defines must be built: a removal run
        # only against the binaries that happen to be there would report as
        # missed an install that an unbuilt binary's tests see.
        targets = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"], check=True, capture_output=True,
                                 text=True).stdout
        self.tests = sorted(set(re.findall(r"^(test_\w+): ", targets, re.M)))
        unbuilt = [t for t in self.tests if not os.access(os.path.join(build, t), os.X_OK)]
        if unbuilt:
            raise SystemExit("test binaries not built in %s: %s (build them first: make build)" %
                             (build, " ".join(unbuilt)))
        self.links = {t: link_step(ninja_commands(build, t)[-1]) for t in self.tests}
        # The desktop program, which some window tests start (VOQ_TEST_GUI_BINARY).
        self.program_link = link_step(ninja_commands(build, "voq")[-1]) if os.path.exists(
            os.path.join(build, "voq")) else ""

    def unity_of(self, source):
        """(library target, unity file, object) of the batch holding source."""
        absolute = os.path.join(ROOT, source)
        for unity in glob.glob(os.path.join(self.build, "CMakeFiles", "*.dir", "Unity", "*.cxx")):
            with open(unity) as f:
                if '#include "%s"' % absolute in f.read():
                    target = os.path.basename(os.path.dirname(os.path.dirname(unity)))[:-len(".dir")]
                    obj = os.path.relpath(unity, self.build) + ".o"
                    return target, unity, obj
        # A file the build compiles alone (SKIP_UNITY_BUILD_INCLUSION).
        for obj in glob.glob(os.path.join(self.build, "CMakeFiles", "*.dir", source + ".o")):
            target = os.path.relpath(obj, os.path.join(self.build, "CMakeFiles")).split(os.sep)[0][:-len(".dir")]
            return target, None, os.path.relpath(obj, self.build)
        raise RuntimeError("%s is built in no object of %s" % (source, self.build))

    def binaries_linking(self, library):
        return [t for t in self.tests if (" lib%s.a " % library) in self.links[t] + " "]

    def binaries_for(self, library, rel, baseline):
        """The binaries that link library, the seam's own folder's first (its
        tests are the likeliest to see it), then the quickest: a removal
        stops at its first catch, so a caught one costs a short run."""
        parts = rel.split("/")
        folder = parts[1] if len(parts) > 2 else ""
        own = "test_shell" if folder in ("shell", "results", "qtbase") or "qt" in parts[2:-1] else \
            "test_output_engine" if folder == "output" else "test_" + folder
        # Binaries whose baseline has run go by its time, before those not
        # yet run (by size): a binary that starts programs is slow for its size.
        return sorted(self.binaries_linking(library),
                      key=lambda t: (t != own, t not in baseline.seconds, baseline.seconds.get(t, 0),
                                     os.path.getsize(os.path.join(self.build, t)), t))


class Baseline:
    """What the unplanted build's tests do: each binary run in order and
    shuffled, the tests that fail so and each binary's time, found when a
    removal first needs the binary. A test that fails without a removal is
    left out of the removal's runs, so it can never be counted as the catch;
    a binary that fails without naming a test cannot judge a removal and is
    left out whole."""

    def __init__(self, plan, folder, seed, data=None):
        data = data or {}
        self.plan, self.folder, self.seed = plan, folder, seed
        self.failing = data.get("failing", {})  # "binary mode" -> failing test names
        self.broken = data.get("broken", {})  # binary -> why it cannot judge
        self.seconds = data.get("seconds", {})
        self.lock = threading.Lock()
        self.binary_locks = {}

    @staticmethod
    def mode(extra):
        return "shuffled" if extra else "in order"

    def usable(self, binary):
        """Whether binary can judge a removal, its baseline run first if not yet."""
        with self.lock:
            binary_lock = self.binary_locks.setdefault(binary, threading.Lock())
        with binary_lock:
            if binary not in self.seconds:
                self.run(binary)
        return binary not in self.broken

    def filter_for(self, binary, extra):
        failing = self.failing.get("%s %s" % (binary, self.mode(extra)), [])
        return ["--gtest_filter=-" + ":".join(failing)] if failing else []

    def run(self, binary):
        os.makedirs(self.folder, exist_ok=True)
        env = dict(os.environ, **TEST_ENV)
        env.pop("VOQ_TEST_GUI_BINARY", None)
        seconds = 0
        # The two runs one after the other: two at once would write their
        # tests' output under the same names.
        for extra in ([], ["--gtest_shuffle", "--gtest_random_seed=%d" % self.seed]):
            output = os.path.join(self.folder, "%s.%s.out" % (binary, "shuffled" if extra else "ordered"))
            began = time.monotonic()
            status = run([os.path.join(self.plan.build, binary)] + extra, self.plan.build, output, timeout=1800,
                         env=env)
            seconds = max(seconds, time.monotonic() - began)
            failing, finished = failed_tests(output)
            with self.lock:
                if failing:
                    self.failing["%s %s" % (binary, self.mode(extra))] = failing
                if status != 0 and not (failing and finished):
                    self.broken[binary] = "%s: %s" % (self.mode(extra), first_failure(output, status))
        with self.lock:
            self.seconds[binary] = seconds
            self.save(os.path.join(self.folder, "baseline.json"))

    def save(self, path):
        with open(path, "w") as f:
            json.dump({"failing": self.failing, "broken": self.broken, "seconds": self.seconds}, f, indent=1)

    @classmethod
    def load(cls, path, plan, folder, seed):
        # Only a baseline of these very binaries says what they fail alone.
        newer = [t for t in plan.tests if os.path.getmtime(os.path.join(plan.build, t)) > os.path.getmtime(path)]
        if newer:
            raise SystemExit("the baseline %s is older than %s: run without --baseline" % (path, " ".join(newer)))
        with open(path) as f:
            return cls(plan, folder, seed, json.load(f))

    def report(self):
        lines = []
        for key in sorted(self.failing):
            lines.append("fails without a removal, left out: %s: %s" % (key, " ".join(self.failing[key])))
        for binary in sorted(self.broken):
            lines.append("fails without a removal, binary left out: %s (%s)" % (binary, self.broken[binary]))
        return lines


def run(cmd, cwd, log, timeout=None, env=None, shell=False):
    with open(log, "a") as out:
        out.write("\n$ %s\n" % (cmd if shell else " ".join(cmd)))
        out.flush()
        try:
            return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, timeout=timeout, env=env,
                                  shell=shell).returncode
        except subprocess.TimeoutExpired:
            return "timeout"


def first_failure(output_path, status):
    """The first failing test named by a gtest run, or why the run stopped."""
    with open(output_path, errors="replace") as f:
        lines = f.read().splitlines()
    running = None
    for line in lines:
        if line.startswith("[ RUN      ] "):
            running = line[13:].strip()
        elif line.startswith("[  FAILED  ] ") and "," not in line and " test" not in line[13:]:
            return line[13:].split(" (")[0].strip()
        elif line.startswith("[       OK ] "):
            running = None
    if status == "timeout":
        return "timeout in %s" % (running or "start-up")
    if running:
        return "%s (stopped, status %s)" % (running, status)
    said = [line for line in lines if line.strip() and not line.startswith("$ ")]
    return "status %s: %s" % (status, said[-1] if said else "no output")


def failed_tests(output_path):
    """The names of the tests a whole gtest run reports failed, and whether
    the run ended with its summary (not stopped by a crash or a hang)."""
    with open(output_path, errors="replace") as f:
        text = f.read()
    names = re.findall(r"^\[  FAILED  \] ([\w/.]+)(?: \(|, where|$)", text, re.M)
    finished = re.search(r"^\[==========\] \d+ tests? from .* ran\.", text, re.M) is not None
    return sorted(set(n for n in names if "." in n)), finished


def check_one(install, plan, baseline, lane_dir, seed, log):
    rel, line, seam, start, end = install
    with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as f:
        text = f.read()
    # Blanks instead of the statement keep every other line where it was.
    removed = text[:start] + "".join(c if c == "\n" else " " for c in text[start:end]) + text[end:]
    scratch_source = os.path.join(lane_dir, rel)
    os.makedirs(os.path.dirname(scratch_source), exist_ok=True)
    with open(scratch_source, "w", encoding="utf-8") as f:
        f.write(removed)
    target, unity, obj = plan.unity_of(rel)
    if unity is None:
        unity, scratch_unity = os.path.join(ROOT, rel), scratch_source
    else:
        with open(unity) as f:
            unity_text = f.read().replace('"%s"' % os.path.join(ROOT, rel), '"%s"' % scratch_source)
        scratch_unity = os.path.join(lane_dir, os.path.basename(unity))
        with open(scratch_unity, "w") as f:
            f.write(unity_text)
    scratch_obj = os.path.join(lane_dir, os.path.basename(obj))
    compile_cmd = ninja_commands(plan.build, obj)[-1]
    compile_cmd = re.sub(r" -MD -MT \S+ -MF \S+", "", compile_cmd).replace(" -Werror", "")
    compile_cmd = compile_cmd.replace(" -o %s " % obj, " -o %s " % scratch_obj)
    compile_cmd = compile_cmd.replace(" -c %s" % unity, " -iquote %s -c %s" % (
        os.path.dirname(os.path.join(ROOT, rel)), scratch_unity))
    if run(compile_cmd, plan.build, log, shell=True) != 0:
        return ("does not compile", "does not compile")
    library = os.path.join(lane_dir, "lib%s.a" % target)
    if os.path.lexists(library):
        os.remove(library)
    shutil.copyfile(os.path.join(plan.build, "lib%s.a" % target), library)
    if run(["ar", "r", library, scratch_obj], plan.build, log) != 0:
        return ("ar failed", "ar failed")
    binaries = plan.binaries_for(target, rel, baseline)
    linked = set()

    def link(binary):
        # Each binary is linked when a run first needs it: a removal caught
        # by its folder's own binary links no other.
        if binary in linked:
            return True
        cmd = plan.links[binary].replace(" lib%s.a " % target, " %s " % library)
        cmd = cmd.replace(" -o %s " % binary, " -o %s " % os.path.join(lane_dir, binary))
        linked.add(binary)
        return run(cmd, plan.build, log, shell=True) == 0

    # The test programs read the data folder and the libraries beside them.
    for entry in os.listdir(plan.build):
        here = os.path.join(lane_dir, entry)
        if os.path.lexists(here) or entry.startswith(("seam-removal-", "CMakeFiles")):
            continue
        if os.path.isdir(os.path.join(plan.build, entry)):
            os.symlink(os.path.join(plan.build, entry), here)
    env = dict(os.environ, **TEST_ENV)

    def relink_program():
        # The window tests start the desktop program: they must start the
        # one with the removal, relinked when they first run.
        if "VOQ_TEST_GUI_BINARY" in env or (" lib%s.a " % target) not in plan.program_link + " ":
            return True
        program = os.path.join(lane_dir, "voq.relinked")
        cmd = plan.program_link.replace(" lib%s.a " % target, " %s " % library)
        cmd = cmd.replace(" -o voq ", " -o %s " % program)
        if run(cmd, plan.build, log, shell=True) != 0:
            return False
        # The tests copy the program with the data folder beside it.
        os.makedirs(os.path.join(lane_dir, "program"), exist_ok=True)
        for entry in os.listdir(plan.build):
            here = os.path.join(lane_dir, "program", entry)
            if os.path.isdir(os.path.join(plan.build, entry)) and not os.path.lexists(here) and \
                    not entry.startswith(("seam-removal-", "CMakeFiles")):
                os.symlink(os.path.join(plan.build, entry), here)
        os.replace(program, os.path.join(lane_dir, "program", "voq"))
        env["VOQ_TEST_GUI_BINARY"] = os.path.join(lane_dir, "program", "voq")
        return True

    results = []
    for extra in ([], ["--gtest_shuffle", "--gtest_random_seed=%d" % seed]):
        caught = "no"
        for binary in binaries:
            if not baseline.usable(binary):
                continue
            if not link(binary) or (binary == "test_shell" and not relink_program()):
                return ("does not link", "does not link")
            output = os.path.join(lane_dir, binary + ".out")
            if os.path.exists(output):
                os.remove(output)
            status = run([os.path.join(lane_dir, binary), "--gtest_fail_fast"] + extra +
                         baseline.filter_for(binary, extra), plan.build, output, timeout=1800, env=env)
            if status != 0:
                caught = "yes: %s %s" % (binary, first_failure(output, status))
                break
        results.append(caught)
    return tuple(results)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-j", dest="lanes", type=int, default=1, help="removals checked side by side (default 1)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the built Release tree")
    parser.add_argument("--only", default="", help="keep installs whose 'file:line seam' matches this")
    parser.add_argument("--list", action="store_true", help="list the installs and stop")
    parser.add_argument("--seed", type=int, default=7, help="the shuffled run's --gtest_random_seed")
    parser.add_argument("--scratch", default="", help="scratch folder (default: a fresh one under the build)")
    parser.add_argument("--root", default=ROOT, help="the source tree whose installs --list lists (its cases)")
    parser.add_argument("--binaries", default="",
                        help="only the test binaries whose name matches this judge (a quick first pass)")
    parser.add_argument("--baseline", default="",
                        help="reuse the baseline.json an earlier run of these same binaries saved")
    args = parser.parse_args()
    set_root(args.root)

    installs = [i for i in list_installs() if re.search(args.only, "%s:%d %s" % (i[0], i[1], i[2]))]
    if args.list:
        for rel, line, seam, _, _ in installs:
            print("%s:%d %s" % (rel, line, seam))
        return 0
    build = os.path.abspath(args.build)
    plan = Plan(build)
    plan.tests = [t for t in plan.tests if re.search(args.binaries, t)]
    scratch = args.scratch or tempfile.mkdtemp(prefix="seam-removal-", dir=build)
    print("%d installs, %d lanes, seed %d; logs in %s" % (len(installs), args.lanes, args.seed, scratch), flush=True)
    # The unplanted tests of each binary before its first removal run: a
    # test that fails without a removal is no catch of one.
    folder = os.path.join(scratch, "baseline")
    baseline = Baseline.load(args.baseline, plan, folder, args.seed) if args.baseline else \
        Baseline(plan, folder, args.seed)

    rows = [None] * len(installs)
    # Each lane takes the next removal when it is free; one removal per lane
    # at a time, since a lane's scratch files are reused.
    free_lanes = queue.Queue()
    for k in range(args.lanes):
        free_lanes.put(os.path.join(scratch, "lane%d" % k))

    def work(i):
        lane_dir = free_lanes.get()
        try:
            os.makedirs(lane_dir, exist_ok=True)
            rel, line, seam, _, _ = installs[i]
            log = os.path.join(lane_dir, "removal%03d.log" % i)
            try:
                rows[i] = check_one(installs[i], plan, baseline, lane_dir, args.seed, log)
            except Exception as e:  # a removal the script cannot build is reported, not fatal
                rows[i] = ("error: %s" % e, "error")
            print("%s:%d %s | in order: %s | shuffled: %s" % (rel, line, seam, rows[i][0], rows[i][1]), flush=True)
        finally:
            free_lanes.put(lane_dir)

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.lanes) as pool:
        list(pool.map(work, range(len(installs))))

    print("\n| file:line | seam | caught in order | caught shuffled |")
    print("|---|---|---|---|")
    missed = 0
    for (rel, line, seam, _, _), (ordered, shuffled) in zip(installs, rows):
        print("| %s:%d | %s | %s | %s |" % (rel, line, seam, ordered, shuffled))
        if not ordered.startswith("yes") or not shuffled.startswith("yes"):
            missed += 1
    print("\n%d of %d installs missed by a run" % (missed, len(installs)))
    for line in baseline.report():
        print(line)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
