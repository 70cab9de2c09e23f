// Identifiers: the computer's number and fresh four-word identifiers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/str.h"

// A 64-bit number for this computer, the same on every run: a salted hash of
// the system's machine id (/etc/machine-id, else /var/lib/dbus/machine-id,
// else a fixed value), so the machine id itself never leaves the process.
uint64_t zvComputerNumber();

// The hash above over the first of the given files that holds an id; the
// fixed value when none does. zvComputerNumber uses the system's two files.
uint64_t zvComputerNumberFrom(const char* const* paths, size_t count);

// Fills four words: the high and low halves of the computer's number, the time
// in seconds since the epoch, and one value of rand().
void zvGenerateGUID(int32_t* out);

// The text form of four identifier words: 32 lower-case hexadecimal digits,
// 8 per word, leading zeros kept.
str zvGUIDToStr(const int32_t* words);

// A fresh identifier in its text form.
str zvGenerateGUIDStr();
