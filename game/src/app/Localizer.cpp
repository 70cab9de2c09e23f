// Localizer: splitting an amount into groups and printing them through a checked currency format.
#include "app/Localizer.h"

#include "core/Log.h"
#include "platform/TPlatform.h"
#include "strings/TStringTable.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const int kMaxGroups = 4;

const char* const kLabels[kMaxGroups] = {
    "localizer_currency_tens_format",
    "localizer_currency_thousands_format",
    "localizer_currency_millions_format",
    "localizer_currency_billions_format",
};

const char* const kBuiltInFormats[kMaxGroups] = {
    "$%d",
    "$%d,%03d",
    "$%d,%03d,%03d",
    "$%d,%03d,%03d,%03d",
};

// Most significant first; divisions truncate, so a negative amount stays one
// group.
int SplitIntoGroups(int amount, int* groups) {
    if (amount < 1000) {
        groups[0] = amount;
        return 1;
    }
    int count = amount < 1000000 ? 2 : amount < 1000000000 ? 3 : 4;
    for (int i = count - 1; i > 0; --i) {
        groups[i] = amount % 1000;
        amount /= 1000;
    }
    groups[0] = amount;
    return count;
}

// The format's text with the groups in place, or false when its directives
// are not exactly "%d" and then one "%03d" per further group. The text comes
// from string tables that merge files from the player's and the machine's
// folders, so it is read here, never handed to printf.
bool Render(const char* format, const int* groups, int count, str* out) {
    std::string result;
    int next = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            result.push_back(*p);
            continue;
        }
        if (p[1] == '%') {
            result.push_back('%');
            ++p;
            continue;
        }
        const char* expected = next == 0 ? "d" : "03d";
        size_t length = std::strlen(expected);
        if (next >= count || std::strncmp(p + 1, expected, length) != 0)
            return false;
        char digits[16];
        std::snprintf(digits, sizeof digits, next == 0 ? "%d" : "%03d", groups[next]);
        result += digits;
        ++next;
        p += length;
    }
    if (next != count)
        return false;
    *out = str(result.data(), static_cast<unsigned long>(result.size()));
    return true;
}

str BuiltIn(const int* groups, int count) {
    str text;
    Render(kBuiltInFormats[count - 1], groups, count, &text);
    return text;
}

}  // namespace

str Localizer::LocalizeCurrency(int amount) {
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    if (table)
        return LocalizeCurrency(amount, *table);
    int groups[kMaxGroups];
    int count = SplitIntoGroups(amount, groups);
    return BuiltIn(groups, count);
}

str Localizer::LocalizeCurrency(int amount, TStringTable& table) {
    int groups[kMaxGroups];
    int count = SplitIntoGroups(amount, groups);
    str label(kLabels[count - 1]);
    str format = table.GetString(label);
    if (!table.Has(label))
        return format;
    str text;
    if (Render(format.c_str(), groups, count, &text))
        return text;
    // Amounts are drawn every frame: one line per faulty label is enough.
    static bool sLogged[kMaxGroups] = {};
    if (!sLogged[count - 1]) {
        sLogged[count - 1] = true;
        WriteDbg("Currency format '%s' is not usable for %d groups; using the built-in form", label.c_str(), count);
    }
    return BuiltIn(groups, count);
}
