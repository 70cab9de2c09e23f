// THoldingArea: the set drawer: four slots below the board that collect a set's tiles, their pictures, the drop, the submit test and the appraisal of a collected tile.
#pragma once
#include "board/Selection.h"
#include "core/Math.h"
#include "core/str.h"
#include "windows/TWindow.h"

#include <cstdint>

class TImage;
class TTile;
class TTileManager;

class THoldingArea;
ZV_DECLARE_FACTORY(THoldingArea, TWindow)

// The window "game_set_drawer" of the in-game screen ("SetDrawer"). Its
// contract with the screen's script: eight Bitmap windows anywhere below the
// screen, "game_set_tile_background_%d" (the slot's tile body, which is also
// its drop area) and "game_set_tile_image_%d" (the face), slots 0 to 3, and
// the images "game_submit_button" and "game_submit_button_inactive". A
// missing one is skipped: without the backgrounds nothing can be dropped.
//
// A tile in the drawer has left the board (counted removed, out of the
// window tree) but keeps its cell, so that undo can put it back. The drawer
// and its board know each other once the screen links them; either may be
// missing, and every use tests it. Main thread only.
class THoldingArea : public TWindow {
public:
    static constexpr int kNumSlots = 4;
    // Slots lie this many pixels apart, on the screen and inside the drawer.
    static constexpr int kSlotPitch = 66;
    // A dropped tile's body and face are drawn at this scale.
    static constexpr float kTileScale = 0.95f;

    THoldingArea();
    ZV_DECLARE_CLASS()
    ~THoldingArea() override;
    // Appraises a collected tile while the appraisal cursor is on.
    bool OnMouseDown(const TPoint& point) override;
    // A release on the drawer itself: the drop at that point.
    bool OnMouseUp(const TPoint& point) override;
    // Previews the collected tile under the pointer.
    bool OnMouseMove(const TPoint& point) override;

    // The screen point a flight to the slot aims at, the corner the flying
    // tile lands on; it lies inside the slot's background.
    static TPoint FlightTarget(int slot);
    // Where a face texture of w by h pixels (before scaling) lies in the
    // drawer: centred in its slot's 45 by 69 box, halves truncated.
    static TPoint FacePosition(int slot, int w, int h);

    // Empties the drawer (ClearArea).
    void InitWindow();
    // The one rule of who may join: no null tile; anyone joins an empty
    // drawer; otherwise the first tile's suit, and for an antique its index.
    bool AmIEligible(const TTile* tile) const;
    // Whether the drawer holds a set the board can score.
    bool CanSubmit() const;
    // Forgets every tile, blanks the slots' pictures (keeping their sizes)
    // and hides the submit button.
    void ClearArea();
    // The first empty slot, from mNumTiles on, whose background holds the
    // screen point; -1 when none does.
    int GetSlotFromPoint(const TPoint& screenPoint) const;
    // Any slot whose background holds the screen point, full or empty; -1
    // when none does.
    int GetSlotUnder(const TPoint& screenPoint) const;
    // The screen's image of that name; null without a board, a screen or
    // such an image.
    TImage* GetImage(const str& name) const;
    TImage* GetBackgroundImage(short slot) const;
    TImage* GetForegroundImage(short slot) const;
    // The board's selected tile dropped at a screen point: taken into the
    // next slot when the point lies on it and the tile belongs with the
    // others, the board handing it over. Nothing happens otherwise.
    void Drop(const TPoint& screenPoint);

    Selection mSlots[kNumSlots];  // slot 0 first, each with its tile's cell
    int16_t mNumTiles = 0;        // slots 0 to mNumTiles - 1 are filled
    TTileManager* mTileManager = nullptr;  // not owned

private:
    TWindow* GetScreenChild(const char* name) const;
};
