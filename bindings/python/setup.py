"""Builds the tarvo package with the Tarvo library inside it.

The library comes from, in this order: the file named by ZULIB_LIBRARY (a
libzulib.so built already); a build of the Tarvo sources this folder sits in
(cmake and a C++ compiler, into bindings/python/build/zulib). Outside a
source tree, with neither, the package uses the system's libzulib at run
time. Nothing is downloaded: setuptools and wheel are all it needs.

    pip install ./bindings/python                       (Debian's pip)
    pip install --no-build-isolation ./bindings/python  (a pip that would
                                                         fetch setuptools)
"""

import os
import shutil
import subprocess

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.normpath(os.path.join(HERE, "..", ".."))


def built_library():
    named = os.environ.get("ZULIB_LIBRARY")
    if named:
        if not os.path.isfile(named):
            raise SystemExit(f"ZULIB_LIBRARY names no file (give an absolute path): {named}")
        return named
    if not os.path.isfile(os.path.join(SOURCES, "zulib", "include", "zulib.h")):
        return None
    out = os.path.join(HERE, "build", "zulib")
    subprocess.check_call(["cmake", "-S", SOURCES, "-B", out, "-DCMAKE_BUILD_TYPE=Release",
                           "-DTARVO_TESTS=OFF", "-DTARVO_BENCH=OFF"])
    subprocess.check_call(["cmake", "--build", out, "--target", "zulib"])
    return os.path.join(out, "zulib", "libzulib.so")


class BuildWithLibrary(build_py):
    """Copies the library into the package as tarvo/libzulib.so."""

    def run(self):
        super().run()
        lib = built_library()
        if lib:
            target = os.path.join(self.build_lib, "tarvo", "libzulib.so")
            shutil.copyfile(os.path.realpath(lib), target)


class PlatformDistribution(Distribution):
    """The wheel holds a native library: it is tagged for this platform."""

    def has_ext_modules(self):
        return True


def version():
    with open(os.path.join(SOURCES, "CMakeLists.txt")) as f:
        for line in f:
            if line.startswith("project(tarvo VERSION "):
                return line.split()[2]
    return "1.50.0"


setup(
    name="tarvo",
    version=version() if os.path.isfile(os.path.join(SOURCES, "CMakeLists.txt")) else "1.50.0",
    description="The Tarvo BASIC interpreter, embedded in Python",
    license="MIT",
    packages=["tarvo"],
    python_requires=">=3.8",
    cmdclass={"build_py": BuildWithLibrary},
    distclass=PlatformDistribution,
    zip_safe=False,
)
