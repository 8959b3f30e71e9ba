"""Builds the tarvo package with the Tarvo library inside it (the metadata
is in pyproject.toml).

The library comes from the first of: the file named by ZULIB_LIBRARY; a
library built already in this source tree (build/release/zulib, then
bindings/python/build/zulib); an installed Tarvo's library, which the
package then uses where it is; a build of the sources this folder sits in
(cmake and a C++ compiler), with its progress printed. Nothing is
downloaded. scripts/build-wheel.sh makes a wheel that needs none of this
where it is installed."""

import ctypes.util
import glob
import os
import shutil
import subprocess
import sys

from setuptools import setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.normpath(os.path.join(HERE, "..", ".."))
# The platform's file name of the library, from the package (whose
# __init__ would load the library: the file is read alone).
_names = {}
with open(os.path.join(HERE, "tarvo", "_libname.py")) as _f:
    exec(_f.read(), _names)
library_file_name = _names["library_file_name"]

# The names a built library may have: the platform's, and a versioned Linux one.
NAMES = (library_file_name(), "libzulib.so.*", "libzulib.*.dylib")


def _terminal():
    """The terminal pip runs in, when the build's output goes to pip instead
    (pip shows it only with -v), so that progress is seen all the same."""
    if sys.stderr.isatty():
        return None
    try:
        return open("/dev/tty", "w")
    except OSError:
        return None


TERMINAL = _terminal()


def say(text):
    """A line of progress, on stderr and on the terminal."""
    for stream in (sys.stderr, TERMINAL):
        if stream is not None:
            print(f"tarvo: {text}" if not text.startswith("[") else text, file=stream,
                  flush=True)


def run_showing(command):
    """Runs a command, its output shown as progress."""
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True) as proc:
        assert proc.stdout is not None
        for line in proc.stdout:
            say(line.rstrip())
    if proc.returncode:
        raise SystemExit(f"tarvo: {command[0]} failed with status {proc.returncode}")


def built_in_tree():
    for folder in (os.path.join(SOURCES, "build", "release", "zulib"),
                   os.path.join(HERE, "build", "zulib", "zulib")):
        for pattern in NAMES:
            found = sorted(glob.glob(os.path.join(folder, pattern)))
            if found:
                return found[0]
    return None


def build_library():
    if not os.path.isfile(os.path.join(SOURCES, "zulib", "include", "zulib.h")):
        return None
    if shutil.which("cmake") is None:
        raise SystemExit("tarvo: building the Tarvo library needs cmake and a C++ compiler; "
                         "or install the wheel of scripts/build-wheel.sh")
    out = os.path.join(HERE, "build", "zulib")
    say(f"building the Tarvo library in {out}: a few minutes, its steps follow")
    configure = ["cmake", "-S", SOURCES, "-B", out, "-DCMAKE_BUILD_TYPE=Release",
                 "-DTARVO_TESTS=OFF", "-DTARVO_BENCH=OFF"]
    if shutil.which("ninja"):
        configure += ["-G", "Ninja"]
    run_showing(configure)
    run_showing(["cmake", "--build", out, "--target", "zulib", "--parallel",
                 str(os.cpu_count() or 1)])
    return built_in_tree()


def library():
    """(path of the library to put into the package, or None, and whence)."""
    named = os.environ.get("ZULIB_LIBRARY")
    if named:
        if not os.path.isfile(named):
            raise SystemExit(f"tarvo: ZULIB_LIBRARY names no file (give an absolute path): {named}")
        return named, "ZULIB_LIBRARY"
    found = built_in_tree()
    if found:
        return found, "built already"
    installed = ctypes.util.find_library("zulib")
    if installed:
        say(f"using the installed library {installed} where it is")
        return None, "installed"
    built = build_library()
    if built:
        return built, "built now"
    say("no Tarvo library: the package will look for one at run time")
    return None, "none"


class BuildWithLibrary(build_py):
    """Copies the library into the package under the platform's name."""

    def run(self):
        super().run()
        lib, whence = library()
        if lib:
            say(f"the library inside the package: {lib} ({whence})")
            target = os.path.join(self.build_lib, "tarvo", library_file_name())
            shutil.copyfile(os.path.realpath(lib), target)


commands = {"build_py": BuildWithLibrary}
try:
    from wheel.bdist_wheel import bdist_wheel

    class LibraryWheel(bdist_wheel):
        """The wheel holds a native library but no Python extension: it is
        tagged for this platform and for every Python 3 (py3-none-PLATFORM)."""

        def finalize_options(self):
            super().finalize_options()
            self.root_is_pure = False

        def get_tag(self):
            return ("py3", "none", super().get_tag()[2])

    commands["bdist_wheel"] = LibraryWheel
except ImportError:  # no wheel package: pip install builds without one
    pass

setup(cmdclass=commands)
