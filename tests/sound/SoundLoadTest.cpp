// Sound assets: decoding Ogg Vorbis whole, names and types, the cache, and damaged files that fail cleanly.
#include "SoundTestSupport.h"

#include "assets/TAssetManager.h"
#include "sound/TSound.h"
#include "sound/TSoundData.h"
#include "sound/TSoundManager.h"

#include <gtest/gtest.h>

#include <cmath>

using soundtest::SoundWorld;

namespace {

// Loads Ogg files through TSound::Get and checks the decoded samples, the cache entries and the
// behaviour on bad input. A test fills a SoundWorld with generated tones or raw bytes, starts it,
// asks for a sound by name and type, and reads the result from its TSoundData. Sounds are cached
// under name and type, but only while someone holds them, so the tests keep the shared pointers
// they want to compare.
struct DecodeCase {
    const char* name;
    int rate;
    int channels;
    double seconds;
};

TEST(SoundLoad, DecodesToTheExactSampleCountAndRate) {
    const DecodeCase cases[] = {
        {"audio/sfx/mono22.ogg", 22050, 1, 0.5},
        {"audio/sfx/stereo44.ogg", 44100, 2, 1.25},
        {"audio/sfx/mono48.ogg", 48000, 1, 0.01},
    };
    SoundWorld world;
    for (const DecodeCase& c : cases)
        world.AddTone(c.name, 440, c.seconds, c.rate, c.channels);
    ASSERT_TRUE(world.Start());
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        boost::shared_ptr<TSound> sound = TSound::Get(c.name, false, 0);
        ASSERT_TRUE(sound);
        const TSoundData* data = sound->GetData();
        // Rounding matters because a product such as 0.01 * 48000 may land just below 480, and
        // truncation would lose a frame. For the stereo case, 1.25 s gives 55125 frames, which at
        // 2 channels of 2 bytes is 220500 bytes.
        long frames = lrint(c.seconds * c.rate);
        EXPECT_EQ(data->GetRate(), c.rate);
        EXPECT_EQ(data->GetChannels(), c.channels);
        EXPECT_EQ(data->GetDecodedBytes(), frames * c.channels * 2);
        EXPECT_NEAR(sound->GetSoundLength(), c.seconds, 1e-4);
        // The buffer is sized from the length plus a tenth of a second.
        EXPECT_EQ(data->GetCapacity(), int32_t((data->GetLength() + double(0.1f)) * c.channels * c.rate * 2));
        EXPECT_EQ(data->GetFileName(), str(c.name));
        // The sound was decoded whole while loading, so no decoder stays open.
        EXPECT_TRUE(data->mDecoder == nullptr);
    }
}

TEST(SoundLoad, DecodedSamplesFollowTheSource) {
    SoundWorld world;
    world.AddTone("audio/sfx/a.ogg", 440, 0.5, 44100, 1, 0.5);
    ASSERT_TRUE(world.Start());
    boost::shared_ptr<TSound> sound = TSound::Get("audio/sfx/a.ogg", false, 0);
    ASSERT_TRUE(sound);
    const TSoundData* data = sound->GetData();
    // The byte count halved gives 16-bit samples, and with one channel that is also the number of
    // frames.
    std::vector<double> x(data->GetSamples(), data->GetSamples() + data->GetDecodedBytes() / 2);
    // Vorbis is lossy, so samples can't be compared one by one. The tone must come back at half of
    // full scale, about 16384, within 2 percent, or about 328.
    EXPECT_NEAR(soundtest::AmplitudeAt(x, 440, 44100), 0.5 * 32767, 0.02 * 0.5 * 32767);
    EXPECT_NEAR(soundtest::ZeroCrossingFrequency(x, 44100), 440.0, 0.5);
}

