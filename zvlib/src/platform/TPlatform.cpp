// TPlatform: configuration access, the settings file and the diagnostic log.
#include "platform/TPlatform.h"

#include "crypto/TEncrypt.h"
#include "platform/TConfig.h"
#include "xml/TXmlNode.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

TPlatform* TPlatform::mPlatform = nullptr;

const char* const TPlatform::kHiscoreAnonymous = "hiscoreanon";
const char* const TPlatform::kHiscoreLocalOnly = "hiscorelocal";
const char* const TPlatform::kEncryptionKey = "encryptionkey";
const char* const TPlatform::kGameVersion = "version";
const char* const TPlatform::kGameName = "gamename";
const char* const TPlatform::kInstallKey = "installkey";
const char* const TPlatform::kFirstPeek = "firstpeek";
const char* const TPlatform::kComputerId = "computerid";
const char* const TPlatform::kCheatMode = "cheatmode";

str TPlatform::GetConfig(str key) {
    return TConfig::Get(key);
}

void TPlatform::SetConfig(str key, str value) {
    TConfig::Set(key, value);
    if (!(key == str(kEncryptionKey)))
        return;
    str& code = TConfig::mConfigMap[str("cheatcode")];
    if (code.length() == 0)
        return;
    str id = TConfig::mConfigMap[str(kComputerId)];
    TEncrypt cipher(value);
    str plain = cipher.DecryptStr(code);
    bool match = plain.length() != 0 && plain == id;
    TConfig::Set(str(kCheatMode), str(match ? "1" : "0"));
}

bool TPlatform::IsEnabled(str key) {
    auto it = TConfig::mConfigMap.find(key);
    return it != TConfig::mConfigMap.end() && it->second.to_int() != 0;
}

bool TPlatform::LoadSettings(str name) {
    TXmlNode doc;
    if (!doc.ParseFile(name.c_str()))
        return false;
    TXmlNode* settings = doc.GetChild("settings");
    if (!settings)
        return false;
    str childName;
    TXmlNode* child = nullptr;
    settings->ResetChildren();
    while (settings->GetNextChild(&childName, &child))
        SetConfig(childName, child->GetContent());
    return true;
}

void WriteDbg(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    int n = vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    if (n >= 0) {
        // One write per line, so lines from different sources never interleave.
        std::vector<char> line(static_cast<size_t>(n) + 2);
        vsnprintf(line.data(), line.size(), fmt, again);
        line[static_cast<size_t>(n)] = '\n';
        fwrite(line.data(), 1, static_cast<size_t>(n) + 1, stderr);
        fflush(stderr);
    }
    va_end(again);
}

void ResetDbg(const char*) {}
