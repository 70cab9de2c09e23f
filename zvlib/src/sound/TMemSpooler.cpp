// TMemSpooler: the spooler over a decoded sound in memory.
#include "sound/TMemSpooler.h"

#include "sound/TSoundData.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

// Copies a sound's 16-bit samples into the caller's buffers, or decodes them on the spot when the
// sound has a decoder but no samples. The sound is held weakly, so each method that needs it locks
// it first and copes with its being gone. mPosition carries the place from one StreamToBuffer call
// to the next, and SetPosition moves it.
TMemSpooler::TMemSpooler(boost::weak_ptr<TSoundData> data) : mData(data) {}

void TMemSpooler::Destroy() {
    delete this;
}

float TMemSpooler::GetLength() {
    boost::shared_ptr<TSoundData> data = mData.lock();
    return data ? float(data->GetLength()) : 0.0f;
}

void TMemSpooler::Reset() {
    boost::shared_ptr<TSoundData> data = mData.lock();
    if (data && data->mDecoder) {
        ov_pcm_seek(data->mDecoder, 0);
        mPosition = 0;
    }
}

void TMemSpooler::SetPosition(float seconds) {
    boost::shared_ptr<TSoundData> data = mData.lock();
    if (!data || data->GetChannels() <= 0 || data->GetRate() <= 0) {
        mPosition = 0;
        return;
    }
    // A frame is one 16-bit sample per channel. In stereo at 44100 Hz, 0.5 seconds is 22050 frames
    // of 4 bytes, so the position becomes 88200.
    int64_t frameBytes = int64_t(data->GetChannels()) * 2;
    int64_t frames = seconds > 0.0f ? int64_t(double(seconds) * data->GetRate()) : 0;
    int64_t maxFrames = data->GetDecodedBytes() / frameBytes;
    if (frames > maxFrames)
        frames = maxFrames;
    mPosition = int32_t(frames * frameBytes);
}

bool TMemSpooler::StreamToBuffer(int bytes, void* buffer, unsigned int* written, bool loop) {
    boost::shared_ptr<TSoundData> data = mData.lock();
    if (!data)
        return false;
    if (bytes < 0)
        bytes = 0;
    // Whatever is not filled below stays silent.
    memset(buffer, 0, size_t(bytes));
    unsigned int got = 0;
    bool atEnd = false;
    if (data->GetSamples()) {
        int32_t decoded = data->GetDecodedBytes();
        int32_t pos = mPosition < 0 ? 0 : mPosition > decoded ? decoded : mPosition;
        int32_t n = decoded - pos < bytes ? decoded - pos : bytes;
        memcpy(buffer, reinterpret_cast<const char*>(data->GetSamples()) + pos, size_t(n));
        mPosition = pos + n;
        got = unsigned(n);
        // Only a request that goes past the end counts. With 1000 bytes decoded and the position
        // at 600, asking for 400 returns true, and the next call finds the end; asking for 401
        // finds it now. The 64-bit sum cannot overflow.
        atEnd = int64_t(pos) + bytes > decoded;
    } else if (data->mDecoder) {
        OggVorbis_File* vf = data->mDecoder;
        int frameBytes = data->GetChannels() > 0 ? data->GetChannels() * 2 : 2;
        // ov_pcm_seek counts frames, while mPosition counts bytes.
        ov_pcm_seek(vf, mPosition / frameBytes);
        char* out = static_cast<char*>(buffer);
        int bitstream = 0;
        int holes = 0;
        while (int(got) < bytes) {
            long r = ov_read(vf, out + got, bytes - int(got), 0, 2, 1, &bitstream);
            if (r == OV_HOLE && ++holes < 64)
                continue;
            if (r <= 0) {
                atEnd = true;
                break;
            }
            got += unsigned(r);
        }
        ogg_int64_t at = ov_pcm_tell(vf);
        mPosition = at > 0 ? int32_t(at * frameBytes) : 0;
    } else {
        if (written)
            *written = 0;
        return true;
    }
    if (written)
        *written = got;
    if (!atEnd)
        return true;
    if (!loop)
        return false;
    if (data->mDecoder)
        ov_pcm_seek(data->mDecoder, 0);
    mPosition = 0;
    int rest = bytes - int(got);
    // An empty sound would loop for ever without filling anything.
    if (rest <= 0 || (data->GetSamples() && data->GetDecodedBytes() == 0))
        return true;
    unsigned int more = 0;
    // Fills the rest from the start, calling itself again for each further pass. With 1000 bytes
    // decoded, the position at 900 and 300 wanted, 100 come from the end and 200 from the start.
    bool result = StreamToBuffer(rest, static_cast<char*>(buffer) + got, &more, loop);
    if (written)
        *written = got + more;
    return result;
}
