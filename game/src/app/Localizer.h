// Localizer: amounts of money as the player reads them, grouped in thousands by the string table's currency formats.
#pragma once
#include "core/str.h"

class TStringTable;

// No instances. The formats are the texts of
// "localizer_currency_tens_format" (up to 999, and every negative amount),
// "..._thousands_format", "..._millions_format" and "..._billions_format",
// which take the groups of three digits most significant first: one "%d",
// then one "%03d" per lower group ("%%" prints a "%"). A text holding any
// other directive is not used: the built-in form ("$%d" with ",%03d" groups)
// is, and the fault is logged once per label.
class Localizer {
public:
    Localizer() = delete;

    // Through the platform's string table; the built-in form without one.
    static str LocalizeCurrency(int amount);
    // Through the given table. A missing label gives the table's
    // missing-text marker.
    static str LocalizeCurrency(int amount, TStringTable& table);
};
