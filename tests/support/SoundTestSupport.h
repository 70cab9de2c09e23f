// Helpers of the sound tests: Ogg Vorbis fixtures, tones, a headless engine with its sound manager, output analysis.
#pragma once
#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

class TPlatform;
class TSoundManager;
class TSoundMixer;

namespace soundtest {

// Interleaved 16-bit frames of a sine at amplitude (0..1 of full scale).
std::vector<int16_t> Tone(double hz, double seconds, int rate, int channels, double amplitude);
// An Ogg Vorbis file of the frames (libvorbisenc, VBR at quality).
std::string EncodeOgg(const std::vector<int16_t>& frames, int channels, int rate, float quality = 0.6f);

// A headless engine in a fresh working folder whose assets/ holds the files
// given before Start(). The audio device is the silent one unless driver
// names an SDL driver ("disk", "dummy"); diskFile is the disk driver's output.
class SoundWorld {
public:
    SoundWorld();
    ~SoundWorld();
    SoundWorld(const SoundWorld&) = delete;
    SoundWorld& operator=(const SoundWorld&) = delete;

    // Writes assets/<name>.
    void AddAsset(const std::string& name, const std::string& bytes);
    void AddTone(const std::string& name, double hz, double seconds, int rate = 44100, int channels = 1,
                 double amplitude = 0.5);
    // Builds the engine and its sound manager; false when it cannot start.
    bool Start(const char* driver = nullptr);
    void Stop();

    TPlatform* Platform() const { return mPlatform; }
    TSoundManager* Manager() const;
    TSoundMixer* Mixer() const;
    std::string DiskFile() const { return mDir / "out.raw"; }
    const zvtest::TempDir& Dir() const { return mDir; }

private:
    zvtest::TempDir mDir;
    std::string mOldCwd;
    zvtest::SavedEnvironment mOldEnv;
    TPlatform* mPlatform = nullptr;
};

// Reads interleaved 16-bit frames from a file (the disk driver's output).
std::vector<int16_t> ReadSamples(const std::string& path);
// One channel of interleaved samples.
std::vector<double> Channel(const std::vector<int16_t>& samples, int channels, int which);
// The first index whose magnitude reaches threshold, or -1.
long FirstLoud(const std::vector<double>& x, double threshold);
// The amplitude of the sinusoid at hz in x (a single-bin DFT over whole cycles).
double AmplitudeAt(const std::vector<double>& x, double hz, int rate);
// The frequency from rising zero crossings, interpolated.
double ZeroCrossingFrequency(const std::vector<double>& x, int rate);
double Rms(const std::vector<double>& x);

}  // namespace soundtest
