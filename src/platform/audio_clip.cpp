#include "platform/audio_clip.h"

#include <algorithm>
#include <system_error>

#include "platform/audio_decode.h"
#include "platform/audio_resample.h"
#include "platform/audio_stream.h"
#include "platform/log.h"

namespace ac {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::int64_t frames)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), frames_(frames) {}

AudioClip::~AudioClip() {
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file, std::string name, int mixRate) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    LogLine("Audio clip \"" + name + "\": no such file " + file.string());
    return nullptr;
  }
  std::string error;
  std::optional<AudioFileFormat> format = ReadAudioHeader(file, error);
  if (!format) {
    LogLine("Audio clip \"" + name + "\": cannot read " + file.string() + ": " + error);
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), format->channels, format->frequency, format->frames));
  clip->format_ = std::make_unique<const AudioFileFormat>(*format);
  clip->file_ = file;
  clip->mixRate_ = mixRate;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> interleaved) {
  if (channels < 1 || frequency < 1) {
    LogLine("Audio clip \"" + name + "\": refused " + std::to_string(channels) + " channels at " +
            std::to_string(frequency) + " Hz");
    return nullptr;
  }
  const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
  interleaved.resize(frames * static_cast<std::size_t>(channels));
  std::shared_ptr<AudioClip> clip(
      new AudioClip(std::move(name), channels, frequency, static_cast<std::int64_t>(frames)));
  clip->data_ = std::move(interleaved);
  clip->state_.store(AudioDataLoadState::Loaded, std::memory_order_release);
  return clip;
}

float AudioClip::length() const {
  return static_cast<float>(static_cast<double>(frames_) / static_cast<double>(frequency_));
}

bool AudioClip::LoadAudioData() {
  // The decode's own state: a clip that is ready to stream has no samples yet.
  AudioDataLoadState state = state_.load(std::memory_order_acquire);
  if (state == AudioDataLoadState::Unloaded || state == AudioDataLoadState::Loading) {
    std::unique_lock lock(mutex_);
    if (state_.load(std::memory_order_relaxed) == AudioDataLoadState::Unloaded) {
      state_.store(AudioDataLoadState::Loading, std::memory_order_relaxed);
      lock.unlock();
      DecodeAndStore();
    } else {
      loaded_.wait(lock, [this] { return state_.load(std::memory_order_relaxed) != AudioDataLoadState::Loading; });
    }
    state = state_.load(std::memory_order_acquire);
  }
  return state == AudioDataLoadState::Loaded;
}

AudioDataLoadState AudioClip::loadState() const {
  const AudioDataLoadState state = state_.load(std::memory_order_acquire);
  if (state == AudioDataLoadState::Unloaded && ready_.load(std::memory_order_acquire)) return AudioDataLoadState::Loaded;
  return state;
}

bool AudioClip::Streams(int rate) const {
  return format_ != nullptr && format_->codec == AudioCodec::Vorbis && frequency_ == rate && frames_ > 0 &&
         state_.load(std::memory_order_acquire) == AudioDataLoadState::Unloaded;
}

std::shared_ptr<AudioStream> AudioClip::OpenStream() const {
  if (format_ == nullptr) return nullptr;
  return std::make_shared<AudioStream>(file_, *format_, name_);
}

void AudioClip::PreloadAsync() {
  std::lock_guard lock(mutex_);
  if (state_.load(std::memory_order_relaxed) != AudioDataLoadState::Unloaded) return;
  if (mixRate_ == 0 || (mixRate_ > 0 && Streams(mixRate_))) {
    ready_.store(true, std::memory_order_release);
    return;
  }
  state_.store(AudioDataLoadState::Loading, std::memory_order_relaxed);
  worker_ = std::thread([this] { DecodeAndStore(); });
}

// Runs on whichever thread moved the state to Loading; decodes without
// holding the lock so that readers of the format are never held up.
void AudioClip::DecodeAndStore() {
  std::vector<float> decoded;
  std::string error;
  bool ok = format_ != nullptr && DecodeAudioFile(file_, *format_, decoded, error);
  if (format_ == nullptr) error = "no source to decode";
  if (!ok) LogLine("Audio clip \"" + name_ + "\": " + file_.string() + ": " + error + "; the rest plays silent");
  decoded.resize(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_), 0.0f);
  {
    std::lock_guard lock(mutex_);
    data_ = std::move(decoded);
    // Converted here, on the decoding thread, so the first Play does not wait for it.
    if (mixRate_ > 0 && mixRate_ != frequency_) ConvertLocked(mixRate_);
    state_.store(ok ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed, std::memory_order_release);
  }
  loaded_.notify_all();
}

std::span<const float> AudioClip::data() {
  LoadAudioData();
  return data_;
}

void AudioClip::ConvertLocked(int rate) {
  converted_.emplace_back(rate, Resample(data_, channels_, frequency_, rate));
}

std::span<const float> AudioClip::MixData(int rate) {
  if (rate == frequency_ || rate <= 0) return data();
  LoadAudioData();
  std::lock_guard lock(mutex_);
  for (const auto& [at, samples] : converted_) {
    if (at == rate) return samples;
  }
  ConvertLocked(rate);
  return converted_.back().second;
}

bool AudioClip::GetData(std::span<float> out, std::int64_t offsetFrames) {
  if (offsetFrames < 0 || offsetFrames > frames_) return false;
  std::span<const float> all = data();
  const std::size_t first = static_cast<std::size_t>(offsetFrames) * static_cast<std::size_t>(channels_);
  const std::size_t n = std::min(out.size(), all.size() - first);
  std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(first), n, out.begin());
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), 0.0f);
  return true;
}

}  // namespace ac
