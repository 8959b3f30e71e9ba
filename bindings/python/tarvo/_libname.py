"""The file name of the Tarvo library on this platform (shared by the
package, which loads it, and setup.py, which puts it into the package)."""

import sys


def library_file_name() -> str:
    if sys.platform == "win32":
        return "zulib.dll"
    if sys.platform == "darwin":
        return "libzulib.dylib"
    return "libzulib.so"
