// zxml: wraps a file in the "ZXML" container (magic, compressed size, text size, zlib stream).
//
// Usage: zxml <in> <out>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <zlib.h>

namespace {

// Reads the whole input, compresses it in one call and writes a 12-byte header followed by the
// stream. Both sizes are stored low byte first, the compressed one ahead of the original. The
// output file is opened only once compression has succeeded.
void PutLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: zxml <in> <out>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "zxml: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reader refuses containers stating more than 64 MiB of text.
    if (text.size() > 64ul * 1024 * 1024) {
        fprintf(stderr, "zxml: %s is larger than 64 MiB\n", argv[1]);
        return 1;
    }
    // compressBound gives the worst case, so the buffer has room even for content that does not
    // shrink. packed goes in as the capacity and comes back as the actual length of the stream.
    uLongf packed = compressBound(text.size());
    std::string z(packed, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&z[0]), &packed, reinterpret_cast<const Bytef*>(text.data()), text.size(),
                  9) != Z_OK) {
        fprintf(stderr, "zxml: compression failed\n");
        return 1;
    }
    std::string out("ZXML", 4);
    PutLe32(out, static_cast<uint32_t>(packed));
    PutLe32(out, static_cast<uint32_t>(text.size()));
    // z still has its worst-case length, so only its first packed bytes belong in the file.
    out.append(z.data(), packed);
    std::filesystem::path outPath(argv[2]);
    std::error_code ec;
    if (outPath.has_parent_path())
        std::filesystem::create_directories(outPath.parent_path(), ec);
    std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        fprintf(stderr, "zxml: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
