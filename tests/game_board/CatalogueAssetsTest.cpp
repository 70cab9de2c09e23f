// Checks the built assets against the catalogue: every face's pictures, the bodies, the suit names and every appraisal text and amount.
#include "HeadlessEngine.h"
#include "board/Suit.h"
#include "board/TTile.h"
#include "files/TFile.h"
#include "platform/TPlatform.h"
#include "render/TTexture.h"
#include "strings/TStringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using zvtest::RunOverBuiltAssets;

namespace {

// Every problem found, one per line, so one run lists all of them.
class Findings {
public:
    void Add(const std::string& what) { mLines.push_back(what); }
    bool Empty() const { return mLines.empty(); }
    std::string Text() const {
        std::string s;
        // At most 60 problems are printed in full, so 75 findings give 60 lines and then "... and
        // 15 more". Each entry begins with a newline, which puts the first one below the
        // assertion's own message.
        for (size_t i = 0; i < mLines.size() && i < 60; ++i)
            s += "\n  " + mLines[i];
        if (mLines.size() > 60)
            s += "\n  ... and " + std::to_string(mLines.size() - 60) + " more";
        return s;
    }

private:
    std::vector<std::string> mLines;
};

// Suits whose faces a player can own: antiques, treasures, speed-round pieces.
bool Collectable(int suit) {
    // The lower end is inclusive and the upper end exclusive: suit 77 is out, 78 is in. The string
    // test checks this answer in both directions, and the amounts test uses it as its filter.
    return suit >= 78 && suit < Suit::kNumSuits;
}

// Visits faces in suit order, then index order. A suit of size 0 is passed over because its inner
// loop never runs.
void ForEachFace(const std::function<void(int suit, int index)>& visit) {
    for (int s = 0; s < Suit::kNumSuits; ++s)
        for (int i = 0; i < Suit::mSuitSizes[s]; ++i)
            visit(s, i);
}

// Accepts only a non-empty run of 0 to 9. A sign, a space or a separator fails, so "1,200" is
// rejected at the comma.
bool AllDigits(const char* text) {
    if (!*text)
        return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

}  // namespace

TEST(CatalogueAssets, EveryFaceHasBothPicturesAndEveryBodyItsSize) {
    RunOverBuiltAssets([](TPlatform*) {
        // Problems are gathered here and asserted once after both loops, so a missing face does
        // not hide a body of the wrong size.
        Findings missing;
        ForEachFace([&](int s, int i) {
            for (const char* size : {"_md.png", "_lg.png"}) {
                // The formatted name is a stem without size or extension. The face pictures are
                // only looked up by file name here, while the bodies below are loaded so that
                // their size can be read.
                str file = TTile::FormatFileName(s, i) + size;
                if (!TFile::Exists(file))
                    missing.Add(std::string(file.c_str()) + " is missing");
            }
        });
        struct Body {
            const char* name;
            unsigned width, height;
        } bodies[] = {
            {TTile::mTileOffName, 47, 64},          {TTile::mTileOnName, 47, 64},
            {TTile::mTileHintName, 47, 64},         {TTile::mTileAntiqueName, 47, 64},
            {TTile::mTileAntiqueOnName, 47, 64},    {TTile::mTileAntiqueHintName, 47, 64},
            {TTile::mTileJarvoName, 47, 64},        {TTile::mTileJarvoOnName, 47, 64},
            {TTile::mTileJarvoHintName, 47, 64},    {TTile::mTileMediumName, 50, 68},
            {TTile::mTileMediumAntiqueName, 50, 68}, {"blank/tile_medium_jarvo_headon", 50, 68},
        };
        for (const Body& b : bodies) {
            std::string name = std::string(TTile::mTileFolder) + "/" + b.name;
            boost::shared_ptr<TTexture> t = TTexture::Get(str(name.c_str()), 0);
            // The null test has to come first, because the size is read through the pointer in the
            // next branch.
            if (!t)
                missing.Add(name + " does not load");
            else if (t->GetWidth() != b.width || t->GetHeight() != b.height)
                missing.Add(name + " is " + std::to_string(t->GetWidth()) + " by " +
                            std::to_string(t->GetHeight()) + ", not " + std::to_string(b.width) + " by " +
                            std::to_string(b.height));
        }
        EXPECT_TRUE(missing.Empty()) << missing.Text();

        boost::shared_ptr<TTexture> face = TTile::GetTileFace(14, 0);
        // A failed ASSERT returns from the lambda, so the size checks below never use an empty
        // pointer.
        ASSERT_TRUE(face);
        // The sampled face is 42 by 58, which is 5 narrower and 6 shorter than the 47 by 64
        // bodies.
        EXPECT_EQ(face->GetWidth(), 42u);
        EXPECT_EQ(face->GetHeight(), 58u);
    });
}

TEST(CatalogueAssets, StringTableHoldsEverySuitNameAndAppraisalText) {
    RunOverBuiltAssets([](TPlatform* platform) {
        TStringTable* table = platform->GetStringTable();
        Findings missing;
        for (int s = 0; s < Suit::kNumSuits; ++s) {
            str key = Suit::GetSuitKey(s);
            if (!table->Has(key))
                missing.Add(std::string(key.c_str()) + " (suit " + std::to_string(s) + ") is missing");
        }
        ForEachFace([&](int s, int i) {
            // The tile name is the shared ending of the face's string keys, so a changed name
            // breaks its titles, bodies and amount together.
            std::string name = TTile::GetTileName(s, i).c_str();
            for (const char* text : {"title", "body"}) {
                std::string b = std::string("appraisal_b_") + text + "_" + name;
                std::string c = std::string("appraisal_c_") + text + "_" + name;
                if (!table->Has(str(b.c_str())))
                    missing.Add(b + " is missing");
                // The inequality catches both mistakes: a collectable face without the text, and a
                // text present for a face outside the collectable suits. The appraisal_b texts
                // above are required for every face instead.
                if (Collectable(s) != table->Has(str(c.c_str())))
                    missing.Add(c + (Collectable(s) ? " is missing" : " is set for a piece no one can own"));
            }
            std::string amount = "appraisal_c_amount_" + name;
            // The digits are checked only when presence already matches and the face is
            // collectable, so the amount is read only from a key that the table has.
            if (Collectable(s) != table->Has(str(amount.c_str())))
                missing.Add(amount + (Collectable(s) ? " is missing" : " is set for a piece no one can own"));
            else if (Collectable(s) && !AllDigits(table->GetString(str(amount.c_str())).c_str()))
                missing.Add(amount + " is not plain digits: " + table->GetString(str(amount.c_str())).c_str());
        });
        EXPECT_TRUE(missing.Empty()) << missing.Text();
    });
}

TEST(CatalogueAssets, AmountsGiveEveryDiamondCountAndReachTheTopRanking) {
    RunOverBuiltAssets([](TPlatform*) {
        // One counter for each diamond number from 0 to 3. The number indexes the array directly,
        // so a wider range needs a larger array.
        int perCount[4] = {};
        std::vector<int> amounts;
        ForEachFace([&](int s, int i) {
            if (!Collectable(s))
                return;
            ++perCount[TTile::GetDiamondNumber(s, i)];
            amounts.push_back(TTile::GetAppraisalAmount(s, i));
        });
        // This is fatal because the loop below reads the first 25 entries without checking the
        // size.
        ASSERT_EQ(amounts.size(), 115u);
        EXPECT_EQ(perCount[0], 0) << "a collectable piece without a diamond";
        for (int d = 1; d <= 3; ++d)
            EXPECT_GT(perCount[d], 0) << "no piece with " << d << " diamonds";
        // The most collection slots a player can own is 25; the top ranking
        // asks for a collection worth 4,000,000.
        std::sort(amounts.rbegin(), amounts.rend());
        // The reversed iterators sort the amounts from largest to smallest, so the first 25 are
        // the best. Reaching 4,000,000 takes an average of 160,000 for each of them.
        long long best = 0;
        for (int i = 0; i < 25; ++i)
            best += amounts[size_t(i)];
        EXPECT_GE(best, 4000000) << "the best 25 pieces are worth " << best;
    });
}
