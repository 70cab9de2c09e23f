// MarketScreenWorld: the shipped layout market on the headless engine over the built assets, opened as the menu opens it and driven as a player would.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class RMarketplace;
class TPlatform;
class TWindow;
class TWindowManager;

namespace wintest {
class DrivenTime;
}

namespace onlinetest {

struct TMarketOptions {
    // Configuration values set after the shipped settings, before the
    // settings object is made ("hiscoreanon" 0 for player accounts).
    std::vector<std::pair<std::string, std::string>> config;
    // Files put in the player's folder before the market opens (name, bytes).
    std::vector<std::pair<std::string, std::string>> userFiles;
    // Frames advance a driven clock; off, they run on the real one.
    bool drivenTime = true;
};

class TMarketScreen {
public:
    // Opens "scripts/market.lua" as the menu does (DoModal) and runs body
    // with the market on top; takes everything down afterwards.
    static void Run(const TMarketOptions& options, const std::function<void(TMarketScreen&)>& body);

    // Null when the market did not open (or has closed).
    RMarketplace* Window() const;
    TWindow* Child(const char* name) const;
    // Runs the named button's command as a click would, then the delivery of
    // queued messages.
    void Press(const char* name);
    // Mouse and key events as the platform hands them over.
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void Key(int code);
    // Frame events: with the driven clock each is ms later than the last.
    void Frames(int count, uint32_t ms = 20);
    // Frames until the market's request is answered (or limitSeconds pass),
    // each timed against the network frame budget; false when it was not.
    bool Settle(double limitSeconds = 15);
    // The title of the notice open over the market ("" when there is none),
    // and its close button pressed.
    std::string Notice() const;
    void CloseNotice();
    // A child's own visible flag; false when there is no such child.
    bool Shown(const char* name) const;
    // Visible all the way up to the market.
    bool Seen(const char* name) const;
    // A text child's text (mark-up as set), "" when none.
    std::string Text(const char* name) const;
    // The rows as the player sees them: "title" for a shown row, "*title"
    // for the row that is on, "^" before a row with its share mark; hidden
    // rows are left out.
    std::vector<std::string> Rows() const;
    // Which of the tab buttons are shown, space separated.
    std::string Tabs() const;
    // The details panel's shown buttons, captions and stars, space separated,
    // in a fixed order: "nopatterns", "play", "new", "score" (its caption and
    // value), "rating" (its caption), "edit", "edit~" (its stand-in),
    // "delete", "delete~", "share", "share~", "save", "save~", "abuse", then
    // "rate<n>" for the stars to rate with and "gold<n>"/"grey<n>".
    std::string Panel() const;

    TPlatform* mPlatform = nullptr;
    TWindowManager* mManager = nullptr;

private:
    wintest::DrivenTime* mTime = nullptr;
};

// A layout file in the player's folder: a flat board of tiles at every
// second cell of rows 6 and 8 from column 10, the given tile count in all;
// id is its shared id (-1: never shared); a rating given of 0 or more marks
// it rated by the player.
std::string LayoutFile(const std::string& title, int tiles = 4, bool deleted = false, int id = -1,
                       int ratingGiven = -1);

}  // namespace onlinetest
