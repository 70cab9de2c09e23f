// TSound: a sound or music asset from Ogg Vorbis, decoded whole or streamed, played any number of times at once.
#include "sound/TSound.h"

#include "assets/TAssetManager.h"
#include "files/ZvFile.h"
#include "platform/TPlatform.h"
#include "sound/OggCallbacks.h"
#include "sound/TMemSpooler.h"
#include "sound/TOggSpooler.h"
#include "sound/TSoundData.h"
#include "sound/TSoundInstance.h"
#include "sound/TSoundManager.h"
#include "sound/TSoundStream.h"

#include <vorbis/vorbisfile.h>

namespace {

// A damaged stream yields a hole per lost page; this many in a row ends it.
const int kMaxHoles = 1000;
const int kMaxChannels = 255;
// Both limits keep the format values well inside the int32_t fields that Load stores them in.
const long kMaxRate = 768000;

}  // namespace

ZV_IMPLEMENT_CLASS(TSound, TAsset)

TSound::TSound() {}

TSound::~TSound() {
    // Cleared before the playbacks are stopped, so that nothing running meanwhile can reach the
    // dying sound through its data.
    if (mData)
        mData->mOwner = nullptr;
    if (mData)
        Kill();
    mData.reset();
}

boost::shared_ptr<TSound> TSound::InternalGet(str key) {
    TAssetManager* manager = TAssetManager::GetInstance();
    if (!manager)
        return boost::shared_ptr<TSound>();
    return GetCast<TSound>(manager->GetAsset(key));
}

boost::shared_ptr<TSound> TSound::InternalNew(str key) {
    boost::shared_ptr<TSound> sound(new TSound);
    sound->mData.reset(new TSoundData);
    // A plain back pointer, which the destructor clears; a shared one would make a cycle with
    // mData and keep both alive for ever.
    sound->mData->mOwner = sound.get();
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(key, sound);
    return sound;
}

boost::shared_ptr<TSound> TSound::Get(str name, bool streamed, int type) {
    if (name.length() == 0)
        return boost::shared_ptr<TSound>();
    // Options after the question mark are cut from the file name. For "a.ogg?group=3" the mark is
    // at 5 and "group=" at 6, so the text from 12 gives type 3 and the name becomes "a.ogg".
    int query = name.find('?');
    if (query >= 0) {
        int group = name.find(str("group="), 0, unsigned(query));
        if (group >= 0)
            type = name.substr(unsigned(group) + 6).to_int();
        name = name.substr(0, query);
    }
    // "a.ogg" with type 3 gives "a.ogg;1;3". The streamed flag is not part of the key, so a cached
    // sound keeps the mode it was loaded with, whatever this call asks for.
    str key = str::getFormatted("%s;%d;%d", name.c_str(), 1, type);
    boost::shared_ptr<TSound> sound = InternalGet(key);
    if (sound)
        return sound;
    sound = InternalNew(key);
    sound->mData->mFileName = name;
    sound->mData->mType = type;
    if (name.find(str(".ogg"), str::kIgnoreCase) < 0)
        return boost::shared_ptr<TSound>();
    if (!sound->Load(name, streamed))
        return boost::shared_ptr<TSound>();
    return sound;
}

bool TSound::Load(str name, bool streamed) {
    TFile* file = zv_open(name.c_str(), 0);
    if (!file) {
        WriteDbg("OGG file not found: %s", name.c_str());
        return false;
    }
    OggVorbis_File* vf = new OggVorbis_File;
    ov_callbacks callbacks = {zv_read_func, zv_seek_func, zv_close_func, zv_tell_func};
    if (ov_open_callbacks(file, vf, nullptr, 0, callbacks) < 0) {
        WriteDbg("OGG file could not be opened");
        delete vf;
        // A failed ov_open_callbacks leaves the file to its caller, so it is closed here by hand.
        zv_close(file);
        return false;
    }
    // From here ov_clear closes the file.
    TSoundData* data = mData.get();
    data->mDecoder = vf;
    vorbis_info* info = ov_info(vf, -1);
    double length = ov_time_total(vf, -1);
    ogg_int64_t frames = ov_pcm_total(vf, -1);
    // The totals are negative when libvorbisfile cannot tell them, as for a file it cannot seek
    // in; such a file is refused.
    bool good = info && info->channels >= 1 && info->channels <= kMaxChannels && info->rate >= 1 &&
                info->rate <= kMaxRate && length >= 0 && frames >= 0;
    double capacity = 0;
    if (good) {
        data->mRate = int32_t(info->rate);
        data->mChannels = int32_t(info->channels);
        data->mLength = length;
        // Only the format is kept of a streamed sound; each playback opens the file again.
        data->mStreamed = streamed && length > kStreamAboveSeconds;
        // The tenth of a second is the single-precision constant, widened.
        capacity = (length + double(0.1f)) * data->mChannels * data->mRate * 2;
        // Tested while still a double, since converting a value too large for int32_t would be
        // undefined.
        good = data->mStreamed || (capacity >= 0 && capacity <= double(kMaxDecodedBytes));
        if (!good)
            WriteDbg("OGG file too long: %s", name.c_str());
    } else {
        WriteDbg("OGG file could not be read: %s", name.c_str());
    }
    if (good && !data->mStreamed) {
        data->mCapacity = int32_t(capacity);
        // Rounds up to whole 16-bit words with at least 4 bytes to spare: a capacity of 10 gives 7
        // words, or 14 bytes. The parentheses in the next line zero them.
        size_t words = (size_t(data->mCapacity) + 4 + 1) / 2;
        data->mBuffer.reset(new int16_t[words]());
        char* bytes = reinterpret_cast<char*>(data->mBuffer.get());
        int32_t decoded = 0;
        int holes = 0;
        int link = -1;
        while (decoded < data->mCapacity) {
            int bitstream = 0;
            // Asks for signed 16-bit little-endian samples. One call may return far less than the
            // room offered, hence the loop.
            long got = ov_read(vf, bytes + decoded, int(data->mCapacity - decoded), 0, 2, 1, &bitstream);
            if (got == 0)
                break;
            // OV_HOLE is itself negative, so it must be tested before the general error check
            // below.
            if (got == OV_HOLE) {
                // A damaged stretch: skip it, but never for ever.
                if (++holes > kMaxHoles)
                    break;
                continue;
            }
            // Leaving the loop early does not clear good: the sound loads with what was decoded so
            // far.
            if (got < 0 || got > long(data->mCapacity - decoded))
                break;
            // Starting link at -1 makes the first block go through the layout check as well; after
            // that only a change of link does.
            if (bitstream != link) {
                // A chained link in another layout would be misread.
                vorbis_info* linkInfo = ov_info(vf, bitstream);
                if (!linkInfo || linkInfo->channels != data->mChannels)
                    break;
                link = bitstream;
            }
            decoded += int32_t(got);
        }
        // Usually below mCapacity because of the slack, so readers must take this as the end of
        // the sound.
        data->mDecoded = decoded;
    }
    ov_clear(vf);
    delete vf;
    // The decoder lives only during Load. With the pointer null, a TMemSpooler made later reads
    // the samples and never touches the freed decoder.
    data->mDecoder = nullptr;
    return good;
}

