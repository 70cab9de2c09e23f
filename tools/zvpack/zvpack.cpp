// zvpack: writes a ".zvp" pack of every file below a folder, members named by their path inside it.
//
// Usage: zvpack <folder> <out.zvp>
// Members are stored uncompressed in name order, so the same folder always
// gives the same pack.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lists the folder, loads the members into memory, then writes a table of contents followed by
// their bytes in the same order. The size of the table must be known before its first entry is
// built, because each entry holds an offset from the start of the pack. The output is opened only
// after the reading and the size checks succeed, so a failure there leaves an existing pack
// untouched.
void PutLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: zvpack <folder> <out.zvp>\n");
        return 2;
    }
    fs::path root(argv[1]);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        fprintf(stderr, "zvpack: %s is not a folder\n", argv[1]);
        return 1;
    }
    std::vector<std::pair<std::string, fs::path>> members;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::string name = fs::relative(it->path(), root, ec).generic_string();
        // The table stores the length of a name in a single byte.
        if (name.size() > 255) {
            fprintf(stderr, "zvpack: member name longer than 255 bytes: %s\n", name.c_str());
            return 1;
        }
        members.emplace_back(name, it->path());
    }
    if (ec) {
        fprintf(stderr, "zvpack: cannot list %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    // Directory iteration comes in no specified order.
    std::sort(members.begin(), members.end());

    std::vector<std::string> data;
    uint64_t tocSize = 8;
    for (const auto& m : members) {
        std::ifstream in(m.second, std::ios::binary);
        if (!in) {
            fprintf(stderr, "zvpack: cannot read %s\n", m.second.c_str());
            return 1;
        }
        data.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // One length byte, the name, then offset and size of four bytes each. With the 8 bytes of
        // magic and count, a lone member "a.txt" makes the table 8 + 1 + 5 + 8 = 22 bytes, so its
        // data starts at 22.
        tocSize += 1 + m.first.size() + 8;
    }
    std::string toc("ZVPK", 4);
    PutLe32(toc, static_cast<uint32_t>(members.size()));
    uint64_t offset = tocSize;
    for (size_t i = 0; i < members.size(); ++i) {
        // Tests the end of the member in 64 bits, so that offset and size both fit their 32-bit
        // fields.
        if (offset + data[i].size() > 0x7FFFFFFFull) {
            fprintf(stderr, "zvpack: pack would exceed 2 GiB\n");
            return 1;
        }
        toc.push_back(static_cast<char>(members[i].first.size()));
        toc += members[i].first;
        PutLe32(toc, static_cast<uint32_t>(offset));
        PutLe32(toc, static_cast<uint32_t>(data[i].size()));
        offset += data[i].size();
    }
    fs::path outPath(argv[2]);
    if (outPath.has_parent_path())
        fs::create_directories(outPath.parent_path(), ec);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(toc.data(), static_cast<std::streamsize>(toc.size()));
    for (const std::string& d : data)
        out.write(d.data(), static_cast<std::streamsize>(d.size()));
    out.close();
    // A failed open, write or final flush leaves the stream in a failed state, so one test after
    // close covers them.
    if (!out) {
        fprintf(stderr, "zvpack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
