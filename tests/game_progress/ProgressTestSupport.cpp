// Helpers of the progress tests.
#include "ProgressTestSupport.h"

#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"

namespace progresstest {

// Runs a test body inside the headless engine and gives it profiles and raw stored bytes to work
// with. The preference key is configured before the body starts, so the stores it opens through
// OpenPrefs already find it.
void RunProgress(const Rows& strings, const std::function<void()>& body) {
    zvtest::RunHeadlessEngine({{"strings.xml", zvtest::StringSheet(strings)}}, [&](TPlatform*) {
        TPlatform::SetConfig(str(TPlatform::kEncryptionKey), str("ProgressT3st"));
        body();
    });
}

void RunProgress(const std::function<void()>& body) {
    RunProgress(Rows(), body);
}

std::unique_ptr<TPrefs> OpenPrefs() {
    return std::make_unique<TPrefs>(true);
}

void AddProfiles(TPrefs& prefs, std::initializer_list<const char*> names, int current) {
    // New profiles are numbered from the current user count, so they follow those already in the
    // store.
    int user = int(prefs.GetNumUsers());
    for (const char* name : names)
        prefs.SetStr(str("name"), str(name), user++, true);
    // The index is stored as given, even if no such profile exists; a test can use that to set up
    // a stale "curuser".
    prefs.SetInt(str("curuser"), current, -1, true);
}

std::vector<unsigned char> WordBytes(const std::vector<int32_t>& words) {
    std::vector<unsigned char> bytes;
    for (int32_t word : words) {
        // The lowest byte goes first: 0x01020304 becomes 04 03 02 01, and -1 becomes four FF
        // bytes.
        for (int k = 0; k < 4; ++k)
            bytes.push_back((unsigned char)(uint32_t(word) >> (8 * k)));
    }
    return bytes;
}

std::vector<unsigned char> StoredBytes(TPrefs& prefs, const char* key, int user) {
    // A null buffer asks only for the size, which is negative for an absent key; an absent and an
    // empty value both return no bytes here.
    int size = prefs.GetBinary(str(key), nullptr, 0, user);
    if (size <= 0)
        return {};
    std::vector<unsigned char> bytes(size_t(size), 0);
    prefs.GetBinary(str(key), bytes.data(), unsigned(size), user);
    return bytes;
}

}  // namespace progresstest