TEST(SoundLoad, NamesPickTheFileTypeAndCacheKey) {
    SoundWorld world;
    world.AddTone("audio/sfx/click.ogg", 880, 0.05);
    ASSERT_TRUE(world.Start());

    // The group in the query wins over the type passed as the last argument, so the type is 1001
    // and not 0.
    boost::shared_ptr<TSound> grouped = TSound::Get("audio/sfx/click.ogg?group=1001", false, 0);
    ASSERT_TRUE(grouped);
    EXPECT_EQ(grouped->GetData()->GetType(), 1001);
    EXPECT_EQ(grouped->GetData()->GetFileName(), str("audio/sfx/click.ogg"));
    // The key is made from the name without its query, then 1, then the type that was finally
    // chosen.
    EXPECT_EQ(TSound::InternalGet("audio/sfx/click.ogg;1;1001"), grouped);

    // A query without a group is cut off too, but here the type argument of 7 stays in force.
    boost::shared_ptr<TSound> other = TSound::Get("audio/sfx/click.ogg?x=1", false, 7);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetData()->GetType(), 7);
    EXPECT_EQ(TSound::InternalGet("audio/sfx/click.ogg;1;7"), other);

    // The same name and type while alive: the same object; another type: a second copy.
    EXPECT_EQ(TSound::Get("audio/sfx/click.ogg", false, 1001), grouped);
    boost::shared_ptr<TSound> effect = TSound::Get("audio/sfx/click.ogg", false, 0);
    ASSERT_TRUE(effect);
    EXPECT_NE(effect, grouped);
    // Sounds of different types don't share samples: each has its own decoded buffer.
    EXPECT_NE(effect->GetData()->GetSamples(), grouped->GetData()->GetSamples());

    // The file is found although the case of the name differs from the one it was added under.
    EXPECT_TRUE(TSound::Get("AUDIO/SFX/CLICK.OGG", false, 3));
    EXPECT_STREQ(grouped->GetTypeName(), "TSound");
    EXPECT_TRUE(grouped->IsKindOf(TAsset::ClassId()));
    EXPECT_TRUE(GetCast<TSound>(boost::shared_ptr<TAsset>(grouped)));
}

TEST(SoundLoad, ReleasedSoundIsLoadedAgain) {
    SoundWorld world;
    world.AddTone("audio/sfx/a.ogg", 440, 0.05);
    ASSERT_TRUE(world.Start());
    // The temporary shared pointer dies at the end of this statement, so first must not be
    // dereferenced afterwards.
    const TSoundData* first = TSound::Get("audio/sfx/a.ogg", false, 0)->GetData();
    (void)first;  // dropped at once
    // InternalGet only looks in the cache. It returns nothing here although the file is still
    // there to be loaded, as the next Get shows.
    EXPECT_FALSE(TSound::InternalGet("audio/sfx/a.ogg;1;0"));
    EXPECT_TRUE(TSound::Get("audio/sfx/a.ogg", false, 0));
}

// Each file fails to load, logs at most a line, and leaves no live cache entry.
TEST(SoundLoad, BadNamesAndDamagedFilesFailCleanly) {
    std::string good = soundtest::EncodeOgg(soundtest::Tone(440, 0.5, 44100, 1, 0.5), 1, 44100);
    std::string garbage(4096, '\x5a');
    // An Ogg page header of 27 bytes, one lacing byte and the 30-byte Vorbis identification header
    // make 58.
    std::string headerOnly = good.substr(0, 58);  // the first page, no setup headers
    std::string badMagic = good;
    // This breaks the OggS mark that opens every page, while the rest of the file stays intact.
    badMagic[0] = 'X';
    SoundWorld world;
    world.AddAsset("audio/sfx/empty.ogg", "");
    world.AddAsset("audio/sfx/garbage.ogg", garbage);
    world.AddAsset("audio/sfx/header.ogg", headerOnly);
    world.AddAsset("audio/sfx/magic.ogg", badMagic);
    // The content is a good Ogg stream, so only the extension can be the reason for refusing it.
    world.AddAsset("audio/sfx/tone.wav", good);
    ASSERT_TRUE(world.Start());
    const char* names[] = {"",
                           "audio/sfx/tone.wav",
                           "audio/sfx/missing.ogg",
                           "audio/sfx/empty.ogg",
                           "audio/sfx/garbage.ogg",
                           "audio/sfx/header.ogg",
                           "audio/sfx/magic.ogg"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TSound::Get(name, false, 0));
        // A failed load must not leave an entry behind, or later calls could be handed a broken
        // sound. The key uses type 0, as the Get above does.
        EXPECT_FALSE(TSound::InternalGet(str::getFormatted("%s;1;0", name)));
    }
}

