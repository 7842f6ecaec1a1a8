/*
 * Turns a device setting string into an input that pushes float samples to a delivery callback.
 * MakeAudioInput picks the kind of input, and its Open gives either a running capture or no
 * capture and a message. A recording is replayed by a thread of its own, and a device is read on a
 * QThread where its Qt audio source lives, so the callback runs on those threads and not on the
 * caller's. Destroying a capture ends delivery and waits for its thread.
 */
#include "app/audio_input.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/settings.h"
#include "practice/audio_clip.h"

namespace kotoriba {
namespace {

// Pieces of this many milliseconds: the listen mode's display follows the
// player by little more.
constexpr int kPieceMs = 10;
// The device's own buffer: short, so that samples are not held back.
constexpr int kDeviceBufferMs = 10;
const char* const kAudioInKey = "sound/audioIn";

// A recording played in at its own pace from a thread of its own.
class FileCapture : public AudioCapture {
  public:
    // The thread starts here, so the first delivery can come before Open has returned the capture.
    FileCapture(AudioClip clip, AudioDelivery deliver)
        : clip_(std::move(clip)), deliver_(std::move(deliver)), thread_([this] { Run(); }) {}
    // The flag is set under the mutex so that Run cannot miss the wake-up between testing it and
    // going to sleep. The join waits for a delivery in progress, so the callback must not destroy
    // the capture itself.
    ~FileCapture() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    int SampleRate() const override { return clip_.sampleRate; }

  private:
    void Run() {
        // At 44100 samples a second a piece is 44100 * 10 / 1000 = 441 samples.
        const std::size_t piece = static_cast<std::size_t>(clip_.sampleRate) * kPieceMs / 1000;
        const std::vector<float> silence(piece, 0.0f);
        auto deadline = std::chrono::steady_clock::now();
        std::size_t at = 0;
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            // Absolute deadlines: a late wake-up does not slow the recording down.
            deadline += std::chrono::milliseconds(kPieceMs);
            // The wait gives up the mutex while it sleeps, and the predicate keeps a spurious
            // wake-up from sending a piece early.
            if (wake_.wait_until(lock, deadline, [this] { return stopping_; })) break;
            // Delivery runs without the mutex, so a slow callback does not keep the destructor
            // from setting the flag.
            lock.unlock();
            if (at < clip_.samples.size()) {
                // The last piece may be short: 1000 samples in pieces of 441 go out as 441, 441
                // and 118.
                const std::size_t n = std::min(piece, clip_.samples.size() - at);
                deliver_(std::span<const float>(clip_.samples).subspan(at, n));
                at += n;
            } else {
                // Past the end of the recording, silence follows at the same pace until the
                // capture is destroyed.
                deliver_(silence);
            }
            lock.lock();
        }
    }

    AudioClip clip_;
    AudioDelivery deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

class FileInput : public AudioInput {
  public:
    explicit FileInput(QString path) : path_(std::move(path)) {}
    AudioOpenResult Open(AudioDelivery deliver) override {
        AudioReadResult read = ReadAudioClip(path_.toStdString());
        if (!read.clip) {
            // Both texts go into one arg call, so a path that itself contains %2 is left as it is.
            return {nullptr, QCoreApplication::translate("kotoriba::AudioInput",
                                                         "録音ファイル %1 を読めません: %2")
                                 .arg(path_, QString::fromStdString(read.error))};
        }
        return {std::make_unique<FileCapture>(std::move(*read.clip), std::move(deliver)), {}};
    }

  private:
    QString path_;
};

// Stands in when no input is chosen, so that MakeAudioInput has an object to return and the
// message comes from Open.
class NoInput : public AudioInput {
  public:
    AudioOpenResult Open(AudioDelivery) override {
        return {nullptr, QCoreApplication::translate("kotoriba::AudioInput",
                                                     "録音の入力が選ばれていません。")};
    }
};

// One channel of floats from whatever the device gives.
void AppendMono(const QAudioFormat& format, const char* bytes, qint64 size,
                std::vector<float>& out) {
    const int channels = std::max(1, format.channelCount());
    const int frameBytes = format.bytesPerFrame();
    // A format that was never set has no frame size, and the division below would be by zero.
    if (frameBytes <= 0) return;
    // An incomplete frame at the end is dropped: 10 bytes in frames of 4 give 2 frames.
    const qint64 frames = size / frameBytes;
    for (qint64 f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
            sum +=
                format.normalizedSampleValue(bytes + f * frameBytes + c * format.bytesPerSample());
        }
        // The mean keeps the sample in range: channels of 0.5 and -0.1 give 0.2.
        out.push_back(sum / static_cast<float>(channels));
    }
}

// The Qt Multimedia source, living on its own thread.
class SourceWorker : public QObject {
  public:
    explicit SourceWorker(AudioDelivery deliver) : deliver_(std::move(deliver)) {}

