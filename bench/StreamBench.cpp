// One streamed refill (a quarter second of a music track decoded through the engine's files) against libvorbisfile reading the file with stdio.
#include "files/TFile.h"
#include "sound/TOggSpooler.h"
#include "sound/TSoundData.h"
#include "sound/TSoundStream.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Times the decoding of one stream buffer of music, through the engine's spooler and through plain
// libvorbisfile on the same track. Track finds the built assets from the program's own location
// and reads the format once, RefillBytes turns that format into a buffer size, and both benchmarks
// skip when the rate is still 0.
const char* kTrack = "audio/music/music_mainmenu.ogg";

// The build folder, whose assets/ the asset pipeline filled: zvbench's parent.
std::string BuildDir() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return std::string();
    // readlink adds no terminating zero, so the length it returned sets the string's end. Two cuts
    // at the last slash then turn /b/bench/zvbench into /b.
    std::string path(exe, size_t(n));
    path = path.substr(0, path.rfind('/'));
    return path.substr(0, path.rfind('/'));
}

// The track's format, read once; rate 0 when the assets are not built.
boost::shared_ptr<TSoundData> Track() {
    static boost::shared_ptr<TSoundData> data;
    // A failed first attempt also leaves an object here, with no format filled in, so later calls
    // return it without trying again.
    if (data)
        return data;
    data.reset(new TSoundData);
    std::string dir = BuildDir();
    OggVorbis_File vf;
    // The change of directory holds for the whole process and comes before the resource scan
    // below.
    if (dir.empty() || chdir(dir.c_str()) != 0 || ov_fopen((dir + "/assets/" + kTrack).c_str(), &vf) != 0)
        return data;
    TFile::ScanForResources();
    data->mFileName = kTrack;
    data->mRate = int32_t(ov_info(&vf, -1)->rate);
    data->mChannels = ov_info(&vf, -1)->channels;
    data->mLength = ov_time_total(&vf, -1);
    data->mStreamed = true;
    ov_clear(&vf);
    return data;
}

int RefillBytes(const TSoundData& data) {
    // Dividing before the frame size is applied keeps whole frames: 22,050 Hz at 250 ms gives
    // 5,512 frames, and 16-bit stereo makes that 22,048 bytes.
    return data.GetRate() * TSoundStream::kStreamBufferMs / 1000 * data.GetChannels() * 2;
}

void BM_Refill_TOggSpooler(benchmark::State& state) {
    boost::shared_ptr<TSoundData> data = Track();
    TOggSpooler spooler(data);
    if (data->GetRate() == 0 || !spooler.Open()) {
        state.SkipWithError("the music track is not built");
        return;
    }
    std::vector<char> buffer(size_t(RefillBytes(*data)));
    for (auto _ : state) {
        unsigned int written = 0;
        spooler.StreamToBuffer(int(buffer.size()), buffer.data(), &written, true);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(BM_Refill_TOggSpooler)->Unit(benchmark::kMicrosecond);

// The reference: the same bytes from the same file, stdio underneath.
void BM_Refill_PlainVorbisfile(benchmark::State& state) {
    boost::shared_ptr<TSoundData> data = Track();
    OggVorbis_File vf;
    // The rate is tested first, so on a skip vf was never opened and needs no ov_clear.
    if (data->GetRate() == 0 || ov_fopen((BuildDir() + "/assets/" + kTrack).c_str(), &vf) != 0) {
        state.SkipWithError("the music track is not built");
        return;
    }
    std::vector<char> buffer(size_t(RefillBytes(*data)));
    for (auto _ : state) {
        int got = 0;
        while (got < int(buffer.size())) {
            int bitstream = 0;
            // One call may return less than asked, hence the loop. The arguments 0, 2, 1 ask for
            // little-endian, 16-bit, signed samples.
            long r = ov_read(&vf, buffer.data() + got, int(buffer.size()) - got, 0, 2, 1, &bitstream);
            if (r <= 0) {
                // At the end of the track decoding starts over from the beginning, so a refill
                // that crosses the end is still filled completely.
                ov_raw_seek(&vf, 0);
                continue;
            }
            got += int(r);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
    ov_clear(&vf);
}
BENCHMARK(BM_Refill_PlainVorbisfile)->Unit(benchmark::kMicrosecond);

}  // namespace
