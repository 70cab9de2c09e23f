// LocationRecord: one row of the adventure's locations: which location, the wins it needs and what it opens.
#pragma once
#include <cstdint>

enum ELocationType : int32_t {
    kLocationGrammasAttic = 0,
    kLocationYardSale = 1,
    kLocationFleaMarket = 2,
    kLocationAntiqueShop = 3,
    kLocationEstateSale = 4,
    kLocationTexasAuction = 5,
    kLocationBidHalls = 6,  // the auction house
    kLocationEndAuction = 7,
    kNumLocations = 8,
};

// Once the wins counted at this row reach winsRequired, unlocks becomes
// reachable. The player's win counters run parallel to the rows.
struct LocationRecord {
    int32_t location;
    int32_t winsRequired;
    int32_t unlocks;
};
