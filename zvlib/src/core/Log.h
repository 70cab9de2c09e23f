// The engine's diagnostic log: printf-style lines to standard error.
#pragma once

// One printf-style diagnostic line to standard error (a line end is added).
void WriteDbg(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Does nothing on this platform.
void ResetDbg(const char* folder);
