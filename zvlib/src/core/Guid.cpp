// Identifiers: the hashed machine id and the four-word identifier.
#include "core/Guid.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Separates this program's number from any other hash of the same machine id.
const char kSalt[] = "stagecraft computer number 1";
// A machine id is 32 hexadecimal digits; anything longer is cut here.
const size_t kMaxIdLength = 128;

constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

uint64_t FnvAdd(uint64_t h, const char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        h ^= (unsigned char)bytes[i];
        h *= kFnvPrime;
    }
    return h;
}

// A final mix so that ids differing in one character differ in every bit.
uint64_t Finish(uint64_t h)
{
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return h;
}

uint64_t HashId(const char* id, size_t length)
{
    return Finish(FnvAdd(FnvAdd(kFnvOffset, kSalt, sizeof kSalt - 1), id, length));
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The first line of the file without surrounding blanks; false when the file
// cannot be read or holds no id.
bool ReadId(const char* path, char* id, size_t* length)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    char buffer[kMaxIdLength];
    size_t got = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    size_t begin = 0;
    while (begin < got && IsSpace(buffer[begin]))
        ++begin;
    size_t end = begin;
    while (end < got && buffer[end] != '\n' && buffer[end] != '\r')
        ++end;
    while (end > begin && IsSpace(buffer[end - 1]))
        --end;
    if (end == begin)
        return false;
    *length = end - begin;
    for (size_t i = 0; i < *length; ++i)
        id[i] = buffer[begin + i];
    return true;
}

} // namespace

uint64_t zvComputerNumberFrom(const char* const* paths, size_t count)
{
    char id[kMaxIdLength];
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        if (paths[i] && ReadId(paths[i], id, &length))
            return HashId(id, length);
    }
    // No id anywhere: every such computer shares the number of the empty id.
    return HashId("", 0);
}

uint64_t zvComputerNumber()
{
    static const uint64_t sNumber = [] {
        static const char* const kPaths[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
        return zvComputerNumberFrom(kPaths, 2);
    }();
    return sNumber;
}

void zvGenerateGUID(int32_t* out)
{
    uint64_t number = zvComputerNumber();
    out[0] = int32_t(uint32_t(number >> 32));
    out[1] = int32_t(uint32_t(number));
    out[2] = int32_t(uint32_t(std::time(nullptr)));
    out[3] = int32_t(std::rand());
}

str zvGUIDToStr(const int32_t* words)
{
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", uint32_t(words[0]), uint32_t(words[1]), uint32_t(words[2]),
                  uint32_t(words[3]));
    return str(text);
}

str zvGenerateGUIDStr()
{
    int32_t words[4];
    zvGenerateGUID(words);
    return zvGUIDToStr(words);
}
