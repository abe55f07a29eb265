/*
 * Loads FFmpeg's format, codec, util and resampling libraries plus libebur128 by sonames carrying
 * the build's major versions. It then fills each LoudnessLibrary function pointer from them by
 * name. get does this once and hands out the same structure on every call, or nullptr on every
 * call if loading failed.
 */
#include "platform/LoudnessLibrary.h"

#include "platform/SharedLibrary.h"

#include <string>

namespace {

using sharedlibrary::resolve;

// The major version the program was built against: the structures it reads are that version's.
std::string soname(const char* library, int major) {
    // For example, ("avcodec", 60) gives "libavcodec.so.60".
    return std::string("lib") + library + ".so." + std::to_string(major);
}

void* open(const char* library, int major) {
    const std::string name = soname(library, major);
    // openFirst receives a list holding just the one name.
    return sharedlibrary::openFirst({name.c_str()});
}

bool load(LoudnessLibrary& l) {
    void* format = open("avformat", LIBAVFORMAT_VERSION_MAJOR);
    void* codec = open("avcodec", LIBAVCODEC_VERSION_MAJOR);
    void* util = open("avutil", LIBAVUTIL_VERSION_MAJOR);
    void* resample = open("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
    // libebur128 is asked for major version 1 whatever it was built against.
    void* meter = open("ebur128", 1);
    // Every library must open before any symbol is resolved. Resolution then stops at the first
    // missing symbol, and the whole load counts as failed.
    if (!format || !codec || !util || !resample || !meter)
        return false;
    // Kept loaded for the rest of the run.
    return resolve(format, "avformat_open_input", l.avformat_open_input) &&
           resolve(format, "avformat_find_stream_info", l.avformat_find_stream_info) &&
           resolve(format, "av_find_best_stream", l.av_find_best_stream) &&
           resolve(format, "avformat_close_input", l.avformat_close_input) &&
           resolve(format, "av_read_frame", l.av_read_frame) &&
           resolve(format, "av_seek_frame", l.av_seek_frame) &&
           resolve(codec, "avcodec_alloc_context3", l.avcodec_alloc_context3) &&
           resolve(codec, "avcodec_parameters_to_context", l.avcodec_parameters_to_context) &&
           resolve(codec, "avcodec_open2", l.avcodec_open2) &&
           resolve(codec, "avcodec_free_context", l.avcodec_free_context) &&
           resolve(codec, "avcodec_send_packet", l.avcodec_send_packet) &&
           resolve(codec, "avcodec_receive_frame", l.avcodec_receive_frame) &&
           resolve(codec, "avcodec_flush_buffers", l.avcodec_flush_buffers) &&
           resolve(codec, "av_packet_alloc", l.av_packet_alloc) &&
           resolve(codec, "av_packet_free", l.av_packet_free) &&
           resolve(codec, "av_packet_unref", l.av_packet_unref) &&
           resolve(util, "av_dict_set", l.av_dict_set) &&
           resolve(util, "av_dict_free", l.av_dict_free) &&
           resolve(util, "av_dict_get", l.av_dict_get) &&
           resolve(util, "av_frame_alloc", l.av_frame_alloc) &&
           resolve(util, "av_frame_free", l.av_frame_free) &&
           resolve(util, "av_log_set_level", l.av_log_set_level) &&
           resolve(resample, "swr_alloc_set_opts2", l.swr_alloc_set_opts2) &&
           resolve(resample, "swr_init", l.swr_init) && resolve(resample, "swr_free", l.swr_free) &&
           resolve(resample, "swr_get_out_samples", l.swr_get_out_samples) &&
           resolve(resample, "swr_convert", l.swr_convert) &&
           resolve(meter, "ebur128_init", l.ebur128_init) &&
           resolve(meter, "ebur128_destroy", l.ebur128_destroy) &&
           resolve(meter, "ebur128_add_frames_float", l.ebur128_add_frames_float) &&
           resolve(meter, "ebur128_loudness_global", l.ebur128_loudness_global) &&
           resolve(meter, "ebur128_sample_peak", l.ebur128_sample_peak) &&
           resolve(meter, "ebur128_true_peak", l.ebur128_true_peak);
}

} // namespace

const LoudnessLibrary* LoudnessLibrary::get() {
    // The function-local statics are initialised once and thread-safely, so concurrent first calls
    // load only once, and a failure is never retried.
    static LoudnessLibrary library;
    static const bool loaded = load(library);
    return loaded ? &library : nullptr;
}
