// TOggSpooler: the spooler that decodes a streamed sound from its file as it plays, with a decoder of its own.
#include "sound/TOggSpooler.h"

#include "files/ZvFile.h"
#include "sound/OggCallbacks.h"
#include "sound/TSoundData.h"

#include <vorbis/vorbisfile.h>

namespace {

// A damaged stream yields a hole per lost page; this many in a row ends it,
// and bounds what one call can spend on skipping.
const int kMaxHolesInRow = 64;

}  // namespace

TOggSpooler::TOggSpooler(boost::weak_ptr<TSoundData> data) : mData(data) {}

TOggSpooler::~TOggSpooler() {
    if (mDecoder) {
        ov_clear(mDecoder);  // closes the file too
        delete mDecoder;
    }
}

void TOggSpooler::Destroy() {
    delete this;
}

bool TOggSpooler::Open() {
    boost::shared_ptr<TSoundData> data = mData.lock();
    if (!data || mDecoder)
        return false;
    TFile* file = zv_open(data->GetFileName().c_str(), 0);
    if (!file)
        return false;
    OggVorbis_File* vf = new OggVorbis_File;
    ov_callbacks callbacks = {zv_read_func, zv_seek_func, zv_close_func, zv_tell_func};
    if (ov_open_callbacks(file, vf, nullptr, 0, callbacks) < 0) {
        delete vf;
        zv_close(file);
        return false;
    }
    // The file may have changed since the sound was read: its layout must not.
    vorbis_info* info = ov_info(vf, -1);
    if (!info || info->channels != data->GetChannels() || info->rate != data->GetRate()) {
        ov_clear(vf);
        delete vf;
        return false;
    }
    mDecoder = vf;
    mChannels = info->channels;
    return true;
}

float TOggSpooler::GetLength() {
    boost::shared_ptr<TSoundData> data = mData.lock();
    return data ? float(data->GetLength()) : 0.0f;
}

void TOggSpooler::Reset() {
    if (!mDecoder)
        return;
    mEnded = false;
    mHolesInRow = 0;
    mSinceStart = 0;
    mFailed = ov_raw_seek(mDecoder, 0) != 0;
}

void TOggSpooler::SetPosition(float seconds) {
    if (!mDecoder)
        return;
    boost::shared_ptr<TSoundData> data = mData.lock();
    ogg_int64_t total = ov_pcm_total(mDecoder, -1);
    ogg_int64_t frame = data && seconds > 0.0f ? ogg_int64_t(double(seconds) * data->GetRate()) : 0;
    if (total >= 0 && frame > total)
        frame = total;
    mEnded = false;
    mHolesInRow = 0;
    // Frames lie before the position: a wrap from the end finds them.
    mSinceStart = frame > 0 ? 1 : 0;
    mFailed = ov_pcm_seek(mDecoder, frame) != 0;
}

bool TOggSpooler::StreamToBuffer(int bytes, void* buffer, unsigned int* written, bool loop) {
    if (written)
        *written = 0;
    if (!mDecoder || mFailed || mEnded)
        return false;
    const int frameBytes = mChannels * 2;
    if (bytes < 0)
        bytes = 0;
    bytes -= bytes % frameBytes;
    char* out = static_cast<char*>(buffer);
    int got = 0;
    while (got < bytes && !mFailed) {
        int bitstream = 0;
        long r = ov_read(mDecoder, out + got, bytes - got, 0, 2, 1, &bitstream);
        if (r == OV_HOLE) {
            mFailed = ++mHolesInRow > kMaxHolesInRow;
            continue;
        }
        if (r < 0 || r > long(bytes - got)) {
            mFailed = true;
            break;
        }
        if (r == 0) {
            if (!loop) {
                mEnded = true;
                break;
            }
            // A file that gives nothing between two ends would loop for ever.
            // From the first page the decoder starts as it did when opened,
            // so the first frame follows the last exactly.
            mFailed = mSinceStart == 0 || ov_raw_seek(mDecoder, 0) != 0;
            mSinceStart = 0;
            continue;
        }
        if (bitstream != mLink) {
            // A chained link in another layout would be misread.
            vorbis_info* info = ov_info(mDecoder, bitstream);
            if (!info || info->channels != mChannels) {
                mFailed = true;
                break;
            }
            mLink = bitstream;
        }
        mHolesInRow = 0;
        got += int(r);
        mSinceStart += r;
    }
    if (written)
        *written = unsigned(got);
    return !mFailed && !mEnded;
}
