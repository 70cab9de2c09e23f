// Helpers of the sound tests: Ogg Vorbis fixtures, tones, a headless engine with its sound manager, output analysis.
#include "SoundTestSupport.h"

#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "sound/TSoundManager.h"

#include <vorbis/vorbisenc.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace soundtest {

// Makes test sounds, gives them to a headless engine, and measures the samples that come out.
// Tones are synthesised as interleaved samples, encoded to Ogg in memory, and written below the
// assets folder of a SoundWorld, whose Start then enters that folder and builds the platform. With
// the disk driver the output goes to a file: ReadSamples loads it, Channel picks out one channel
// as doubles, and the remaining functions find onset, amplitude, frequency or level in it.
std::vector<int16_t> Tone(double hz, double seconds, int rate, int channels, double amplitude) {
    // Rounds to the nearest frame, so a product that falls just short of a whole number does not
    // lose one: 0.01 s at 44100 Hz is 441 frames.
    size_t frames = size_t(seconds * rate + 0.5);
    std::vector<int16_t> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        double v = amplitude * 32767.0 * sin(2.0 * M_PI * hz * double(i) / rate);
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] = int16_t(lrint(v));
    }
    return out;
}

std::string EncodeOgg(const std::vector<int16_t>& frames, int channels, int rate, float quality) {
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Fails for a combination of channels, rate and quality the encoder has no mode for. The
    // result is then empty, and only vi needs clearing, as nothing else is set up yet.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);  // fixed serial: the same input gives the same file
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    // Flushing forces the three header packets out now, so that audio data begins on a new page,
    // as Vorbis in Ogg requires.
    while (ogg_stream_flush(&os, &page)) {
        out.append(reinterpret_cast<char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<char*>(page.body), size_t(page.body_len));
    }
    size_t total = frames.size() / size_t(channels);
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        // Feeds at most 1024 frames a turn: 2500 frames go in as 1024, 1024 and 452. The next turn
        // has n = 0, which tells the encoder that the input has ended and lets it mark the last
        // packet.
        size_t n = total - at < 1024 ? total - at : 1024;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            // libvorbis wants one float array per channel, so this separates the interleaved
            // samples and scales them to -1 up to just under 1.
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = float(frames[(at + i) * size_t(channels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // The outer loop ends only through this flag, set when the page carrying the
                // end-of-stream mark has been written.
                while (!eos && ogg_stream_pageout(&os, &page)) {
                    out.append(reinterpret_cast<char*>(page.header), size_t(page.header_len));
                    out.append(reinterpret_cast<char*>(page.body), size_t(page.body_len));
                    eos = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    // The block goes before the analysis state and vi goes last, because each refers to the one
    // cleared after it.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

SoundWorld::SoundWorld()
    : mOldEnv{"STAGECRAFT_HEADLESS", "XDG_DATA_HOME",   "XDG_DATA_DIRS",
              "XDG_CONFIG_HOME",     "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"} {
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)))
        mOldCwd = cwd;
    zvtest::SetHeadlessEnvironment(mDir);
    // Keeps a driver set in the caller's environment from choosing the device; mOldEnv brings it
    // back at the end.
    unsetenv("SDL_AUDIODRIVER");
    zvtest::WriteFile(mDir / "assets/settings.xml", "<settings></settings>\n");
}

// Stops the engine while its folder and environment still exist, then leaves the folder. The
// members follow in reverse order: the environment is restored, and mDir removes the folder last.
SoundWorld::~SoundWorld() {
    Stop();
    if (!mOldCwd.empty() && chdir(mOldCwd.c_str()) != 0)
        abort();
}

void SoundWorld::AddAsset(const std::string& name, const std::string& bytes) {
    zvtest::WriteFile(mDir / ("assets/" + name), bytes);
}

void SoundWorld::AddTone(const std::string& name, double hz, double seconds, int rate, int channels,
                         double amplitude) {
    AddAsset(name, EncodeOgg(Tone(hz, seconds, rate, channels, amplitude), channels, rate));
}

// Changes the working folder, which stays changed until the destructor. If the host is not ready,
// the data object is deleted here and no platform exists; if only InitSound fails, mPlatform stays
// set until Stop. Call Stop before another Start, since mPlatform is simply replaced.
bool SoundWorld::Start(const char* driver) {
    if (driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", DiskFile().c_str(), 1);
    }
    if (chdir(mDir.Path().c_str()) != 0)
        return false;
    TPlatformData* data = new TPlatformData(0, nullptr, false, TPlatformData::kHostHeadless);
    if (!data->IsHostReady()) {
        delete data;
        return false;
    }
    mPlatform = new TPlatform(data);
    return mPlatform->InitSound();
}

// Resetting the pointer makes a repeated call harmless, so the destructor can follow an explicit
// Stop.
void SoundWorld::Stop() {
    delete mPlatform;
    mPlatform = nullptr;
}

TSoundManager* SoundWorld::Manager() const {
    return mPlatform ? mPlatform->GetSoundManager() : nullptr;
}

TSoundMixer* SoundWorld::Mixer() const {
    return Manager() ? Manager()->GetMixer() : nullptr;
}

std::vector<int16_t> ReadSamples(const std::string& path) {
    std::string bytes = zvtest::ReadFile(path);
    // An odd last byte is ignored: 5 bytes give two samples, read in the machine's own byte order.
    std::vector<int16_t> out(bytes.size() / 2);
    if (!out.empty())
        memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

std::vector<double> Channel(const std::vector<int16_t>& samples, int channels, int which) {
    std::vector<double> out;
    out.reserve(samples.size() / size_t(channels));
    // With two channels and which = 1, this takes samples 1, 3, 5 and so on.
    for (size_t i = size_t(which); i < samples.size(); i += size_t(channels))
        out.push_back(samples[i]);
    return out;
}

long FirstLoud(const std::vector<double>& x, double threshold) {
    for (size_t i = 0; i < x.size(); ++i)
        if (fabs(x[i]) >= threshold)
            return long(i);
    return -1;
}

double AmplitudeAt(const std::vector<double>& x, double hz, int rate) {
    // Whole cycles only, so that the bin sits exactly on the tone.
    size_t cycles = size_t(double(x.size()) * hz / rate);
    // 1000 samples of 440 Hz at 44100 Hz hold 9.98 cycles; 9 are kept, which makes n = 902. Input
    // shorter than one cycle gives 0.
    size_t n = size_t(double(cycles) * rate / hz);
    if (n == 0)
        return 0;
    double re = 0, im = 0;
    for (size_t i = 0; i < n; ++i) {
        double a = 2.0 * M_PI * hz * double(i) / rate;
        re += x[i] * cos(a);
        im += x[i] * sin(a);
    }
    // A sine of amplitude A sums to about A * n / 2, hence the factor 2 / n. Combining both sums
    // makes the result independent of phase.
    return 2.0 * sqrt(re * re + im * im) / double(n);
}

double ZeroCrossingFrequency(const std::vector<double>& x, int rate) {
    double first = -1, last = -1;
    long count = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            // Places the crossing on the straight line between two samples: -1 at index 10 and 3
            // at index 11 give 10.25.
            double t = double(i - 1) + (-x[i - 1]) / (x[i] - x[i - 1]);
            if (first < 0)
                first = t;
            else
                ++count;
            last = t;
        }
    }
    if (count == 0)
        return 0;
    // count holds the periods between crossings, one fewer than the crossings: three crossings
    // spanning 200 samples at 44100 Hz give 2 * 44100 / 200 = 441 Hz.
    return double(count) * rate / (last - first);
}

double Rms(const std::vector<double>& x) {
    double s = 0;
    for (double v : x)
        s += v * v;
    return x.empty() ? 0 : sqrt(s / double(x.size()));
}

}  // namespace soundtest
