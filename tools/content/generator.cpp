#include "generator.h"

#include "art.h"
#include "audio_out.h"
#include "catalogue.h"
#include "charts.h"
#include "compose.h"
#include "core/chart_file.h"
#include "core/content_paths.h"
#include "lyrics.h"
#include "master.h"
#include "render.h"
#include "sounds.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace ac::gen {

namespace {

void WriteChart(const std::filesystem::path& assets, const std::string& path, const Chart& chart) {
    auto bytes = WriteChartFile(chart);
    WriteFile(assets / (path + ".bytes"), bytes);
}

// Runs the jobs on `threads` workers; each job writes its own files, so the
// order they run in does not change any output.
void RunJobs(const std::vector<std::function<void()>>& jobs, int threads) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex m;
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            try {
                jobs[i]();
            } catch (...) {
                std::lock_guard lock(m);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

MasteredSong MasterAndEncode(Stereo& inst, std::vector<float>& vox, int sampleRate, int serial) {
    // The limiter holds the samples 1.5 dB under the ceiling; the codec and
    // the waves between samples take some of that back, so the decoded
    // files are measured and, where they pass the ceiling, both clips are
    // turned down by the excess and encoded again.
    MasterSong(inst, vox, sampleRate, DbGain(kCeilingDbtp - 1.5));
    MasteredSong out;
    constexpr double kMarginDb = 0.1;
    for (out.passes = 1;; ++out.passes) {
        out.inst = EncodeVorbis({inst.l, inst.r}, sampleRate, 0.35f, serial);
        if (!vox.empty()) out.vox = EncodeVorbis({vox}, sampleRate, 0.35f, serial + 1);
        auto i = DecodeVorbis(out.inst, inst.size());
        Stereo decoded(0);
        decoded.l = std::move(i.at(0));
        decoded.r = std::move(i.at(1));
        std::vector<float> v;
        if (!vox.empty()) v = std::move(DecodeVorbis(out.vox, vox.size()).at(0));
        const auto mixes = GameMixes(decoded, v);
        double peak = 0;
        for (const auto& m : mixes) peak = std::max(peak, TruePeak(m));
        out.truePeakDb = ToDb(peak);
        const std::size_t full = v.empty() ? 0 : 2;
        out.lufs = IntegratedLoudness({mixes[full], mixes[full + 1]}, sampleRate);
        if (out.truePeakDb <= kCeilingDbtp - kMarginDb / 2 || out.passes == 4) break;
        Trim(inst, vox, DbGain(kCeilingDbtp - kMarginDb - out.truePeakDb));
    }
    if (out.truePeakDb > kCeilingDbtp) throw std::runtime_error("content: the mastered song still peaks too high");
    return out;
}

void WriteSong(const std::filesystem::path& assets, int song, const std::optional<std::filesystem::path>& wavDir) {
    const SongPlan plan = SongCatalogue().at(static_cast<std::size_t>(song));
    const Score score = Compose(plan);
    const int sr = kSongSampleRate;
    // Serial numbers only need to differ between streams; fixed per file.
    const int serial = 0x1000 + song * 4;

    Stereo inst = RenderInstrumental(score, sr);
    std::vector<float> vox;
    if (plan.vocalClip) vox = RenderVocals(score, sr);
    const MasteredSong master = MasterAndEncode(inst, vox, sr, serial);
    WriteFile(assets / (content::InstrumentalPath(song) + ".ogg"), master.inst);
    if (plan.vocalClip) {
        WriteFile(assets / (content::VoicesPath(song) + ".ogg"), master.vox);
        const std::string sheet = LyricSheet(score);
        WriteFile(assets / (LyricSheetPath(song) + ".txt"), std::vector<std::uint8_t>(sheet.begin(), sheet.end()));
    }
    // The song list previews the song from its first chorus (else from a third in).
    double preview = score.length / 3.0;
    for (const Section& s : score.sections) {
        if (s.kind == SectionKind::Chorus) {
            preview = s.start;
            break;
        }
    }
    char previewText[32];
    std::snprintf(previewText, sizeof previewText, "%.3f\n", preview);
    const std::string previewLine(previewText);
    WriteFile(assets / (content::PreviewPath(song) + ".bytes"),
              std::vector<std::uint8_t>(previewLine.begin(), previewLine.end()));
    if (wavDir) {
        WriteFile(*wavDir / (plan.folder + "-Inst.wav"), EncodeWav({inst.l, inst.r}, sr));
        if (plan.vocalClip) WriteFile(*wavDir / (plan.folder + "-Voices.wav"), EncodeWav({vox}, sr));
    }
    std::fprintf(stderr, "song %2d %-12s: %.2f dBTP, %.1f LUFS, %d encoding%s\n", song, plan.folder.c_str(),
                 master.truePeakDb, master.lufs, master.passes, master.passes == 1 ? "" : "s");

    for (Difficulty d : {Difficulty::Normal, Difficulty::Hard}) {
        const int stored = static_cast<int>(d);
        WriteChart(assets, content::LeftChartPath(song, stored), SideChart(score, Side::Opponent, d));
        WriteChart(assets, content::RightChartPath(song, stored), SideChart(score, Side::Player, d));
    }
    WriteChart(assets, content::CameraChartPath(song), CameraChart(score));
}

void Generate(const GenerateOptions& o) {
    std::filesystem::create_directories(o.out);
    std::vector<int> songs = o.songs;
    if (songs.empty())
        for (int i = 0; i < kSongCount; ++i) songs.push_back(i);
    std::vector<std::function<void()>> jobs;
    // The longest jobs first, so that the workers finish together: the later
    // songs are longer and denser, and the art's many small jobs come last.
    // (Asked twice, a song is made once: two workers would write its files.)
    std::sort(songs.begin(), songs.end(), std::greater<>());
    songs.erase(std::unique(songs.begin(), songs.end()), songs.end());
    if (o.music)
        for (int s : songs) jobs.push_back([&o, s] { WriteSong(o.out, s, o.wavDir); });
    if (o.sounds) jobs.push_back([&o] { WriteSounds(o.out); });
    if (o.art)
        for (auto& job : ArtJobs(o.out, o.fontSource)) jobs.push_back(std::move(job));
    if (o.fonts)
        jobs.push_back([&o] {
            for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
                std::filesystem::create_directories(o.out / "fonts");
                std::filesystem::copy_file(o.fontSource / f, o.out / "fonts" / f,
                                           std::filesystem::copy_options::overwrite_existing);
            }
        });
    RunJobs(jobs, std::max(1, o.jobs));
}

}  // namespace ac::gen
