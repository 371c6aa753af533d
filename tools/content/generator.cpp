#include "generator.h"

#include "art.h"
#include "audio_out.h"
#include "catalogue.h"
#include "charts.h"
#include "compose.h"
#include "core/chart_file.h"
#include "core/content_paths.h"
#include "render.h"
#include "sounds.h"

#include <atomic>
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

void WriteSong(const std::filesystem::path& assets, int song, const std::optional<std::filesystem::path>& wavDir) {
    const SongPlan plan = SongCatalogue().at(static_cast<std::size_t>(song));
    const Score score = Compose(plan);
    const int sr = kSongSampleRate;
    // Serial numbers only need to differ between streams; fixed per file.
    const int serial = 0x1000 + song * 4;

    Stereo inst = RenderInstrumental(score, sr);
    std::vector<std::span<const float>> instCh{std::span<const float>(inst.l), std::span<const float>(inst.r)};
    WriteFile(assets / (content::InstrumentalPath(song) + ".ogg"), EncodeVorbis(instCh, sr, 0.35f, serial));
    if (wavDir) WriteFile(*wavDir / (plan.folder + "-Inst.wav"), EncodeWav(instCh, sr));

    if (plan.vocalClip) {
        std::vector<float> vox = RenderVocals(score, sr);
        std::vector<std::span<const float>> voxCh{std::span<const float>(vox)};
        WriteFile(assets / (content::VoicesPath(song) + ".ogg"), EncodeVorbis(voxCh, sr, 0.35f, serial + 1));
        if (wavDir) WriteFile(*wavDir / (plan.folder + "-Voices.wav"), EncodeWav(voxCh, sr));
    }

    WriteChart(assets, content::LeftChartPath(song), SideChart(score, Side::Opponent));
    WriteChart(assets, content::RightChartPath(song), SideChart(score, Side::Player));
    WriteChart(assets, content::CameraChartPath(song), CameraChart(score));
}

void Generate(const GenerateOptions& o) {
    std::filesystem::create_directories(o.out);
    std::vector<int> songs = o.songs;
    if (songs.empty())
        for (int i = 0; i < kSongCount; ++i) songs.push_back(i);
    std::vector<std::function<void()>> jobs;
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
