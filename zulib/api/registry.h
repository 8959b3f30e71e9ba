// registry.h - the process-wide table of live instances and the barrier that
// turns every failure into an error code at the interface.
#pragma once

#include <exception>
#include <new>

#include "api/zudll_control.h"
#include "base/zu_err.h"
#include "zulib.h"

namespace zu {

// The live instance whose handle is h, or null; it is remembered for
// unregister_found_instance.
zudll_control *find_instance(zudll_handle h);
// Inserts a new instance and gives it a handle no instance had before;
// returns it, or 0 (nothing inserted) when none is left.
zudll_handle register_instance(zudll_control *c);
// Unlinks the instance found last by find_instance; the last one to go
// takes the table's slots with it.
void unregister_found_instance();
// Called after an instance is destroyed: when it was the last, the memory
// the library kept for reuse goes back to the system.
void instance_destroyed();

// What the barrier returns for a failure that is not an interpreter error
// (memory exhaustion, anything the standard library throws).
inline constexpr int kSystemFailure = E_SYSTEM;
// What a call returns when it would destroy something that a run or a name
// resolution in progress on the instance may still be using (a callback
// asked for it). Code 15 is raised by nothing else.
inline constexpr int kRefusedWhileBusy = 15;

// Runs body and returns 0, or the code of the error that ended it.
template <class F>
int barrier(F &&body) noexcept {
  try {
    body();
    return 0;
  } catch (const zu_err &e) {
    return e.code();
  } catch (...) {
    return kSystemFailure;
  }
}

}  // namespace zu
