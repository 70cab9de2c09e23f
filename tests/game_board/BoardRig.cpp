// BoardRig: the game window and its board in a modal window, picture fixtures and the recorded sounds.
#include "BoardRig.h"

#include "FixtureEngine.h"
#include "TestSupport.h"

#include "app/TSettings.h"
#include "board/TTile.h"
#include "image/PngImage.h"
#include "platform/TEvent.h"
#include "play/TGame.h"
#include "progress/GameState.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

namespace boardtest {

std::string Png(int w, int h, uint32_t argb) {
    std::vector<unsigned int> pixels(size_t(w) * size_t(h), argb);
    // The directory object must outlive the read below: the picture exists as a file only long
    // enough to become the returned bytes.
    zvtest::TempDir tmp;
    std::string path = tmp / "p.png";
    // This is an EXPECT because gtest's ASSERT macros return without a value and so can't stand in
    // a function that returns a string.
    EXPECT_TRUE(ZvWritePngFile(path.c_str(), pixels.data(), w, h, w));
    return zvtest::ReadFile(path);
}

std::map<std::string, std::string> TilePictures() {
    const struct {
        const char* name;
        int w, h;
        uint32_t argb;
    } bodies[] = {
        {TTile::mTileOffName, 47, 64, 0xFFF0E0C0u},        {TTile::mTileOnName, 47, 64, 0xFFFFF0A0u},
        {TTile::mTileHintName, 47, 64, 0xFFA0F0A0u},       {TTile::mTileAntiqueName, 47, 64, 0xFFC0A080u},
        {TTile::mTileAntiqueOnName, 47, 64, 0xFFE0C060u},  {TTile::mTileAntiqueHintName, 47, 64, 0xFF80C080u},
        {TTile::mTileJarvoName, 47, 64, 0xFFA0A0F0u},      {TTile::mTileJarvoOnName, 47, 64, 0xFFC0C0FFu},
        {TTile::mTileJarvoHintName, 47, 64, 0xFF80A0C0u},  {TTile::mTileMediumName, 50, 68, 0xFFE0E0E0u},
        {TTile::mTileMediumAntiqueName, 50, 68, 0xFFD0B090u},
    };
    std::map<std::string, std::string> files;
    for (const auto& b : bodies)
        files[std::string("assets/tiles/") + b.name + ".png"] = Png(b.w, b.h, b.argb);
    // Only index 0 of a suit gets a face picture. A test that places another index, such as suit
    // 36 index 2, has no fixture picture for that face.
    for (int suit : kFaceSuits)
        files[std::string("assets/") + TTile::FormatFileName(suit, 0).c_str() + "_md.png"] = Png(42, 58, 0xFF802020u);
    files["assets/strings.xml"] = zvtest::Sheet({});
    files["assets/settings.xml"] = "<settings><encryptionkey>QUJDREVGR0hJ</encryptionkey></settings>";
    return files;
}

std::string SoundName(TTileManager::ESound sound) {
    // The names are looked up by the enum's value, so they must stand in the order of ESound. A
    // sound added without a name would leave a null pointer here, which must not be turned into a
    // std::string.
    static const char* const kNames[TTileManager::kNumSounds] = {
        "select", "negative", "uncle", "hint", "shuffle", "setsactivated", "rollover", "deselect", "tileplaced", "submit",
    };
    return sound >= 0 && sound < TTileManager::kNumSounds ? kNames[sound] : "?";
}

Rig::Rig(TWindowManager* manager) : mManager(manager) {
    mModal = new TModalWindow;
    mModal->SetWindowSize(800, 600);
    manager->PushModal(mModal);
    mGame = new TGame;
    mGame->SetWindowSize(800, 600);
    mModal->AdoptChild(mGame, false);
    mBoard = new TTileManager(mGame);
    mGame->mTileManager = mBoard;
    // The observer captures this and writes into mSounds, so the rig has to stay at one address;
    // the deleted copy operations in the header keep it there.
    mBoard->SetSoundObserver([this](TTileManager::ESound sound, bool play) {
        mSounds.push_back(std::string(play ? "play " : "kill ") + SoundName(sound));
    });
}

Rig::~Rig() {
    mManager->PopModal(str::getFormatted("%8x", mModal->GetWindowId()));
    // Deleted windows go at the start of the next event.
    TEvent redraw;
    redraw.type = TEvent::kRedraw;
    // Sending the event from here makes the windows go while mSounds still exists, since members
    // are destroyed only after the destructor's body.
    mManager->HandleEvent(&redraw);
}

TTile* Rig::Place(Cell cell, int suit, int index) {
    TTile* tile = mBoard->AddTile(short(cell.layer), short(cell.column), short(cell.row), suit, index);
    // A refusal marks the test failed but still returns nullptr, so a caller that uses the tile at
    // once, as Remove does, would write through a null pointer.
    EXPECT_NE(tile, nullptr) << "(" << cell.layer << ", " << cell.column << ", " << cell.row << ")";
    return tile;
}

// The tile keeps its cell in the board. Nothing here recounts, so a test that reads mTilesLeft
// afterwards calls RecalcNumTilesLeft first.
void Rig::Remove(TTile* tile) {
    tile->mRemoved = true;
    mGame->OrphanChild(tile);
}

void Rig::Restore(TTile* tile) {
    tile->mRemoved = false;
    mGame->AdoptChild(tile, true);
}

// Entries are joined with a comma and a blank, as in "play select, kill select", and the record is
// emptied so the next call starts afresh.
std::string Rig::TakeSounds() {
    std::string all;
    for (const std::string& s : mSounds)
        all += (all.empty() ? "" : ", ") + s;
    mSounds.clear();
    return all;
}

void WithBoard(const std::function<void(TPlatform*, TWindowManager*, Rig&)>& body) {
    WithBoard({}, body);
}

void WithBoard(const std::map<std::string, std::string>& files,
               const std::function<void(TPlatform*, TWindowManager*, Rig&)>& body) {
    std::map<std::string, std::string> all = TilePictures();
    for (const auto& file : files)
        all[file.first] = file.second;
    zvtest::RunEngine(all, [&](TPlatform* platform, TWindowManager* manager) {
        GameState::CreateGameTables();
        TSettings::CreateSettings();
        {
            // The inner block destroys the rig, and with it the modal and the game window, before
            // the settings and game state beneath them are deleted.
            Rig rig(manager);
            body(platform, manager, rig);
        }
        TSettings::DeleteSettings();
        GameState::DeleteGameState();
    });
}

void Mouse(TWindowManager* manager, int type, int x, int y, int code) {
    TEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.code = code;
    manager->HandleEvent(&e);
}

}  // namespace boardtest
