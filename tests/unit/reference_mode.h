// reference_mode.h - the reference way of running for the tests that compare
// it with the usual one: an instance that reads every statement every time.
#pragma once

#include "api/registry.h"
#include "interp/zu_tarvo.h"
#include "zulib.h"

namespace apitest {

// Makes the live instance `h` compile nothing and read its text every time,
// from its next statement on (tests set it before the first load).
inline void read_every_time(zudll_handle h) {
  zu::find_instance(h)->interpreter->read_every_time();
}

}  // namespace apitest
