// Blowfish ECB throughput beside the system crypto library's legacy Blowfish.
#include "crypto/TBlowfish.h"

#include <benchmark/benchmark.h>

// The legacy Blowfish calls are deprecated in the library's newer releases but
// still present; they are the reference here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/blowfish.h>

#include <vector>

namespace {

// Times Blowfish in ECB mode over one 64 KiB buffer, through TBlowfish and through OpenSSL's BF_
// calls, with the same key and starting bytes so that the throughput figures compare. The key is
// set before the timed loop, so its setup stays out of the figures. The ECB loops work in place,
// each pass taking as input what the pass before it wrote; only the bytes change, not the amount
// of work.
const size_t kDataSize = 64 * 1024;

std::vector<unsigned char> BenchKey() {
    std::vector<unsigned char> key(9);
    // The product is cut to its low byte: index 0 gives 11, index 1 gives 48, and index 8 gives
    // 307, stored as 51.
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<unsigned char>(i * 37 + 11);
    return key;
}

std::vector<unsigned char> BenchData() {
    std::vector<unsigned char> data(kDataSize);
    // 131 is odd, so 256 neighbouring bytes are all different before the pattern repeats: 7, 138,
    // then 269 stored as 13.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 131 + 7);
    return data;
}

void BM_BlowfishEcbEncrypt(benchmark::State& state) {
    std::vector<unsigned char> key = BenchKey();
    std::vector<unsigned char> data = BenchData();
    TBlowfish fish;
    fish.Init(key.data(), static_cast<int>(key.size()));
    for (auto _ : state) {
        fish.EncryptBlocks(data.data(), data.size());
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_BlowfishEcbDecrypt(benchmark::State& state) {
    std::vector<unsigned char> key = BenchKey();
    std::vector<unsigned char> data = BenchData();
    TBlowfish fish;
    fish.Init(key.data(), static_cast<int>(key.size()));
    for (auto _ : state) {
        fish.DecryptBlocks(data.data(), data.size());
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// The padded form the engine's callers use: allocation and padding included.
void BM_BlowfishEncryptString(benchmark::State& state) {
    std::vector<unsigned char> key = BenchKey();
    std::vector<unsigned char> data = BenchData();
    TBlowfish fish;
    fish.Init(key.data(), static_cast<int>(key.size()));
    for (auto _ : state) {
        int length = 0;
        // The input is not overwritten here, so each pass encrypts the same bytes. The result is
        // dropped at the end of the pass, inside the timed loop.
        auto out = fish.EncryptString(reinterpret_cast<const char*>(data.data()), int(data.size()), &length);
        benchmark::DoNotOptimize(out.get());
    }
    // Counts the input bytes, not the length of the padded output, to stay comparable with the ECB
    // figures.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void OpenSslEcb(benchmark::State& state, int direction) {
    std::vector<unsigned char> key = BenchKey();
    std::vector<unsigned char> data = BenchData();
    BF_KEY schedule;
    BF_set_key(&schedule, static_cast<int>(key.size()), key.data());
    for (auto _ : state) {
        // BF_ecb_encrypt handles exactly one 8-byte block a call, so a pass makes 65536 / 8 = 8192
        // calls. The buffer size must stay a multiple of 8, or the last call would run past its
        // end.
        for (size_t i = 0; i < data.size(); i += 8)
            BF_ecb_encrypt(data.data() + i, data.data() + i, &schedule, direction);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_OpenSslBfEcbEncrypt(benchmark::State& state) {
    OpenSslEcb(state, BF_ENCRYPT);
}

void BM_OpenSslBfEcbDecrypt(benchmark::State& state) {
    OpenSslEcb(state, BF_DECRYPT);
}

} // namespace

#pragma GCC diagnostic pop

BENCHMARK(BM_BlowfishEcbEncrypt);
BENCHMARK(BM_OpenSslBfEcbEncrypt);
BENCHMARK(BM_BlowfishEcbDecrypt);
BENCHMARK(BM_OpenSslBfEcbDecrypt);
BENCHMARK(BM_BlowfishEncryptString);