    // On the worker's thread: opens the device; the failure, or empty.
    QString Start(const QString& name) {
        QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (name != QLatin1String(kDefaultAudioInput)) {
            // A name that matches nothing leaves the device null and is reported below, with no
            // fall back to the default. Where several inputs match, the last one is taken.
            device = {};
            for (const QAudioDevice& input : QMediaDevices::audioInputs()) {
                if (input.description() == name || QString::fromUtf8(input.id()) == name) {
                    device = input;
                }
            }
        }
        if (device.isNull())
            return QCoreApplication::translate("kotoriba::AudioInput", "マイクが見つかりません: %1")
                .arg(name);
        QAudioFormat format = device.preferredFormat();
        // Mono floats at the device's preferred rate are asked for first; if it refuses, its own
        // format is used and AppendMono converts the samples.
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        if (!device.isFormatSupported(format)) format = device.preferredFormat();
        format_ = format;
        source_ = new QAudioSource(device, format, this);
        // bytesForDuration takes microseconds, hence the factor of 1000. The size has to be set
        // before start to take effect.
        source_->setBufferSize(format.bytesForDuration(kDeviceBufferMs * 1000));
        io_ = source_->start();
        if (!io_ || source_->error() != QAudio::NoError) {
            return QCoreApplication::translate("kotoriba::AudioInput", "マイクを開けません: %1")
                .arg(device.description());
        }
        // With the worker as context, Read runs on the worker's thread.
        connect(io_, &QIODevice::readyRead, this, [this] { Read(); });
        return {};
    }
    void Stop() {
        if (source_) source_->stop();
    }
    // Called from other threads without a lock: the format changes only in Start, and
    // SourceCapture::Start waits for that to finish.
    int SampleRate() const { return format_.sampleRate(); }

  private:
    void Read() {
        const QByteArray bytes = io_->readAll();
        samples_.clear();
        AppendMono(format_, bytes.constData(), bytes.size(), samples_);
        if (!samples_.empty()) deliver_(samples_);
    }

    AudioDelivery deliver_;
    QAudioFormat format_;
    QAudioSource* source_ = nullptr;
    QIODevice* io_ = nullptr;
    std::vector<float> samples_;
};

class SourceCapture : public AudioCapture {
  public:
    explicit SourceCapture(AudioDelivery deliver) : worker_(new SourceWorker(std::move(deliver))) {
        worker_->moveToThread(&thread_);
        // The worker, and the audio source that is its child, are deleted on the thread they lived
        // on.
        QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
        thread_.start();
    }
    ~SourceCapture() override {
        // The source is stopped on its own thread, and before quit, while the event loop can still
        // take the call. A blocking call from the worker's own thread would deadlock, so the
        // delivery callback must not destroy the capture.
        QMetaObject::invokeMethod(
            worker_, [this] { worker_->Stop(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    QString Start(const QString& name) {
        QString failure;
        // The call blocks until the worker is done, which is why the lambda may write to a local
        // by reference.
        QMetaObject::invokeMethod(
            worker_, [&] { failure = worker_->Start(name); }, Qt::BlockingQueuedConnection);
        return failure;
    }
    int SampleRate() const override { return worker_->SampleRate(); }

  private:
    QThread thread_;
    SourceWorker* worker_;  // owned by its thread, deleted when it ends
};

class DeviceInput : public AudioInput {
  public:
    explicit DeviceInput(QString name) : name_(std::move(name)) {}
    AudioOpenResult Open(AudioDelivery deliver) override {
        auto capture = std::make_unique<SourceCapture>(std::move(deliver));
        const QString failure = capture->Start(name_);
        // On failure the capture is destroyed on return, which ends its thread.
        if (!failure.isEmpty()) return {nullptr, failure};
        return {std::move(capture), {}};
    }

  private:
    QString name_;
};

}  // namespace

// Checks the form of the string only: a file prefix needs a path after it, and other text must not
// be blank. Whether the device exists shows in Open.
bool IsAudioInputDevice(const QString& device) {
    if (device.startsWith(QLatin1String(kFileAudioInputPrefix))) {
        return device.size() > static_cast<qsizetype>(std::strlen(kFileAudioInputPrefix));
    }
    return !device.trimmed().isEmpty();
}

std::unique_ptr<AudioInput> MakeAudioInput(const QString& device) {
    if (device == QLatin1String(kNoAudioInput) || !IsAudioInputDevice(device)) {
        return std::make_unique<NoInput>();
    }
    if (device.startsWith(QLatin1String(kFileAudioInputPrefix))) {
        return std::make_unique<FileInput>(device.mid(std::strlen(kFileAudioInputPrefix)));
    }
    return std::make_unique<DeviceInput>(device);
}

QString LoadAudioInputSetting() {
    const QString device = OpenSettings()
                               .value(QLatin1String(kAudioInKey), QLatin1String(kDefaultAudioInput))
                               .toString();
    // A stored value that is blank or a bare file prefix is replaced by the default, as a missing
    // one is.
    return IsAudioInputDevice(device) ? device : QString::fromLatin1(kDefaultAudioInput);
}

void SaveAudioInputSetting(const QString& device) {
    QSettings store = OpenSettings();
    store.setValue(QLatin1String(kAudioInKey), device);
    // Writes the value out now instead of leaving it to a later event loop pass.
    store.sync();
}

QString StartAudioInputDevice(const CommandLine& options, const QString& kept) {
    // The command line wins over the kept setting and is passed on unchecked; MakeAudioInput turns
    // a malformed one into NoInput.
    if (!options.audioIn.empty()) return QString::fromStdString(options.audioIn);
    return kept.isEmpty() ? QString::fromLatin1(kDefaultAudioInput) : kept;
}

QStringList AudioInputDeviceNames() {
    QStringList names;
    // Descriptions are among the names SourceWorker::Start matches, so an entry can be used as the
    // device string.
    for (const QAudioDevice& input : QMediaDevices::audioInputs()) names << input.description();
    return names;
}

}  // namespace kotoriba
