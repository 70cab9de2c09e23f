// Tests of the movie window: starts that fail cleanly, the private temporary files, the page and the loader.
#include "FixtureEngine.h"

#include "image/PngImage.h"
#include "movie/MovieLoader.h"
#include "movie/TFlashHost.h"
#include "movie/TFlashHostData.h"
#include "movie/TMoviePlayer.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "ui/TWindowScript.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

using zvtest::RunEngine;

namespace {

const std::map<std::string, std::string> kMovies = {
    {"assets/intro.swf", "FWS-intro"},
    {"assets/outro.swf", "FWS-outro"},
    {"assets/movies/credits.swf", "FWS-credits"},
};

// Stands in for the host's web view.
class TRecordingPlayer : public TMoviePlayer {
public:
    bool Show() override {
        ++mShown;
        return mCanShow;
    }
    bool LoadHTML(const str& page) override {
        mPage = page.c_str();
        return mCanLoad;
    }
    str EvalScript(const str& script) override {
        mScripts.push_back(script.c_str());
        return str(mLocation.c_str());
    }
    void Hide() override { ++mHidden; }

    bool mCanShow = true;
    bool mCanLoad = true;
    int mShown = 0;
    int mHidden = 0;
    std::string mPage;
    std::string mLocation = "about:blank";
    std::vector<std::string> mScripts;
};

class PlayerScope {
public:
    explicit PlayerScope(TMoviePlayer* player) { TMoviePlayer::SetPlayer(player); }
    ~PlayerScope() { TMoviePlayer::SetPlayer(nullptr); }
};

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

mode_t Mode(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

std::string StillPicture() {
    std::vector<unsigned int> pixels(64 * 48, 0xFF336699u);
    zvtest::TempDir tmp;
    EXPECT_TRUE(ZvWritePngFile((tmp / "s.png").c_str(), pixels.data(), 64, 48, 64));
    return zvtest::ReadFile(tmp / "s.png");
}

bool LuaFlag(TWindowScript* script, const char* name) {
    lua_State* L = script->GetState();
    lua_getglobal(L, name);
    bool on = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return on;
}

struct SplashRun {
    bool done = false;
    bool stillShown = false;
    bool inMovie = false;
    size_t modalsAfter = 0;
};

// Runs DisplaySplash on the script's coroutine and pumps the engine until it
// returns (at most five seconds); calls onPass after each event with the
// milliseconds since the start.
SplashRun RunSplash(TPlatform* platform, TWindowManager* manager, const std::function<void(uint32_t)>& onPass) {
    TWindowScript* script = manager->GetScript();
    EXPECT_EQ(script->DoLuaString(str("function MakeSplashBody() return function() "
                                      "DisplaySplash('intro.swf', 'splash/still', 300); gSplashDone = true "
                                      "while true do WaitForMessage() end end end")),
              0);
    size_t modalsBefore = manager->GetModalCount();
    lua_State* L = script->GetState();
    lua_getglobal(L, "MakeSplashBody");
    script->RunFunction(0, 1);
    lua_settop(L, 0);
    SplashRun run;
    uint32_t start = platform->Timer();
    while (platform->Timer() - start < 5000) {
        TEvent e;
        platform->GetEvent(&e);
        if (e.type == TEvent::kQuit)
            break;
        manager->HandleEvent(&e);
        if (TModalWindow* top = manager->GetTopModalWindow())
            run.stillShown = run.stillShown || top->GetChildWindow(str("splashimage"), -1) != nullptr;
        run.inMovie = run.inMovie || LuaFlag(script, "inMovie");
        if (onPass)
            onPass(platform->Timer() - start);
        if (LuaFlag(script, "gSplashDone")) {
            run.done = true;
            break;
        }
    }
    run.modalsAfter = manager->GetModalCount() - modalsBefore;
    return run;
}

}  // namespace

TEST(MovieWindow, SplashWithoutAPlayerShowsItsStillPictureAndLeavesNoModal) {
    std::map<std::string, std::string> files = kMovies;
    files["assets/splash/still.png"] = StillPicture();
    RunEngine(files, [&](TPlatform* platform, TWindowManager* manager) {
        TWindowScript* script = manager->GetScript();
        EXPECT_EQ(script->DoLuaString(str("gStarted = StartMovie('intro.swf', true, false); "
                                          "gPlaying = IsMoviePlaying(); StopMovie(); gEmpty = StartMovie('', false, false)")),
                  0);
        EXPECT_FALSE(LuaFlag(script, "gStarted"));
        EXPECT_FALSE(LuaFlag(script, "gPlaying"));
        EXPECT_FALSE(LuaFlag(script, "gEmpty"));
        EXPECT_FALSE(gbFlashPlaying);

        SplashRun run = RunSplash(platform, manager, nullptr);
        EXPECT_TRUE(run.done);
        EXPECT_FALSE(run.inMovie);
        EXPECT_TRUE(run.stillShown) << "the fallback picture";
        EXPECT_EQ(run.modalsAfter, 0u);
        EXPECT_FALSE(gbFlashPlaying);
    });
}

TEST(MovieWindow, SplashWithAPlayerWaitsForTheEndPageAndStopsTheMovie) {
    TRecordingPlayer player;
    PlayerScope scope(&player);
    std::map<std::string, std::string> files = kMovies;
    files["assets/splash/still.png"] = StillPicture();
    RunEngine(files, [&](TPlatform* platform, TWindowManager* manager) {
        bool sawFlag = false;
        bool ended = false;
        SplashRun run = RunSplash(platform, manager, [&](uint32_t ms) {
            sawFlag = sawFlag || gbFlashPlaying;
            // Another page first, then the loader goes to the end page.
            if (ms >= 100 && !ended)
                player.mLocation = "file:///somewhere/else/end.html";
            if (ms >= 250 && !ended) {
                ended = true;
                size_t at = player.mPage.find("endurl=");
                if (at != std::string::npos)
                    player.mLocation = player.mPage.substr(at + 7, player.mPage.find('"', at) - at - 7);
            }
        });
        EXPECT_TRUE(run.done);
        EXPECT_TRUE(run.inMovie);
        EXPECT_FALSE(run.stillShown) << "a playing movie needs no still picture";
        EXPECT_TRUE(sawFlag);
        EXPECT_FALSE(gbFlashPlaying);
        EXPECT_EQ(player.mHidden, 1);
        EXPECT_EQ(run.modalsAfter, 0u);
        EXPECT_GT(player.mScripts.size(), 5u);
    });
}

TEST(MovieWindow, StartReportsFailureWithoutAPlayerAndLeavesNothingBehind) {
    RunEngine(kMovies, [](TPlatform*, TWindowManager*) {
        for (const char* name : {"intro.swf", "movies/credits.swf", "missing.swf", ""}) {
            TFlashHost host(name);
            EXPECT_FALSE(host.Start(false, true, false)) << name;
            EXPECT_FALSE(gbFlashPlaying) << name;
            EXPECT_FALSE(host.IsPlaying()) << name;
            EXPECT_FALSE(host.GetData()->IsAvailable()) << name;
            EXPECT_TRUE(host.GetData()->GetFolder().empty()) << name;
        }
    });
}

TEST(MovieWindow, StartedMovieHoldsTheFlagUntilDeletedAndEndsAtTheEndPage) {
    TRecordingPlayer player;
    PlayerScope scope(&player);
    RunEngine(kMovies, [&](TPlatform*, TWindowManager*) {
        auto host = std::make_unique<TFlashHost>("intro.swf");
        ASSERT_TRUE(host->Start(false, false, false));
        EXPECT_TRUE(gbFlashPlaying);
        EXPECT_EQ(player.mShown, 1);
        TFlashHostData* data = host->GetData();
        std::string folder = data->GetFolder();
        std::vector<std::string> files = {data->GetLoaderFile(), data->GetStringsFile(), data->GetPageFile()};

        EXPECT_TRUE(host->IsPlaying());
        EXPECT_EQ(player.mScripts.back(), "location.href");
        player.mLocation = TFlashHostData::AsFileURL(data->GetPageFile());
        EXPECT_FALSE(host->IsPlaying());

        host.reset();
        EXPECT_FALSE(gbFlashPlaying);
        EXPECT_EQ(player.mHidden, 1);
        for (const std::string& f : files)
            EXPECT_FALSE(Exists(f)) << f;
        EXPECT_FALSE(Exists(folder));
    });
}

TEST(MovieWindow, FailingPlayerStepsLeaveNoFlagAndNoFiles) {
    struct Case {
        bool canShow, canLoad;
        int hidden;
    };
    for (const Case& c : {Case{false, true, 0}, Case{true, false, 1}}) {
        TRecordingPlayer player;
        player.mCanShow = c.canShow;
        player.mCanLoad = c.canLoad;
        PlayerScope scope(&player);
        RunEngine(kMovies, [&](TPlatform*, TWindowManager*) {
            TFlashHost host("intro.swf");
            EXPECT_FALSE(host.Start(false, true, false));
            EXPECT_FALSE(gbFlashPlaying);
            EXPECT_FALSE(host.IsPlaying());
            EXPECT_EQ(player.mHidden, c.hidden);
            EXPECT_TRUE(host.GetData()->GetFolder().empty());
        });
        EXPECT_EQ(player.mHidden, c.hidden) << "deleting a host that never started hides nothing";
    }
}

TEST(MovieWindow, TemporaryFilesArePrivateAndFreshForEachMovie) {
    TRecordingPlayer player;
    PlayerScope scope(&player);
    RunEngine(kMovies, [&](TPlatform*, TWindowManager*) {
        TFlashHost first("intro.swf");
        TFlashHost second("outro.swf");
        ASSERT_TRUE(first.Start(false, true, false));
        ASSERT_TRUE(second.Start(false, true, false));
        TFlashHostData* a = first.GetData();
        TFlashHostData* b = second.GetData();
        EXPECT_NE(a->GetFolder(), b->GetFolder());
        for (TFlashHostData* d : {a, b}) {
            EXPECT_EQ(Mode(d->GetFolder()), 0700u);
            for (const std::string& f : {d->GetLoaderFile(), d->GetStringsFile(), d->GetPageFile()}) {
                EXPECT_EQ(f.rfind(d->GetFolder() + "/", 0), 0u) << f;
                struct stat st;
                ASSERT_EQ(lstat(f.c_str(), &st), 0) << f;
                EXPECT_TRUE(S_ISREG(st.st_mode)) << f;
                EXPECT_EQ(st.st_mode & 07777, 0600u) << f;
            }
        }
        // A second set of files replaces the first, in a new folder.
        std::string old = a->GetFolder();
        ASSERT_TRUE(a->CreateTempFiles());
        EXPECT_FALSE(Exists(old));
        EXPECT_TRUE(Exists(a->GetPageFile()));
    });
}

TEST(MovieWindow, EndPageAndLoaderBytes) {
    TRecordingPlayer player;
    PlayerScope scope(&player);
    RunEngine(kMovies, [&](TPlatform*, TWindowManager*) {
        struct Case {
            const char* movie;
            uint8_t rate;
        };
        for (const Case& c : {Case{"intro.swf", 12}, Case{"outro.swf", 12}, Case{"movies/credits.swf", 30}}) {
            TFlashHost host(c.movie);
            ASSERT_TRUE(host.Start(false, false, false)) << c.movie;
            TFlashHostData* d = host.GetData();
            std::string page = zvtest::ReadFile(d->GetPageFile());
            EXPECT_EQ(page, "<html><body style=\"margin: 0px\" bgcolor='#000000'></body></html>\n");
            EXPECT_EQ(page.size(), 65u);

            std::string loader = zvtest::ReadFile(d->GetLoaderFile());
            const std::vector<uint8_t>& stored = ZvMovieLoader();
            ASSERT_EQ(loader.size(), stored.size());
            for (size_t i = 0; i < stored.size(); ++i) {
                uint8_t expected = i == kLoaderFrameRateByte ? c.rate : stored[i];
                ASSERT_EQ(uint8_t(loader[i]), expected) << c.movie << " byte " << i;
            }
        }
    });
}

TEST(MovieWindow, LoaderIsAVersionSixMovieOfThreeFramesAtThirtyPerSecond) {
    const std::vector<uint8_t>& m = ZvMovieLoader();
    ASSERT_GT(m.size(), 21u);
    EXPECT_EQ(std::string(m.begin(), m.begin() + 3), "FWS");
    EXPECT_EQ(m[3], 6);
    uint32_t length = uint32_t(m[4]) | uint32_t(m[5]) << 8 | uint32_t(m[6]) << 16 | uint32_t(m[7]) << 24;
    EXPECT_EQ(length, m.size());
    // The stage: 15-bit fields, x 0..16000 and y 0..12000 twips.
    EXPECT_EQ(m[8] >> 3, 15);
    EXPECT_EQ(m[17], 0);
    EXPECT_EQ(m[18], 30);
    EXPECT_EQ(m[19] | m[20] << 8, 3);
    // The last tag is the end tag.
    EXPECT_EQ(m[m.size() - 2], 0);
    EXPECT_EQ(m[m.size() - 1], 0);
}

TEST(MovieWindow, StringsFileHoldsFlashLabelsInOrderOnlyWhenAsked) {
    TRecordingPlayer player;
    PlayerScope scope(&player);
    std::map<std::string, std::string> files = kMovies;
    files["assets/strings.xml"] =
        zvtest::Sheet({{"FLASH_x", "y"}, {"flash_lower", "no"}, {"other", "no"}, {"FLASH_title", "Hello"}});
    RunEngine(files, [&](TPlatform*, TWindowManager*) {
        TFlashHost with("intro.swf");
        ASSERT_TRUE(with.Start(false, true, false));
        EXPECT_EQ(zvtest::ReadFile(with.GetData()->GetStringsFile()),
                  "title@@~~@@~~Hello@@~~@@~~x@@~~@@~~y@@~~@@~~");
        TFlashHost without("intro.swf");
        ASSERT_TRUE(without.Start(false, false, false));
        EXPECT_TRUE(Exists(without.GetData()->GetStringsFile()));
        EXPECT_EQ(zvtest::ReadFile(without.GetData()->GetStringsFile()), "");
    });
}

TEST(MovieWindow, PageEmbedsTheLoaderWithEscapedAddresses) {
    TRecordingPlayer player;
    PlayerScope scope(&player);
    std::map<std::string, std::string> files = {{"assets/my movies/a\"b&c<d>$width.swf", "FWS"}};
    RunEngine(files, [&](TPlatform*, TWindowManager*) {
        TFlashHost host("my movies/a\"b&c<d>$width.swf");
        ASSERT_TRUE(host.Start(true, false, false));
        TFlashHostData* d = host.GetData();
        const std::string& page = player.mPage;
        EXPECT_EQ(page, std::string(d->BuildPage().c_str()));
        std::string movie = d->GetMovieAddress();
        EXPECT_EQ(movie.rfind("file://", 0), 0u);
        EXPECT_NE(movie.find("/assets/my%20movies/a%22b%26c%3Cd%3E%24width.swf"), std::string::npos) << movie;
        std::string expected =
            "<html><body style=\"margin: 0px\" bgcolor='#000000'><object name=\"flash\" data=\"" +
            TFlashHostData::AsFileURL(d->GetLoaderFile()) +
            "\" border=\"0\" width=\"800\" height=\"600\" loop=\"true\" ><PARAM NAME=\"flashvars\" VALUE=\"strings=" +
            TFlashHostData::AsFileURL(d->GetStringsFile()) + "&swf=" + movie +
            "&endurl=" + TFlashHostData::AsFileURL(d->GetPageFile()) + "\"></object></body></html>";
        EXPECT_EQ(page, expected);
    });
}

TEST(MovieWindow, FileAddressesEncodeBlanksAndMarkUp) {
    struct Case {
        const char* path;
        const char* url;
    };
    const Case cases[] = {
        {"/Games/Tile Fair/assets/intro.swf", "file:///Games/Tile%20Fair/assets/intro.swf"},
        {"/a/b-c_d.e~f", "file:///a/b-c_d.e~f"},
        {"/q\"'<>&%#?", "file:///q%22%27%3C%3E%26%25%23%3F"},
        {"", "file://"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFlashHostData::AsFileURL(c.path), c.url) << c.path;
}
