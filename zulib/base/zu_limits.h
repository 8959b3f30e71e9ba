// zu_limits.h - the hard limits of the language and the library, in one place:
// each bounds what a program or a host can make the library hold or do.
#pragma once

#include <cstdint>

namespace zu {

// A call takes at most 63 arguments; the 64th raises 41.
inline constexpr int kMaxArguments = 63;
// Capacity of each value array and of each descriptor array after its count.
inline constexpr int kArgumentSlots = 64;
// A function name is stored with at most this many bytes, zero included.
inline constexpr unsigned kMaxFunctionName = 4096;

// The lexeme buffer: text plus its zero, so a lexeme has at most 4095 chars.
inline constexpr unsigned kLexemeBuffer = 4096;

// A string taken in from zero-terminated text keeps at most this many
// characters; copies (clone) go through that path and are cut the same way.
inline constexpr unsigned kMaxCopiedString = 4095;

// An index or size list holds at most this many values.
inline constexpr unsigned kMaxDimensions = 20;
// An array holds at most this many elements (2^24); a larger product of
// sizes, and one beyond 32 bits, is refused with 79 before anything is
// allocated, so that a DIM cannot exhaust the memory.
inline constexpr unsigned kMaxArrayElements = 1u << 24;

// How deep expressions may nest (parentheses, unary signs, calls, index
// lists) before the evaluator refuses; keeps the descent off the stack's end.
inline constexpr int kMaxExpressionDepth = 256;

// Active GOSUBs without a RETURN. Runaway recursion stops here with 11
// instead of eating the host's memory; no sane program nests this deep.
inline constexpr unsigned kMaxGosubDepth = 1000000;

// A host's own error text (zudll_raiseerror) keeps at most this many
// characters and ends at its first line end: it is one line of a report
// such as "PROGRAM:LINE:COLUMN: MESSAGE", not a place to store data.
inline constexpr unsigned kMaxErrorText = 1023;

// A line held for an output function that takes whole lines
// (zudll_setoutlines) is handed over in pieces of this many bytes once it
// grows longer, so that a program printing without line ends cannot make
// the library hold more.
inline constexpr unsigned kMaxHeldLine = 65536;

// The console input function of zudll_setinfn is asked for at most this
// many bytes at a time: one typed line as a rule, a longer one in pieces.
inline constexpr int kInputPiece = 4096;

// The compiled code of a program (its forms, their table and the bits of
// the statements seen once) may hold this many bytes per byte of the
// program's text, and at least kCodeFloorBytes; a form that would pass it
// drops all the code, which is made again as statements run again.
inline constexpr std::uint64_t kCodeBytesPerTextByte = 4;
inline constexpr std::uint64_t kCodeFloorBytes = 64 * 1024;
// Under a memory limit the code takes at most this fraction of it (one
// part in kCodeShareOfLimit), beside the program's data that the limit bounds.
inline constexpr std::uint64_t kCodeShareOfLimit = 16;
// Under a memory limit the program's text counts against the data's room
// beyond its free part: kTextFreeBytes, or one part in kTextShareOfLimit
// of the limit when that is more. So a limit of L holds the data, the text
// and the code in L + L / 32 + L / 16 (70 MB for 64 MB).
inline constexpr std::uint64_t kTextFreeBytes = 64 * 1024;
inline constexpr std::uint64_t kTextShareOfLimit = 32;

}  // namespace zu