boost::shared_ptr<TSoundInstance> TSound::Play(bool loop) {
    if (!mData) {
        WriteDbg("Play of uninitialized sound");
        return boost::shared_ptr<TSoundInstance>();
    }
    TPlatform* platform = TPlatform::GetInstance();
    TSoundManager* manager = platform ? platform->GetSoundManager() : nullptr;
    if (!manager) {
        WriteDbg("TSound error: No Sound Manager");
        return boost::shared_ptr<TSoundInstance>();
    }
    TStreamSpooler* spooler = nullptr;
    if (mData->IsStreamed()) {
        // Each streamed playback gets its own decoder and file, so several can run at different
        // places in the sound.
        TOggSpooler* file = new TOggSpooler(mData);
        if (!file->Open()) {
            WriteDbg("OGG file could not be opened: %s", mData->GetFileName().c_str());
            file->Destroy();
            return boost::shared_ptr<TSoundInstance>();
        }
        spooler = file;
    } else {
        spooler = new TMemSpooler(mData);
    }
    TSoundStream* stream = new TSoundStream(platform, spooler, loop, mData->mType, mData);
    boost::shared_ptr<TSoundInstance> instance(new TSoundInstance(stream));
    // The lock gives an empty pointer unless a shared_ptr owns this sound, as it does for one made
    // by InternalNew.
    instance->mSound = boost::static_pointer_cast<TSound>(weak_from_this().lock());
    // The set shares ownership of the playback, so it lives on even when the caller drops the
    // returned pointer.
    mData->mPlaybacks.insert(instance);
    if (!stream->Init(mData->mRate, mData->mChannels, 16, 2.0f)) {
        // Nothing may stay behind: the playback leaves the set and the
        // stream is unregistered, which destroys it.
        mData->mPlaybacks.erase(instance);
        stream->Kill(false);
        return boost::shared_ptr<TSoundInstance>();
    }
    stream->Play(loop);
    stream->SetInstance(instance);
    return instance;
}

bool TSound::Pause(bool pause) {
    if (!mData || mData->mPlaybacks.empty())
        return false;
    // Works on a copy, so a playback that leaves the set during the loop neither breaks the
    // iteration nor is destroyed in the middle of it.
    std::set<boost::shared_ptr<TSoundInstance>> playbacks = mData->mPlaybacks;
    for (const boost::shared_ptr<TSoundInstance>& instance : playbacks) {
        if (instance->mStream)
            instance->mStream->Pause(pause);
    }
    return true;
}

bool TSound::Kill() {
    if (!mData)
        return false;
    bool killed = false;
    auto& playbacks = mData->mPlaybacks;
    for (auto it = playbacks.begin(); it != playbacks.end();) {
        boost::shared_ptr<TSoundInstance> current = *it;
        // Moves on before KillInstance erases the element, which would invalidate an iterator
        // still standing on it. The copy in current keeps the playback alive meanwhile.
        ++it;
        // The call stands first: with killed on the left, the first success would short-circuit
        // the rest and leave those playbacks running.
        killed = KillInstance(current) || killed;
    }
    return killed;
}

bool TSound::KillInstance(boost::shared_ptr<TSoundInstance> instance) {
    if (!instance)
        return false;
    if (mData)
        mData->mPlaybacks.erase(instance);
    TSoundStream* stream = instance->mStream;
    // The stream is stopped only if it reports to this sound's data. For another sound's playback
    // the erase finds nothing and its stream plays on, yet the result is still true.
    if (stream && mData && stream->GetNotify().lock().get() == static_cast<TStreamNotify*>(mData.get()))
        stream->Kill(false);
    return true;
}

float TSound::GetSoundLength() {
    return mData ? float(mData->mLength) : 0.0f;
}
