// The steps of start-up and shut-down, reported to a recorder that tests install.
#pragma once

typedef void (*TStartupRecorder)(const char* step);

// Installs the recorder (null removes it). Main thread only.
void ZvSetStartupRecorder(TStartupRecorder recorder);

// Reports one step; does nothing without a recorder.
void ZvStartupStep(const char* step);
