// zudll_control.cpp - building and tearing down one instance.
// The console starts on the process's standard output and input.
#include "api/zudll_control.h"

#include <iostream>

namespace zu {

zudll_control::zudll_control()
    : memory_program(std::make_unique<zu_memistream>("", 0)),
      memory_output(std::make_unique<zu_memostream>(nullptr, 0)),
      memory_input(std::make_unique<zu_memistream>("", 0)),
      interpreter(std::make_unique<zu_tarvo>(nullptr, &std::cout, &std::cin)) {}

// The interpreter goes first: its channels and lexers still point at the
// streams below it.
zudll_control::~zudll_control() { interpreter.reset(); }

}  // namespace zu
