"""The resource check as a linker launcher, where callers' builds differ from
ours: folders and response files with bytes that are not UTF-8, a linker
killed by a signal, a linker that is not there. Each row runs the launcher
as CMake does and says what must come of it.

  check_launcher_faults.py SCRIPT COMPONENT_OBJECT PROGRAM
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

SCRIPT, COMPONENT, PROGRAM = (os.fsencode(a) for a in sys.argv[1:4])
PYTHON = os.fsencode(sys.executable)


def launcher(directory, command):
    return [PYTHON, SCRIPT, b"--link", directory, b"--"] + command


def setup(work, folder_name):
    """A build folder of that name, the chooser's object and a program in it,
    and the file that names the object, as CMake writes it."""
    folder = os.path.join(work, folder_name)
    os.makedirs(folder)
    component = os.path.join(folder, b"pellavin_resources.obj")
    program = os.path.join(folder, b"program.exe")
    shutil.copyfile(COMPONENT, component)
    shutil.copyfile(PROGRAM, program)
    with open(os.path.join(folder, b"component-object-Release.txt"), "wb") as f:
        f.write(component + b"\n")
    return folder, component, program


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return result.returncode, result.stderr.decode("utf-8", "replace")


def non_utf8_build_folder(work):
    folder, component, program = setup(work, b"build-\xff\xfe")
    return run(launcher(folder, [b"true", b"-o", program, component]))


def non_utf8_install_prefix(work):
    # The installed object's path, in the prefix, names the byte too.
    folder, component, program = setup(work, b"prefix-caf\xe9")
    return run(launcher(folder, [b"true", component, b"-o", program]))


def non_utf8_response_file(work):
    folder, component, program = setup(work, b"rsp-\xe9")
    response = os.path.join(folder, b"objects.rsp")
    with open(response, "wb") as f:
        f.write(b"'" + component + b"' -o '" + program + b"'\n")
    return run(launcher(folder, [b"true", b"@" + response]))


def linker_killed(work):
    folder, _, _ = setup(work, b"killed")
    return run(launcher(folder, [b"sh", b"-c", b"kill -TERM $$"]))


def linker_missing(work):
    folder, _, _ = setup(work, b"missing")
    return run(launcher(folder, [b"/nonexistent/bin/i686-w64-mingw32-g++", b"-o", b"x.exe"]))


# name, what runs, the exit status expected, a text stderr must hold
CASES = [
    # The check runs and finds no clash.
    ("build folder not UTF-8", non_utf8_build_folder, 0, None),
    ("install prefix not UTF-8", non_utf8_install_prefix, 0, None),
    ("response file not UTF-8", non_utf8_response_file, 0, None),
    # The launcher dies of the linker's signal, as the linker did.
    ("linker killed by a signal", linker_killed, -signal.SIGTERM, None),
    # The name of what is missing, and the shell's status for it.
    ("linker missing", linker_missing, 127, "/nonexistent/bin/i686-w64-mingw32-g++"),
]


def main():
    failures = 0
    for name, case, status, text in CASES:
        work = tempfile.mkdtemp(prefix="pellavin-launcher-").encode()
        try:
            returncode, stderr = case(work)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        problems = []
        if returncode != status:
            problems.append("exit status %d, expected %d" % (returncode, status))
        if "Traceback" in stderr:
            problems.append("a Python traceback")
        if text is not None and text not in stderr:
            problems.append("no mention of %r" % text)
        if problems:
            failures += 1
            sys.stdout.write("FAIL %s: %s\n%s\n" % (name, "; ".join(problems), stderr))
        else:
            sys.stdout.write("ok   %s\n" % name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
