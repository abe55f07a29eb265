/*
 * Measures a song's loudness. Decoder opens a local file, picks its best audio stream, opens the
 * codec and sets up a resampler that only converts to interleaved float at the same layout and
 * rate. It then hands decoded frames to a callback. measure feeds those frames into an EBU R128
 * meter and returns the integrated loudness and the highest channel peak. A whole song under 120 s
 * is decoded fully; a longer one is sampled in ten 6-second slices. Excerpts seek to a start,
 * decode a set span and use true peak. stop is checked between frames and slices, and any stop
 * yields no result.
 */
#include "platform/LoudnessMeter.h"

#include "platform/LoudnessLibrary.h"

#include <QFile>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Only called once measureLoudness has found the libraries.
const LoudnessLibrary& av() {
    return *LoudnessLibrary::get();
}

// A long song is measured on this many slices of this length, spread over it: its loudness
// differs little from the whole's, at a fraction of the decoding.
constexpr int slices = 10;
constexpr double sliceSeconds = 6.0;
// 10 × 6 × 2 = 120 s: songs are sliced only when the slices cover at most half of them. A 300 s
// song decodes 60 s.
constexpr double slicedFrom = slices * sliceSeconds * 2;

struct FormatCloser {
    // Each deleter passes the address of its own copy, because these FFmpeg and libebur128 free
    // functions take a pointer to the pointer they release.
    void operator()(AVFormatContext* context) const { av().avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { av().avcodec_free_context(&context); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { av().swr_free(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av().av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av().av_frame_free(&frame); }
};
struct MeterFreer {
    void operator()(ebur128_state* state) const { av().ebur128_destroy(&state); }
};

class Decoder {
public:
    bool open(const QString& path) {
        AVDictionary* options = nullptr;
        // The song is a local file; nothing it names is opened.
        av().av_dict_set(&options, "protocol_whitelist", "file", 0);
        AVFormatContext* format = nullptr;
        const int opened = av().avformat_open_input(&format, QFile::encodeName(path).constData(),
                                                    nullptr, &options);
        // Freed whether or not the open succeeded.
        av().av_dict_free(&options);
        if (opened < 0)
            return false;
        // Ownership is taken only after a successful open, so every later failure closes the
        // format context through m_format.
        m_format.reset(format);
        if (av().avformat_find_stream_info(format, nullptr) < 0)
            return false;
        const AVCodec* codec = nullptr;
        // The stream index is kept so decode can drop packets from other streams.
        m_stream = av().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            return false;
        m_codec.reset(av().avcodec_alloc_context3(codec));
        if (!m_codec ||
            av().avcodec_parameters_to_context(m_codec.get(), format->streams[m_stream]->codecpar) <
                0 ||
            av().avcodec_open2(m_codec.get(), codec, nullptr) < 0)
            return false;
        const int channels = m_codec->ch_layout.nb_channels;
        if (channels <= 0 || m_codec->sample_rate <= 0)
            return false;
        SwrContext* resampler = nullptr;
        // Input and output share the same layout and rate, so only the sample format changes, and
        // the meter's channels and rate match the decoder's.
        if (av().swr_alloc_set_opts2(&resampler, &m_codec->ch_layout, AV_SAMPLE_FMT_FLT,
                                     m_codec->sample_rate, &m_codec->ch_layout, m_codec->sample_fmt,
                                     m_codec->sample_rate, 0, nullptr) < 0)
            return false;
        m_resampler.reset(resampler);
        if (av().swr_init(resampler) < 0)
            return false;
        m_packet.reset(av().av_packet_alloc());
        m_frame.reset(av().av_frame_alloc());
        return m_packet && m_frame;
    }

    int channels() const { return m_codec->ch_layout.nb_channels; }
    int rate() const { return m_codec->sample_rate; }
    double seconds() const {
        // Durations are in AV_TIME_BASE units; an unknown duration reads as 0, and such a song is
        // decoded whole.
        return m_format->duration > 0 ? double(m_format->duration) / AV_TIME_BASE : 0;
    }

    bool seek(double seconds) {
        const auto target = static_cast<int64_t>(seconds * AV_TIME_BASE);
        // Stream -1 takes the target in AV_TIME_BASE units. The backward flag lands at or before
        // it, and flushing drops frames buffered from before the seek.
        if (av().av_seek_frame(m_format.get(), -1, target, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        av().avcodec_flush_buffers(m_codec.get());
        return true;
    }

    // Hands `seconds` of decoded audio (all of it for 0) to `take` as interleaved floats, frame
    // by frame, until `stop` is set.
    template <typename Take> void decode(double seconds, const std::atomic<bool>& stop, Take take) {
        // The limit is counted in frames per channel: 6 s at 44100 Hz is 264600, and 0 seconds
        // means no limit.
        const auto wanted = static_cast<int64_t>(seconds * rate());
        int64_t given = 0;
        bool draining = false;
        while (!stop.load(std::memory_order_relaxed) && (wanted == 0 || given < wanted)) {
            // Frames are taken before packets are read. A result other than success or end of file
            // means the decoder needs input.
            const int received = av().avcodec_receive_frame(m_codec.get(), m_frame.get());
            if (received == AVERROR_EOF)
                return;
            if (received == 0) {
                const int frames = convert();
                if (frames > 0) {
                    const int64_t kept =
                        wanted == 0 ? frames : std::min<int64_t>(frames, wanted - given);
                    take(m_samples.data(), static_cast<size_t>(kept));
                    given += kept;
                }
                continue;
            }
            // While draining, anything but a frame or end of file ends decoding instead of
            // looping.
            if (draining)
                return;
            // At end of input or on a read error, a null packet asks the decoder to give up its
            // buffered frames.
            if (av().av_read_frame(m_format.get(), m_packet.get()) < 0) {
                av().avcodec_send_packet(m_codec.get(), nullptr);
                draining = true;
                continue;
            }
            if (m_packet->stream_index == m_stream)
                av().avcodec_send_packet(m_codec.get(), m_packet.get());
            av().av_packet_unref(m_packet.get());
        }
    }

private:
    int convert() {
        // Upper bound on output samples per channel for this frame, including any the resampler
        // holds back.
        const int capacity = av().swr_get_out_samples(m_resampler.get(), m_frame->nb_samples);
        if (capacity <= 0)
            return 0;
        // Interleaved output needs capacity × channels floats.
        m_samples.resize(static_cast<size_t>(capacity) * static_cast<size_t>(channels()));
        auto* out = reinterpret_cast<uint8_t*>(m_samples.data());
        // Returns the samples per channel written; a negative error reads as no frames in decode.
        return av().swr_convert(m_resampler.get(), &out, capacity,
                                const_cast<const uint8_t**>(m_frame->extended_data),
                                m_frame->nb_samples);
    }

    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    std::unique_ptr<AVCodecContext, CodecFreer> m_codec;
    std::unique_ptr<SwrContext, ResamplerFreer> m_resampler;
    std::unique_ptr<AVPacket, PacketFreer> m_packet;
    std::unique_ptr<AVFrame, FrameFreer> m_frame;
    std::vector<float> m_samples;
    int m_stream = -1;
};

} // namespace

namespace {

std::optional<MeasuredLoudness> measure(const QString& path, double startSeconds, double seconds,
                                        bool excerpt, const std::atomic<bool>& stop) {
    if (!LoudnessLibrary::get())
        return std::nullopt;
    // The log level is global to FFmpeg, silencing it for the rest of the run.
    av().av_log_set_level(AV_LOG_QUIET);
    Decoder decoder;
    if (!decoder.open(path))
        return std::nullopt;
    // Excerpts get true peak; whole songs get the cheaper sample peak.
    const int peakMode = excerpt ? EBUR128_MODE_TRUE_PEAK : EBUR128_MODE_SAMPLE_PEAK;
    std::unique_ptr<ebur128_state, MeterFreer> meter(
        av().ebur128_init(static_cast<unsigned>(decoder.channels()),
                          static_cast<unsigned long>(decoder.rate()), EBUR128_MODE_I | peakMode));
    if (!meter)
        return std::nullopt;
    const auto add = [&](const float* samples, size_t frames) {
        av().ebur128_add_frames_float(meter.get(), samples, frames);
    };
    const double length = decoder.seconds();
    if (excerpt) {
        // A start of 0 decodes from the beginning without seeking.
        if (startSeconds > 0 && !decoder.seek(startSeconds))
            return std::nullopt;
        decoder.decode(seconds, stop, add);
    } else if (length >= slicedFrom) {
        for (int slice = 0; slice < slices && !stop; ++slice) {
            // Slices centred in equal parts of the song.
            if (!decoder.seek(length * (slice + 0.5) / slices - sliceSeconds / 2))
                return std::nullopt;
            decoder.decode(sliceSeconds, stop, add);
        }
    } else {
        decoder.decode(0, stop, add);
    }
    // A stop at any point discards the partial measurement.
    if (stop)
        return std::nullopt;
    double loudness = 0;
    // A meter error or a non-finite loudness gives no result.
    if (av().ebur128_loudness_global(meter.get(), &loudness) != EBUR128_SUCCESS ||
        !std::isfinite(loudness))
        return std::nullopt;
    double peak = 0;
    // The reported peak is the largest linear value over all channels; a channel whose query fails
    // is skipped, and 0 remains if none succeed.
    for (unsigned channel = 0; channel < static_cast<unsigned>(decoder.channels()); ++channel) {
        double channelPeak = 0;
        const int got = excerpt ? av().ebur128_true_peak(meter.get(), channel, &channelPeak)
                                : av().ebur128_sample_peak(meter.get(), channel, &channelPeak);
        if (got == EBUR128_SUCCESS)
            peak = std::max(peak, channelPeak);
    }
    return MeasuredLoudness{static_cast<float>(loudness), static_cast<float>(peak)};
}

} // namespace

std::optional<MeasuredLoudness> measureLoudness(const QString& path,
                                                const std::atomic<bool>& stop) {
    // Whole-song mode: no start, no length and sample peak.
    return measure(path, 0, 0, false, stop);
}

std::optional<MeasuredLoudness> measureExcerpt(const QString& path, double startSeconds,
                                               double seconds, const std::atomic<bool>& stop) {
    // Excerpt mode: seeks to startSeconds, decodes seconds of audio and measures true peak.
    return measure(path, startSeconds, seconds, true, stop);
}
