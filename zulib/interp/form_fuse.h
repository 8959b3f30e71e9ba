// form_fuse.h - the fusing pass over a compiled statement's operations:
// typed operations for the kinds the compiler found, and fused ones for
// the shapes loops are made of.
#pragma once

#include <cstdint>

#include "interp/zu_form.h"

namespace zu {

// Rewrites the operations of `b` (not failed) in place and ends them with
// OP_END at offset `end_at`. A fused operation takes the code of the
// first operation it stands for and keeps the others in the slots after
// it as its operands; run_form steps over them. Nothing is fused that
// would refuse where the operations it stands for would not, or the
// other way round.
void fuse_form(zu_formbuilder &b, std::uint32_t end_at);

// How many slots the operation at `o` takes: 1, or what a fused one
// stands for.
unsigned op_slots(const zu_op &o);

}  // namespace zu
