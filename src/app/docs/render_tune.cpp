// render_tune OUTPUT.wav: renders one pass of the intro's tune, start to the loop, as the kit
// plays it.

#include <iostream>
#include <vector>

#include "data/music_module.hpp"
#include "driver/exit_status.hpp"
#include "message/message_text.hpp"
#include "platform/host/output_file.hpp"
#include "platform/music/song_outline.hpp"
#include "platform/music/tune_renderer.hpp"
#include "platform/music/wav_file.hpp"

// Works out the length of one pass first, as a number of samples, because the WAV writer is given
// the total before any sound. The player then renders chunk by chunk into the file until that
// total is reached, and the output is committed only once the WAV is finished.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: render_tune OUTPUT.wav\n";
        return vuv::ExitBadArguments;
    }
    const auto song = vuv::OutlineSong(vuv::MusicModule);
    vuv::TuneRenderer renderer;
    if (!song || !renderer.Start(vuv::MusicModule)) {
        std::cerr << "render_tune: the player refuses the module\n";
        return vuv::ExitFailed;
    }
    // The sample where tick number Ticks would start is where the pass ends, so it serves as the
    // length.
    const std::uint64_t total = vuv::TickStartSample(song->Ticks);
    vuv::OutputFile out;
    vuv::WavFile wav(vuv::TuneRenderer::SampleRate, vuv::TuneRenderer::OutputChannels);
    // The file must be open before the WAV can start on its stream. If out has no error to report,
    // the failure was the WAV's.
    if (!out.Open(argv[1]) || !wav.Start(out.Stream(), out.Seekable(), total)) {
        std::cerr << "render_tune: cannot write " << vuv::Quoted(argv[1]) << ": "
                  << (out.Error().empty() ? wav.Error() : out.Error()) << "\n";
        return vuv::ExitFailed;
    }
    constexpr std::size_t ChunkSamples = 4096;
    std::vector<std::int16_t> chunk(ChunkSamples * vuv::TuneRenderer::OutputChannels);
    while (renderer.SamplesRendered() < total) {
        // The last chunk is cut to what is left: a total of 10,000 would go out as 4096, 4096 and
        // 1808. The loop condition keeps the difference above zero, so it cannot wrap.
        const auto samples =
            static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSamples, total - renderer.SamplesRendered()));
        renderer.Render(chunk.data(), samples);
        wav.Append(chunk.data(), samples);
    }
    // The order matters: when Finish fails, Commit is not called.
    if (!wav.Finish() || !out.Commit()) {
        std::cerr << "render_tune: cannot write " << vuv::Quoted(argv[1]) << ": "
                  << (wav.Error().empty() ? out.Error() : wav.Error()) << "\n";
        return vuv::ExitFailed;
    }
    return vuv::ExitOk;
}