// Damage inside the stream: what decodes is kept, nothing past the buffer, and
// the sound plays and ends like any other. (Ten seconds of a tone, so that half
// the file holds audio pages and not only the setup headers.)
TEST(SoundLoad, DamagedStreamsDecodeWhatTheyCan) {
    std::string good = soundtest::EncodeOgg(soundtest::Tone(440, 10.0, 44100, 2, 0.5), 2, 44100);
    std::string truncated = good.substr(0, good.size() / 2);
    std::string scribbled = good;
    for (size_t i = good.size() / 3; i < good.size() / 3 + 2000; ++i)
        scribbled[i] = char(i * 7);
    // The sixth of the file between one third and one half is cut out and the ends are joined, so
    // pages are missing in mid-stream.
    std::string holed = good.substr(0, good.size() / 3) + good.substr(good.size() / 2);
    std::string flipped = good;  // a page whose checksum fails: a hole in the stream
    // Inverting guarantees that each of the 16 bytes really changes, which overwriting with fixed
    // values would not.
    for (size_t i = good.size() * 6 / 10; i < good.size() * 6 / 10 + 16; ++i)
        flipped[i] = char(~flipped[i]);
    SoundWorld world;
    world.AddAsset("audio/sfx/flipped.ogg", flipped);
    world.AddAsset("audio/sfx/truncated.ogg", truncated);
    world.AddAsset("audio/sfx/scribbled.ogg", scribbled);
    world.AddAsset("audio/sfx/holed.ogg", holed);
    ASSERT_TRUE(world.Start());

    boost::shared_ptr<TSound> cut = TSound::Get("audio/sfx/truncated.ogg", false, 0);
    ASSERT_TRUE(cut);
    EXPECT_GT(cut->GetSoundLength(), 1.0f);
    // The length of a truncated file is that of the part that remains, and all of it decodes:
    // frames times 4 bytes, for two 16-bit channels.
    EXPECT_EQ(cut->GetData()->GetDecodedBytes(), int32_t(lrint(cut->GetData()->GetLength() * 44100)) * 4);

    boost::shared_ptr<TSound> flip = TSound::Get("audio/sfx/flipped.ogg", false, 0);
    ASSERT_TRUE(flip);
    // The length still comes out at ten seconds, since the end of the stream is intact, but the
    // damaged page yields no samples. The decoded bytes therefore lie between five seconds,
    // 882000, and ten, 1764000.
    EXPECT_NEAR(flip->GetSoundLength(), 10.0f, 0.01f);
    EXPECT_GT(flip->GetData()->GetDecodedBytes(), 44100 * 4 * 5);
    EXPECT_LT(flip->GetData()->GetDecodedBytes(), 44100 * 4 * 10);

    for (const char* name : {"audio/sfx/truncated.ogg", "audio/sfx/scribbled.ogg", "audio/sfx/holed.ogg",
                             "audio/sfx/flipped.ogg"}) {
        SCOPED_TRACE(name);
        // For the truncated and flipped files this returns the objects still held by cut and flip;
        // the other two are loaded here.
        boost::shared_ptr<TSound> sound = TSound::Get(name, false, 0);
        if (!sound)
            continue;  // refused by the decoder: clean too
        const TSoundData* data = sound->GetData();
        EXPECT_GE(data->GetDecodedBytes(), 0);
        EXPECT_LE(data->GetDecodedBytes(), data->GetCapacity());
        // Decoding must stop on a whole stereo frame of 4 bytes, or left and right would be split
        // at the end.
        EXPECT_EQ(data->GetDecodedBytes() % 4, 0);
        EXPECT_TRUE(sound->Play(false));
    }
    // Twenty seconds outlast every sound started above. The notifications are handled after that
    // and before the count, so that the ended streams have been dealt with.
    world.Mixer()->Advance(int64_t(20) * world.Mixer()->OutputRate());
    world.Manager()->HandleNotifications();
    EXPECT_EQ(world.Manager()->GetStreamCount(), 0u);
}

TEST(SoundLoad, FailedLoadIsRetriedByTheNextGet) {
    SoundWorld world;
    world.AddAsset("audio/sfx/late.ogg", "not yet");
    ASSERT_TRUE(world.Start());
    EXPECT_FALSE(TSound::Get("audio/sfx/late.ogg", false, 0));
    // The file is replaced after Start under the same name, so the next Get has to read it again
    // and not remember the earlier failure.
    world.AddTone("audio/sfx/late.ogg", 440, 0.1);
    EXPECT_TRUE(TSound::Get("audio/sfx/late.ogg", false, 0));
}

}  // namespace
