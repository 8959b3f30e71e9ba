"""The shared library zulib, loaded with ctypes, and the prototypes of the
zudll_ functions the package calls (zulib.h is their manual).

The library is looked for in this order: the file named by the environment
variable TARVO_ZULIB; the copy installed inside the package (libzulib.so,
libzulib.dylib or zulib.dll, by platform); the system's zulib (an installed
Tarvo, found by the dynamic linker)."""

import ctypes
import ctypes.util
import os
from typing import Any, Dict, Sequence, Tuple

from ._libname import library_file_name

handle_t = ctypes.c_ssize_t  # zudll_handle is an intptr_t
c_int_p = ctypes.POINTER(ctypes.c_int)
c_uint_p = ctypes.POINTER(ctypes.c_uint)
c_float_p = ctypes.POINTER(ctypes.c_float)

# The callback types of host functions, output, input and the checker.
_HOST_ARGS = (handle_t, ctypes.c_void_p, c_int_p, c_int_p, c_int_p, c_float_p, c_int_p,
              ctypes.c_void_p)
USERFUN1 = ctypes.CFUNCTYPE(ctypes.c_float, *_HOST_ARGS)
USERFUN2 = ctypes.CFUNCTYPE(ctypes.c_int, *_HOST_ARGS)
# A string result is returned as an address, so that ctypes keeps no
# temporary of its own for it.
USERFUN3 = ctypes.CFUNCTYPE(ctypes.c_void_p, *_HOST_ARGS)
OUTFN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int)
INFN = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int)
CHECKFN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                           ctypes.c_char_p)


def _find() -> str:
    named = os.environ.get("TARVO_ZULIB")
    if named:
        return named
    bundled = os.path.join(os.path.dirname(os.path.abspath(__file__)), library_file_name())
    if os.path.exists(bundled):
        return bundled
    system = ctypes.util.find_library("zulib")
    if system:
        return system
    raise ImportError(
        "tarvo: the Tarvo library was not found: install the package's wheel "
        "(scripts/build-wheel.sh makes it), install Tarvo itself, or name the library "
        "in TARVO_ZULIB")


lib: Any = ctypes.CDLL(_find())

_PROTOTYPES: Dict[str, Tuple[Any, Sequence[Any]]] = {
    # name: (result, argument types)
    "zudll_create": (handle_t, ()),
    "zudll_delete": (ctypes.c_int, (handle_t, c_int_p)),
    "zudll_load1": (ctypes.c_int, (handle_t, ctypes.c_char_p, ctypes.c_int, ctypes.c_int)),
    "zudll_run": (ctypes.c_int, (handle_t, c_int_p)),
    "zudll_gosub": (ctypes.c_int, (handle_t, ctypes.c_char_p, c_int_p)),
    "zudll_skipline": (ctypes.c_int, (handle_t,)),
    "zudll_setstep": (ctypes.c_int, (handle_t, ctypes.c_int)),
    "zudll_setoperatorbreak": (ctypes.c_int, (handle_t, ctypes.c_char_p, ctypes.c_int,
                                              ctypes.c_int, c_int_p)),
    "zudll_getcurrentoperatorname": (ctypes.c_char_p, (handle_t,)),
    "zudll_getmessage": (ctypes.c_char_p, (ctypes.c_int,)),
    "zudll_getlastmessage": (ctypes.c_char_p, (handle_t,)),
    "zudll_version": (ctypes.c_int, ()),
    "zudll_setbudget": (ctypes.c_int, (handle_t, ctypes.c_longlong)),
    "zudll_setmemorylimit": (ctypes.c_int, (handle_t, ctypes.c_longlong)),
    "zudll_setfileaccess": (ctypes.c_int, (handle_t, ctypes.c_int)),
    "zudll_setoutfn": (ctypes.c_int, (handle_t, OUTFN, ctypes.c_void_p)),
    "zudll_setoutlines": (ctypes.c_int, (handle_t, OUTFN, ctypes.c_void_p)),
    "zudll_flushout": (ctypes.c_int, (handle_t,)),
    "zudll_setin": (ctypes.c_int, (handle_t, ctypes.c_char_p, ctypes.c_int)),
    "zudll_setinfn": (ctypes.c_int, (handle_t, INFN, ctypes.c_void_p)),
    "zudll_geterrorpos": (ctypes.c_int, (handle_t, c_int_p, c_int_p)),
    "zudll_getstoppos": (ctypes.c_int, (handle_t, c_int_p, c_int_p)),
    "zudll_typevar": (ctypes.c_int, (handle_t, ctypes.c_char_p, c_int_p)),
    "zudll_typearray": (ctypes.c_int, (handle_t, ctypes.c_char_p, c_int_p)),
    "zudll_strlenvar": (ctypes.c_int, (handle_t, ctypes.c_char_p, c_int_p, c_uint_p, c_int_p)),
    "zudll_createarray": (ctypes.c_int, (handle_t, ctypes.c_char_p, ctypes.c_int, c_uint_p)),
    "zudll_writevar1": (ctypes.c_int, (handle_t, ctypes.c_char_p, ctypes.c_float, c_uint_p,
                                       c_int_p)),
    "zudll_writevar2": (ctypes.c_int, (handle_t, ctypes.c_char_p, ctypes.c_int, c_uint_p,
                                       c_int_p)),
    "zudll_writevar3": (ctypes.c_int, (handle_t, ctypes.c_char_p, ctypes.c_char_p, c_uint_p,
                                       c_int_p)),
    "zudll_readvar1": (ctypes.c_int, (handle_t, ctypes.c_char_p, c_float_p, c_uint_p, c_int_p)),
    "zudll_readvar2": (ctypes.c_int, (handle_t, ctypes.c_char_p, c_int_p, c_uint_p, c_int_p)),
    "zudll_readvar3n": (ctypes.c_int, (handle_t, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int,
                                       c_uint_p, c_int_p)),
    "zudll_getarraysize": (ctypes.c_int, (handle_t, ctypes.c_char_p,
                                          ctypes.POINTER(c_uint_p), c_int_p)),
    "zudll_setfun1": (ctypes.c_int, (handle_t, ctypes.c_char_p, USERFUN1, c_int_p)),
    "zudll_setfun2": (ctypes.c_int, (handle_t, ctypes.c_char_p, USERFUN2, c_int_p)),
    "zudll_setfun3": (ctypes.c_int, (handle_t, ctypes.c_char_p, USERFUN3, ctypes.c_int,
                                     c_int_p)),
    "zudll_delfun": (ctypes.c_int, (handle_t, ctypes.c_char_p, c_int_p)),
    "zudll_clrtablfun": (ctypes.c_int, (handle_t,)),
    "zudll_seterror": (ctypes.c_int, (handle_t, ctypes.c_int)),
    "zudll_raiseerror": (ctypes.c_int, (handle_t, ctypes.c_int, ctypes.c_char_p)),
    "zudll_openstrings": (ctypes.c_int, (handle_t,)),
    "zudll_check": (ctypes.c_int, (ctypes.c_char_p, ctypes.c_int, CHECKFN, ctypes.c_void_p,
                                   c_int_p, c_int_p)),
}

for _name, (_result, _args) in _PROTOTYPES.items():
    _fn = getattr(lib, _name)
    _fn.restype = _result
    _fn.argtypes = _args
